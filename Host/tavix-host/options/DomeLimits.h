#pragma once
// The module's capacities as the host states them: in --help, in the ranges of the dome options and
// in the message for a dome the module refuses. They are read from the module's own geometry (its
// capacity constants and its base-solid tables), so that what the host says cannot drift from what
// the module builds.
#include <cstdint>
#include <string>

// The most triangles one dome's mesh has, and the most points of a random dome.
int32_t MaxMeshTriangles();
int32_t MaxRandomPoints();

// The highest division the module builds for a base solid (0 to 5), and for any of them.
int MaxDivision(int solid);
int MaxDivisionOfAnySolid();
// The number of triangles a geodesic dome of that solid and whole division has.
double GeodesicTriangles(int solid, int division);
// "7 for the octahedron, icosahedron, ... and 8 for the tetrahedron".
std::string DivisionLimitsText();

// The highest --frequency of a base solid (0 to 5) and of any: the largest N whose class I breakdown
// (the solid's base triangles times N * N) stays within MaxMeshTriangles, the most the host takes.
int MaxFrequency(int solid);
int MaxFrequencyOfAnySolid();
// "286 for the tetrahedron, 202 for the octahedron, ...", in the solids' order.
std::string FrequencyLimitsText();
// Why the host does not break this solid down at this frequency, naming the limit ("icosahedron at
// frequency 130 would make 338000 triangles (the host takes at most 327680 triangles: frequency 128
// for the icosahedron)"), or "" when it is within the limit. baseTriangles is the dome's triangles
// at division 0.
std::string FrequencyRefusalReason(const std::string& solidName, int64_t baseTriangles, int frequency);

// Why the module builds no mesh for a dome of these stored values, naming the limit they pass
// ("icosahedron at division 8 would make 1310720 triangles; the module builds at most 327680"), or
// "" when no limit of the module explains it.
std::string DomeRefusalReason(double platonic, double division, double points, double rand);
