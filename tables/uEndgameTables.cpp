/*
 * Opens, probes and generates the solved endgame tables. TEndgameTables keeps, for each pair of
 * piece counts (mover, other), a mapped file, a pointer to its shared TSubspace numbering and a
 * pointer to the value bytes after the header. Open fills these in and the probes index into them.
 * GenerateEndgameTables solves pairs in order of rising total piece count, each solve reading the
 * pairs with one piece fewer. It writes each finished pair to files and frees pairs that later
 * jobs no longer read. SpaceOf builds each numbering once per process for both readers and
 * generator.
 */
#include "uEndgameTables.h"

#include "uEngine.h"
#include "uFileLock.h"
#include "uMappedFile.h"
#include "uTableFile.h"
#include "uTableIndex.h"
#include "uTableSolver.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <utility>

using TableIndex::TSubspace;

namespace {

// The arrays are indexed directly by piece count 0..MaxTablePieces, so rows and columns below
// MinTablePieces stay unused.
constexpr std::int32_t Slots = MaxTablePieces + 1;

std::string JoinPath(const std::string &AFolder, const std::string &AName) {
  return (std::filesystem::path(AFolder) / AName).string();
}

// Each position is stored as one byte. DrawValue means draw, and any other byte above MaxDistance
// reads as Unknown. Otherwise the byte is the turn count and its parity gives the result: odd is a
// win for the mover, even a loss. So 7 is a win in 7 and 0 a loss in 0.
TTableProbe Decode(std::uint8_t AValue) {
  if (AValue == TableSolver::DrawValue) return {TTableValue::Draw, 0};
  if (AValue > TableSolver::MaxDistance) return {};
  return {(AValue & 1) ? TTableValue::Win : TTableValue::Loss, AValue};
}

// The sub-spaces' numberings are built once and shared.
const TSubspace &SpaceOf(std::int32_t AMover, std::int32_t AOther) {
  // call_once lets the first caller build a numbering while concurrent callers for the same pair
  // wait. Being static, the numberings outlive Close, so the pointers held in TImpl and the
  // generator's views stay usable.
  static std::unique_ptr<TSubspace> Spaces[Slots][Slots];
  static std::once_flag Once[Slots][Slots];
  std::call_once(Once[AMover][AOther],
                 [&] { Spaces[AMover][AOther] = std::make_unique<TSubspace>(AMover, AOther); });
  return *Spaces[AMover][AOther];
}

} // namespace

// Values[M][O] is non-null only for a pair whose file passed Check and is held in Files[M][O];
// Spaces[M][O] is then its numbering.
struct TEndgameTables::TImpl {
  TMappedFile Files[Slots][Slots];
  const TSubspace *Spaces[Slots][Slots] = {};
  const std::uint8_t *Values[Slots][Slots] = {};
  std::int32_t MaxPieces = 0;
  std::vector<TTableFileStatus> Status;
};

TEndgameTables::TEndgameTables() : FImpl(std::make_unique<TImpl>()) {}
TEndgameTables::~TEndgameTables() = default;
// A moved-from object is left empty, never without its state.
TEndgameTables::TEndgameTables(TEndgameTables &&AOther) noexcept
    : FImpl(std::exchange(AOther.FImpl, std::make_unique<TImpl>())) {}
TEndgameTables &TEndgameTables::operator=(TEndgameTables &&AOther) noexcept {
  // The moved-from object gets a fresh empty TImpl, so calling its members still works and reports
  // no tables.
  if (this != &AOther) FImpl = std::exchange(AOther.FImpl, std::make_unique<TImpl>());
  return *this;
}

bool TEndgameTables::Open(const std::string &AFolder) {
  // Close replaces the whole TImpl, which unmaps every earlier file and empties Status before the
  // new scan.
  Close();
  TImpl &I = *FImpl;
  std::int32_t Largest = MinTablePieces;
  // This first pass only finds the largest count named by any existing file, so Status reports
  // every pair up to it. With only endgame-3-4.tbl present, Largest is 4 and 3-3, 3-4, 4-3 and 4-4
  // are all listed.
  for (std::int32_t M = MinTablePieces; M <= MaxTablePieces; ++M)
    for (std::int32_t O = MinTablePieces; O <= MaxTablePieces; ++O) {
      std::error_code Ec;
      if (std::filesystem::exists(JoinPath(AFolder, TableFile::FileName(M, O)), Ec))
        Largest = std::max({Largest, M, O});
    }
  for (std::int32_t M = MinTablePieces; M <= Largest; ++M)
    for (std::int32_t O = MinTablePieces; O <= Largest; ++O) {
      TTableFileStatus S;
      S.Mover = M;
      S.Other = O;
      S.Path = JoinPath(AFolder, TableFile::FileName(M, O));
      TMappedFile File;
      if (!File.Open(S.Path)) {
        S.State = TTableFileState::Missing;
      } else {
        const TSubspace &Space = SpaceOf(M, O);
        S.State = TableFile::Check(File.Data(), File.Size(), Space);
        if (S.State == TTableFileState::Valid) {
          // Probes jump to scattered slots, so the mapping is advised for random rather than
          // sequential reads.
          File.AdviseRandom();
          I.Values[M][O] = File.Data() + TableFile::HeaderSize;
          I.Spaces[M][O] = &Space;
          // Moving the mapping into Files keeps the bytes that Values points into alive until the
          // next Close.
          I.Files[M][O] = std::move(File);
        }
      }
      I.Status.push_back(std::move(S));
    }
  // MaxPieces is the largest K for which every pair with both counts at most K is valid. K grows
  // from 3 and stops at the first gap. With 3-3, 3-4 and 4-3 valid but 4-4 missing, the result is
  // 3 even if every 5-piece pair is present.
  for (std::int32_t K = MinTablePieces; K <= MaxTablePieces; ++K) {
    bool All = true;
    for (std::int32_t M = MinTablePieces; M <= K && All; ++M)
      for (std::int32_t O = MinTablePieces; O <= K && All; ++O) All = I.Values[M][O] != nullptr;
    if (!All) break;
    I.MaxPieces = K;
  }
  return I.MaxPieces >= MinTablePieces;
}

void TEndgameTables::Close() { FImpl = std::make_unique<TImpl>(); }

std::int32_t TEndgameTables::MaxPieces() const { return FImpl->MaxPieces; }

bool TEndgameTables::Covers(std::int32_t AWhite, std::int32_t ABlack) const {
  if (AWhite < MinTablePieces || ABlack < MinTablePieces || AWhite > MaxTablePieces ||
      ABlack > MaxTablePieces)
    return false;
  // Both orders are required because either colour may be the side to move.
  return FImpl->Values[AWhite][ABlack] != nullptr && FImpl->Values[ABlack][AWhite] != nullptr;
}

TTableProbe TEndgameTables::Probe(std::uint32_t AWhite, std::uint32_t ABlack,
                                  bool AWhiteToMove) const noexcept {
  // Rejects bits outside the board and points claimed by both colours.
  if (((AWhite | ABlack) & ~TableIndex::BoardMask) != 0 || (AWhite & ABlack) != 0) return {};
  const std::uint32_t Mover = AWhiteToMove ? AWhite : ABlack;
  const std::uint32_t Other = AWhiteToMove ? ABlack : AWhite;
  // The side to move's count comes first. White to move with 4 white and 3 black pieces therefore
  // reads the 4-3 table.
  const std::int32_t M = std::popcount(Mover), O = std::popcount(Other);
  if (M < MinTablePieces || O < MinTablePieces || M > MaxTablePieces || O > MaxTablePieces)
    return {};
  const std::uint8_t *Values = FImpl->Values[M][O];
  if (Values == nullptr) return {};
  // Index maps the position and all its symmetric images to one slot of the sub-space.
  return Decode(Values[FImpl->Spaces[M][O]->Index(Mover, Other)]);
}

TTableProbe TEndgameTables::Probe(const TMillEngine &AEngine) const noexcept {
  // The tables hold only positions after placement with no removal pending, so any other state
  // gives Unknown.
  if (AEngine.WhiteInHand() != 0 || AEngine.BlackInHand() != 0 || AEngine.MustRemove()) return {};
  std::uint32_t W = 0, B = 0;
  const TBoardArray &Board = AEngine.Board();
  for (std::int32_t P = 0; P < PointCount; ++P) {
    if (Board[static_cast<std::size_t>(P)] == pcWhite) W |= 1u << P;
    if (Board[static_cast<std::size_t>(P)] == pcBlack) B |= 1u << P;
  }
  return Probe(W, B, AEngine.CurrentPlayer() == pcWhite);
}

TTableProbe TEndgameTables::ProbeTurn(const TMillEngine &AEngine,
                                      const TAIMove &ATurn) const noexcept {
  if (AEngine.WhiteInHand() != 0 || AEngine.BlackInHand() != 0 || AEngine.MustRemove() ||
      !IsPoint(ATurn.FromPos) || !IsPoint(ATurn.ToPos))
    return {};
  std::uint32_t W = 0, B = 0;
  const TBoardArray &Board = AEngine.Board();
  for (std::int32_t P = 0; P < PointCount; ++P) {
    if (Board[static_cast<std::size_t>(P)] == pcWhite) W |= 1u << P;
    if (Board[static_cast<std::size_t>(P)] == pcBlack) B |= 1u << P;
  }
  const bool White = AEngine.CurrentPlayer() == pcWhite;
  std::uint32_t &Own = White ? W : B;
  std::uint32_t &Opp = White ? B : W;
  // Applies the turn to the bitmasks: clears FromPos, sets ToPos and, when RemovePos is a point,
  // takes away the captured piece.
  Own = (Own & ~(1u << ATurn.FromPos)) | (1u << ATurn.ToPos);
  if (IsPoint(ATurn.RemovePos)) Opp &= ~(1u << ATurn.RemovePos);
  // With fewer than 3 pieces the opponent has lost, so this turn wins in 1 without a lookup.
  if (std::popcount(Opp) < MinTablePieces) return {TTableValue::Win, 1};
  // The position after the turn is probed with the other side to move. Its value is flipped and
  // one turn added, so an opponent's loss in 4 becomes a win in 5 for the player.
  const TTableProbe After = Probe(W, B, !White);
  switch (After.Value) {
  case TTableValue::Win: return {TTableValue::Loss, After.Turns + 1};
  case TTableValue::Loss: return {TTableValue::Win, After.Turns + 1};
  default: return After;
  }
}

const std::vector<TTableFileStatus> &TEndgameTables::Status() const { return FImpl->Status; }

bool GenerateEndgameTables(const std::string &AFolder, std::int32_t AMaxPieces,
                           std::int32_t AThreads, const std::function<bool(double)> &AProgress) {
  return GenerateEndgameTables(AFolder, AMaxPieces, AThreads, AProgress, nullptr);
}

bool GenerateEndgameTables(const std::string &AFolder, std::int32_t AMaxPieces,
                           std::int32_t AThreads, const std::function<bool(double)> &AProgress,
                           std::string *AError, std::vector<TTablePairReport> *AReport) {
  auto Fail = [&](const std::string &AText) {
    if (AError != nullptr) *AError = AText;
    return false;
  };
  if (AMaxPieces < MinTablePieces || AMaxPieces > MaxTablePieces)
    return Fail("K must be between " + std::to_string(MinTablePieces) + " and " +
                std::to_string(MaxTablePieces));
  std::error_code Ec;
  // The error from create_directories is not checked here; is_directory below decides whether the
  // folder is usable.
  std::filesystem::create_directories(AFolder, Ec);
  if (!std::filesystem::is_directory(AFolder, Ec)) return Fail("cannot create " + AFolder);
  TFileLock Lock;
  switch (Lock.TryLock(TablesLockPath(AFolder))) {
  case TFileLock::TTry::Locked: break;
  case TFileLock::TTry::Busy: return Fail(TablesBusyError);
  case TFileLock::TTry::Failed: return Fail("cannot write in " + AFolder);
  }
  // Under the lock no other generator writes: a part file left is from one
  // that was killed.
  for (const auto &Entry : std::filesystem::directory_iterator(AFolder, Ec)) {
    const std::string Name = Entry.path().filename().string();
    if (Name.starts_with("endgame-") && Name.ends_with(".part"))
      std::filesystem::remove(Entry.path(), Ec);
  }

  // The pairs of sub-spaces in the order they depend on each other.
  struct TPairJob {
    std::int32_t A, B;
    double Weight;
  };
  std::vector<TPairJob> Jobs;
  double Total = 0;
  // Jobs are listed by total count N from 6 upward and, within N, from the larger count down,
  // always with A >= B. K = 4 gives 3-3, 4-3, 4-4. Each job covers both A-B and B-A.
  for (std::int32_t N = 2 * MinTablePieces; N <= 2 * AMaxPieces; ++N)
    for (std::int32_t A = std::min(AMaxPieces, N - MinTablePieces); 2 * A >= N; --A) {
      const std::int32_t B = N - A;
      // The weight is the slot count of both sub-spaces, so progress follows the number of entries
      // solved.
      const double W =
          static_cast<double>(SpaceOf(A, B).Size() + (A != B ? SpaceOf(B, A).Size() : 0));
      Jobs.push_back({A, B, W});
      Total += W;
    }

  // Owned holds freshly solved values and Mapped holds files that were kept. Values points into
  // one of them, and Lower hands the solver read-only views through Values.
  std::vector<std::uint8_t> Owned[Slots][Slots];
  TMappedFile Mapped[Slots][Slots];
  const std::uint8_t *Values[Slots][Slots] = {};
  auto Lower = [&](std::int32_t M, std::int32_t O) {
    return TableSolver::TSolvedView{&SpaceOf(M, O), Values[M][O]};
  };
  // An existing file is reused only when it passes Check; its mapping then serves as lower data
  // for later jobs.
  auto TryKeep = [&](std::int32_t M, std::int32_t O) {
    TMappedFile File;
    if (!File.Open(JoinPath(AFolder, TableFile::FileName(M, O))) ||
        TableFile::Check(File.Data(), File.Size(), SpaceOf(M, O)) != TTableFileState::Valid)
      return false;
    Values[M][O] = File.Data() + TableFile::HeaderSize;
    Mapped[M][O] = std::move(File);
    return true;
  };

  double Done = 0;
  for (const TPairJob &Job : Jobs) {
    const std::int32_t A = Job.A, B = Job.B;
    const auto Start = std::chrono::steady_clock::now();
    auto Record = [&](bool AKept) {
      if (AReport != nullptr)
        AReport->push_back(
            {A, B, std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count(),
             AKept});
    };
    // A pair is skipped only when both directions are valid. If either is missing or bad, both are
    // solved again.
    if (TryKeep(A, B) && (A == B || TryKeep(B, A))) {
      Record(true);
      Done += Job.Weight;
      if (AProgress && !AProgress(Done / Total)) return Fail("stopped");
      continue;
    }
    TableSolver::TSolveControl Control;
    Control.Threads = AThreads;
    if (AProgress)
      Control.Progress = [&](double AShare) {
        // The solver's own share 0..1 is scaled into this job's slice of the whole run.
        return AProgress((Done + AShare * Job.Weight) / Total);
      };
    std::string Error;
    if (!TableSolver::SolvePair(SpaceOf(A, B), SpaceOf(B, A), Lower, Control, Owned[A][B],
                                Owned[B][A], &Error))
      return Fail(Error.empty() ? "stopped" : Error);
    // When A equals B the pair is a single sub-space, so it is written once.
    for (int Side = 0; Side < (A == B ? 1 : 2); ++Side) {
      const std::int32_t M = Side == 0 ? A : B, O = Side == 0 ? B : A;
      Values[M][O] = Owned[M][O].data();
      if (!TableFile::Write(JoinPath(AFolder, TableFile::FileName(M, O)), SpaceOf(M, O), AMaxPieces,
                            Values[M][O], &Error))
        return Fail(Error);
    }
    Record(false);
    Done += Job.Weight;
    // Only the sub-spaces with one piece fewer are read by the next pairs.
    for (std::int32_t M = MinTablePieces; M <= AMaxPieces; ++M)
      for (std::int32_t O = MinTablePieces; O <= AMaxPieces; ++O)
        if (M + O < A + B - 1) {
          // Swapping with an empty vector releases the memory, which clear would keep. After a job
          // totalling 8 pieces, every pair totalling 6 or less is freed, while pairs of 7 and 8
          // stay.
          std::vector<std::uint8_t>().swap(Owned[M][O]);
          Mapped[M][O].Close();
          Values[M][O] = nullptr;
        }
  }
  // The final report is sent even though its result can no longer stop anything.
  if (AProgress) AProgress(1.0);
  return true;
}

std::string TablesLockPath(const std::string &AFolder) {
  std::filesystem::path P(AFolder);
  // A trailing separator leaves an empty filename. Taking the parent puts the lock beside the
  // folder, not inside it: "tables/" gives "tables.lock".
  if (!P.has_filename()) P = P.parent_path(); // a trailing slash
  return P.string() + ".lock";
}

// Only absolute values of the environment variables are used; a relative or unset one falls
// through, and the result is empty when neither applies.
std::string DefaultTablesFolder() {
  const char *Data = std::getenv("XDG_DATA_HOME");
  if (Data != nullptr && Data[0] == '/') return std::string(Data) + "/Brelvane/tables";
  const char *Home = std::getenv("HOME");
  if (Home != nullptr && Home[0] == '/') return std::string(Home) + "/.local/share/Brelvane/tables";
  return {};
}

// Unknown and any value not handled above both print "unknown".
std::string TableProbeText(const TTableProbe &AProbe) {
  switch (AProbe.Value) {
  case TTableValue::Win: return "win in " + std::to_string(AProbe.Turns);
  case TTableValue::Loss: return "loss in " + std::to_string(AProbe.Turns);
  case TTableValue::Draw: return "draw";
  case TTableValue::Unknown: break;
  }
  return "unknown";
}
