/*
 * Values the position handed to Analyse on a worker thread and judges played turns from what it
 * learns. Loop waits under FMutex for a position, then Run weighs every legal turn: first by
 * playing it on a fresh copy and probing the endgame tables, then by deepening searches of the
 * analysis' own TMasterAI, publishing each stage into a bounded cache and through the changed
 * callback. A generation counter, raised by Analyse and Clear, lets Stale and Publish tell whether
 * work still belongs to the current position. All values share one score scale: Proven places
 * proven endings near AnalysisMate, FromScore reads search scores onto it, and OneTurnBefore hands
 * a value back to the side that played the turn.
 */
#include "uAnalysis.h"

#include "uLog.h"
#include "uMaster.h"
#include "uResult.h"

#include <algorithm>

namespace {

// Search scores at or past this bound, of either sign, are read by FromScore as a found ending
// rather than an estimate.
constexpr std::int32_t MateBound = TMasterAI::MateBound;

// Without the engine's undo stack: copies of it stay small.
TMillEngine Fresh(const TMillEngine &AEngine) {
  TMillEngine E;
  // Rebuilding from the position text gives the same position with an empty undo stack, so copying
  // E carries no history.
  E.SetPosition(AEngine.PositionText());
  return E;
}

TAnalysisValue Proven(TTableValue AValue, std::int32_t ATurns, TValueSource ASource) {
  TAnalysisValue V;
  V.Value = AValue;
  // A draw carries no turn count, so two draws compare equal however they were reached.
  V.Turns = AValue == TTableValue::Draw ? 0 : ATurns;
  // A win in 3 scores 99997 and a win in 5 scores 99995, so sorting by Score prefers the quicker
  // win; a loss in 3 scores -99997, below a loss in 5, so the longer defence ranks higher.
  V.Score = AValue == TTableValue::Win    ? AnalysisMate - ATurns
            : AValue == TTableValue::Loss ? -(AnalysisMate - ATurns)
                                          : 0;
  V.Source = ASource;
  return V;
}

// A search score for the side to move as a value.
TAnalysisValue FromScore(std::int32_t AScore, std::int32_t ADepth) {
  TAnalysisValue V;
  // The turn count is read back as the distance from AnalysisMate: a score of 99995 becomes a Win
  // in 5, a score of -99995 a Loss in 5.
  if (AScore >= MateBound)
    V = Proven(TTableValue::Win, AnalysisMate - AScore, TValueSource::Search);
  else if (AScore <= -MateBound)
    V = Proven(TTableValue::Loss, AnalysisMate + AScore, TValueSource::Search);
  else
    V.Score = AScore;
  // Needed for the estimate branch: without a source Known() would report the value as missing.
  V.Source = TValueSource::Search;
  V.Depth = ADepth;
  return V;
}

// The value of the position before one more turn, for the side that plays it.
TAnalysisValue OneTurnBefore(const TAnalysisValue &AAfter) {
  TAnalysisValue V = AAfter;
  switch (AAfter.Value) {
  // A win for the side to move after the turn is a loss, one turn longer, for the side that played
  // it; a Loss in 0 after becomes a Win in 1 before.
  case TTableValue::Win: V = Proven(TTableValue::Loss, AAfter.Turns + 1, AAfter.Source); break;
  case TTableValue::Loss: V = Proven(TTableValue::Win, AAfter.Turns + 1, AAfter.Source); break;
  case TTableValue::Draw: V = Proven(TTableValue::Draw, 0, AAfter.Source); break;
  // An estimate is simply negated, keeping its depth and source.
  case TTableValue::Unknown: V.Score = -AAfter.Score; break;
  }
  // Proven resets Depth to 0, so the search depth is copied back for proven values too.
  V.Depth = AAfter.Depth;
  return V;
}

// The ending a game-over position means for its side to move.
TAnalysisValue EndedValue(const TMillEngine &AEngine) {
  // Zero turns: the game is already over; OneTurnBefore turns a loss here into a win in 1 for the
  // turn that ended it.
  return Proven(AEngine.Winner() == AEngine.CurrentPlayer() ? TTableValue::Win : TTableValue::Loss,
                0, TValueSource::Exact);
}

void SortBestFirst(std::vector<TTurnAnalysis> &ATurns) {
  // Turns with a value come before those without any, then higher scores first; the stable sort
  // keeps the point order of LegalTurns among equals.
  std::stable_sort(ATurns.begin(), ATurns.end(), [](const TTurnAnalysis &A, const TTurnAnalysis &B) {
    if (A.Value.Known() != B.Value.Known()) return A.Value.Known();
    return A.Value.Score > B.Value.Score;
  });
}

} // namespace

TTableValue ValueClass(const TAnalysisValue &AValue) {
  if (AValue.Value != TTableValue::Unknown) return AValue.Value;
  // With a piece worth 60, an estimate of 180 or more counts as a win and -180 or less as a loss;
  // 150 counts as a draw.
  if (AValue.Score >= 3 * AnalysisPieceScore) return TTableValue::Win;
  if (AValue.Score <= -3 * AnalysisPieceScore) return TTableValue::Loss;
  return TTableValue::Draw;
}

namespace {

// Only a fall from the best turn's class gives a verdict: best Win played Loss is a blunder, one
// class lower is a mistake, and equal classes give none.
TVerdictKind Compare(TTableValue ABest, TTableValue APlayed) {
  if (ABest == TTableValue::Win && APlayed == TTableValue::Loss) return TVerdictKind::Blunder;
  if (ABest == TTableValue::Win && APlayed == TTableValue::Draw) return TVerdictKind::Mistake;
  if (ABest == TTableValue::Draw && APlayed == TTableValue::Loss) return TVerdictKind::Mistake;
  return TVerdictKind::None;
}

// Whether a turn from here may land in the tables: after placement, or the
// last placement, with or without a capture.
bool CouldReachTables(const TMillEngine &AEngine, const TEndgameTables &ATables) {
  const std::int32_t InHand = AEngine.WhiteInHand() + AEngine.BlackInHand();
  // With two or more pieces still in hand, a turn from here stays in placement, where the tables
  // are not asked.
  if (InHand > 1) return false;
  const bool White = AEngine.CurrentPlayer() == pcWhite;
  // The one piece still in hand is counted as if already placed.
  const std::int32_t Own = (White ? AEngine.WhiteOnBoard() : AEngine.BlackOnBoard()) + InHand;
  const std::int32_t Opp = White ? AEngine.BlackOnBoard() : AEngine.WhiteOnBoard();
  // The second probe allows for a capture that takes one opposing piece; the last case accepts a
  // capture leaving the opponent below the tables' smallest count.
  return ATables.Covers(Own, Opp) || ATables.Covers(Own, Opp - 1) || Opp - 1 < MinTablePieces;
}

bool SameTurn(const TAIMove &A, const TAIMove &B) {
  // All three points must match, so the same step with a different removal is a different turn.
  return A.FromPos == B.FromPos && A.ToPos == B.ToPos && A.RemovePos == B.RemovePos;
}

} // namespace

TAnalysisValue ValueFromTables(const TTableProbe &AProbe) {
  // An empty value, with no source, when the tables do not know the position.
  if (AProbe.Value == TTableValue::Unknown) return {};
  return Proven(AProbe.Value, AProbe.Turns, TValueSource::Exact);
}

TAnalysisValue TurnValueFromTables(const TMillEngine &AEngine, const TAIMove &ATurn,
                                   const TEndgameTables *ATables) {
  TMillEngine After = Fresh(AEngine);
  // An illegal turn has no value.
  if (!After.PlayTurn(ATurn)) return {};
  // A turn that ends the game is valued from the ending itself, with or without tables.
  if (After.GameOver()) return OneTurnBefore(EndedValue(After));
  if (ATables == nullptr) return {};
  const TAnalysisValue V = ValueFromTables(ATables->Probe(After));
  // The probe is for the side to move after the turn, so a known value is flipped to the side that
  // played it.
  return V.Known() ? OneTurnBefore(V) : V;
}

TAnalysis::TAnalysis(TChanged AChanged, std::int32_t AThreads, std::int32_t ATableMegabytes)
    : FChanged(std::move(AChanged)), FMaster(std::make_unique<TMasterAI>(ATableMegabytes)) {
  if (AThreads > 0) FMaster->SetThreads(AThreads);
  // This search ends only through RequestStop, never by time.
  FMaster->SetNoDeadline(true);
  // FThread is the last member, so everything Loop reads is built before the thread starts.
  FThread = std::thread([this] { Loop(); });
}

TAnalysis::~TAnalysis() {
  {
    std::lock_guard<std::mutex> Lock(FMutex);
    // Set and stop requested under the lock, so Loop sees the quit whether it is waiting or
    // searching.
    FQuit = true;
    FMaster->RequestStop();
  }
  FWake.notify_all();
  // The thread must end before the members it uses are destroyed.
  FThread.join();
}

void TAnalysis::SetTables(const TEndgameTables *ATables) {
  std::unique_lock<std::mutex> Lock(FMutex);
  if (ATables == FPendingTables) return;
  FPendingTables = ATables;
  // An idle thread reads FPendingTables only when it next starts a search, so nothing more is
  // needed.
  if (!FBusy) return;
  FMaster->RequestStop();
  // The wait releases FMutex so Loop can clear FBusy; once it has, the thread no longer reads the
  // old tables.
  FIdle.wait(Lock, [this] { return !FBusy; });
  // The interrupted position is queued again, now under the new tables.
  if (FPosition && !FQuit) {
    FPending = true;
    FWake.notify_all();
  }
}

std::uint64_t TAnalysis::Analyse(const TMillEngine &AEngine) {
  // The copy is made before the lock is taken, keeping the locked span short.
  auto Position = std::make_unique<TMillEngine>(Fresh(AEngine));
  std::lock_guard<std::mutex> Lock(FMutex);
  FPosition = std::move(Position);
  FPending = true;
  // A new generation makes the running search stale and keeps its later results out of FCurrent.
  ++FGeneration;
  FCurrent.reset();
  FMaster->RequestStop();
  FWake.notify_all();
  return FGeneration;
}

void TAnalysis::Clear() {
  std::lock_guard<std::mutex> Lock(FMutex);
  FPosition.reset();
  FPending = false;
  ++FGeneration;
  FCurrent.reset();
  // Nothing is queued, so the thread is not woken; after the stop it waits again.
  FMaster->RequestStop();
}

void TAnalysis::SetPaused(bool APaused) {
  std::lock_guard<std::mutex> Lock(FMutex);
  if (APaused == FPaused) return;
  FPaused = APaused;
  if (APaused) {
    // Stale reports a paused analysis, so the running search ends at its next check.
    FMaster->RequestStop();
  } else if (FPosition) {
    // Run then resumes past the depth its cached result already reached.
    FPending = true; // taken up again from what the cache holds
    FWake.notify_all();
  }
}

std::uint64_t TAnalysis::Generation() const {
  std::lock_guard<std::mutex> Lock(FMutex);
  return FGeneration;
}

std::optional<TAnalysisResult> TAnalysis::Current() const {
  std::lock_guard<std::mutex> Lock(FMutex);
  return FCurrent;
}

std::optional<TAnalysisResult> TAnalysis::Known(const TMillEngine &AEngine) const {
  // The key is built outside the lock, as it needs no shared state.
  const std::string Key = AEngine.PositionText();
  std::lock_guard<std::mutex> Lock(FMutex);
  const auto It = FCache.find(Key);
  if (It == FCache.end()) return std::nullopt;
  return It->second;
}

bool TAnalysis::Busy() const {
  std::lock_guard<std::mutex> Lock(FMutex);
  return FBusy;
}

std::uint64_t TAnalysis::SearchesStarted() const {
  std::lock_guard<std::mutex> Lock(FMutex);
  return FStarted;
}

std::uint64_t TAnalysis::Learnt() const {
  std::lock_guard<std::mutex> Lock(FMutex);
  return FLearnt;
}

TTurnVerdict TAnalysis::Judge(const TMillEngine &ABefore, const TAIMove &ATurn) const {
  const TEndgameTables *Tables = nullptr;
  {
    std::lock_guard<std::mutex> Lock(FMutex);
    // The tables most recently set, which a running search may not yet be using.
    Tables = FPendingTables;
  }
  return JudgeTurn(ABefore, ATurn, Tables, this);
}

TTurnVerdict JudgeTurn(const TMillEngine &ABefore, const TAIMove &ATurn,
                       const TEndgameTables *ATables, const TAnalysis *AAnalysis) {
  // No verdict while a removal is owed or the game has ended.
  if (ABefore.GameOver() || ABefore.MustRemove()) return {};
  const TEndgameTables *Tables = ATables;
  // Exact when the tables know every turn (the last placement included).
  TAnalysisValue Best, Played;
  bool AllKnown = ATables != nullptr && CouldReachTables(ABefore, *ATables);
  // When the tables cannot reach, the loop runs over nothing and AllKnown stays false.
  for (const TAIMove &T : AllKnown ? ABefore.LegalTurns() : std::vector<TAIMove>{}) {
    const TAnalysisValue V = TurnValueFromTables(ABefore, T, Tables);
    if (!V.Known()) {
      // One unknown turn makes the exact verdict impossible; the cached analysis is asked instead.
      AllKnown = false;
      break;
    }
    if (!Best.Known() || V.Score > Best.Score) Best = V;
    if (SameTurn(T, ATurn)) Played = V;
  }
  // An exact verdict, so Estimate is false.
  if (AllKnown && Best.Known() && Played.Known())
    return {Compare(Best.Value, Played.Value), false};

  if (AAnalysis == nullptr) return {};
  const std::optional<TAnalysisResult> Seen = AAnalysis->Known(ABefore);
  if (!Seen || Seen->Turns.empty() || !Seen->Turns.front().Value.Known()) return {};
  // The cached turns are best first, so the front is the best turn.
  Best = Seen->Turns.front().Value;
  Played = {};
  for (const TTurnAnalysis &T : Seen->Turns)
    if (SameTurn(T.Turn, ATurn)) Played = T.Value;
  if (!Played.Known()) return {};
  // With best at 190 (a win) and played at 100 (a draw) this gives a mistake, but the gap of 90 is
  // under 120, so the check below drops it.
  const TVerdictKind Kind = Compare(ValueClass(Best), ValueClass(Played));
  if (Kind == TVerdictKind::None) return {};
  // Two estimates close together are no verdict, whichever side of a
  // boundary they fall.
  if (Best.Value == TTableValue::Unknown && Played.Value == TTableValue::Unknown &&
      Best.Score - Played.Score < 2 * AnalysisPieceScore)
    return {};
  // The verdict is an estimate unless both values came from the tables or a game's end.
  const bool Exact = Best.Source == TValueSource::Exact && Played.Source == TValueSource::Exact;
  return {Kind, !Exact};
}

bool TAnalysis::Stale(std::uint64_t AGeneration) const {
  // Checked before the lock: any stop request, from a new position, a pause, a change of tables or
  // quitting, ends the work.
  if (FMaster->StopRequested()) return true;
  std::lock_guard<std::mutex> Lock(FMutex);
  return AGeneration != FGeneration || FPaused || FQuit;
}

void TAnalysis::Publish(const TAnalysisResult &AResult, std::uint64_t AGeneration) {
  bool Current = false;
  {
    std::lock_guard<std::mutex> Lock(FMutex);
    auto It = FCache.find(AResult.Key);
    // Replacing an entry keeps its place in FCacheOrder, so eviction drops the oldest inserted
    // key, not the least used.
    if (It != FCache.end()) {
      It->second = AResult;
    } else {
      if (FCache.size() >= CacheSize) {
        FCache.erase(FCacheOrder.front());
        FCacheOrder.pop_front();
      }
      FCache.emplace(AResult.Key, AResult);
      FCacheOrder.push_back(AResult.Key);
    }
    ++FLearnt;
    // Every result enters the cache, but only the current generation's becomes FCurrent.
    Current = AGeneration == FGeneration;
    if (Current) FCurrent = AResult;
  }
  // The callback runs outside the lock, so it may call Current or Known without deadlock.
  if (Current && FChanged) FChanged(AGeneration);
}

void TAnalysis::Loop() {
  std::unique_lock<std::mutex> Lock(FMutex);
  for (;;) {
    FWake.wait(Lock, [this] { return FQuit || (FPending && !FPaused && FPosition); });
    if (FQuit) return;
    FPending = false;
    // A copy, so Analyse may replace FPosition while Run works.
    const TMillEngine Position = *FPosition;
    const std::uint64_t Generation = FGeneration;
    // FTables changes only here, under the lock, and Run reads only this copy.
    FTables = FPendingTables;
    FMaster->SetTables(FTables);
    // Under the lock: a later change's stop request is never lost.
    FMaster->ClearStop();
    FBusy = true;
    ++FStarted;
    Lock.unlock();
    try {
      Run(Position, Generation);
    } catch (...) {
      // Out of threads or memory: the analysis stays silent for this position.
      Log(TLogCategory::AI, TLogLevel::Warning, "analysis failed: ", CurrentFailure().Reason);
    }
    Lock.lock();
    // FIdle wakes SetTables, which waits for this moment to let old tables go.
    FBusy = false;
    FIdle.notify_all();
  }
}

std::optional<TAnalysisValue> TAnalysis::SearchValue(const TMillEngine &AEngine,
                                                     std::int32_t ADepth, TAIMove *ABest) {
  if (AEngine.GameOver()) return EndedValue(AEngine);
  if (FTables != nullptr) {
    const TAnalysisValue V = ValueFromTables(FTables->Probe(AEngine));
    if (V.Known()) return V;
  }
  const std::vector<TAIMove> Turns = AEngine.LegalTurns();
  // A side with no legal turn has lost.
  if (Turns.empty()) return Proven(TTableValue::Loss, 0, TValueSource::Exact);
  if (Turns.size() == 1) {
    // The Master does not search a forced turn: follow it.
    if (ABest != nullptr) *ABest = Turns.front();
    // At no depth left, a forced turn gets a neutral estimate of depth 0.
    if (ADepth <= 0) return FromScore(0, 0);
    TMillEngine After = AEngine;
    After.PlayTurn(Turns.front());
    const std::optional<TAnalysisValue> V = SearchValue(After, ADepth - 1, nullptr);
    // The search was stopped; the caller abandons its work.
    if (!V) return std::nullopt;
    return OneTurnBefore(*V);
  }
  // The Master searches at least one turn deep.
  FMaster->SetMaxDepth(std::max(ADepth, 1));
  const TAIMove Best = FMaster->GetBestMove(AEngine, AEngine.CurrentPlayer());
  // A stopped search's move and score are not used.
  if (FMaster->StopRequested()) return std::nullopt;
  if (ABest != nullptr) *ABest = Best;
  return FromScore(FMaster->LastScore(), ADepth);
}

std::vector<TAIMove> TAnalysis::TableLine(const TMillEngine &AEngine) const {
  std::vector<TAIMove> Line;
  TMillEngine E = Fresh(AEngine);
  // Picks, turn by turn, the tables' best turn, up to LineTurns turns or the game's end.
  while (static_cast<std::int32_t>(Line.size()) < LineTurns && !E.GameOver()) {
    TAIMove Best = NoAIMove;
    TAnalysisValue BestValue;
    for (const TAIMove &T : E.LegalTurns()) {
      const TAnalysisValue V = TurnValueFromTables(E, T, FTables);
      // A turn the tables cannot value ends the line here.
      if (!V.Known()) return Line;
      if (!BestValue.Known() || V.Score > BestValue.Score) {
        BestValue = V;
        Best = T;
      }
    }
    // No legal turns: the line stops.
    if (!BestValue.Known()) break;
    Line.push_back(Best);
    E.PlayTurn(Best);
  }
  return Line;
}

std::vector<TAIMove> TAnalysis::SearchLine(const TMillEngine &AEngine, const TAIMove &AFirst,
                                           const TAIMove &AReply, std::int32_t ADepth,
                                           std::uint64_t AGeneration) {
  std::vector<TAIMove> Line{AFirst};
  TMillEngine E = Fresh(AEngine);
  E.PlayTurn(AFirst);
  TAIMove Next = AReply;
  const std::int32_t Length = std::min(ADepth, LineTurns);
  while (static_cast<std::int32_t>(Line.size()) < Length && !E.GameOver()) {
    // Once the tables know the position, the rest of the line comes from them.
    if (FTables != nullptr && FTables->Probe(E).Value != TTableValue::Unknown) {
      for (const TAIMove &T : TableLine(E)) {
        if (static_cast<std::int32_t>(Line.size()) >= Length) break;
        Line.push_back(T);
      }
      break;
    }
    // A negative ToPos is read as no reply known yet, so a short search supplies one with the
    // depth that remains.
    if (Next.ToPos < 0) {
      // The table the search filled makes these short searches cheap.
      if (Stale(AGeneration) ||
          !SearchValue(E, ADepth - static_cast<std::int32_t>(Line.size()), &Next) || Next.ToPos < 0)
        break;
    }
    if (!E.PlayTurn(Next)) break;
    Line.push_back(Next);
    // The root search's reply is used once; later turns are searched.
    Next = NoAIMove;
  }
  return Line;
}

void TAnalysis::Run(const TMillEngine &AEngine, std::uint64_t AGeneration) {
  TAnalysisResult R;
  R.Key = AEngine.PositionText();
  R.Side = AEngine.CurrentPlayer();
  std::int32_t FirstDepth = 2;
  {
    std::unique_lock<std::mutex> Lock(FMutex);
    const auto It = FCache.find(R.Key);
    if (It != FCache.end()) {
      R = It->second;
      // A result cached at depth 7 resumes at depth 8; one without search depth starts at 2.
      FirstDepth = std::max(R.Value.Depth + 1, 2);
    }
  }
  // The cached knowledge is shown at once, before any new search.
  if (R.Finished || !R.Turns.empty()) Publish(R, AGeneration);
  if (R.Finished) return;

  if (R.Turns.empty()) {
    // A removal owed or a game over leaves no turns to weigh.
    if (AEngine.GameOver() || AEngine.MustRemove()) {
      if (AEngine.GameOver()) R.Value = EndedValue(AEngine);
      R.Finished = true;
      Publish(R, AGeneration);
      return;
    }
    bool AllExact = true, AnyExact = false;
    for (const TAIMove &T : AEngine.LegalTurns()) {
      const TAnalysisValue V = TurnValueFromTables(AEngine, T, FTables);
      AllExact = AllExact && V.Known();
      AnyExact = AnyExact || V.Known();
      // Turns the tables cannot value enter with no value and are searched below.
      R.Turns.push_back({T, V});
    }
    SortBestFirst(R.Turns);
    if (R.Turns.empty()) {
      R.Value = Proven(TTableValue::Loss, 0, TValueSource::Exact);
      R.Finished = true;
    } else if (AllExact) {
      R.Value = R.Turns.front().Value;
      R.Line = TableLine(AEngine);
      R.Finished = true;
    }
    // Tables values are published before the slower search begins.
    if (R.Finished || AnyExact) Publish(R, AGeneration);
    if (R.Finished) return;
  }

  std::vector<TAIMove> Replies(R.Turns.size(), NoAIMove);
  for (std::int32_t Depth = FirstDepth; Depth <= MaxDepth; ++Depth) {
    bool AllProven = true;
    for (std::size_t I = 0; I < R.Turns.size(); ++I) {
      TTurnAnalysis &T = R.Turns[I];
      Replies[I] = NoAIMove;
      // A proven value stays what it is however deep one looks.
      if (T.Value.Known() && T.Value.Value != TTableValue::Unknown) continue;
      // Checked before each search, so a new position interrupts between turns.
      if (Stale(AGeneration)) return;
      TMillEngine After = AEngine;
      After.PlayTurn(T.Turn);
      const std::optional<TAnalysisValue> V = SearchValue(After, Depth - 1, &Replies[I]);
      // A stopped search leaves this depth unpublished; the cache keeps the last complete one.
      if (!V) return;
      // The search valued the position after the turn, so its value is handed back to the side
      // that played it.
      T.Value = OneTurnBefore(*V);
      T.Value.Depth = Depth;
      AllProven = AllProven && T.Value.Value != TTableValue::Unknown;
    }
    // The replies go with their turns through the sort.
    std::vector<std::size_t> Order(R.Turns.size());
    for (std::size_t I = 0; I < Order.size(); ++I) Order[I] = I;
    // Every turn has a value by now, so score alone orders them.
    std::stable_sort(Order.begin(), Order.end(), [&R](std::size_t A, std::size_t B) {
      return R.Turns[A].Value.Score > R.Turns[B].Value.Score;
    });
    std::vector<TTurnAnalysis> Sorted;
    std::vector<TAIMove> SortedReplies;
    for (std::size_t I : Order) {
      Sorted.push_back(R.Turns[I]);
      SortedReplies.push_back(Replies[I]);
    }
    R.Turns = std::move(Sorted);
    Replies = std::move(SortedReplies);
    R.Value = R.Turns.front().Value;
    R.Value.Depth = Depth;
    // The best turn's reply, found by its own search, starts the line.
    R.Line = SearchLine(AEngine, R.Turns.front().Turn, Replies.front(), Depth, AGeneration);
    // Once every turn is proven, deeper search cannot change anything.
    R.Finished = AllProven;
    Publish(R, AGeneration);
    if (R.Finished) return;
  }
}
