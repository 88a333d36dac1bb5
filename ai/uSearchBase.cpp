// The hot loops for every x86-64 processor (and any other architecture),
// plus the dispatch to the fastest copy the processor can run.
#define BRELVANE_SEARCH_NS SearchBaseline
// Only one of the two copies of the hot loops names itself "baseline"; the other comes from
// uSearchPopcnt.cpp with the same include and its own namespace.
#define BRELVANE_SEARCH_NAME "baseline"
#include "uSearchCore.inc"

#include <chrono>

#if defined(QT_CORE_LIB)
#error "the computer player must stay free of Qt"
#endif

#if defined(BRELVANE_SEARCH_POPCNT)
namespace SearchPopcnt {
// The POPCNT copy's table, defined by that copy of the hot loops; declared here only so Select can
// return it.
extern const TSearchFunctions Functions;
}
#endif

namespace {

const TSearchFunctions &Select() {
#if defined(BRELVANE_SEARCH_POPCNT)
  // Fills in the processor feature data that __builtin_cpu_supports reads, which may not yet be
  // set when this runs during static initialisation.
  __builtin_cpu_init();
  if (__builtin_cpu_supports("popcnt")) return SearchPopcnt::Functions;
#endif
  return SearchBaseline::Functions;
}

} // namespace

const TSearchFunctions &SearchFunctions() {
  // A function-local static: Select runs once, on the first call, with initialisation safe across
  // threads; every later call returns the same table.
  static const TSearchFunctions &Chosen = Select();
  return Chosen;
}

const TSearchFunctions &BaselineSearchFunctions() { return SearchBaseline::Functions; }

// These test helpers always run the baseline copy, whatever the processor; both copies give the
// same results.
void AppendClosingTurn(TSearchMoveList &AList, std::uint32_t ARemovable, std::int32_t AFrom,
                       std::int32_t ATo) {
  SearchBaseline::AppendClosing(AList, ARemovable, AFrom, ATo);
}

void OrderMoves(TSearchMoveList &AList) { SearchBaseline::Reorder(AList); }

void ApplyMove(TSearchPosition &APos, std::int32_t ASide, TSearchMove AMove) {
  SearchBaseline::Apply(APos, ASide, AMove);
}

std::uint32_t SearchTickCount() {
  using namespace std::chrono;
  // Milliseconds cut to 32 bits wrap about every 49.7 days.
  return static_cast<std::uint32_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
