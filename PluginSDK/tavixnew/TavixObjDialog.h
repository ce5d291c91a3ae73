// The dome's parameter dialog: the base solid in a combo box, the six numeric parameters in edit
// fields, a picture of the chosen solid and one of the random dome. One dialog serves the module;
// the factory binds each dome to it in turn.
#pragma once

#include <cstdint>

#include "ClassLib/Bitmap.h"
#include "ClassLib/ComboBox.h"
#include "ClassLib/Static.h"
#include "PluginSDK/MFCPluginDialog.h"

class CTavixObj;

class CTavixObjDialog : public CPluginDialog {
 public:
  explicit CTavixObjDialog(CWnd* parent = nullptr);
  ~CTavixObjDialog() override;

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void SetObject(CPluginObject* object) override;
  // Only the number of points and the division are taken from the dome.
  void InitFromObject() override;
  // Stores the value, as it comes, in the dome given; answers 17 for every control.
  int32_t OnValueChangedObject(CPluginObject* object, int32_t control, double value) override;
  // Describes the value of an edit field of the dome given. Asking about the combo box also makes
  // the bound dome a geodesic one on the selected solid.
  bool GetValueInfo(CPluginObject* object, int32_t control, ValueInfo* info) override;

  CComboBox m_ctlChoice;
  CStatic m_ctlRanDomePicture;
  CStatic m_ctlSolidPicture;
  double m_division = 0.0;
  double m_rand = 0.0;
  double m_scaleX = 0.0;
  double m_scaleY = 0.0;
  double m_scaleZ = 0.0;
  double m_points = 0.0;
  CTavixObj* m_pTavixObj = nullptr;  // the bound dome: the base's m_pObject with its own type
  CBitmap m_bmpTetrahedron;
  CBitmap m_bmpOctahedron;
  CBitmap m_bmpIcosahedron;
  CBitmap m_bmpDodecahedron;
  CBitmap m_bmpCube;
  CBitmap m_bmpOctahexacube;
  CBitmap m_bmpDome;

 protected:
  void OnSelchangeChoice();
  void OnKillfocusChoice();
  void OnChangeDivision();
  void OnChangePoints();

  DECLARE_MESSAGE_MAP()
};
