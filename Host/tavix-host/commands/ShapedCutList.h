#pragma once
// The dome a shaping command (struts, hubs, view) works on: made through the module, shaped as the
// command line asks, with its cut list and hub classes.
#include <string>
#include <vector>

#include "Host/ShapeKit/CutList.h"
#include "Host/ShapeKit/HubClasses.h"
#include "Host/tavix-host/dome/MadeDome.h"
#include "Host/tavix-host/options/OptionTable.h"

// What struts, hubs and view read from the command line, each option into its field.
struct CutListArgs {
  DomeOptions options;
  ShapeRequest shape;
  bool json = false;  // struts
};

struct ShapedCutList {
  MadeDome made;
  std::vector<std::string> lines;  // the module's dome, then the shaped dome
  shapekit::CutList list;
  shapekit::HubClassification hubs;
};

// Whether the shaping options go together: the table has checked each value's range. False with
// *exitStatus (after one line on stderr) when the command ends here.
bool ShapingFits(const CommandSyntax& syntax, const CutListArgs& args, int* exitStatus);
// Makes, shapes and lists the dome; false with *exitStatus (after one line on stderr) when the
// command ends here.
bool MakeCutList(const CommandSyntax& syntax, const CutListArgs& args, ShapedCutList* out, int* exitStatus);
