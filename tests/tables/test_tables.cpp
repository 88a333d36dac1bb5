// The endgame tables against the engine's rules, a second solver written
// apart, their own consistency, and their files.
#include "PlainSolver.h"
#include "uEndgameTables.h"
#include "uEngine.h"
#include "uMappedFile.h"
#include "uTableFile.h"
#include "uTableIndex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using TableIndex::TSubspace;

#if defined(BRELVANE_SANITIZED_BUILD)
// The largest piece count per side that the suite generates; FK takes this value unless tables
// made elsewhere are under test.
constexpr std::int32_t TestK = 3; // seconds under the sanitizers
#else
constexpr std::int32_t TestK = 4;
#endif

// The test name and the process id keep processes running side by side apart, and removing the
// folder first means leftovers from an earlier run count for nothing.
fs::path FreshFolder(const std::string &AName) {
  const fs::path P =
      fs::temp_directory_path() / ("brelvane_tables_" + AName + "_" + std::to_string(::getpid()));
  fs::remove_all(P);
  return P;
}

// Picks random points until ACount distinct ones outside AForbidden are set; at least ACount
// points must be free, or the loop never ends.
std::uint32_t RandomSet(std::mt19937 &ARng, int ACount, std::uint32_t AForbidden) {
  std::uint32_t M = 0;
  while (std::popcount(M) < ACount) {
    const std::uint32_t Bit = 1u << (ARng() % 24);
    if (!(AForbidden & Bit)) M |= Bit;
  }
  return M;
}

std::string PositionText(std::uint32_t AWhite, std::uint32_t ABlack, bool AWhiteToMove) {
  std::string S;
  for (int P = 0; P < 24; ++P) S += (AWhite >> P) & 1 ? 'W' : (ABlack >> P) & 1 ? 'B' : '.';
  return S + (AWhiteToMove ? " w 0 0" : " b 0 0");
}


// Turns as (from, to, removed) tuples, so the comparison ignores order; equal turns collapse into
// one entry.
std::set<std::tuple<int, int, int>> AsSet(const std::vector<TAIMove> &ATurns) {
  std::set<std::tuple<int, int, int>> S;
  for (const TAIMove &T : ATurns) S.insert({T.FromPos, T.ToPos, T.RemovePos});
  return S;
}

// Each symmetry must be a permutation of the 24 points that sends the neighbours of P to the
// neighbours of P's image and sends the set of mills onto itself.
TEST(TableSymmetry, SixteenMapsKeepLinesAndMills) {
  std::set<std::vector<int>> Seen;
  for (int S = 0; S < TableIndex::SymmetryCount; ++S) {
    std::vector<int> Image(24);
    for (int P = 0; P < 24; ++P) Image[static_cast<std::size_t>(P)] = TableIndex::MapPoint(S, P);
    EXPECT_EQ(std::set<int>(Image.begin(), Image.end()).size(), 24u) << "symmetry " << S;
    Seen.insert(Image);
    for (int P = 0; P < 24; ++P) {
      std::set<int> Mapped, Expected;
      for (int N : Adjacency[P])
        if (N >= 0) Mapped.insert(Image[static_cast<std::size_t>(N)]);
      for (int N : Adjacency[Image[static_cast<std::size_t>(P)]])
        if (N >= 0) Expected.insert(N);
      EXPECT_EQ(Mapped, Expected) << "symmetry " << S << " point " << P;
    }
    std::set<std::set<int>> MillSets, MappedMills;
    for (const auto &Row : Mills) {
      MillSets.insert({Row[0], Row[1], Row[2]});
      MappedMills.insert({Image[static_cast<std::size_t>(Row[0])],
                          Image[static_cast<std::size_t>(Row[1])],
                          Image[static_cast<std::size_t>(Row[2])]});
    }
    EXPECT_EQ(MappedMills, MillSets) << "symmetry " << S;
  }
  // Sixteen distinct images means no two symmetries are the same map.
  EXPECT_EQ(Seen.size(), 16u);
}

// The library's turns (and the second solver's) are the engine's turns, on
// random boards of every size, flying included.
TEST(TableTurns, MatchTheEngine) {
  // A fixed seed makes every run check the same boards.
  std::mt19937 Rng(7);
  for (int Round = 0; Round < 3000; ++Round) {
    // From 3 to 9 pieces per side, so boards where one side flies are included.
    const int WN = 3 + static_cast<int>(Rng() % 7), BN = 3 + static_cast<int>(Rng() % 7);
    const std::uint32_t W = RandomSet(Rng, WN, 0), B = RandomSet(Rng, BN, W);
    const bool WhiteToMove = Rng() % 2 == 0;
    TMillEngine Engine;
    ASSERT_TRUE(Engine.SetPosition(PositionText(W, B, WhiteToMove)));
    const auto Expected = AsSet(Engine.LegalTurns());
    const std::uint32_t Mover = WhiteToMove ? W : B, Other = WhiteToMove ? B : W;
    std::set<std::tuple<int, int, int>> Library;
    TableIndex::ForEachTurn(Mover, Other, [&](int F, int T, int X) { Library.insert({F, T, X}); });
    EXPECT_EQ(Library, Expected) << PositionText(W, B, WhiteToMove);
    std::vector<PlainSolver::TNext> Next;
    PlainSolver::Turns({Mover, Other}, Next);
    // The second solver records only the resulting positions, not the from and to points, so it is
    // compared by the number of turns only.
    EXPECT_EQ(Next.size(), Expected.size()) << PositionText(W, B, WhiteToMove);
    // The engine reports the game as over exactly when the side to move has no turn.
    EXPECT_EQ(Expected.empty(), Engine.GameOver());
  }
}

// The generator walks back along exactly the turns that take nothing.
TEST(TableTurns, UnmovesAreTheTurnsBack) {
  std::mt19937 Rng(11);
  for (int Round = 0; Round < 3000; ++Round) {
    const int MN = 3 + static_cast<int>(Rng() % 4), ON = 3 + static_cast<int>(Rng() % 4);
    const std::uint32_t M = RandomSet(Rng, MN, 0), O = RandomSet(Rng, ON, M);
    // Backwards: every un-move names a position with that turn forward.
    TableIndex::ForEachUnmove(M, O, [&](int F, int T) {
      // Undoes the un-move: the other side's piece at T goes back to F. That side is then to move,
      // with M as the side waiting.
      const std::uint32_t Before = O ^ (1u << T) ^ (1u << F);
      bool Found = false;
      TableIndex::ForEachTurn(Before, M, [&](int F2, int T2, int X) {
        // X < 0 marks a turn that takes nothing, the only kind an un-move may stand for.
        Found = Found || (F2 == F && T2 == T && X < 0);
      });
      EXPECT_TRUE(Found) << PositionText(M, O, true) << " back " << F << "-" << T;
    });
    // Forwards: every turn that takes nothing is found back.
    TableIndex::ForEachTurn(M, O, [&](int F, int T, int X) {
      if (X >= 0) return;
      // After this turn O is to move against After, so un-moving from (O, After) must list the
      // same F and T.
      const std::uint32_t After = M ^ (1u << F) ^ (1u << T);
      bool Found = false;
      TableIndex::ForEachUnmove(O, After,
                                [&](int F2, int T2) { Found = Found || (F2 == F && T2 == T); });
      EXPECT_TRUE(Found) << PositionText(M, O, true) << " turn " << F << "-" << T;
    });
  }
}

// In each sub-space, every symmetric image of a position must land in the same slot, and the
// position stored for that slot must be one of those images and canonical.
TEST(TableIndex, SymmetricPositionsShareOneSlot) {
  std::mt19937 Rng(3);
  for (int A = 3; A <= 6; ++A)
    for (int B = 3; B <= 6; ++B) {
      const TSubspace Space(A, B);
      // The slot count may be at most an eighth of all placements. For 3-3 there are C(24,3) *
      // C(21,3) = 2024 * 1330 = 2,691,920 placements, so at most 336,490 slots.
      EXPECT_LT(Space.Size() * 8, TableIndex::Binomial(24, A) * TableIndex::Binomial(24 - A, B) + 1)
          << A << "-" << B; // symmetric positions share a slot
      for (int Round = 0; Round < 300; ++Round) {
        const std::uint32_t M = RandomSet(Rng, A, 0), O = RandomSet(Rng, B, M);
        const std::uint32_t Slot = Space.Index(M, O);
        ASSERT_LT(Slot, Space.Size());
        bool Image = false;
        std::uint32_t PM, PO;
        // Gives back the position that the slot stands for, which the loop below must find among
        // the images.
        Space.Position(Slot, PM, PO);
        for (int S = 0; S < TableIndex::SymmetryCount; ++S) {
          EXPECT_EQ(Space.Index(TableIndex::MapMask(S, M), TableIndex::MapMask(S, O)), Slot);
          Image = Image || (TableIndex::MapMask(S, M) == PM && TableIndex::MapMask(S, O) == PO);
        }
        EXPECT_TRUE(Image) << A << "-" << B;
        EXPECT_TRUE(Space.IsCanonical(Slot));
      }
    }
}

// The static members are shared by every test of the suite: they are set up once in SetUpTestSuite
// and freed in TearDownTestSuite.
class TablesTest : public ::testing::Test {
protected:
  // One folder in the build tree for every test process: the first one
  // generates, the others find the valid files and keep them.
  // BRELVANE_TABLES_UNDER_TEST names a folder of tables made elsewhere (the
  // K = 5 ones, say) to put through the same checks instead.
  // A failure here is kept for each test to report: an assertion in the
  // suite's set-up would have every test counted as skipped, not failed.
  static void SetUpTestSuite() {
    const char *Other = std::getenv("BRELVANE_TABLES_UNDER_TEST");
    FFolder = new fs::path(Other != nullptr ? Other : BRELVANE_TEST_TABLES_DIR);
    FSetUpError.clear();
    if (Other == nullptr) {
      // The test processes run side by side: while one holds the folder's
      // lock, the others wait for its tables.
      std::string Error;
      const auto GiveUp = std::chrono::steady_clock::now() + std::chrono::minutes(10);
      // Retries every 200 ms only while the error is TablesBusyError, meaning another process
      // holds the lock, and gives up after ten minutes; any other error ends the loop at once.
      while (!GenerateEndgameTables(FFolder->string(), TestK, 2, nullptr, &Error)) {
        if (Error != TablesBusyError || std::chrono::steady_clock::now() > GiveUp) {
          FSetUpError = "generation failed: " + Error;
          break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
      }
    }
    // Created even after a failed generation, because FK below reads MaxPieces from it and
    // TearDownTestSuite deletes it.
    FTables = new TEndgameTables;
    if (FSetUpError.empty() && !FTables->Open(FFolder->string()))
      FSetUpError = "no valid tables in " + FFolder->string();
    // Tables made elsewhere decide FK through what they cover; the generated ones cover TestK.
    FK = Other != nullptr ? FTables->MaxPieces() : TestK;
  }
  // Fails each test with the message kept from the suite's set-up.
  void SetUp() override { ASSERT_TRUE(FSetUpError.empty()) << FSetUpError; }
  static void TearDownTestSuite() {
    delete FTables;
    FTables = nullptr;
    delete FFolder;
  }
  static fs::path *FFolder;
  static TEndgameTables *FTables;
  static std::int32_t FK;
  static std::string FSetUpError;
};
std::string TablesTest::FSetUpError;
std::int32_t TablesTest::FK = 0;
fs::path *TablesTest::FFolder = nullptr;
TEndgameTables *TablesTest::FTables = nullptr;

TEST_F(TablesTest, OpenFindsEveryTable) {
  // Covers must accept 3 against FK and refuse one piece more, and it must refuse a side with 2
  // pieces.
  EXPECT_EQ(FTables->MaxPieces(), FK);
  for (const TTableFileStatus &S : FTables->Status())
    EXPECT_EQ(S.State, TTableFileState::Valid) << S.Path;
  EXPECT_TRUE(FTables->Covers(3, FK));
  EXPECT_FALSE(FTables->Covers(3, FK + 1));
  EXPECT_FALSE(FTables->Covers(2, 3));
}

// Every position of 3-3, 3-4 and 4-3 against the second solver (a minute
// under the sanitizers, where the generator's own checks below still run).
TEST_F(TablesTest, AgreeWithTheSecondSolverEverywhere) {
#if defined(BRELVANE_SANITIZED_BUILD)
  GTEST_SKIP() << "too slow under the sanitizers";
#endif
  // 3-3 is solved before 3-4 because Solve needs the sub-spaces with a piece fewer already solved;
  // Solve(3, 4) solves 4-3 as well.
  PlainSolver::TSolver Plain;
  Plain.Solve(3, 3);
  if (FK >= 4) Plain.Solve(3, 4);
  // Zero anomalies means each position was decided in the sweep equal to its distance.
  EXPECT_EQ(Plain.Anomalies(), 0);
  const std::vector<std::pair<int, int>> Spaces =
      FK >= 4 ? std::vector<std::pair<int, int>>{{3, 3}, {3, 4}, {4, 3}}
              : std::vector<std::pair<int, int>>{{3, 3}};
  for (const auto &[A, B] : Spaces) {
    std::uint64_t Checked = 0, Mismatches = 0, Draws = 0;
    // Every set of N points, by Gosper's next-subset step.
    auto Sets = [](int N) {
      std::vector<std::uint32_t> Out;
      for (std::uint32_t S = (1u << N) - 1; S < (1u << 24);) {
        Out.push_back(S);
        const std::uint32_t C = S & (0u - S), R = S + C;
        S = (((R ^ S) >> 2) / C) | R;
      }
      return Out;
    };
    const std::vector<std::uint32_t> Others = Sets(B);
    for (std::uint32_t M : Sets(A))
      for (std::uint32_t O : Others) {
        // Skipping overlapping sets leaves exactly C(24, A) * C(24 - A, B) positions, as the check
        // below expects.
        if (M & O) continue;
        const int V = Plain.Value({M, O});
        const TTableProbe P = FTables->Probe(M, O, true);
        TTableProbe Want;
        // In the second solver's values, -1 is a draw, an odd distance a win and an even one a
        // loss for the side to move. For example, 3 becomes a win in 3, and 0 a loss in 0 for a
        // mover with no turn.
        if (V < 0)
          Want = {TTableValue::Draw, 0};
        else
          Want = {V % 2 ? TTableValue::Win : TTableValue::Loss, V};
        ++Checked;
        Draws += V < 0;
        // Every mismatch is counted, but only the first five are printed.
        if (!(P == Want) && ++Mismatches <= 5)
          ADD_FAILURE() << PositionText(M, O, true) << ": tables " << TableProbeText(P)
                        << ", second solver " << TableProbeText(Want);
      }
    EXPECT_EQ(Mismatches, 0u) << A << "-" << B;
    EXPECT_EQ(Checked, TableIndex::Binomial(24, A) * TableIndex::Binomial(24 - A, B));
    // At least one position must be decided, not only drawn.
    EXPECT_LT(Draws, Checked);
  }
}

// A position's value is the best of its turns' values, and along the best
// turn the distance falls by one; turns come from the engine.
TEST_F(TablesTest, ValueIsTheBestOfTheTurns) {
  // 400 random positions with white to move for each sub-space from 3-3 to FK-FK.
  std::mt19937 Rng(5);
  for (int A = 3; A <= FK; ++A)
    for (int B = 3; B <= FK; ++B)
      for (int Round = 0; Round < 400; ++Round) {
        const std::uint32_t W = RandomSet(Rng, A, 0), Bl = RandomSet(Rng, B, W);
        TMillEngine Engine;
        ASSERT_TRUE(Engine.SetPosition(PositionText(W, Bl, true)));
        const TTableProbe Value = FTables->Probe(Engine);
        ASSERT_NE(Value.Value, TTableValue::Unknown);
        const auto Turns = Engine.LegalTurns();
        // BestWin is the shortest win among the turns, and WorstLoss the longest loss.
        int BestWin = 1 << 20, WorstLoss = -1;
        bool AnyDraw = false;
        for (const TAIMove &T : Turns) {
          const TTableProbe V = FTables->ProbeTurn(Engine, T);
          ASSERT_NE(V.Value, TTableValue::Unknown);
          // The turn played on the engine gives the same value.
          TMillEngine After = Engine;
          ASSERT_TRUE(After.PlayTurn(T));
          // When the turn ends the game with white winning, there is no position to probe, and the
          // turn itself must be a win in 1. Otherwise a winning turn is one that leaves black
          // lost, and a decided turn is one turn longer than the reply.
          if (!After.GameOver() || After.Winner() != pcWhite) {
            const TTableProbe Reply = FTables->Probe(After);
            EXPECT_EQ(V.Value == TTableValue::Win, Reply.Value == TTableValue::Loss);
            if (Reply.Value != TTableValue::Draw) {
              EXPECT_EQ(V.Turns, Reply.Turns + 1);
            }
          } else {
            EXPECT_EQ(V, (TTableProbe{TTableValue::Win, 1}));
          }
          if (V.Value == TTableValue::Win) BestWin = std::min(BestWin, V.Turns);
          if (V.Value == TTableValue::Loss) WorstLoss = std::max(WorstLoss, V.Turns);
          AnyDraw = AnyDraw || V.Value == TTableValue::Draw;
        }
        // A win beats a draw, and a draw beats a loss. With no turns the position is a loss in 0.
        // For example, turns valued loss in 2 and loss in 4 give a loss in 4, the longest loss.
        TTableProbe Want{TTableValue::Loss, 0};
        if (BestWin < (1 << 20))
          Want = {TTableValue::Win, BestWin};
        else if (AnyDraw)
          Want = {TTableValue::Draw, 0};
        else if (!Turns.empty())
          Want = {TTableValue::Loss, WorstLoss};
        EXPECT_EQ(Value, Want) << Engine.PositionText();
      }
}

// Swapping the colours while keeping the same side to move, or applying any of the symmetries,
// must give the same probe.
TEST_F(TablesTest, ColourExchangeAndSymmetryKeepTheValue) {
  std::mt19937 Rng(9);
  for (int A = 3; A <= FK; ++A)
    for (int B = 3; B <= FK; ++B)
      for (int Round = 0; Round < 300; ++Round) {
        const std::uint32_t W = RandomSet(Rng, A, 0), Bl = RandomSet(Rng, B, W);
        const TTableProbe V = FTables->Probe(W, Bl, true);
        ASSERT_NE(V.Value, TTableValue::Unknown);
        // With the colours swapped and black to move, the side to move still holds the points in
        // W.
        EXPECT_EQ(FTables->Probe(Bl, W, false), V);
        for (int S = 0; S < TableIndex::SymmetryCount; ++S)
          EXPECT_EQ(FTables->Probe(TableIndex::MapMask(S, W), TableIndex::MapMask(S, Bl), true), V);
      }
}

// Probes that must come back unknown: the opening, a side with nine pieces, overlapping sets,
// points past the board and a pending removal; one 3-3 position serves as the known case.
TEST_F(TablesTest, OutsideTheTablesIsUnknown) {
  TMillEngine Engine;
  EXPECT_EQ(FTables->Probe(Engine).Value, TTableValue::Unknown); // the opening
  EXPECT_EQ(FTables->Probe(0x7u, 0x700u | 0x7000u | 0x70000u, true).Value, TTableValue::Unknown);
  EXPECT_NE(FTables->Probe(0x7u, 0x7u << 8, true).Value, TTableValue::Unknown);
  EXPECT_EQ(FTables->Probe(0x7u, 0x3u, true).Value, TTableValue::Unknown);       // overlap
  // 0x7 << 22 sets bits 22, 23 and 24, and bit 24 lies past the last point, 23.
  EXPECT_EQ(FTables->Probe(0x7u, 0x7u << 22, true).Value, TTableValue::Unknown); // off the board
  ASSERT_TRUE(Engine.SetPosition("WWW.....BBB.B........... w 0 0 r"));
  EXPECT_EQ(FTables->Probe(Engine).Value, TTableValue::Unknown); // a removal pending
}

// Every way a file can be damaged is found; the damaged sub-space is left out
// and generated again.
TEST(TableFiles, DamagedFilesAreRefusedAndRegenerated) {
  // Tables for at most 3 pieces make only the 3-3 file, so Status has one entry.
  const fs::path Folder = FreshFolder("damaged");
  ASSERT_TRUE(GenerateEndgameTables(Folder.string(), 3, 1, nullptr));
  const fs::path File = Folder / TableFile::FileName(3, 3);
  std::vector<char> Good;
  {
    std::ifstream In(File, std::ios::binary);
    Good.assign(std::istreambuf_iterator<char>(In), {});
  }
  ASSERT_GT(Good.size(), TableFile::HeaderSize);
  struct TCase {
    const char *Name;
    std::function<void(std::vector<char> &)> Damage;
    TTableFileState State;
    bool Regenerate;
  };
  // Each case gives the damage to apply, the state Open must report and whether regeneration
  // rewrites the file.
  const std::vector<TCase> Cases = {
      {"one value changed", [](std::vector<char> &D) { D[D.size() / 2] ^= 0x10; },
       TTableFileState::Corrupt, true},
      {"cut short", [](std::vector<char> &D) { D.resize(D.size() - 100); },
       TTableFileState::Truncated, true},
      {"header only", [](std::vector<char> &D) { D.resize(TableFile::HeaderSize); },
       TTableFileState::Truncated, false},
      {"a byte too many", [](std::vector<char> &D) { D.push_back(0); }, TTableFileState::Corrupt,
       false},
      {"other format version",
       [](std::vector<char> &D) { D[8] = static_cast<char>(TableFile::FormatVersion + 1); },
       TTableFileState::OtherVersion, true},
      {"other rules", [](std::vector<char> &D) { D[12] ^= 1; }, TTableFileState::OtherVersion,
       false},
      {"header changed", [](std::vector<char> &D) { D[20] ^= 1; }, TTableFileState::Corrupt, false},
      {"not a table", [](std::vector<char> &D) { D[0] = 'X'; }, TTableFileState::Corrupt, false},
      {"empty", [](std::vector<char> &D) { D.clear(); }, TTableFileState::Truncated, false},
      {"missing", nullptr, TTableFileState::Missing, true},
  };
  for (const TCase &C : Cases) {
    if (C.Damage) {
      std::vector<char> Bad = Good;
      C.Damage(Bad);
      std::ofstream(File, std::ios::binary | std::ios::trunc)
          .write(Bad.data(), static_cast<std::streamsize>(Bad.size()));
    } else {
      fs::remove(File);
    }
    TEndgameTables Tables;
    // A damaged table is left out entirely: Open fails, MaxPieces is 0, and the 3-3 probe comes
    // back unknown.
    EXPECT_FALSE(Tables.Open(Folder.string())) << C.Name;
    ASSERT_EQ(Tables.Status().size(), 1u);
    EXPECT_EQ(Tables.Status()[0].State, C.State) << C.Name;
    EXPECT_EQ(Tables.MaxPieces(), 0) << C.Name;
    EXPECT_EQ(Tables.Probe(0x7u, 0x7u << 8, true).Value, TTableValue::Unknown) << C.Name;

    // The generator makes each kind of bad file again; the other cases put
    // the good file back themselves.
    if (C.Regenerate) {
      ASSERT_TRUE(GenerateEndgameTables(Folder.string(), 3, 2, nullptr)) << C.Name;
    } else {
      std::ofstream(File, std::ios::binary | std::ios::trunc)
          .write(Good.data(), static_cast<std::streamsize>(Good.size()));
    }
    std::ifstream In(File, std::ios::binary);
    // On either path the file must then equal the good one byte for byte, so regeneration must
    // reproduce the same file.
    EXPECT_TRUE(std::vector<char>(std::istreambuf_iterator<char>(In), {}) == Good) << C.Name;
    ASSERT_TRUE(Tables.Open(Folder.string()));
    EXPECT_NE(Tables.Probe(0x7u, 0x7u << 8, true).Value, TTableValue::Unknown);
  }
  fs::remove_all(Folder);
}

// The callback asks to go on while the share is below 0.06, so generation stops at its first
// report at or past that share.
TEST(TableFiles, AStoppedGenerationLeavesNoUnfinishedTable) {
  const fs::path Folder = FreshFolder("stopped");
  int Calls = 0;
  std::string Error;
  EXPECT_FALSE(GenerateEndgameTables(
      Folder.string(), 4, 2,
      [&](double AShare) {
        EXPECT_GE(AShare, 0.0);
        EXPECT_LE(AShare, 1.0);
        // Stop once 3-3 (the first few hundredths) is done and 3-4 has begun.
        ++Calls;
        return AShare < 0.06;
      },
      &Error));
  EXPECT_EQ(Error, "stopped");
  // More than one call shows that generation reported progress before the stop.
  EXPECT_GT(Calls, 1);
  // Only .tbl files may remain after the stop; the status checks below require each one to be
  // valid or missing.
  for (const auto &Entry : fs::directory_iterator(Folder)) {
    EXPECT_EQ(Entry.path().extension(), ".tbl") << Entry.path();
  }
  TEndgameTables Tables;
  Tables.Open(Folder.string());
  for (const TTableFileStatus &S : Tables.Status())
    EXPECT_TRUE(S.State == TTableFileState::Valid || S.State == TTableFileState::Missing) << S.Path;
  // The first status entry is 3-3.
  EXPECT_EQ(Tables.Status()[0].State, TTableFileState::Valid); // 3-3 was finished
  // Both a piece count of 2 and one above MaxTablePieces must be refused.
  EXPECT_FALSE(GenerateEndgameTables(Folder.string(), 2, 1, nullptr));
  EXPECT_FALSE(GenerateEndgameTables(Folder.string(), MaxTablePieces + 1, 1, nullptr));
  fs::remove_all(Folder);
}

// An absolute XDG_DATA_HOME is used as it is, a relative one is ignored in favour of
// HOME/.local/share, and so is an unset one. The environment is restored at the end.
TEST(TableFolder, FollowsXdgDataHome) {
  const char *OldData = std::getenv("XDG_DATA_HOME");
  const char *OldHome = std::getenv("HOME");
  const std::string SavedData = OldData ? OldData : "", SavedHome = OldHome ? OldHome : "";
  ::setenv("XDG_DATA_HOME", "/data/x", 1);
  EXPECT_EQ(DefaultTablesFolder(), "/data/x/Brelvane/tables");
  ::setenv("XDG_DATA_HOME", "relative", 1);
  ::setenv("HOME", "/home/u", 1);
  EXPECT_EQ(DefaultTablesFolder(), "/home/u/.local/share/Brelvane/tables");
  ::unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(DefaultTablesFolder(), "/home/u/.local/share/Brelvane/tables");
  // XDG_DATA_HOME was unset above, so it stays unset when it had no value before the test.
  if (OldData) ::setenv("XDG_DATA_HOME", SavedData.c_str(), 1);
  if (OldHome)
    ::setenv("HOME", SavedHome.c_str(), 1);
  else
    ::unsetenv("HOME");
}

// Maps a five-byte file; after a move the source reports closed, while the moved object keeps the
// bytes.
TEST(MappedFile, MapsWholeFilesReadOnly) {
  const fs::path Folder = FreshFolder("mapped");
  fs::create_directories(Folder);
  std::ofstream(Folder / "five", std::ios::binary) << "12345";
  std::ofstream(Folder / "empty", std::ios::binary);
  TMappedFile File;
  ASSERT_TRUE(File.Open((Folder / "five").string()));
  ASSERT_EQ(File.Size(), 5u);
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(File.Data()), 5), "12345");
  TMappedFile Moved = std::move(File);
  EXPECT_FALSE(File.IsOpen());
  EXPECT_EQ(Moved.Data()[4], '5');
  // Opening again on an open object maps the new file; an empty file opens with size 0.
  EXPECT_TRUE(Moved.Open((Folder / "empty").string()));
  EXPECT_EQ(Moved.Size(), 0u);
  // A failed Open leaves the object closed, even when it held a file before.
  EXPECT_FALSE(Moved.Open((Folder / "none").string()));
  EXPECT_FALSE(Moved.IsOpen());
  EXPECT_FALSE(Moved.Open(Folder.string())); // a folder is not a file
  fs::remove_all(Folder);
}

// A default TTableProbe prints as "unknown"; a loss prints its distance even when that distance is
// 0.
TEST(TableText, ValuesAsTheToolsPrintThem) {
  EXPECT_EQ(TableProbeText({TTableValue::Win, 7}), "win in 7");
  EXPECT_EQ(TableProbeText({TTableValue::Loss, 0}), "loss in 0");
  EXPECT_EQ(TableProbeText({TTableValue::Draw, 0}), "draw");
  EXPECT_EQ(TableProbeText({}), "unknown");
}

} // namespace
