#include "PluginSDK/tavixnew/TavixFactory.h"

#include <cstring>
#include <new>

#include "ClassLib/Trace.h"
#include "PluginSDK/MFCPluginDialog.h"
#include "PluginSDK/tavixnew/TavixObj.h"
#include "PluginSDK/tavixnew/TavixObjDialog.h"
#include "PluginSDK/tavixnew/res/resource.h"

CTavixFactory* theFactory = nullptr;
CPluginDialog* currentDialog = nullptr;

namespace {

constexpr uint8_t kFactoryIdentifier[8] = {'T', 'V', 'X', 'F', 'A', 'C', '0', '1'};
constexpr int32_t kObjectAttributes = 0x0A0F;

CPluginObject* Object(ObjectHandle handle) { return static_cast<CPluginObject*>(handle); }

// ---------------------------------------------------------------------------------------------------
// Entry points of the factory table. Each turns one host call into one operation; the factory is
// reached through theFactory, the dialog through currentDialog, an object through its handle.

ObjectHandle TAVIX_CALLBACK EntryCreateObject(void* services) {
  return theFactory->CreateObject(static_cast<ObjectServices*>(services));
}

void TAVIX_CALLBACK EntryInitObject(ObjectHandle object) { theFactory->InitObject(Object(object)); }

void TAVIX_CALLBACK EntryCopyObject(ObjectHandle target, ObjectHandle source) {
  theFactory->CopyObject(Object(target), Object(source));
}

// The stream requests take the host function first, the print requests the context first; the
// object's operations always take the function first.
void TAVIX_CALLBACK EntryLoadObject(ObjectHandle object, StreamFunction read, void* context, int32_t loadValue) {
  Object(object)->LoadWith(read, context, loadValue);
}

void TAVIX_CALLBACK EntrySaveObject(ObjectHandle object, StreamFunction write, void* context) {
  Object(object)->SaveWith(write, context);
}

int32_t TAVIX_CALLBACK EntryGetSaveSize(ObjectHandle object) { return Object(object)->GetSaveSize(); }

// A dome that is deleted while the dialog shows it is first unbound from the dialog, so that a later
// edit in the dialog cannot write into freed memory.
void TAVIX_CALLBACK EntryDeleteObject(ObjectHandle object) {
  if (!object) return;
  if (currentDialog && currentDialog->m_pObject == Object(object)) currentDialog->SetObject(nullptr);
  delete Object(object);
}

void TAVIX_CALLBACK EntryGetInside(ObjectHandle object, int32_t a, int32_t b, int32_t c, int32_t* inside,
                                   int32_t e) {
  Object(object)->GetInside(a, b, c, inside, e);
}

void TAVIX_CALLBACK EntryGetMasks(ObjectHandle object, uint32_t* first, uint32_t* second) {
  Object(object)->GetMasks(first, second);
}

void TAVIX_CALLBACK EntryBuildWireframe(ObjectHandle object, int32_t a, int32_t b, int32_t c) {
  Object(object)->BuildWireframe(a, b, c);
}

int32_t TAVIX_CALLBACK EntryPrintPOV(ObjectHandle object, void* context, int32_t value, TextOutputFunction output) {
  return Object(object)->PrintPOVWith(output, context, value);
}

void TAVIX_CALLBACK EntryPostPrintPOV(ObjectHandle object, void* context, TextOutputFunction output) {
  Object(object)->PostPrintPOVWith(output, context);
}

int32_t TAVIX_CALLBACK EntryPrintPolyray(ObjectHandle object, void* context, int32_t value,
                                         TextOutputFunction output) {
  return Object(object)->PrintPolyrayWith(output, context, value);
}

void TAVIX_CALLBACK EntryPostPrintPolyray(ObjectHandle object, void* context, TextOutputFunction output) {
  Object(object)->PostPrintPolyrayWith(output, context);
}

void TAVIX_CALLBACK EntryModifyFlags(ObjectHandle object, uint32_t mask, uint32_t bits) {
  Object(object)->ModifyFlags(mask, bits);
}

void TAVIX_CALLBACK EntryBuildLazyWireframe(ObjectHandle object, int32_t a, int32_t b) {
  Object(object)->BuildLazyWireframe(a, b);
}

int32_t TAVIX_CALLBACK EntryQueryA(ObjectHandle object, int32_t a, int32_t b) { return Object(object)->QueryA(a, b); }

int32_t TAVIX_CALLBACK EntryBuildMesh(ObjectHandle object, int32_t ignored, HostMeshTable* mesh) {
  // The one entry point that may meet an exception (an allocation inside the geometry): nothing
  // throws across the host boundary, and a build that cannot allocate answers 0 without host calls.
  try {
    return Object(object)->BuildMesh(ignored, mesh);
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

int32_t TAVIX_CALLBACK EntryQueryC(ObjectHandle object, int32_t value) { return Object(object)->QueryC(value); }

int32_t TAVIX_CALLBACK EntryDialogValueInfo(ObjectHandle object, int32_t control, ValueInfo* info) {
  return theFactory->DialogValueInfo(Object(object), control, info);
}

int32_t TAVIX_CALLBACK EntryDialogValueChanged(ObjectHandle object, int32_t control, double value) {
  return theFactory->DialogValueChanged(Object(object), control, value);
}

// One dialog for the module, made in the first parent the host names.
DialogHandle TAVIX_CALLBACK EntryCreateDialog(WindowHandle parent) {
  if (currentDialog) return currentDialog;
  currentDialog = theFactory->CreateObjectDialog(static_cast<HWND>(parent));
  return currentDialog;
}

// Destroying the current dialog also forgets it, so that no later request reaches a destroyed
// dialog and the next create request makes a new one.
int32_t TAVIX_CALLBACK EntryDestroyDialog(DialogHandle dialog) {
  if (!dialog) return 0;
  CPluginDialog* doomed = static_cast<CPluginDialog*>(dialog);
  if (doomed == currentDialog) currentDialog = nullptr;
  delete doomed;
  return 0;
}

int32_t TAVIX_CALLBACK EntryInitDialog(ObjectHandle object) {
  theFactory->InitDialogFromObject(currentDialog, Object(object));
  return 0;
}

}  // namespace

CTavixFactory::CTavixFactory() : CFactoryInterface(kFactoryIdentifier) {
  TRACE_METHOD("CTavixFactory::CTavixFactory");
  ASSERT(theFactory == nullptr);
  theFactory = this;
  Init();
}

CTavixFactory::~CTavixFactory() { TRACE_METHOD("CTavixFactory::~CTavixFactory"); }

const char* CTavixFactory::GetObjectName() { return "Tavix"; }

const char* CTavixFactory::GetObjectMask() { return "Tavix%03d"; }

int32_t CTavixFactory::GetObjectAttributes() { return kObjectAttributes; }

int32_t CTavixFactory::FillFunctionTable(FactoryTable* table) {
  TRACE_METHOD("CTavixFactory::FillFunctionTable");
  CopyFieldText(table->objectName, GetObjectName());
  CopyFieldText(table->objectMask, GetObjectMask());
  table->objectAttributes = GetObjectAttributes();
  table->createObject = EntryCreateObject;
  table->initObject = EntryInitObject;
  table->loadObject = EntryLoadObject;
  table->saveObject = EntrySaveObject;
  table->getSaveSize = EntryGetSaveSize;
  table->copyObject = EntryCopyObject;
  table->deleteObject = EntryDeleteObject;
  table->getInside = EntryGetInside;
  table->getMasks = EntryGetMasks;
  table->buildWireframe = EntryBuildWireframe;
  table->printPOV = EntryPrintPOV;
  table->postPrintPOV = EntryPostPrintPOV;
  table->printPolyray = EntryPrintPolyray;
  table->postPrintPolyray = EntryPostPrintPolyray;
  table->modifyFlags = EntryModifyFlags;
  table->buildLazyWireframe = EntryBuildLazyWireframe;
  table->queryA = EntryQueryA;
  table->buildMesh = EntryBuildMesh;
  table->zero212 = 0;
  table->zero216 = 0;
  table->dialogValueInfo = EntryDialogValueInfo;
  table->dialogValueChanged = EntryDialogValueChanged;
  table->bitmapID = GetBitmapID();
  table->zero232 = 0;
  table->createDialog = EntryCreateDialog;
  table->destroyDialog = EntryDestroyDialog;
  table->initDialog = EntryInitDialog;
  table->queryC = EntryQueryC;
  return 0;
}

int32_t CTavixFactory::InitDialogFromObject(CPluginDialog* dialog, CPluginObject* object) {
  TRACE_METHOD("CTavixFactory::InitDialogFromObject");
  if (dialog) dialog->SetObject(object);
  return 0;
}

int32_t CTavixFactory::DialogValueChanged(CPluginObject* object, int32_t control, double value) {
  TRACE_METHOD("CTavixFactory::DialogValueChanged");
  if (!currentDialog) return 0;
  return currentDialog->OnValueChangedObject(object, control, value);
}

int32_t CTavixFactory::DialogValueInfo(CPluginObject* object, int32_t control, ValueInfo* info) {
  TRACE_METHOD("CTavixFactory::DialogValueInfo");
  if (!currentDialog) return 0;
  return currentDialog->GetValueInfo(object, control, info);
}

void CTavixFactory::OnCommand(uint32_t, uint32_t) { TRACE_METHOD("CTavixFactory::OnCommand"); }

CPluginObject* CTavixFactory::CreateObject(ObjectServices* services) {
  TRACE_METHOD("CTavixFactory::CreateObject");
  CTavixObj* object = new (std::nothrow) CTavixObj(services);
  if (!object) return nullptr;
  if (!object->IsValid()) {
    delete object;
    return nullptr;
  }
  return object;
}

void CTavixFactory::CopyObject(CPluginObject* target, CPluginObject* source) {
  TRACE_METHOD("CTavixFactory::CopyObject");
  static_cast<CTavixObj*>(target)->CopyFrom(static_cast<CTavixObj*>(source));
}

void CTavixFactory::InitObject(CPluginObject* object) {
  TRACE_METHOD("CTavixFactory::InitObject");
  object->Init();
}

int32_t CTavixFactory::GetBitmapID() {
  TRACE_METHOD("CTavixFactory::GetBitmapID");
  return IDB_DOME;
}

void CTavixFactory::Init() { TRACE_METHOD("CTavixFactory::Init"); }

// The dialog is made inside the host's window through a temporary window object, which lets go of
// the host's window again. A dialog whose window could not be made is not handed out.
CPluginDialog* CTavixFactory::CreateObjectDialog(HWND parent) {
  TRACE_METHOD("CTavixFactory::CreateObjectDialog");
  CWnd parentWindow;
  parentWindow.Attach(parent);
  CTavixObjDialog* dialog = new (std::nothrow) CTavixObjDialog(&parentWindow);
  if (dialog && !dialog->Create(IDD_TAVIX_DIALOG, &parentWindow)) {
    delete dialog;
    dialog = nullptr;
  }
  parentWindow.Detach();
  return dialog;
}
