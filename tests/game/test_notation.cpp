// Point names, turns and game records: writing, forgiving reading, and the
// first bad token of a text that is not a game.
#include "uGameController.h"
#include "uNotation.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// The table fixes the point order. Each ring of eight runs clockwise from its top-left corner,
// with the outer ring at 0–7, the middle ring at 8–15 and the inner ring at 16–23. As a result,
// even indices are corners and odd indices are midpoints.
TEST(Notation, PointsAreNamedOnTheSevenBySevenGrid) {
  const char *const Names[24] = {"a7", "d7", "g7", "g4", "g1", "d1", "a1", "a4",
                                 "b6", "d6", "f6", "f4", "f2", "d2", "b2", "b4",
                                 "c5", "d5", "e5", "e4", "e3", "d3", "c3", "c4"};
  for (int P = 0; P < 24; ++P) {
    EXPECT_EQ(PointName(P), Names[P]);
    EXPECT_EQ(PointOfName(Names[P]), P);
    std::string Upper = Names[P];
    // Only the column letter is raised, so for example "d6" becomes "D6", and the reader must
    // still return the same point.
    Upper[0] = static_cast<char>(Upper[0] - 'a' + 'A');
    EXPECT_EQ(PointOfName(Upper), P);
  }
  // These are refused: empty text, a bare letter, the centre d4 (which is not a point), an
  // off-grid a2, column h, rows 8 and 0, an extra digit, and a reversed order.
  for (const char *Bad : {"", "d", "d4", "a2", "h1", "a8", "a0", "d44", "4d"})
    EXPECT_EQ(PointOfName(Bad), -1) << Bad;
  // Indices outside 0–23 give an empty name rather than failing.
  EXPECT_EQ(PointName(-1), "");
  EXPECT_EQ(PointName(24), "");
}

TEST(Notation, TurnsNameTheirPointsAndTheirRemoval) {
  // The fields are from, to and remove, in that order. A from of -1 is a placement, so only the
  // destination is named; for example, point 9 gives d6. A move joins two names with "-", and a
  // removal appends "x" and the removed point: 6, 7, 1 gives a1-a4xd7.
  EXPECT_EQ(TurnText({-1, 9, -1}), "d6");
  EXPECT_EQ(TurnText({6, 7, -1}), "a1-a4");
  EXPECT_EQ(TurnText({-1, 9, 15}), "d6xb4");
  EXPECT_EQ(TurnText({6, 7, 1}), "a1-a4xd7");
  EXPECT_EQ(TurnText({-1, -1, -1}), "");
}

// Plays random legal turns and returns the record of the game.
TGameRecord RandomGame(std::mt19937 &ARng, const std::string &AStart, int ATurns) {
  TMillEngine E;
  if (!AStart.empty()) {
    EXPECT_TRUE(E.SetPosition(AStart));
  }
  // A start equal to the default engine's position is stored as empty, because that is the form
  // ReadRecord gives back for the opening.
  TGameRecord R{AStart == TMillEngine().PositionText() ? "" : AStart, {}};
  // A game may end before ATurns, so the record can be shorter than asked.
  for (int K = 0; K < ATurns && !E.GameOver(); ++K) {
    std::vector<TAIMove> Options;
    for (int F = -1; F < 24; ++F)
      for (int T = 0; T < 24; ++T) {
        if (F < 0 ? !E.CanPlace(T) : !E.CanMove(F, T)) continue;
        // The turn is tried on a copy so the real engine is untouched while checking whether it
        // forces a removal.
        TMillEngine Probe = E;
        if (F < 0)
          Probe.PlacePiece(T);
        else
          Probe.MovePiece(F, T);
        if (!Probe.MustRemove()) {
          Options.push_back({F, T, -1});
          continue;
        }
        // Each allowed removal becomes its own option, so a turn that forces a removal is never
        // listed without one.
        for (int X = 0; X < 24; ++X)
          if (Probe.CanRemove(X)) Options.push_back({F, T, X});
      }
    // The turn is picked uniformly with the shared generator, so a fixed seed replays the same
    // games each run.
    const TAIMove Turn = Options[std::uniform_int_distribution<std::size_t>(0, Options.size() - 1)(ARng)];
    EXPECT_TRUE(PlayTurn(E, Turn));
    R.Turns.push_back(Turn);
  }
  return R;
}

TEST(Notation, RecordsReadBackToTheSameGame) {
  // The fixed seed keeps all 120 games reproducible.
  std::mt19937 Rng(77);
  int Flights = 0, Removals = 0;
  for (int G = 0; G < 120; ++G) {
    // Every fourth game (G = 3, 7, 11, …) starts from a given position, so records with a start
    // tag are covered as well.
    const std::string Start = G % 4 == 3 ? "W.W....B..B...W..B.....B b 0 0" : "";
    // Requested lengths grow from 40 by three per game, up to 40 + 119 × 3 = 397 turns.
    const TGameRecord Game = RandomGame(Rng, Start, 40 + G * 3);
    const std::string Text = WriteRecord(Game);
    TGameRecord Read;
    TRecordError Error;
    ASSERT_TRUE(ReadRecord(Text, Read, Error)) << Text << "\n" << Error.TokenNumber << " " << Error.Token;
    ASSERT_EQ(Read, Game) << Text;
    // Writing the record that was read gives the same text byte for byte, so each game has one
    // written form.
    EXPECT_EQ(WriteRecord(Read), Text);
    for (const TAIMove &T : Game.Turns) {
      Removals += T.RemovePos >= 0;
      // This counts a move as flying when its ends lie in different rings (index / 8) and at least
      // one end is a corner. Points joined across rings are always odd midpoints, for example 1
      // (d7) and 9 (d6), so such a move cannot be a step along a line.
      Flights += T.FromPos >= 0 && T.FromPos / 8 != T.ToPos / 8 && (T.FromPos % 2 == 0 || T.ToPos % 2 == 0);
    }
  }
  // These thresholds make sure the random games really exercise removal and flying notation.
  EXPECT_GT(Removals, 100);
  EXPECT_GT(Flights, 10);
}

TEST(Notation, RecordTextHasNumberedPairsAndAStartLine) {
  // Turns are paired under one move number, White's first.
  TGameRecord Opening{"", {{-1, 9, -1}, {-1, 11, -1}, {-1, 13, -1}, {-1, 15, -1}}};
  EXPECT_EQ(WriteRecord(Opening), "1. d6 f4 2. d2 b4\n");
  // With Black to move, the record opens with "1..." and the start goes in a tag line. The second
  // turn places on g7 (2) and removes c4 (23).
  TGameRecord FromBlack{"WW..........W...BB...... b 6 7", {{-1, 23, -1}, {-1, 2, 23}}};
  EXPECT_EQ(WriteRecord(FromBlack),
            "[Start \"WW..........W...BB...... b 6 7\"]\n1... c4 2. g7xc4\n");
}

// A game file starts with its tag line, which the desktop's type database
// matches at the very first byte, and reads back to the same game.
TEST(Notation, GameFilesStartWithTheTagLineAndReadBack) {
  const TGameRecord Game{"WW..........W...BB...... b 6 7", {{-1, 23, -1}, {-1, 2, 23}}};
  const std::string File = WriteGameFile(Game);
  // The file is the tag line followed by exactly the record text, so the reader must skip the tag.
  EXPECT_EQ(File, "[Game \"Brelvane\"]\n" + WriteRecord(Game));
  TGameRecord Read;
  TRecordError Error;
  ASSERT_TRUE(ReadRecord(File, Read, Error)) << Error.TokenNumber << " " << Error.Token;
  EXPECT_EQ(Read, Game);
  // An empty record written as a file reads back as an empty record.
  ASSERT_TRUE(ReadRecord(WriteGameFile({}), Read, Error));
  EXPECT_EQ(Read, TGameRecord{});
}

// Each case holds the text to read, the number of turns expected, and the start expected.
struct TReadCase {
  const char *Text;
  int Turns;
  const char *Start;
};

TEST(Notation, ReadingIsForgiving) {
  // The cases cover numbered and unnumbered turns, mixed case, any whitespace, a trailing move
  // number with no turn after it, trimmed quoted starts, and bare positions without a tag.
  const TReadCase Cases[] = {
      {"1. d6 f4 2. d2 b4", 4, ""},
      {"d6 f4 d2 b4", 4, ""},
      {"  1.D6\n\tF4\r\n2.d2   B4 ", 4, ""},
      {"1. d6 f4 2.", 2, ""},
      {"[Start \"WW..........W...BB...... b 6 7\"]\n1... c4 2. g7xc4", 2,
       "WW..........W...BB...... b 6 7"},
      {"[Start \"  WW..........W...BB......   b 6 7 \"] c4", 1, "WW..........W...BB...... b 6 7"},
      {"WW..........W...BB...... b 6 7", 0, "WW..........W...BB...... b 6 7"},
      {"  WW..........W...BB......\n b  6 7\n", 0, "WW..........W...BB...... b 6 7"},
      {"........................ w 9 9", 0, ""},
      {"[Start \"........................ w 9 9\"] 1. a7", 1, ""},
      // A game file's tag line comes first and is skipped.
      {"[Game \"Brelvane\"]\n1. d6 f4", 2, ""},
      {"[Game \"Brelvane\"]\n[Start \"WW..........W...BB...... b 6 7\"]\n1... c4", 1,
       "WW..........W...BB...... b 6 7"},
      {"[Game \"Brelvane\"]\nWW..........W...BB...... b 6 7", 0, "WW..........W...BB...... b 6 7"},
      {"[Game \"Brelvane\"]\n", 0, ""},
  };
  for (const TReadCase &C : Cases) {
    TGameRecord R;
    TRecordError Error;
    ASSERT_TRUE(ReadRecord(C.Text, R, Error)) << C.Text << ": token " << Error.TokenNumber;
    EXPECT_EQ(static_cast<int>(R.Turns.size()), C.Turns) << C.Text;
    EXPECT_EQ(R.Start, C.Start) << C.Text;
  }
}

// Each case holds the text, the 1-based number of the first bad token (0 when there is none), that
// token as written, and the kind of problem.
struct TBadCase {
  const char *Text;
  int Token;
  const char *Word;
  TRecordProblem Problem;
};

TEST(Notation, TheFirstBadTokenIsReportedAndNothingIsReturned) {
  // Move numbers count as tokens. In "1. d6 z9" the tokens are "1.", "d6" and "z9", so z9 is token
  // 3.
  const TBadCase Cases[] = {
      {"", 0, "", TRecordProblem::Empty},
      {"   \n ", 0, "", TRecordProblem::Empty},
      {"1. d6 z9", 3, "z9", TRecordProblem::UnknownToken},
      {"1. d6 d6", 3, "d6", TRecordProblem::IllegalTurn},           // occupied
      {"1. d6-d7 f4", 2, "d6-d7", TRecordProblem::IllegalTurn},     // a move while placing
      {"1. a7 b6 2. d7 b4 3. g7 c5", 8, "g7", TRecordProblem::MissingRemoval},
      {"1. a7 b6 2. d7 b4 3. g7xa1", 8, "g7xa1", TRecordProblem::ForbiddenRemoval}, // empty
      {"1. d6xf4 f4", 2, "d6xf4", TRecordProblem::UnexpectedRemoval},
      {"1. d6 f4 2. d2 b4 junk", 7, "junk", TRecordProblem::UnknownToken},
      {"1. d6 f4 xyz 2. d2", 4, "xyz", TRecordProblem::UnknownToken},
      {"d6 f4-", 2, "f4-", TRecordProblem::UnknownToken},
      {"d6x", 1, "d6x", TRecordProblem::UnknownToken},
      {"[Start \"nonsense\"] d6", 1, "[Start \"nonsense\"]", TRecordProblem::BadStart},
      {"[Start \"WWW.....BB.B............ w 5 6 r\"]", 1,
       "[Start \"WWW.....BB.B............ w 5 6 r\"]", TRecordProblem::BadStart},
      {"[Start \"WW...", 1, "[Start \"WW...", TRecordProblem::BadStart},
      // The tag line counts as one token; only one, and only first.
      {"[Game \"Brelvane\"] d6 z9", 3, "z9", TRecordProblem::UnknownToken},
      {"[Game \"Brelvane\"] [Start \"nonsense\"]", 2, "[Start \"nonsense\"]",
       TRecordProblem::BadStart},
      {"[Game \"Brel", 1, "[Game \"Brel", TRecordProblem::UnknownToken},
      {"d6 [Game \"Brelvane\"]", 2, "[Game", TRecordProblem::UnknownToken},
      // Black's piece on f6 stands in a mill while b6 does not: only b6 may go.
      {"[Start \"W.WW.W....BBB..B........ w 3 3\"] d7xf6", 2, "d7xf6",
       TRecordProblem::ForbiddenRemoval},
      {"[Start \"WWW......BB............. b 0 0\"] d6-d5", 2, "d6-d5", TRecordProblem::GameOver},
  };
  for (const TBadCase &C : Cases) {
    // R starts non-empty so that a failed read can be shown to leave it untouched.
    TGameRecord R{"unchanged", {{-1, 3, -1}}};
    const TGameRecord Before = R;
    TRecordError Error;
    EXPECT_FALSE(ReadRecord(C.Text, R, Error)) << C.Text;
    EXPECT_EQ(Error.TokenNumber, C.Token) << C.Text;
    EXPECT_EQ(Error.Token, C.Word) << C.Text;
    EXPECT_EQ(Error.Problem, C.Problem) << C.Text;
    EXPECT_EQ(R, Before) << C.Text;
  }
}

TEST(Notation, PlayTurnLeavesTheEngineAsItWasWhenAnyStepIsRefused) {
  TMillEngine E;
  ASSERT_TRUE(E.SetPosition("WW......BB.B............ w 6 6"));
  const std::string Before = E.PositionText();
  // These turns are refused in order: a placement on g7 that completes a7-d7-g7 without removing;
  // removing an empty point; placing on an occupied point; a move while still placing; and a
  // removal after a placement that closes nothing.
  for (const TAIMove &Bad : {TAIMove{-1, 2, -1}, TAIMove{-1, 2, 3}, TAIMove{-1, 8, -1},
                             TAIMove{0, 2, 8}, TAIMove{-1, 3, 8}}) {
    EXPECT_FALSE(PlayTurn(E, Bad)) << TurnText(Bad);
    EXPECT_EQ(E.PositionText(), Before);
    // No history is kept either, so a refused removal does not leave its placement behind.
    EXPECT_EQ(E.HistoryCount(), 0);
  }
  // The same placement with a legal removal succeeds, applying both steps and passing the turn.
  EXPECT_TRUE(PlayTurn(E, {-1, 2, 8}));
  EXPECT_EQ(E.PositionText(), "WWW......B.B............ b 5 6");
}

TEST(Notation, TheOpeningWritesARecordThatReadsBack) {
  const TGameRecord Opening;
  const std::string Text = WriteRecord(Opening);
  // An empty record still writes the opening as a start tag, so the text is never empty, since
  // empty text is refused.
  EXPECT_EQ(Text, "[Start \"........................ w 9 9\"]\n");
  TGameRecord Read{"unchanged", {{-1, 3, -1}}};
  TRecordError Error;
  ASSERT_TRUE(ReadRecord(Text, Read, Error)) << static_cast<int>(Error.Problem);
  // Reading replaces the earlier start and turns instead of appending to them.
  EXPECT_EQ(Read, Opening);
}

// White shuffles a7-d7 and back, Black b6-d6 and back: a legal game of any
// length, for there is no draw rule.
std::string ShuffleGame(std::size_t ATurns) {
  std::string Board(24, '.');
  for (const char *P : {"a7", "g7", "a1", "g1"}) Board[PointOfName(P)] = 'W';
  for (const char *P : {"b6", "f6", "b2", "f2"}) Board[PointOfName(P)] = 'B';
  // a7-d7 and b6-d6 are open steps, and after every four turns the board is back where it started.
  std::string Text = "[Start \"" + Board + " w 0 0\"]\n";
  const char *const Cycle[4] = {"a7-d7", "b6-d6", "d7-a7", "d6-b6"};
  for (std::size_t K = 0; K < ATurns; ++K) {
    // A number precedes each White turn: K = 0 gives "1. " and K = 2 gives "2. ".
    if (K % 2 == 0) Text += std::to_string(K / 2 + 1) + ". ";
    Text += Cycle[K % 4];
    // A newline follows every twelfth turn, which means six numbered pairs per line.
    Text += K % 12 == 11 ? '\n' : ' ';
  }
  return Text;
}

TEST(Notation, AGameOverTheBoundIsRefusedByBytesOrByTurns) {
  TGameRecord Read;
  TRecordError Error;
  const std::string Longest = ShuffleGame(MaxRecordTurns);
  // This guard makes sure the turn bound, not the byte bound, is what this part tests.
  ASSERT_LT(Longest.size(), MaxRecordBytes);
  ASSERT_TRUE(ReadRecord(Longest, Read, Error)) << Error.TokenNumber << " " << Error.Token;
  EXPECT_EQ(Read.Turns.size(), MaxRecordTurns);

  TGameRecord R{"unchanged", {}};
  // One turn over the bound is TooLarge, and the output is not touched.
  EXPECT_FALSE(ReadRecord(ShuffleGame(MaxRecordTurns + 1), R, Error));
  EXPECT_EQ(Error.Problem, TRecordProblem::TooLarge);
  EXPECT_EQ(R.Start, "unchanged");

  // Blanks after a legal game still count: the text is refused before it is read.
  std::string Padded = "1. d6 f4\n";
  Padded.resize(MaxRecordBytes + 1, ' ');
  EXPECT_FALSE(ReadRecord(Padded, R, Error));
  EXPECT_EQ(Error.Problem, TRecordProblem::TooLarge);
  // Exactly MaxRecordBytes bytes is still read, so the byte bound is inclusive.
  Padded.resize(MaxRecordBytes);
  EXPECT_TRUE(ReadRecord(Padded, R, Error));
  EXPECT_EQ(R.Turns.size(), 2u);
}

TEST(Notation, ATextThatIsNoGameAtAllIsToldApartFromABadMove) {
  std::string Prose;
  while (Prose.size() < 500000)
    Prose += "Lorem ipsum dolor sit amet, consectetur adipiscing elit.\n";
  const std::string Cases[] = {
      std::string("\x7F"
                  "ELF\x02\x01\x01\0\0\0",
                  10),                      // a program
      std::string("1. d6\0f4", 8),          // a zero inside
      "1. d6 caf\xC3 f4",                   // not UTF-8
      "1. d6 \xED\xA0\x80",                 // a surrogate in UTF-8
      "Hello, this is a letter.\n1. d6 f4", // no move on the first line
      "#!/bin/sh\nrm -rf ~",
      Prose,
  };
  for (const std::string &Text : Cases) {
    TGameRecord R{"unchanged", {}};
    TRecordError Error;
    EXPECT_FALSE(ReadRecord(Text, R, Error)) << Text.substr(0, 20);
    EXPECT_EQ(Error.Problem, TRecordProblem::NotAGame) << Text.substr(0, 20);
    EXPECT_EQ(R.Start, "unchanged");
  }
  // A game with a bad move stays a game with a bad move, wherever it is.
  TGameRecord R;
  TRecordError Error;
  // A bad move on the first line marks the text as a game, so the prose after it is never judged.
  // The second d6 is token 5.
  EXPECT_FALSE(ReadRecord("1. d6 f4 2. d6\n" + Prose, R, Error));
  EXPECT_EQ(Error.Problem, TRecordProblem::IllegalTurn);
  EXPECT_EQ(Error.TokenNumber, 5);
  // An unknown token after valid turns is UnknownToken, not NotAGame.
  EXPECT_FALSE(ReadRecord("d6 f4 zz", R, Error));
  EXPECT_EQ(Error.Problem, TRecordProblem::UnknownToken);
  // Non-ASCII text is text; the first line decides.
  EXPECT_FALSE(ReadRecord("1. d6 \xC3\xA9t\xC3\xA9", R, Error));
  EXPECT_EQ(Error.Problem, TRecordProblem::UnknownToken);
}

TEST(Notation, AnUnknownHeaderLineIsNamedAsItsItem) {
  TGameRecord R;
  TRecordError Error;
  // A tag other than the start or game tag is reported whole, with its quoted text, as token 1.
  EXPECT_FALSE(ReadRecord("[Event \"club night\"]\n1. d6", R, Error));
  EXPECT_EQ(Error.Problem, TRecordProblem::UnknownToken);
  EXPECT_EQ(Error.TokenNumber, 1);
  EXPECT_EQ(Error.Token, "[Event \"club night\"]");
}

struct TItemCase {
  std::string Text;
  std::size_t Max;
  std::string Expected;
};

TEST(Notation, AQuotedItemIsCutAtACharacterAndCannotReorderTheMessage) {
  const std::string E = "\xC3\xA9";       // é, two bytes
  const std::string Bad = "\xEF\xBF\xBD"; // U+FFFD
  // Over the limit, the text is cut so that three dots fit: 61 x become 57 x plus "...", which is
  // 60 bytes. Fifty-six x plus é would need 61 bytes with the dots, so é is dropped. With 55 x it
  // fits exactly.
  const TItemCase Cases[] = {
      {"d6", 60, "d6"},
      {std::string(60, 'x'), 60, std::string(60, 'x')},
      {std::string(61, 'x'), 60, std::string(57, 'x') + "..."},
      // 56 bytes, then a character of two: it goes whole or not at all.
      {std::string(56, 'x') + E + E + "yyyy", 60, std::string(56, 'x') + "..."},
      {std::string(55, 'x') + E + E + "yyyy", 60, std::string(55, 'x') + E + "..."},
      {"a\xE2\x80\xAE"
       "d6",
       60, "a" + Bad + "d6"},                             // right-to-left override
      {"\xE2\x81\xA6x\xE2\x81\xA9", 60, Bad + "x" + Bad}, // isolates
      {"\xE2\x80\x8F\xD8\x9C", 60, Bad + Bad},            // marks
      {"a\x1B[2Jb", 60, "a" + Bad + "[2Jb"},              // a terminal escape
      {"caf\xC3", 60, "caf" + Bad},                       // a broken sequence
      {"\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D", 60,
       "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D"}, // Hebrew letters stay
  };
  for (const TItemCase &C : Cases) {
    const std::string Out = QuotableItem(C.Text, C.Max);
    EXPECT_EQ(Out, C.Expected) << C.Text;
    // The result never exceeds Max bytes, whatever is replaced or cut.
    EXPECT_LE(Out.size(), C.Max);
  }
}

} // namespace
