// The dome module's scene interface (interface 1): it only answers the host with the defaults.
#pragma once

#include "PluginSDK/MFCInterface.h"

class CTavixScene : public CSceneInterface {
 public:
  CTavixScene();
  ~CTavixScene() override;

  int32_t GetFunctions(void* table) override;
  void Init() override;
  int32_t OnEvent(uint32_t a, uint32_t b) override;
};

// The module's one scene interface; set by its constructor, never cleared.
extern CTavixScene* theScene;
