// The stock plan against plans found by exhaustive search here: every piece placed in turn into each
// stock piece already begun or into a new one of each length, keeping the cheapest complete plan.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "Host/ShapeKit/StockPlan.h"

namespace shapekit {
namespace {

// The least total stock length that holds every piece (l1 + ... + lm + (m - 1) kerf <= L per stock
// piece), searched over every assignment of pieces to stock pieces.
double BruteForceLength(std::vector<double> pieces, const std::vector<double>& stock, double kerf) {
  std::sort(pieces.rbegin(), pieces.rend());
  struct Bin {
    double length, used;
    int count;
  };
  std::vector<Bin> bins;
  double best = 1e300, bought = 0;
  std::function<void(size_t)> place = [&](size_t i) {
    if (bought >= best - 1e-9) return;
    if (i == pieces.size()) {
      best = bought;
      return;
    }
    // By index: the search below opens bins, which moves them.
    for (size_t k = 0; k < bins.size(); ++k) {
      const double add = pieces[i] + (bins[k].count > 0 ? kerf : 0);
      if (bins[k].used + add > bins[k].length + 1e-9) continue;
      bins[k].used += add;
      ++bins[k].count;
      place(i + 1);
      --bins[k].count;
      bins[k].used -= add;
    }
    for (const double L : stock) {
      if (pieces[i] > L + 1e-9) continue;
      bins.push_back({L, pieces[i], 1});
      bought += L;
      place(i + 1);
      bought -= L;
      bins.pop_back();
    }
  };
  place(0);
  return best;
}

// Every piece cut exactly as often as asked, and no pattern longer than its stock.
void ExpectSound(const StockRequest& request, const StockPlan& plan) {
  std::vector<int32_t> made(request.pieces.size(), 0);
  int32_t pieces = 0;
  double bought = 0;
  for (const CuttingPattern& p : plan.patterns) {
    double used = 0;
    int32_t m = 0;
    for (size_t i = 0; i < p.take.size(); ++i) {
      used += p.take[i] * request.pieces[i].length;
      m += p.take[i];
      made[i] += p.take[i] * p.times;
    }
    used += (m - 1) * request.kerf;
    EXPECT_LE(used, request.stock[p.stock] + 1e-9) << "a pattern overflows its stock";
    EXPECT_NEAR(p.offcut, request.stock[p.stock] - used, 1e-9);
    EXPECT_GT(p.times, 0);
    pieces += p.times;
    bought += p.times * request.stock[p.stock];
  }
  for (size_t i = 0; i < made.size(); ++i) EXPECT_EQ(made[i], request.pieces[i].count) << request.pieces[i].label;
  EXPECT_EQ(plan.pieces, pieces);
  EXPECT_NEAR(plan.bought, bought, 1e-9);
  EXPECT_LE(plan.lowerBoundLength, plan.bought + 1e-6);
}

TEST(StockPlanTest, FewestStockAgainstExhaustiveSearch) {
  if (!StockPlanSolverAvailable()) {
    // The Windows build: one line, and no plan called optimal.
    StockPlan plan;
    const std::string fault = SolveStockPlan({{{"A", 1, 1}}, {10}, 0}, &plan);
    EXPECT_EQ(fault, "stock plans need the Linux build (this build has no integer program solver)");
    EXPECT_FALSE(plan.optimal);
    EXPECT_TRUE(plan.patterns.empty());
    return;
  }
  const struct {
    const char* why;
    StockRequest request;
  } cases[] = {
      {"two per stock with no kerf; with a kerf, one", {{{"A", 5, 6}}, {10}, 0}},
      {"the kerf between two pieces leaves room for one only", {{{"A", 5, 6}}, {10}, 0.1}},
      {"mixed pieces that pair up only one way", {{{"A", 6, 3}, {"B", 4, 3}, {"C", 3, 2}}, {10}, 0}},
      {"no two fit one stock, though their length is less than two stocks",
       {{{"A", 6, 3}}, {10}, 0}},
      {"the 2V hemisphere's struts at R = 0.5 m in 2 m stock with a 3 mm kerf",
       {{{"A", 273.5, 9}, {"B", 309, 10}}, {2000}, 3}},
      {"two stock lengths: the short one for the last pieces", {{{"A", 4, 5}, {"B", 2.5, 3}}, {12, 5}, 0.2}},
      {"three classes, a kerf, pieces of 1 to 4 per stock",
       {{{"A", 70, 4}, {"B", 45, 5}, {"C", 31, 4}, {"D", 23.5, 2}}, {150}, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    StockPlan plan;
    ASSERT_EQ(SolveStockPlan(c.request, &plan), "");
    ExpectSound(c.request, plan);
    std::vector<double> pieces;
    for (const StockDemand& d : c.request.pieces) pieces.insert(pieces.end(), size_t(d.count), d.length);
    EXPECT_DOUBLE_EQ(plan.bought, BruteForceLength(pieces, c.request.stock, c.request.kerf));
    EXPECT_TRUE(plan.optimal);
    if (c.request.stock.size() == 1) {
      EXPECT_LE(plan.lowerBoundPieces, plan.pieces);
      EXPECT_GE(plan.lowerBoundPieces, 1);
    }
  }
}

TEST(StockPlanTest, RequestsThatCannotBePlanned) {
  const struct {
    StockRequest request;
    const char* fault;
  } cases[] = {
      {{{{"A", 11, 1}}, {10, 8}, 0}, "strut A is longer than the longest stock"},
      {{{{"A", 0, 1}}, {10}, 0}, "strut A has no length to cut"},
      {{{{"A", 1, 0}}, {10}, 0}, "strut A is wanted no times"},
      {{{{"A", 1, 1}}, {}, 0}, "no stock length given"},
      {{{{"A", 1, 1}}, {10}, -1}, "the kerf must be 0 or more"},
  };
  for (const auto& c : cases) {
    StockPlan plan;
    EXPECT_EQ(CheckStockRequest(c.request), c.fault);
    EXPECT_EQ(SolveStockPlan(c.request, &plan), c.fault);
  }
}

}  // namespace
}  // namespace shapekit
