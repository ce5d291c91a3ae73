#include "Host/ShapeKit/StockPlan.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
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
  std::map<std::pair<size_t, std::vector<int32_t>>, int32_t> merged;
  for (const CuttingPattern& p : chosen)
    if (std::any_of(p.take.begin(), p.take.end(), [](int32_t n) { return n > 0; })) merged[{p.stock, p.take}] += p.times;
  std::vector<CuttingPattern> out;
  for (const auto& [key, times] : merged) {
    CuttingPattern p;
    p.stock = key.first;
    p.take = key.second;
    p.times = times;
    Measure(request, &p);
    out.push_back(std::move(p));
  }
  std::stable_sort(out.begin(), out.end(), [](const CuttingPattern& a, const CuttingPattern& b) {
    return a.times != b.times ? a.times > b.times : a.offcut < b.offcut;
  });
  return out;
}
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
  // Longest pieces first: the enumeration's branches end sooner.
  StockRequest sorted = request;
  std::vector<size_t> order(request.pieces.size());
  std::iota(order.begin(), order.end(), size_t(0));
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return request.pieces[a].length > request.pieces[b].length; });
  for (size_t i = 0; i < order.size(); ++i) sorted.pieces[i] = request.pieces[order[i]];

  std::vector<CuttingPattern> patterns;
  for (size_t s = 0; s < sorted.stock.size(); ++s)
    if (!PatternEnumerator(sorted, s, &patterns).Run())
      return "the struts can be cut from the stock in more than " + std::to_string(kMaxStockPatterns) +
             " ways, too many to plan (give fewer stock lengths)";
  plan->patternCount = patterns.size();

  // min sum(L_p x_p) subject to sum_p a_ip x_p >= d_i, x_p whole and >= 0.
  glp_prob* lp = glp_create_prob();
  glp_set_obj_dir(lp, GLP_MIN);
  const int rows = int(sorted.pieces.size()), cols = int(patterns.size());
  glp_add_rows(lp, rows);
  for (int i = 0; i < rows; ++i) glp_set_row_bnds(lp, i + 1, GLP_LO, sorted.pieces[size_t(i)].count, 0);
  glp_add_cols(lp, cols);
  std::vector<int> ia = {0}, ja = {0};
  std::vector<double> ar = {0};
  for (int p = 0; p < cols; ++p) {
    const CuttingPattern& pattern = patterns[size_t(p)];
    glp_set_col_bnds(lp, p + 1, GLP_LO, 0, 0);
    glp_set_col_kind(lp, p + 1, GLP_IV);
    glp_set_obj_coef(lp, p + 1, sorted.stock[pattern.stock]);
    for (int i = 0; i < rows; ++i)
      if (pattern.take[size_t(i)] > 0) {
        ia.push_back(i + 1);
        ja.push_back(p + 1);
        ar.push_back(pattern.take[size_t(i)]);
      }
  }
  glp_load_matrix(lp, int(ia.size() - 1), ia.data(), ja.data(), ar.data());

  const auto start = std::chrono::steady_clock::now();
  glp_smcp simplex;
  glp_init_smcp(&simplex);
  simplex.msg_lev = GLP_MSG_OFF;
  const int lpResult = glp_simplex(lp, &simplex);
  if (lpResult != 0 || glp_get_status(lp) != GLP_OPT) {
    glp_delete_prob(lp);
    return "the solver found no plan (linear relaxation status " + std::to_string(lpResult) + ")";
  }
  plan->lowerBoundLength = glp_get_obj_val(lp);
  glp_iocp integer;
  glp_init_iocp(&integer);
  integer.msg_lev = GLP_MSG_OFF;
  integer.tm_lim = int(std::min(timeLimitSeconds, 3600.0) * 1000);
  integer.mir_cuts = GLP_ON;
  integer.gmi_cuts = GLP_ON;
  const int ipResult = glp_intopt(lp, &integer);
  const int ipStatus = glp_mip_status(lp);
  plan->solverSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if ((ipResult != 0 && ipResult != GLP_ETMLIM) || (ipStatus != GLP_OPT && ipStatus != GLP_FEAS)) {
    glp_delete_prob(lp);
    return "the solver found no plan in " + std::to_string(int(timeLimitSeconds)) + " s";
  }
  plan->optimal = ipResult == 0 && ipStatus == GLP_OPT;
  std::vector<CuttingPattern> chosen;
  for (int p = 0; p < cols; ++p) {
    const double x = glp_mip_col_val(lp, p + 1);
    const int32_t times = int32_t(std::llround(x));
    if (times <= 0) continue;
    CuttingPattern pattern = patterns[size_t(p)];
    pattern.times = times;
    chosen.push_back(std::move(pattern));
  }
  glp_delete_prob(lp);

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
  return "";
#endif
}

}  // namespace shapekit
