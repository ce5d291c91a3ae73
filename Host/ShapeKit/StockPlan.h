// The stock plan: how to cut a dome's struts from stock lengths with the fewest stock bought. Every
// cutting pattern that fits a stock piece is enumerated, and the integer program that chooses how
// often to cut each is solved exactly (GLPK's branch and bound), beside its linear relaxation, whose
// optimum is the lower bound no plan can beat.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace shapekit {

struct StockDemand {
  std::string label;  // the strut class's letter
  double length;      // the cut length, > 0
  int32_t count;      // how many to cut, > 0
};

struct StockRequest {
  std::vector<StockDemand> pieces;
  std::vector<double> stock;  // the stock lengths on offer, each > 0
  double kerf = 0;            // the saw's width, lost at each cut between two pieces; >= 0
};

// A piece of stock holds pieces l1..lm when l1 + ... + lm + (m - 1) kerf <= its length: the last
// piece takes what is left, so no kerf after it.
struct CuttingPattern {
  size_t stock = 0;            // index into StockRequest::stock
  std::vector<int32_t> take;   // per demand: how many of that piece this pattern cuts
  int32_t times = 0;           // stock pieces cut so
  double used = 0;             // the pieces' lengths and the kerfs between them
  double offcut = 0;           // stock length less used
};

struct StockPlan {
  std::vector<CuttingPattern> patterns;  // most used first
  std::vector<int32_t> piecesPerStock;   // per stock length
  int32_t pieces = 0;                    // stock pieces bought
  double bought = 0;                     // their total length
  double waste = 0;                      // (bought - struts' lengths) / bought: offcuts and kerfs
  // The linear relaxation's optimum over every pattern: no plan buys less stock length. With one stock
  // length, lowerBoundPieces is that bound in whole pieces (rounded up).
  double lowerBoundLength = 0;
  int32_t lowerBoundPieces = 0;
  // No plan buys less stock length: the branch and bound over every pattern finished, or the plan
  // meets the lower bound.
  bool optimal = false;
  bool allPatterns = false;  // every maximal pattern was enumerated (else columns were generated)
  size_t patternCount = 0;   // patterns enumerated (0 when they were too many)
  double solverSeconds = 0;  // GLPK's time (relaxation and branch and bound)
};

// Whether this build has the integer program's solver (the Linux builds do; the Windows one has not).
bool StockPlanSolverAvailable();

// "" when the request can be planned; otherwise one line naming what is wrong (a piece longer than
// the longest stock, a length that is not a positive number).
std::string CheckStockRequest(const StockRequest& request);

// At most this many patterns are enumerated. Past it the relaxation's columns are generated (a
// knapsack at its prices) until none would lower it, so the bound stays the same, and the branch and
// bound runs over the columns generated: its plan is optimal only where it meets the bound.
inline constexpr size_t kMaxStockPatterns = 200000;

// The plan that buys the least stock length (with one stock length, the fewest pieces), every piece
// cut exactly as often as asked. "" on success; otherwise one line (no solver in this build, the
// solver failed). The branch and bound starts from first fit decreasing and stops after
// timeLimitSeconds with the best plan it has, optimal false unless proven.
std::string SolveStockPlan(const StockRequest& request, StockPlan* plan, double timeLimitSeconds = 60);

}  // namespace shapekit
