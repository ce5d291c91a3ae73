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

// Why the module builds no mesh for a dome of these stored values, naming the limit they pass
// ("icosahedron at division 8 would make 1310720 triangles; the module builds at most 327680"), or
// "" when no limit of the module explains it.
std::string DomeRefusalReason(double platonic, double division, double points, double rand);
