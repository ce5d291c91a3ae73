// The framework's base of a plug-in object's parameter dialog: a modeless child dialog that the
// factory makes inside a window of the host. It is bound to one object at a time, routes the host's
// value requests to that object by default, passes mouse messages on its own surface on to its
// parent, and reflects an edit field's loss of focus back to that field.
#pragma once

#include <cstdint>

#include "ClassLib/Dialog.h"
#include "PluginSDK/HostLayouts.h"

class CPluginObject;

class CPluginDialog : public CDialog {
 public:
  CPluginDialog(UINT templateId, CWnd* parent);
  ~CPluginDialog() override;

  // Binds `object` (null unbinds). A bound object is copied into the controls: InitFromObject,
  // then UpdateData(FALSE). The dialog never owns the object.
  virtual void SetObject(CPluginObject* object);
  // Copies what the dialog shows from the bound object into the dialog's members.
  virtual void InitFromObject() = 0;
  // A new value for a control, reported by the host: by default the object's OnValueChanged; 0
  // without an object.
  virtual int32_t OnValueChangedObject(CPluginObject* object, int32_t control, double value);
  // The host asks how a control's value is described: by default the object's DescribeValue;
  // false without an object.
  virtual bool GetValueInfo(CPluginObject* object, int32_t control, ValueInfo* info);

  // The standard command routing, then the reflection of EN_KILLFOCUS to the edit that lost the
  // focus.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  CPluginObject* m_pObject = nullptr;

 protected:
  // Sent on to the parent with the dialog's own client coordinates; a move is not processed further,
  // a button press or release is.
  void OnMouseMove(UINT keyFlags, CPoint point);
  void OnLButtonDown(UINT keyFlags, CPoint point);
  void OnLButtonUp(UINT keyFlags, CPoint point);

  DECLARE_MESSAGE_MAP()
};
