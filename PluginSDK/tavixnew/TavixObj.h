// The dome: one object of the host's scene, with its seven parameters.
#pragma once

#include <string>

#include "PluginSDK/MFCPluginObject.h"

#pragma pack(push, 4)

class CTavixObj : public CPluginObject {
 public:
  explicit CTavixObj(ObjectServices* services);
  ~CTavixObj() override;

  void Init() override;
  void GetMasks(uint32_t* first, uint32_t* second) override;
  void BuildWireframe(int32_t a, int32_t b, int32_t c) override;
  void BuildLazyWireframe(int32_t a, int32_t b) override;
  int32_t BuildMesh(int32_t ignored, HostMeshTable* table) override;
  void GetInside(int32_t a, int32_t b, int32_t c, int32_t* inside, int32_t e) override;
  int32_t OnValueChanged(int32_t control, double value) override;
  bool DescribeValue(int32_t control, ValueInfo* info) override;
  void Load() override;
  void Save() override;
  int32_t PrintPOV(int32_t value) override;
  void PostPrintPOV() override;
  int32_t PrintPolyray(int32_t value) override;
  void PostPrintPolyray() override;

  // A dome copies nothing from another dome: the host's copy request leaves both as they are.
  void CopyFrom(CTavixObj* source);

  // The string record: a 32-bit length, then that many characters without a terminating zero.
  void WriteString(const std::string& text);
  void ReadString(std::string* text);

  // The dome parameters, in this order directly after the base's fields (offsets asserted in
  // TavixObj.cpp). Zero from construction, so that a dome the host builds before it resets it is
  // the Tetrahedron at division 0 with every scale 0, never whatever the memory held; Init or Load
  // gives them their values.
  double points = 0;    // points of the random dome
  double division = 0;  // geodesic division frequency
  double platonic = 0;  // base solid 0 to 5, or 99 for the random dome
  double scaleX = 0;
  double scaleY = 0;
  double scaleZ = 0;
  double rand = 0;      // the random dome's "Rand": larger values relax the points less
};

#pragma pack(pop)

// A stored string longer than this is not read: its length is taken for damage, not for text.
inline constexpr int32_t kMaxStoredStringLength = 1 << 20;
