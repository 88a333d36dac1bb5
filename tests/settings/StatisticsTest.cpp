// The record of finished games: where a game is counted, the streaks, and how
// the store keeps and reads it.
#include "StoreFixture.h"
#include "uMasterOption.h"
#include "uStatistics.h"

#include <vector>

using Statistics = TStoreTest;

// The entry is counted from the human's side, one level lower: level 10 with White a computer and
// Black winning gives entry level 9, side pcBlack, Won.
TEST(StatEntry, WhereAGameIsCounted) {
  struct TCase {
    bool WhiteComputer, BlackComputer;
    int Level;
    bool Master;
    TPieceColor Winner;
    std::optional<TStatEntry> Expected;
  };
  using O = TGameOutcome;
  // With Master set the level is ignored and OpponentMaster is used; two people count once as
  // OpponentPerson from White's side; two computers give no entry at all.
  const TCase Cases[] = {
      {false, true, 3, false, pcWhite, TStatEntry{2, pcWhite, O::Won}},
      {false, true, 3, false, pcBlack, TStatEntry{2, pcWhite, O::Lost}},
      {true, false, 10, false, pcBlack, TStatEntry{9, pcBlack, O::Won}},
      {true, false, 1, false, pcEmpty, TStatEntry{0, pcBlack, O::Drawn}},
      {true, false, 4, true, pcWhite, TStatEntry{OpponentMaster, pcBlack, O::Lost}},
      // Out-of-range levels land on the nearest one.
      {false, true, 0, false, pcWhite, TStatEntry{0, pcWhite, O::Won}},
      {false, true, 11, false, pcWhite, TStatEntry{9, pcWhite, O::Won}},
      // Two people: once, from White's side.
      {false, false, 5, true, pcBlack, TStatEntry{OpponentPerson, pcWhite, O::Lost}},
      {false, false, 5, false, pcEmpty, TStatEntry{OpponentPerson, pcWhite, O::Drawn}},
      {true, true, 5, false, pcWhite, std::nullopt},
  };
  // The failure message prints both flags, the level and the winner as a number, so the failing
  // row can be found.
  for (const TCase &C : Cases)
    EXPECT_EQ(StatEntryFor(C.WhiteComputer, C.BlackComputer, C.Level, C.Master, C.Winner),
              C.Expected)
        << C.WhiteComputer << C.BlackComputer << " level " << C.Level << " winner "
        << int(C.Winner);
}

TEST(StatLine, StreaksEndWithALossOrADraw) {
  TStatLine Line;
  using O = TGameOutcome;
  // Trace: two wins end at the loss (best 2), three more wins end at the draw (best 3), and the
  // last win starts a new streak, giving 6 won, 1 lost, 1 drawn, streak 1, best 3.
  const std::vector<O> Games = {O::Won, O::Won, O::Lost, O::Won, O::Won, O::Won, O::Drawn, O::Won};
  for (O Game : Games) Line.Count(Game);
  EXPECT_EQ(Line, (TStatLine{6, 1, 1, 1, 3}));
  EXPECT_EQ(Line.Games(), 8);
  // Wins, current streak and best streak all start at INT32_MAX, the three counters a win raises.
  TStatLine Full{INT32_MAX, 0, 0, INT32_MAX, INT32_MAX};
  Full.Count(O::Won); // saturates, never wraps
  EXPECT_EQ(Full, (TStatLine{INT32_MAX, 0, 0, INT32_MAX, INT32_MAX}));
}

// RecordGameResult takes the level as played, 3, while Line and the entry use 2, but the store's
// value names use "Level3".
TEST_F(Statistics, GamesAreCountedInTheStatisticsKeyAndReadBack) {
  EXPECT_TRUE(TStatistics::Load().Empty());
  ASSERT_TRUE(RecordGameResult(false, true, 3, false, pcWhite));
  ASSERT_TRUE(RecordGameResult(false, true, 3, false, pcWhite));
  ASSERT_TRUE(RecordGameResult(false, true, 3, false, pcEmpty)); // a draw
  ASSERT_TRUE(RecordGameResult(true, false, 3, true, pcWhite));  // lost to the Master as Black
  ASSERT_TRUE(RecordGameResult(true, true, 3, false, pcWhite));  // not counted
  const TStatistics Loaded = TStatistics::Load();
  // Two wins then a draw: 2 won, 0 lost, 1 drawn, streak reset to 0 by the draw, best 2.
  EXPECT_EQ(Loaded.Line(2, pcWhite), (TStatLine{2, 0, 1, 0, 2}));
  EXPECT_EQ(Loaded.Line(OpponentMaster, pcBlack), (TStatLine{0, 1, 0, 0, 0}));
  // Comparing with a fresh object that has only these two lines shows that nothing else was
  // counted, including the two-computer game.
  TStatistics Expected;
  Expected.Line(2, pcWhite) = {2, 0, 1, 0, 2};
  Expected.Line(OpponentMaster, pcBlack) = {0, 1, 0, 0, 0};
  EXPECT_EQ(Loaded, Expected);
  const std::string Store = ReadStore();
  EXPECT_NE(Store.find("[HKEY_CURRENT_USER\\Software\\Korbisk\\Vesnar\\Statistics]\n"),
            std::string::npos)
      << Store;
  EXPECT_NE(Store.find("\"Level3WhiteWon\"=dword:00000002\n"), std::string::npos) << Store;
  EXPECT_NE(Store.find("\"Level3WhiteDrawn\"=dword:00000001\n"), std::string::npos);
  EXPECT_NE(Store.find("\"MasterBlackLost\"=dword:00000001\n"), std::string::npos);
}

// The master option is saved first so the reset can be seen to leave the Options key alone.
TEST_F(Statistics, ResetClearsEverythingAndLeavesTheOptionsAlone) {
  ASSERT_TRUE(SaveMasterOption(true));
  ASSERT_TRUE(RecordGameResult(false, false, 1, false, pcWhite));
  ASSERT_FALSE(TStatistics::Load().Empty());
  ASSERT_TRUE(ResetStatistics());
  EXPECT_TRUE(TStatistics::Load().Empty());
  EXPECT_TRUE(LoadMasterOption());
}

TEST_F(Statistics, MissingOrBadValuesReadAsZero) {
  WriteStore("Windows Registry Editor Version 5.00\n\n"
             "[HKEY_CURRENT_USER\\Software\\Korbisk\\Vesnar\\Statistics]\n"
             "\"Level1WhiteWon\"=\"7\"\n"
             "\"Level1WhiteLost\"=dword:ffffffff\n"
             "\"Level1WhiteDrawn\"=hex:01\n"
             "\"Level2BlackWon\"=dword:00000004\n"
             "\"Level2BlackStreak\"=dword:00000009\n"
             "\"Level2BlackBestStreak\"=dword:00000063\n"
             "\"PersonWhiteLost\"=dword:00000005\n");
  const TStatistics Loaded = TStatistics::Load();
  // Level1 in the store is entry 0, and its three values are a string, a hex value and dword
  // ffffffff, all of which must read as zero here.
  EXPECT_EQ(Loaded.Line(0, pcWhite), TStatLine{});
  // A streak cannot be longer than the wins.
  EXPECT_EQ(Loaded.Line(1, pcBlack), (TStatLine{4, 0, 0, 4, 4}));
  // PersonWhiteLost lands on OpponentPerson from White's side.
  EXPECT_EQ(Loaded.Line(OpponentPerson, pcWhite), (TStatLine{0, 5, 0, 0, 0}));
  // Counting goes on from what could be read and replaces what could not.
  ASSERT_TRUE(RecordGameResult(false, true, 1, false, pcWhite));
  // The win at level 1 counts from the zeros the bad values gave, so the line becomes 1 won,
  // streak 1, best 1.
  EXPECT_EQ(TStatistics::Load().Line(0, pcWhite), (TStatLine{1, 0, 0, 1, 1}));
  // A store that is no store at all reads as nothing counted.
  WriteStore("not a store");
  EXPECT_TRUE(TStatistics::Load().Empty());
}

TEST_F(Statistics, AStoreThatCannotBeWrittenIsToldNotThrown) {
  ASSERT_TRUE(RecordGameResult(false, true, 2, false, pcWhite));
  // The child may not grow a file past 4096 bytes; the first game is already in the store, so the
  // second save needs to grow it. A result of 0 means an ERegistryError reached the handler, any
  // other exception gives 2, and a child that did not end normally gives -1.
  const int Result = WriteOnAFullDisk(4096, [] {
    if (!RecordGameResult(false, true, 2, false, pcWhite)) throw ERegistryError("refused");
  });
  EXPECT_EQ(Result, 0);
  // Level 2 is entry 1, and only the game saved before the limit is there, so the child's game was
  // not written.
  EXPECT_EQ(TStatistics::Load().Line(1, pcWhite).Won, 1);
}
