// The framework's base of a plug-in object's parameter dialog.
// (Window part pending: the class library's dialog classes are being written.)
#pragma once

#include <cstdint>

#include "PluginSDK/HostLayouts.h"

class CPluginObject;

class CPluginDialog {
 public:
  virtual ~CPluginDialog() = default;
  virtual void SetObject(CPluginObject* object) = 0;
  virtual int32_t OnValueChangedObject(CPluginObject* object, int32_t control, double value) = 0;
  virtual bool GetValueInfo(CPluginObject* object, int32_t control, ValueInfo* info) = 0;
};
