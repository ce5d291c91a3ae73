#include "Host/ShapeKit/StockPlan.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <functional>
#include <numeric>

#ifdef TAVIX_HAVE_GLPK
#include <glpk.h>
#endif

namespace shapekit {
namespace {

// Lengths are the builder's rounded figures, sums of a few dozen of them: a pattern that fits to
// within this fraction of its stock fits (round-off, not a saw's tolerance).
constexpr double kFitTolerance = 1e-9;

// Whole pieces of length and kerf that fit, with `placed` pieces already using `used`.
bool Fits(double used, int32_t placed, double length, double kerf, double stock) {
  return used + length + (placed > 0 ? kerf : 0) <= stock * (1 + kFitTolerance);
}

#ifdef TAVIX_HAVE_GLPK
// Every maximal pattern of one stock length: no piece still wanted more often fits in what is left.
// A plan needs no other: taking pieces out of a maximal pattern gives any pattern, and the surplus is
// taken out after the solve.
class PatternEnumerator {
 public:
  PatternEnumerator(const StockRequest& request, size_t stock, std::vector<CuttingPattern>* out)
      : m_request(request), m_stock(stock), m_out(out), m_take(request.pieces.size(), 0) {}

  bool Run() {
    Visit(0, 0, 0);
    return !m_overflow;
  }

 private:
  void Visit(size_t from, double used, int32_t placed) {
    if (m_overflow) return;
    const double length = m_request.stock[m_stock];
    bool extended = false;
    for (size_t i = from; i < m_take.size(); ++i) {
      const StockDemand& piece = m_request.pieces[i];
      if (m_take[i] >= piece.count || !Fits(used, placed, piece.length, m_request.kerf, length)) continue;
      extended = true;
      ++m_take[i];
      Visit(i, used + piece.length + (placed > 0 ? m_request.kerf : 0), placed + 1);
      --m_take[i];
    }
    if (extended || placed == 0) return;
    // A leaf of this order may still leave room for an earlier piece: then it is not maximal.
    for (size_t i = 0; i < m_take.size(); ++i)
      if (m_take[i] < m_request.pieces[i].count &&
          Fits(used, placed, m_request.pieces[i].length, m_request.kerf, length))
        return;
    if (m_out->size() >= kMaxStockPatterns) {
      m_overflow = true;
      return;
    }
    CuttingPattern pattern;
    pattern.stock = m_stock;
    pattern.take = m_take;
    m_out->push_back(std::move(pattern));
  }

  const StockRequest& m_request;
  size_t m_stock;
  std::vector<CuttingPattern>* m_out;
  std::vector<int32_t> m_take;
  bool m_overflow = false;
};

void Measure(const StockRequest& request, CuttingPattern* pattern) {
  int32_t placed = 0;
  pattern->used = 0;
  for (size_t i = 0; i < pattern->take.size(); ++i) {
    pattern->used += pattern->take[i] * request.pieces[i].length;
    placed += pattern->take[i];
  }
  if (placed > 1) pattern->used += (placed - 1) * request.kerf;
  pattern->offcut = request.stock[pattern->stock] - pattern->used;
}

// Takes the pieces cut beyond the demand out of the chosen patterns (one stock piece at a time, from
// the patterns with the most of that piece), so every piece is cut exactly as often as asked.
// Patterns counted by (stock, pieces taken), as rows: one pattern each, with its count.
using PatternCounts = std::map<std::pair<size_t, std::vector<int32_t>>, int32_t>;
std::vector<CuttingPattern> PatternRows(const PatternCounts& counts) {
  std::vector<CuttingPattern> out;
  for (const auto& [key, times] : counts) {
    CuttingPattern p;
    p.stock = key.first;
    p.take = key.second;
    p.times = times;
    out.push_back(std::move(p));
  }
  return out;
}

std::vector<CuttingPattern> RemoveSurplus(const StockRequest& request, std::vector<CuttingPattern> chosen) {
  for (size_t i = 0; i < request.pieces.size(); ++i) {
    int32_t made = 0;
    for (const CuttingPattern& p : chosen) made += p.take[i] * p.times;
    int32_t surplus = made - request.pieces[i].count;
    while (surplus > 0) {
      auto most = std::max_element(chosen.begin(), chosen.end(), [&](const CuttingPattern& a, const CuttingPattern& b) {
        return a.take[i] < b.take[i];
      });
      const int32_t out = std::min(surplus, most->take[i]);
      CuttingPattern lighter = *most;
      lighter.times = 1;
      lighter.take[i] -= out;
      surplus -= out;
      if (--most->times == 0) chosen.erase(most);
      chosen.push_back(lighter);
    }
  }
  // The same pattern reached twice is one row.
  PatternCounts merged;
  for (const CuttingPattern& p : chosen)
    if (std::any_of(p.take.begin(), p.take.end(), [](int32_t n) { return n > 0; })) merged[{p.stock, p.take}] += p.times;
  std::vector<CuttingPattern> out = PatternRows(merged);
  for (CuttingPattern& p : out) Measure(request, &p);
  std::stable_sort(out.begin(), out.end(), [](const CuttingPattern& a, const CuttingPattern& b) {
    return a.times != b.times ? a.times > b.times : a.offcut < b.offcut;
  });
  return out;
}

// First fit decreasing: each piece, longest first, into the first stock piece begun that holds it,
// else into a new piece of the longest stock; each piece of stock then the shortest that holds what
// it got. A plan in its own right, and the branch and bound's first incumbent.
std::vector<CuttingPattern> FirstFit(const StockRequest& sorted) {
  const size_t longest =
      size_t(std::max_element(sorted.stock.begin(), sorted.stock.end()) - sorted.stock.begin());
  struct Bin {
    std::vector<int32_t> take;
    double used;
    int32_t placed;
  };
  std::vector<Bin> bins;
  for (size_t i = 0; i < sorted.pieces.size(); ++i)
    for (int32_t n = 0; n < sorted.pieces[i].count; ++n) {
      const double length = sorted.pieces[i].length;
      Bin* into = nullptr;
      for (Bin& b : bins)
        if (Fits(b.used, b.placed, length, sorted.kerf, sorted.stock[longest])) {
          into = &b;
          break;
        }
      if (!into) {
        bins.push_back({std::vector<int32_t>(sorted.pieces.size(), 0), 0, 0});
        into = &bins.back();
      }
      into->used += length + (into->placed > 0 ? sorted.kerf : 0);
      ++into->placed;
      ++into->take[i];
    }
  PatternCounts merged;
  for (const Bin& b : bins) {
    size_t stock = longest;
    for (size_t s = 0; s < sorted.stock.size(); ++s)
      if (sorted.stock[s] < sorted.stock[stock] && b.used <= sorted.stock[s] * (1 + kFitTolerance)) stock = s;
    ++merged[{stock, b.take}];
  }
  return PatternRows(merged);
}

// No plan buys less than the pieces' lengths with a kerf each, over the stock's length and a kerf.
double MaterialBound(const StockRequest& sorted) {
  double need = 0;
  for (const StockDemand& d : sorted.pieces) need += d.count * (d.length + sorted.kerf);
  double perLength = HUGE_VAL;
  for (const double s : sorted.stock) perLength = std::min(perLength, s / (s + sorted.kerf));
  return need * perLength;
}

// Rounds of column generation before the bound falls back to the material one, and the knapsack
// search's nodes in one round.
constexpr int kMaxPricingRounds = 5000;
constexpr long long kMaxPricingNodes = 2000000;

// The most a pattern of stock s can be worth at the prices duals, or a little more: a knapsack over
// lengths rounded down to 1/4096 of the stock, so it can only overrate what fits. *pattern is its
// choice, which may not truly fit.
double RelaxedPatternValue(const StockRequest& sorted, size_t s, const std::vector<double>& duals,
                           std::vector<int32_t>* pattern) {
  constexpr int kUnits = 4096;
  const double capacity = sorted.stock[s] + sorted.kerf;
  const double unit = capacity / kUnits;
  const auto weight = [&](size_t i) { return sorted.pieces[i].length + sorted.kerf; };
  struct Chunk {
    size_t piece;
    int32_t n;
    int w;
    double value;
  };
  std::vector<Chunk> chunks;
  for (size_t i = 0; i < sorted.pieces.size(); ++i) {
    if (duals[i] <= 1e-12) continue;
    for (int32_t left = sorted.pieces[i].count, n = 1; left > 0; left -= n, n *= 2) {
      const int32_t k = std::min(n, left);
      chunks.push_back({i, k, int(std::floor(k * weight(i) / unit)), k * duals[i]});
    }
  }
  std::vector<double> value(kUnits + 1, 0);
  std::vector<std::vector<bool>> took(chunks.size(), std::vector<bool>(kUnits + 1, false));
  for (size_t c = 0; c < chunks.size(); ++c)
    for (int cap = kUnits; cap >= chunks[c].w; --cap)
      if (value[size_t(cap - chunks[c].w)] + chunks[c].value > value[size_t(cap)]) {
        value[size_t(cap)] = value[size_t(cap - chunks[c].w)] + chunks[c].value;
        took[c][size_t(cap)] = true;
      }
  pattern->assign(sorted.pieces.size(), 0);
  for (size_t c = chunks.size(), cap = kUnits; c-- > 0;)
    if (took[c][cap]) {
      (*pattern)[chunks[c].piece] += chunks[c].n;
      cap -= size_t(chunks[c].w);
    }
  return value[kUnits];
}

// The pattern of stock s worth most at the relaxation's prices (duals), when it is worth more than
// the stock costs: a bounded knapsack, searched depth first with the fractional bound. *exact is
// false when the search gave up before it had seen every pattern that could be worth more.
bool BestPattern(const StockRequest& sorted, size_t s, const std::vector<double>& duals, CuttingPattern* out,
                 bool* exact) {
  const double capacity = sorted.stock[s] + sorted.kerf;  // every piece takes its kerf, the last one's free
  std::vector<size_t> items;
  for (size_t i = 0; i < sorted.pieces.size(); ++i)
    if (duals[i] > 1e-12) items.push_back(i);
  const auto weight = [&](size_t i) { return sorted.pieces[i].length + sorted.kerf; };
  std::sort(items.begin(), items.end(),
            [&](size_t a, size_t b) { return duals[a] / weight(a) > duals[b] / weight(b); });
  std::vector<int32_t> take(sorted.pieces.size(), 0), best;
  double bestValue = sorted.stock[s] * (1 + 1e-9);
  long long nodes = 0;
  std::function<void(size_t, double, double)> visit = [&](size_t k, double room, double value) {
    if (++nodes > kMaxPricingNodes) return;
    if (value > bestValue) {
      bestValue = value;
      best = take;
    }
    if (k == items.size()) return;
    // The fractional bound of what is left.
    double bound = value, left = room;
    for (size_t j = k; j < items.size() && left > 0; ++j) {
      const size_t i = items[j];
      const double n = std::min(double(sorted.pieces[i].count), left / weight(i));
      bound += n * duals[i];
      left -= n * weight(i);
    }
    if (bound <= bestValue) return;
    const size_t i = items[k];
    const int32_t most = std::min<int32_t>(sorted.pieces[i].count, int32_t(room * (1 + kFitTolerance) / weight(i)));
    for (int32_t n = most; n >= 0; --n) {
      take[i] = n;
      visit(k + 1, room - n * weight(i), value + n * duals[i]);
    }
    take[i] = 0;
  };
  visit(0, capacity * (1 + kFitTolerance), 0);
  *exact = nodes <= kMaxPricingNodes;
  if (!*exact && best.empty()) {
    // The search gave up: the knapsack over lengths rounded down settles it when even it finds
    // nothing worth the stock; otherwise its pattern is taken when it truly fits.
    std::vector<int32_t> dp;
    if (RelaxedPatternValue(sorted, s, duals, &dp) <= bestValue) {
      *exact = true;
      return false;
    }
    double used = -sorted.kerf;
    for (size_t i = 0; i < dp.size(); ++i) used += dp[i] * weight(i);
    if (used <= sorted.stock[s] * (1 + kFitTolerance)) best = dp;
  }
  if (best.empty()) return false;
  out->stock = s;
  out->take = best;
  out->times = 0;
  return true;
}

// The least sum of n_s stock[s] (n_s whole, >= 0) that is at least bound, or 0 when the stock lengths
// are too many to search (more than three).
double LeastWholeStock(const std::vector<double>& stock, double bound) {
  if (stock.size() > 3) return 0;
  const double slack = bound * 1e-12;
  double best = HUGE_VAL;
  std::function<void(size_t, double)> visit = [&](size_t s, double total) {
    if (s + 1 == stock.size()) {
      const double rest = std::max(0.0, bound - total - slack);
      best = std::min(best, total + std::ceil(rest / stock[s]) * stock[s]);
      return;
    }
    for (double n = 0; total + n * stock[s] < best; ++n) visit(s + 1, total + n * stock[s]);
  };
  visit(0, 0);
  return best;
}

// min sum(L_p x_p) subject to sum_p a_ip x_p >= d_i, x_p >= 0 (whole in the integer program).
class PatternProgram {
 public:
  explicit PatternProgram(const StockRequest& sorted) : m_request(sorted), m_lp(glp_create_prob()) {
    glp_set_obj_dir(m_lp, GLP_MIN);
    glp_add_rows(m_lp, int(sorted.pieces.size()));
    for (size_t i = 0; i < sorted.pieces.size(); ++i)
      glp_set_row_bnds(m_lp, int(i + 1), GLP_LO, sorted.pieces[i].count, 0);
  }
  ~PatternProgram() { glp_delete_prob(m_lp); }
  PatternProgram(const PatternProgram&) = delete;
  PatternProgram& operator=(const PatternProgram&) = delete;

  void Add(const CuttingPattern& pattern) {
    const int col = glp_add_cols(m_lp, 1);
    glp_set_col_bnds(m_lp, col, GLP_LO, 0, 0);
    glp_set_obj_coef(m_lp, col, m_request.stock[pattern.stock]);
    std::vector<int> rows = {0};
    std::vector<double> values = {0};
    for (size_t i = 0; i < pattern.take.size(); ++i)
      if (pattern.take[i] > 0) {
        rows.push_back(int(i + 1));
        values.push_back(pattern.take[i]);
      }
    glp_set_mat_col(m_lp, col, int(rows.size() - 1), rows.data(), values.data());
  }

  bool SolveRelaxation() {
    glp_smcp simplex;
    glp_init_smcp(&simplex);
    simplex.msg_lev = GLP_MSG_OFF;
    return glp_simplex(m_lp, &simplex) == 0 && glp_get_status(m_lp) == GLP_OPT;
  }
  double Objective() const { return glp_get_obj_val(m_lp); }
  std::vector<double> Primal() const {
    std::vector<double> x;
    for (int c = 1; c <= glp_get_num_cols(m_lp); ++c) x.push_back(glp_get_col_prim(m_lp, c));
    return x;
  }
  std::vector<double> Duals() const {
    std::vector<double> duals;
    for (size_t i = 0; i < m_request.pieces.size(); ++i) duals.push_back(glp_get_row_dual(m_lp, int(i + 1)));
    return duals;
  }

  // The branch and bound, from the incumbent start (how often each column is cut),
  // stopped early by a plan that costs no more than target (when > 0). True when it finished; *times
  // holds the best plan found either way.
  bool SolveInteger(const std::vector<double>& start, double seconds, double target, std::vector<double>* times) {
    m_target = target;
    const int cols = glp_get_num_cols(m_lp);
    for (int c = 1; c <= cols; ++c) glp_set_col_kind(m_lp, c, GLP_IV);
    m_heuristic.assign(size_t(cols) + 1, 0.0);
    for (size_t c = 0; c < start.size(); ++c) m_heuristic[c + 1] = start[c];
    glp_iocp integer;
    glp_init_iocp(&integer);
    integer.msg_lev = GLP_MSG_OFF;
    integer.tm_lim = int(std::min(seconds, 3600.0) * 1000);
    integer.mir_cuts = GLP_ON;
    integer.gmi_cuts = GLP_ON;
    // The search ends as soon as a plan meets the bound.
    integer.cb_func = [](glp_tree* tree, void* info) {
      PatternProgram* self = static_cast<PatternProgram*>(info);
      if (glp_ios_reason(tree) == GLP_IHEUR && !self->m_given) {
        self->m_given = true;
        (void)glp_ios_heur_sol(tree, self->m_heuristic.data());
      }
      glp_prob* lp = glp_ios_get_prob(tree);
      if (self->m_target > 0 && glp_mip_status(lp) == GLP_FEAS &&
          glp_mip_obj_val(lp) <= self->m_target * (1 + 1e-12))
        glp_ios_terminate(tree);
    };
    integer.cb_info = this;
    const int result = glp_intopt(m_lp, &integer);
    const int status = glp_mip_status(m_lp);
    times->assign(size_t(cols), 0);
    if (status == GLP_OPT || status == GLP_FEAS) {
      for (int c = 1; c <= cols; ++c) (*times)[size_t(c - 1)] = glp_mip_col_val(m_lp, c);
    } else {
      for (size_t c = 0; c < start.size(); ++c) (*times)[c] = start[c];
    }
    return result == 0 && status == GLP_OPT;
  }

 private:
  const StockRequest& m_request;
  glp_prob* m_lp;
  std::vector<double> m_heuristic;
  bool m_given = false;
  double m_target = 0;
};
#endif

}  // namespace

std::string CheckStockRequest(const StockRequest& request) {
  if (request.stock.empty()) return "no stock length given";
  for (const double s : request.stock)
    if (!(s > 0) || !std::isfinite(s)) return "a stock length must be a number more than 0";
  if (!(request.kerf >= 0) || !std::isfinite(request.kerf)) return "the kerf must be 0 or more";
  const double longest = *std::max_element(request.stock.begin(), request.stock.end());
  for (const StockDemand& piece : request.pieces) {
    if (!(piece.length > 0) || !std::isfinite(piece.length))
      return "strut " + piece.label + " has no length to cut";
    if (piece.count < 1) return "strut " + piece.label + " is wanted no times";
    if (!Fits(0, 0, piece.length, request.kerf, longest)) return "strut " + piece.label + " is longer than the longest stock";
  }
  return "";
}

bool StockPlanSolverAvailable() {
#ifdef TAVIX_HAVE_GLPK
  return true;
#else
  return false;
#endif
}

std::string SolveStockPlan(const StockRequest& request, StockPlan* plan, double timeLimitSeconds) {
  *plan = StockPlan{};
  const std::string fault = CheckStockRequest(request);
  if (!fault.empty()) return fault;
#ifndef TAVIX_HAVE_GLPK
  (void)timeLimitSeconds;
  return "stock plans need the Linux build (this build has no integer program solver)";
#else
  // Longest pieces first: the enumeration's branches end sooner, and first fit packs best so.
  StockRequest sorted = request;
  std::vector<size_t> order(request.pieces.size());
  std::iota(order.begin(), order.end(), size_t(0));
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return request.pieces[a].length > request.pieces[b].length; });
  for (size_t i = 0; i < order.size(); ++i) sorted.pieces[i] = request.pieces[order[i]];

  // A plan to start from, and columns the program always has: first fit decreasing.
  std::vector<CuttingPattern> patterns = FirstFit(sorted);
  const size_t firstFit = patterns.size();
  bool every = true;  // the program holds every maximal pattern
  for (size_t s = 0; s < sorted.stock.size() && every; ++s)
    every = PatternEnumerator(sorted, s, &patterns).Run();
  if (!every) patterns.resize(firstFit);

  const auto start = std::chrono::steady_clock::now();
  PatternProgram program(sorted);
  for (const CuttingPattern& p : patterns) program.Add(p);
  if (!program.SolveRelaxation()) return "the solver found no plan (its linear relaxation failed)";
  // Without every pattern, columns are generated until none would lower the relaxation: its optimum
  // is then the same bound as over every pattern.
  bool converged = every;
  const auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
  for (int round = 0; !every && round < kMaxPricingRounds && elapsed() < timeLimitSeconds / 2; ++round) {
    bool added = false, exact = true;
    for (size_t s = 0; s < sorted.stock.size(); ++s) {
      CuttingPattern best;
      bool searched = true;
      const bool found = BestPattern(sorted, s, program.Duals(), &best, &searched);
      exact = exact && searched;
      if (found) {
        program.Add(best);
        patterns.push_back(best);
        added = true;
      }
    }
    if (!added) {
      converged = exact;
      break;
    }
    if (!program.SolveRelaxation()) return "the solver found no plan (its linear relaxation failed)";
  }
  // Without convergence, Farley's bound: no plan buys less than the relaxation's optimum over the
  // columns it has, divided by the most any pattern is worth per unit of stock at its prices.
  plan->lowerBoundLength = MaterialBound(sorted);
  if (converged) {
    plan->lowerBoundLength = program.Objective();
  } else {
    double most = 1;
    const std::vector<double> duals = program.Duals();
    for (size_t s = 0; s < sorted.stock.size(); ++s) {
      std::vector<int32_t> ignored;
      most = std::max(most, RelaxedPatternValue(sorted, s, duals, &ignored) / sorted.stock[s]);
    }
    plan->lowerBoundLength = std::max(plan->lowerBoundLength, program.Objective() / most);
  }
  plan->patternCount = every ? patterns.size() - firstFit : 0;
  std::vector<double> times;
  // Every plan buys whole pieces: the least total of whole pieces at or above the relaxation's bound
  // is a bound too, and a plan that buys it is the best there is.
  const double target = LeastWholeStock(sorted.stock, plan->lowerBoundLength);
  // The incumbent: first fit, or the relaxation rounded down with first fit for what it leaves,
  // whichever buys less (the second mostly meets the bound at once).
  std::vector<double> incumbent(patterns.size(), 0.0);
  double firstFitCost = 0;
  for (size_t p = 0; p < firstFit; ++p) {
    incumbent[p] = patterns[p].times;
    firstFitCost += patterns[p].times * sorted.stock[patterns[p].stock];
  }
  {
    const std::vector<double> x = program.Primal();
    StockRequest residual = sorted;
    std::vector<double> rounded(patterns.size(), 0.0);
    double cost = 0;
    for (size_t p = 0; p < patterns.size(); ++p) {
      rounded[p] = std::floor(x[p] + 1e-9);
      cost += rounded[p] * sorted.stock[patterns[p].stock];
      for (size_t i = 0; i < sorted.pieces.size(); ++i) residual.pieces[i].count -= int32_t(rounded[p]) * patterns[p].take[i];
    }
    for (StockDemand& d : residual.pieces) d.count = std::max(0, d.count);
    const std::vector<CuttingPattern> rest = FirstFit(residual);
    for (const CuttingPattern& p : rest) cost += p.times * sorted.stock[p.stock];
    if (cost < firstFitCost) {
      incumbent = rounded;
      for (const CuttingPattern& p : rest) {
        program.Add(p);
        patterns.push_back(p);
        incumbent.push_back(p.times);
      }
    }
  }
  const bool finished =
      program.SolveInteger(incumbent, std::max(1.0, timeLimitSeconds - elapsed()), target, &times);
  // A search stopped by the clock may hold a plan no better than the one it started from.
  const auto cost = [&](const std::vector<double>& n) {
    double total = 0;
    for (size_t p = 0; p < n.size(); ++p) total += std::llround(n[p]) * sorted.stock[patterns[p].stock];
    return total;
  };
  if (!finished && cost(incumbent) < cost(times)) {
    times = incumbent;
    times.resize(patterns.size(), 0.0);
  }
  plan->solverSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  std::vector<CuttingPattern> chosen;
  for (size_t p = 0; p < patterns.size(); ++p) {
    const int32_t n = int32_t(std::llround(times[p]));
    if (n <= 0) continue;
    CuttingPattern pattern = patterns[p];
    pattern.times = n;
    chosen.push_back(std::move(pattern));
  }
  // Back to the request's order of pieces.
  for (CuttingPattern& p : chosen) {
    std::vector<int32_t> take(p.take.size());
    for (size_t i = 0; i < order.size(); ++i) take[order[i]] = p.take[i];
    p.take = take;
  }
  plan->patterns = RemoveSurplus(request, std::move(chosen));
  plan->piecesPerStock.assign(request.stock.size(), 0);
  double struts = 0;
  for (const StockDemand& piece : request.pieces) struts += piece.length * piece.count;
  for (const CuttingPattern& p : plan->patterns) {
    plan->piecesPerStock[p.stock] += p.times;
    plan->pieces += p.times;
    plan->bought += p.times * request.stock[p.stock];
  }
  plan->waste = plan->bought > 0 ? (plan->bought - struts) / plan->bought : 0;
  // With one stock length the bound in pieces is the relaxation's, rounded up (less a hair of
  // round-off, so an exact whole number stays itself).
  if (request.stock.size() == 1)
    plan->lowerBoundPieces = int32_t(std::ceil(plan->lowerBoundLength / request.stock[0] - 1e-9));
  // Optimal when the branch and bound over every pattern finished, or when the plan meets the bound.
  plan->optimal = (finished && every) || (request.stock.size() == 1 && plan->pieces == plan->lowerBoundPieces) ||
                  plan->bought <= plan->lowerBoundLength * (1 + 1e-12) ||
                  (target > 0 && plan->bought <= target * (1 + 1e-12));
  plan->allPatterns = every;
  return "";
#endif
}

}  // namespace shapekit
