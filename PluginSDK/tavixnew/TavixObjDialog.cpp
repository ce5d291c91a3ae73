/*
 * Edits a dome through a combo box for the solid and edit fields for the numbers. Numeric values
 * travel by object: OnValueChangedObject stores them in the dome it is given, and GetValueInfo
 * reads them back with their limits. The kind of dome travels by the binding instead: SetObject
 * sets m_pTavixObj, and the notification handlers write its platonic field. The control touched
 * last decides the kind, since changing the points selects the random dome and changing the solid
 * or the division returns to the combo box's index. A dome must be bound before InitFromObject
 * runs.
 */
#include "PluginSDK/tavixnew/TavixObjDialog.h"

#include "ClassLib/DataExchange.h"
#include "ClassLib/Trace.h"
#include "PluginSDK/tavixnew/TavixObj.h"
#include "PluginSDK/tavixnew/res/resource.h"

namespace {

constexpr int32_t kValueChangedAnswer = 17;
// Lies outside the combo box indices 0 to 5, so one platonic field can hold either a solid or this
// choice.
constexpr double kRandomDome = 99.0;

// Fills the record before the control is looked at, so it holds defined values even when
// GetValueInfo then answers false. The limits 4 to 50 are replaced in each case that answers true;
// the step of 1 stays.
void WriteCommon(ValueInfo* info) {
  info->tag = 100;
  info->version = 1;
  info->minimum = 4.0;
  info->maximum = 50.0;
  info->decimals = 0;
  info->step = 1.0;
  info->reserved = 0;
}

}  // namespace

CTavixObjDialog::CTavixObjDialog(CWnd* parent) : CPluginDialog(IDD_TAVIX_DIALOG, parent) {
  TRACE_METHOD("CTavixObjDialog::CTavixObjDialog");
}

CTavixObjDialog::~CTavixObjDialog() { TRACE_METHOD("CTavixObjDialog::~CTavixObjDialog"); }

BEGIN_MESSAGE_MAP(CTavixObjDialog, CPluginDialog)
ON_CBN_SELCHANGE(IDC_CHOICE, OnSelchangeChoice)
ON_CBN_KILLFOCUS(IDC_CHOICE, OnKillfocusChoice)
ON_EN_CHANGE(IDC_DIVISION, OnChangeDivision)
ON_EN_CHANGE(IDC_POINTS, OnChangePoints)
END_MESSAGE_MAP()

void CTavixObjDialog::DoDataExchange(CDataExchange* dx) {
  TRACE_METHOD("CTavixObjDialog::DoDataExchange");
  CPluginDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_CHOICE, m_ctlChoice);
  DDX_Control(dx, IDC_RANDOME_PICTURE, m_ctlRanDomePicture);
  DDX_Control(dx, IDC_SOLID_PICTURE, m_ctlSolidPicture);
  DDX_Text(dx, IDC_DIVISION, m_division);
  DDX_Text(dx, IDC_RAND, m_rand);
  DDX_Text(dx, IDC_SCALE_X, m_scaleX);
  DDX_Text(dx, IDC_SCALE_Y, m_scaleY);
  DDX_Text(dx, IDC_SCALE_Z, m_scaleZ);
  DDX_Text(dx, IDC_POINTS, m_points);
}

BOOL CTavixObjDialog::OnInitDialog() {
  TRACE_METHOD("CTavixObjDialog::OnInitDialog");
  CPluginDialog::OnInitDialog();
  // Needs m_ctlChoice attached to its window already. Selecting by code sends no CBN_SELCHANGE, so
  // platonic is not written here.
  m_ctlChoice.SetCurSel(0);
  m_bmpTetrahedron.LoadBitmap(IDB_TETRAHEDRON);
  m_bmpOctahedron.LoadBitmap(IDB_OCTAHEDRON);
  m_bmpIcosahedron.LoadBitmap(IDB_ICOSAHEDRON);
  m_bmpDodecahedron.LoadBitmap(IDB_DODECAHEDRON);
  m_bmpCube.LoadBitmap(IDB_CUBE);
  m_bmpOctahexacube.LoadBitmap(IDB_OCTAHEXACUBE);
  m_bmpDome.LoadBitmap(IDB_DOME);
  return TRUE;
}

void CTavixObjDialog::SetObject(CPluginObject* object) {
  TRACE_METHOD("CTavixObjDialog::SetObject");
  // The cast is unchecked, so the object must be a CTavixObj or null. With null the handlers skip
  // their write to platonic.
  m_pTavixObj = static_cast<CTavixObj*>(object);
  CPluginDialog::SetObject(object);
}

void CTavixObjDialog::InitFromObject() {
  TRACE_METHOD("CTavixObjDialog::InitFromObject");
  ASSERT(m_pTavixObj != nullptr);
  m_points = m_pTavixObj->points;
  m_division = m_pTavixObj->division;
}

int32_t CTavixObjDialog::OnValueChangedObject(CPluginObject* object, int32_t control, double value) {
  TRACE_METHOD("CTavixObjDialog::OnValueChangedObject");
  auto* dome = static_cast<CTavixObj*>(object);
  if (!dome) return kValueChangedAnswer;
  switch (control) {
    case IDC_POINTS: dome->points = value; break;
    case IDC_DIVISION: dome->division = value; break;
    case IDC_SCALE_X: dome->scaleX = value; break;
    case IDC_SCALE_Y: dome->scaleY = value; break;
    case IDC_SCALE_Z: dome->scaleZ = value; break;
    case IDC_RAND: dome->rand = value; break;
    default: break;
  }
  return kValueChangedAnswer;
}

bool CTavixObjDialog::GetValueInfo(CPluginObject* object, int32_t control, ValueInfo* info) {
  TRACE_METHOD("CTavixObjDialog::GetValueInfo");
  if (!info) return false;
  WriteCommon(info);
  // Handled before the null check on the object because it works on the bound dome, not on the one
  // passed in.
  if (control == IDC_CHOICE) {
    if (m_pTavixObj) m_pTavixObj->platonic = double(m_ctlChoice.GetCurSel());
    return false;
  }
  // Without a dome there is no value to describe: answered as for a control without one.
  const auto* dome = static_cast<const CTavixObj*>(object);
  if (!dome) return false;
  // The limits only describe a value to the caller; OnValueChangedObject stores what it gets
  // without comparing it to them.
  switch (control) {
    case IDC_POINTS:
      info->value = dome->points;
      info->minimum = 4.0;
      info->maximum = 99.0;
      return true;
    case IDC_DIVISION:
      info->value = dome->division;
      info->minimum = 0.0;
      info->maximum = 4.0;
      return true;
    case IDC_SCALE_X:
    case IDC_SCALE_Y:
    case IDC_SCALE_Z:
      info->value = control == IDC_SCALE_X ? dome->scaleX : control == IDC_SCALE_Y ? dome->scaleY : dome->scaleZ;
      // Negative scales are allowed: each coordinate is multiplied by its scale, so -1 mirrors the
      // dome along that axis.
      info->minimum = -99.0;
      info->maximum = 99.0;
      info->decimals = 2;
      return true;
    case IDC_RAND:
      info->value = dome->rand;
      info->minimum = 0.0;
      info->maximum = 20.0;
      return true;
    default:
      return false;
  }
}

void CTavixObjDialog::OnSelchangeChoice() {
  TRACE_METHOD("CTavixObjDialog::OnSelchangeChoice");
  // The order must match BaseSolidIndex, because one index picks the picture and becomes platonic:
  // entry 3 shows m_bmpDodecahedron and stores 3.0, which is kDodecahedron.
  CBitmap* const solids[] = {&m_bmpTetrahedron, &m_bmpOctahedron, &m_bmpIcosahedron,
                             &m_bmpDodecahedron, &m_bmpCube,       &m_bmpOctahexacube};
  const int k = m_ctlChoice.GetCurSel();
  // With no selection GetCurSel gives -1; the picture and the dome then stay as they are.
  if (k < 0 || k >= int(sizeof solids / sizeof solids[0])) return;
  m_ctlSolidPicture.SetBitmap(*solids[k]);
  if (m_pTavixObj) m_pTavixObj->platonic = double(k);
}

void CTavixObjDialog::OnKillfocusChoice() {
  TRACE_METHOD("CTavixObjDialog::OnKillfocusChoice");
  m_ctlSolidPicture.SetBitmap(m_bmpDome);
}

void CTavixObjDialog::OnChangeDivision() {
  TRACE_METHOD("CTavixObjDialog::OnChangeDivision");
  if (m_pTavixObj) m_pTavixObj->platonic = double(m_ctlChoice.GetCurSel());
}

void CTavixObjDialog::OnChangePoints() {
  TRACE_METHOD("CTavixObjDialog::OnChangePoints");
  // Sets only the kind of dome; the count itself arrives through OnValueChangedObject.
  if (m_pTavixObj) m_pTavixObj->platonic = kRandomDome;
}
