// The seven parameters of a dome, as the dome object holds them and the mesh builder reads them.
#pragma once

struct DomeParameters {
  // Random dome: the number of points. Defaults 15, 2, 0, 1, 1, 1, 0 in declaration order.
  double points;
  // Geodesic dome: subdivision levels, before the base solid's level offset.
  double division;
  // 0 to 5 a base solid (BaseSolidIndex), 99 the random dome, anything else the Octahedron.
  double platonic;
  double scaleX, scaleY, scaleZ;
  // Random dome: larger values relax the points less.
  double rand;
};
