// The units a builder measures in, and lengths written as a builder reads them off a tape: metric to
// the half millimetre, inches to the sixteenth, feet as feet, inches and sixteenths (3' 7 5/16").
#pragma once

#include <string>
#include <vector>

namespace shapekit {

enum class Unit { Millimetre, Centimetre, Metre, Inch, Foot };

// The command-line names, in Unit's order: "mm", "cm", "m", "in", "ft".
const std::vector<std::string>& UnitNames();
const std::string& UnitName(Unit unit);

// How many millimetres one unit is (exact for every unit: 25.4 mm to the inch).
double MillimetresPer(Unit unit);

// value (in unit) rounded to what a builder measures: 0.5 mm (0.05 cm, 0.0005 m), 1/16 in. Each
// `finer` halves the step again (1/32 in, 0.25 mm, ...), for neighbouring lengths that would read
// alike; finer >= 0.
double RoundForBuilder(double value, Unit unit, int finer = 0);

// value (in unit) as RoundForBuilder rounds it, with the unit: "1234.5 mm", "48.6 cm", "1.2345 m",
// "17 5/16 in", "3' 7 5/16\"". Negative values get a leading '-'.
std::string FormatLength(double value, Unit unit, int finer = 0);

// The least `finer` for which no two of lengths (in unit) that differ read the same in FormatLength,
// at most maxFiner.
int FinerToTellApart(const std::vector<double>& lengths, Unit unit, int maxFiner = 6);

}  // namespace shapekit
