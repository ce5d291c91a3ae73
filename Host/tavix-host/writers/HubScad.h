#pragma once
// OpenSCAD models of printable hubs, one per hub class, and the list of hubs to print.
#include <ostream>
#include <string>

#include "Host/ShapeKit/HubPrint.h"

// Facets of a round bore in the models: the bore's radius is divided by cos(180 / facets) so that
// the polygon's flats, not its corners, lie on the strut's circle.
inline constexpr int kHubScadFacets = 48;

// The model of plan.hubs[index]: tubes along each socket's axis (from the plan's socket start, as
// deep as the socket), bored to D + C, joined by a ball core with a flat top that carries the
// class's name; each tube carries its strut's letter. A base hub is also cut flat beneath its lowest
// tube for a seat, with a hole up from the seat for a ground anchor. The model is turned into the
// hub's own frame (its z up), and the socket axes are written in the dome's frame as `axes`, with the
// turn as `frame`, so that both can be read back.
void WriteHubScad(const shapekit::HubPrintPlan& plan, size_t index, std::ostream& out, int facets = kHubScadFacets);

// hubs.csv: a header, then per class its name, how many to print, its mirror twin (empty if none),
// and the strut labels of its sockets in order.
std::string HubsCsv(const shapekit::HubPrintPlan& plan);
