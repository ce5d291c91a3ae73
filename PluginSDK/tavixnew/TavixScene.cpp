/*
 * Connects the host's table of plain function pointers to a single C++ scene object. The
 * constructor publishes the object in theScene, GetFunctions fills the table, and from then on a
 * host call runs through an entry function to the member it names. The entries use theScene
 * without a null check, so the object must be constructed before the first call and must outlive
 * the last one.
 */
#include "PluginSDK/tavixnew/TavixScene.h"

#include "ClassLib/Trace.h"

// The callbacks receive only numbers and no object pointer, so this global is their only way to
// the instance.
CTavixScene* theScene = nullptr;

namespace {

// Exactly eight characters with no terminating zero, so it must not be handled as a C string.
constexpr uint8_t kSceneIdentifier[8] = {'T', 'V', 'X', 'S', 'C', 'N', '0', '2'};

// The scene table's entry points: each reaches the one scene interface through theScene.
int32_t TAVIX_CALLBACK EntryOnEvent(uint32_t a, uint32_t b) { return theScene->OnEvent(a, b); }
int32_t TAVIX_CALLBACK EntrySceneOpA(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  return theScene->SceneOpA(a, b, c, d);
}
int32_t TAVIX_CALLBACK EntrySceneOpB(uint32_t a, uint32_t b, uint32_t c) { return theScene->SceneOpB(a, b, c); }
int32_t TAVIX_CALLBACK EntrySceneOpC(uint32_t a) { return theScene->SceneOpC(a); }
int32_t TAVIX_CALLBACK EntrySceneOpD(uint32_t a, uint32_t b, uint32_t c) { return theScene->SceneOpD(a, b, c); }
int32_t TAVIX_CALLBACK EntrySceneOpE(uint32_t a, uint32_t b, uint32_t c) { return theScene->SceneOpE(a, b, c); }
int32_t TAVIX_CALLBACK EntrySceneOpF(uint32_t a, uint32_t b) { return theScene->SceneOpF(a, b); }
int32_t TAVIX_CALLBACK EntrySceneOpG(uint32_t a, uint32_t b, uint32_t c) { return theScene->SceneOpG(a, b, c); }
void TAVIX_CALLBACK EntrySceneOpH(uint32_t a, uint32_t b) { theScene->SceneOpH(a, b); }
void TAVIX_CALLBACK EntrySceneOpI(uint32_t a) { theScene->SceneOpI(a); }
int32_t TAVIX_CALLBACK EntrySceneOpJ(uint32_t a, uint32_t b) { return theScene->SceneOpJ(a, b); }
// One table slot serves two operations. Selector 1 returns SceneOpK's answer; selector 2 runs
// SceneOpL, which gives no result here, and answers 0; another selector calls nothing and also
// answers 0.
int32_t TAVIX_CALLBACK EntrySceneOpKL(uint32_t selector, uint32_t value) {
  if (selector == 1) return theScene->SceneOpK(value);
  if (selector == 2) theScene->SceneOpL(value);
  return 0;
}
int32_t TAVIX_CALLBACK EntrySceneOpM(uint32_t a) { return theScene->SceneOpM(a); }

}  // namespace

CTavixScene::CTavixScene() : CSceneInterface(kSceneIdentifier) {
  TRACE_METHOD("CTavixScene::CTavixScene");
  // A second instance would redirect the entry functions away from the first.
  ASSERT(theScene == nullptr);
  theScene = this;
  // During construction this call reaches CTavixScene::Init, even if a derived class overrides it.
  Init();
}

CTavixScene::~CTavixScene() { TRACE_METHOD("CTavixScene::~CTavixScene"); }

int32_t CTavixScene::GetFunctions(void* table) {
  TRACE_METHOD("CTavixScene::GetFunctions");
  const int32_t result = BindHead(table, kSceneTableMinSize, kSceneTableMajor);
  // On a refused table this returns before m_pHostTable or an entry is set, and the caller gets
  // BindHead's result unchanged.
  if (result != kResultOk) return result;
  SceneTable* scene = static_cast<SceneTable*>(table);
  m_pHostTable = scene;
  scene->onEvent = EntryOnEvent;
  scene->sceneOpB = EntrySceneOpB;
  scene->sceneOpC = EntrySceneOpC;
  scene->sceneOpD = EntrySceneOpD;
  scene->sceneOpE = EntrySceneOpE;
  scene->sceneOpF = EntrySceneOpF;
  scene->sceneOpG = EntrySceneOpG;
  scene->sceneOpH = EntrySceneOpH;
  scene->sceneOpI = EntrySceneOpI;
  scene->sceneOpJ = EntrySceneOpJ;
  scene->sceneOpKL = EntrySceneOpKL;
  scene->sceneOpA = EntrySceneOpA;
  scene->sceneOpM = EntrySceneOpM;
  return kResultOk;
}

void CTavixScene::Init() { TRACE_METHOD("CTavixScene::Init"); }

int32_t CTavixScene::OnEvent(uint32_t, uint32_t) {
  TRACE_METHOD("CTavixScene::OnEvent");
  return 0;
}
