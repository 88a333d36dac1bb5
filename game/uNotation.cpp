/*
 * Converts between the mill game's notation and game records. WriteRecord numbers turns in pairs
 * and wraps lines at 78 characters. ReadRecord first takes header lines, or a bare position text,
 * and then reads tokens one by one, playing each turn on a TMillEngine so that only a legal game
 * is returned. The UTF-8 check that LooksBinary relies on also drives QuotableItem, which cuts and
 * cleans any text before it is quoted in a message.
 */
#include "uNotation.h"

#include <cctype>

#if defined(QT_CORE_LIB)
#error "the notation must stay free of Qt"
#endif

namespace {

// The same six characters isspace accepts in the "C" locale, without depending on the locale.
bool IsBlank(char C) { return C == ' ' || C == '\t' || C == '\n' || C == '\r' || C == '\f' || C == '\v'; }

// The next blank-separated token of AText from APos on; false at the end.
bool NextToken(std::string_view AText, std::size_t &APos, std::string_view &AToken) {
  while (APos < AText.size() && IsBlank(AText[APos])) ++APos;
  // APos now sits on the first non-blank character, or at the end when only blanks remained; in
  // that case the token is empty and the result is false.
  const std::size_t Begin = APos;
  while (APos < AText.size() && !IsBlank(AText[APos])) ++APos;
  AToken = AText.substr(Begin, APos - Begin);
  return APos > Begin;
}

// The position text with single blanks, as the engine reads it.
std::string JoinBlanks(std::string_view AText) {
  // Example: "  a\t b\n" gives "a b".
  std::string Result;
  std::size_t Pos = 0;
  for (std::string_view T; NextToken(AText, Pos, T);) {
    if (!Result.empty()) Result += ' ';
    Result += T;
  }
  return Result;
}

// The length of the well-formed UTF-8 sequence at APos, 0 when there is none.
std::size_t Utf8Length(std::string_view AText, std::size_t APos) {
  // Bytes past the end read as 0, which fails the Tail test, so a sequence cut short by the end of
  // the text gives 0 and nothing outside AText is read.
  const auto B = [&](std::size_t I) {
    return APos + I < AText.size() ? static_cast<unsigned char>(AText[APos + I]) : 0u;
  };
  const auto Tail = [&](std::size_t I) { return (B(I) & 0xC0u) == 0x80u; };
  const unsigned C = B(0);
  if (C < 0x80) return 1;
  // Lead bytes 0xC0 and 0xC1 are left out because they could only start overlong forms; bare
  // continuation bytes 0x80..0xBF also fall through to 0.
  if (C >= 0xC2 && C <= 0xDF) return Tail(1) ? 2 : 0;
  if (C >= 0xE0 && C <= 0xEF) {
    if (!Tail(1) || !Tail(2)) return 0;
    if ((C == 0xE0 && B(1) < 0xA0) || (C == 0xED && B(1) >= 0xA0)) return 0; // overlong, surrogate
    return 3;
  }
  if (C >= 0xF0 && C <= 0xF4) {
    if (!Tail(1) || !Tail(2) || !Tail(3)) return 0;
    // 0xF0 with a second byte below 0x90 would be overlong, and 0xF4 with 0x90 or above would pass
    // U+10FFFF; lead bytes 0xF5 and up give 0.
    if ((C == 0xF0 && B(1) < 0x90) || (C == 0xF4 && B(1) >= 0x90)) return 0;
    return 4;
  }
  return 0;
}

// Control bytes other than blanks, or anything that is not UTF-8: no text at all.
bool LooksBinary(std::string_view AText) {
  for (std::size_t I = 0; I < AText.size();) {
    const auto C = static_cast<unsigned char>(AText[I]);
    // Blanks are the only control bytes allowed; DEL counts as binary too.
    if ((C < 0x20 && !IsBlank(AText[I])) || C == 0x7F) return true;
    const std::size_t N = Utf8Length(AText, I);
    if (N == 0) return true;
    I += N;
  }
  return false;
}

// A point name at the front of AText; -1 when there is none.
std::int32_t TakePoint(std::string_view &AText) {
  // On no match AText is left unchanged, so the caller can still report the whole token.
  if (AText.size() < 2) return -1;
  const std::int32_t P = PointOfName(AText.substr(0, 2));
  if (P >= 0) AText.remove_prefix(2);
  return P;
}

// A turn token: "d6", "a1-a4", either with "x" and a point after it.
bool ParseTurn(std::string_view AToken, TAIMove &ATurn) {
  // FromPos and RemovePos stay -1 unless the token has a '-' or an 'x'. Example: "a1-a4xb6" takes
  // a1, then '-' and a4 as the target, then 'x' and b6; "d6z" fails on the leftover 'z'.
  TAIMove T{-1, -1, -1};
  std::int32_t First = TakePoint(AToken);
  if (First < 0) return false;
  if (!AToken.empty() && AToken.front() == '-') {
    AToken.remove_prefix(1);
    T.FromPos = First;
    T.ToPos = TakePoint(AToken);
    if (T.ToPos < 0) return false;
  } else {
    T.ToPos = First;
  }
  if (!AToken.empty() && (AToken.front() == 'x' || AToken.front() == 'X')) {
    AToken.remove_prefix(1);
    T.RemovePos = TakePoint(AToken);
    if (T.RemovePos < 0) return false;
  }
  if (!AToken.empty()) return false;
  ATurn = T;
  return true;
}

// "12." or "12..." on its own; a number glued to a turn ("1.d6") is split off.
bool TakeMoveNumber(std::string_view &AToken) {
  std::size_t I = 0;
  while (I < AToken.size() && std::isdigit(static_cast<unsigned char>(AToken[I]))) ++I;
  // The size test comes before AToken[I], so "12" with no dot returns false. Any false result
  // leaves AToken untouched; "1.d6" leaves "d6".
  if (I == 0 || I == AToken.size() || AToken[I] != '.') return false;
  while (I < AToken.size() && AToken[I] == '.') ++I;
  AToken.remove_prefix(I);
  return true;
}

} // namespace

std::string PointName(std::int32_t APos) {
  if (!IsPoint(APos)) return {};
  // Row index r of PointCoords is written as digit 7 - r, so r 0 writes '7' and r 6 writes '1'.
  return {static_cast<char>('a' + PointCoords[APos][0]),
          static_cast<char>('1' + (6 - PointCoords[APos][1]))};
}

std::int32_t PointOfName(std::string_view AName) {
  if (AName.size() != 2) return -1;
  // Only the letter is lowered, so "D6" and "d6" both give column 3 and row 1. A digit that no
  // point has gives a row that matches nothing, and the result is -1.
  const std::int32_t Column = std::tolower(static_cast<unsigned char>(AName[0])) - 'a';
  const std::int32_t Row = 6 - (AName[1] - '1');
  for (std::int32_t P = 0; P < PointCount; ++P)
    if (PointCoords[P][0] == Column && PointCoords[P][1] == Row) return P;
  return -1;
}

std::string TurnText(const TAIMove &ATurn) {
  // A turn with no target writes nothing at all, even when FromPos or RemovePos is set.
  if (ATurn.ToPos < 0) return {};
  std::string S;
  S.reserve(8);
  if (ATurn.FromPos >= 0) {
    S.append(PointName(ATurn.FromPos));
    S.push_back('-');
  }
  S.append(PointName(ATurn.ToPos));
  if (ATurn.RemovePos >= 0) {
    S.push_back('x');
    S.append(PointName(ATurn.RemovePos));
  }
  return S;
}

std::optional<TRecordProblem> TurnProblem(const TMillEngine &AEngine, const TAIMove &ATurn) {
  switch (AEngine.TurnFault(ATurn)) {
  case TTurnFault::None: return std::nullopt;
  case TTurnFault::GameOver: return TRecordProblem::GameOver;
  case TTurnFault::IllegalStep: return TRecordProblem::IllegalTurn;
  case TTurnFault::MissingRemoval: return TRecordProblem::MissingRemoval;
  case TTurnFault::ForbiddenRemoval: return TRecordProblem::ForbiddenRemoval;
  case TTurnFault::UnexpectedRemoval: return TRecordProblem::UnexpectedRemoval;
  }
  // Reached only for a value outside the listed cases.
  return TRecordProblem::IllegalTurn;
}

bool PlayTurn(TMillEngine &AEngine, const TAIMove &ATurn) { return AEngine.PlayTurn(ATurn); }

std::string ResultText(TGameResult AResult) {
  switch (AResult) {
  case TGameResult::None: break;
  case TGameResult::WhiteWins: return "1-0";
  case TGameResult::BlackWins: return "0-1";
  case TGameResult::Draw: return "1/2-1/2";
  }
  return {};
}

std::string WriteRecord(const TGameRecord &ARecord) {
  std::string Text;
  bool BlackFirst = false;
  const std::string Result = ResultText(ARecord.Result);
  // The opening with no turns still writes its start line, because ReadRecord would refuse an
  // empty text as Empty.
  if (ARecord.Start.empty() && ARecord.Turns.empty())
    return "[Start \"" + TMillEngine().PositionText() + "\"]\n" +
           (Result.empty() ? "" : Result + "\n");
  if (!ARecord.Start.empty()) {
    Text = "[Start \"" + ARecord.Start + "\"]\n";
    TMillEngine Start;
    // When the start text cannot be set, the turns are numbered as if White moved first.
    BlackFirst = Start.SetPosition(ARecord.Start) && Start.CurrentPlayer() == pcBlack;
  }
  std::string Line;
  auto Put = [&](const std::string &AWord) {
    // A new line starts when the next word would take the line past 78 bytes. A number and its
    // turn go in as one word, so they never split; a single word longer than 78 gets a line of its
    // own.
    if (!Line.empty() && Line.size() + 1 + AWord.size() > 78) {
      Text += Line + "\n";
      Line.clear();
    }
    if (!Line.empty()) Line += ' ';
    Line += AWord;
  };
  for (std::size_t K = 0; K < ARecord.Turns.size(); ++K) {
    // Example with Black first: K 0 is ply 1, written "1... b4"; K 1 is ply 2, written "2. d2".
    // With White first, K 0 writes "1. d6" and K 1 writes a plain "f4".
    const std::size_t Ply = K + (BlackFirst ? 1 : 0);
    if (Ply % 2 == 0)
      Put(std::to_string(Ply / 2 + 1) + ". " + TurnText(ARecord.Turns[K]));
    else if (K == 0)
      Put("1... " + TurnText(ARecord.Turns[K]));
    else
      Put(TurnText(ARecord.Turns[K]));
  }
  if (!Result.empty()) Put(Result);
  if (!Line.empty()) Text += Line + "\n";
  return Text;
}

std::string WriteGameFile(const TGameRecord &ARecord) {
  // ReadRecord skips the tag only while it is the first token, so the tag must come before
  // WriteRecord's start line.
  return std::string(GameFileTag) + "\n" + WriteRecord(ARecord);
}

namespace {

// A move number, or a token that begins with a point name: the text means to
// be a game, even when that token turns out to be wrong.
bool LooksLikeATurn(std::string_view AToken) {
  // AToken is a local copy, so "1.d6" is checked as "d6" after the number is taken off.
  if (TakeMoveNumber(AToken) && AToken.empty()) return true;
  return AToken.size() >= 2 && PointOfName(AToken.substr(0, 2)) >= 0;
}

bool FirstLineHasATurn(std::string_view AText) {
  const std::string_view Line = AText.substr(0, AText.find('\n'));
  std::size_t Pos = 0;
  for (std::string_view T; NextToken(Line, Pos, T);)
    if (LooksLikeATurn(T)) return true;
  return false;
}

TGameResult ResultOfToken(std::string_view AToken) {
  for (const TGameResult R : {TGameResult::WhiteWins, TGameResult::BlackWins, TGameResult::Draw})
    if (AToken == ResultText(R)) return R;
  return TGameResult::None;
}

bool ResultFits(const TMillEngine &AEngine, TGameResult AResult) {
  // A draw fits only a game that is still running with no removal owed; a win fits only a finished
  // game with that winner.
  if (AResult == TGameResult::Draw) return !AEngine.GameOver() && !AEngine.MustRemove();
  return AEngine.GameOver() &&
         AEngine.Winner() == (AResult == TGameResult::WhiteWins ? pcWhite : pcBlack);
}

// The position text alone is short; longer texts are not joined at all.
constexpr std::size_t MaxPositionTextBytes = 128;

} // namespace

bool ReadRecord(std::string_view AText, TGameRecord &ARecord, TRecordError &AError) {
  AError = {};
  TGameRecord Result;
  TMillEngine Engine;
  std::int32_t TokenNumber = 0;

  const auto Fail = [&](std::string_view AToken, TRecordProblem AProblem) {
    AError.TokenNumber = TokenNumber;
    AError.Token = std::string(AToken);
    AError.Problem = AProblem;
    return false;
  };
  // A position owing a removal is refused. The start is stored in the engine's own spelling and
  // left empty when it equals the opening, as WriteRecord expects.
  const auto SetStart = [&](const std::string &APosition) {
    if (!Engine.SetPosition(APosition) || Engine.MustRemove()) return false;
    Result.Start = Engine.PositionText();
    if (Result.Start == TMillEngine().PositionText()) Result.Start.clear();
    return true;
  };

  // The size is checked before any byte is scanned.
  if (AText.size() > MaxRecordBytes) return Fail("", TRecordProblem::TooLarge);
  if (LooksBinary(AText)) return Fail("", TRecordProblem::NotAGame);
  std::size_t I = 0;
  while (I < AText.size() && IsBlank(AText[I])) ++I;
  std::string_view Rest = AText.substr(I);
  if (Rest.empty()) return Fail("", TRecordProblem::Empty);

  // Header lines "[Name "value"]" come before the turns.
  bool StartRead = false;
  while (!Rest.empty() && Rest.front() == '[') {
    ++TokenNumber;
    // With no ']', the header runs to the end of the text; Quoted is then false, so the record
    // fails as BadStart or UnknownToken.
    const std::size_t Close = Rest.find(']');
    const std::string_view Header = Rest.substr(0, Close == std::string_view::npos ? Rest.size()
                                                                                    : Close + 1);
    std::size_t NameEnd = 1;
    while (NameEnd < Header.size() && !IsBlank(Header[NameEnd]) && Header[NameEnd] != '"' &&
           Header[NameEnd] != ']')
      ++NameEnd;
    const std::string_view Name = Header.substr(1, NameEnd - 1);
    // End > Open needs at least two quotes; the value runs from the first quote to the last.
    const std::size_t Open = Header.find('"'), End = Header.rfind('"');
    const bool Quoted =
        Close != std::string_view::npos && Open != std::string_view::npos && End > Open;
    if (Name == "Start") {
      if (!Quoted || !SetStart(JoinBlanks(Header.substr(Open + 1, End - Open - 1))))
        return Fail(Header, TRecordProblem::BadStart);
      StartRead = true;
    } else if (Name == "Game" && Quoted && TokenNumber == 1) {
      // A game file's first line: nothing to read in it.
    } else {
      return Fail(Header, TRecordProblem::UnknownToken);
    }
    Rest.remove_prefix(Header.size());
    while (!Rest.empty() && IsBlank(Rest.front())) Rest.remove_prefix(1);
  }
  if (!StartRead) {
    // A position text alone is a game that starts there.
    std::string_view Trimmed = Rest;
    while (!Trimmed.empty() && IsBlank(Trimmed.back())) Trimmed.remove_suffix(1);
    // Only a short text is tried as a position, and the joined text must be at least PointCount
    // bytes, so a lone turn such as "d6" is never read as a position. On success the record has a
    // start and no turns.
    if (Trimmed.size() <= MaxPositionTextBytes) {
      const std::string Joined = JoinBlanks(Trimmed);
      if (Joined.size() >= static_cast<std::size_t>(PointCount) && SetStart(Joined)) {
        ARecord = Result;
        return true;
      }
      // Puts the engine back at the opening, whatever the failed attempt left in it, before any
      // turn is played.
      Engine.NewGame();
    }
    // A game file's tag line alone is the opening, with nothing played.
    if (!Rest.empty() && !FirstLineHasATurn(Rest)) return Fail("", TRecordProblem::NotAGame);
  }

  std::size_t Pos = 0;
  for (std::string_view Token; NextToken(Rest, Pos, Token);) {
    ++TokenNumber;
    // A result must be the last token; anything after it fails as GameOver.
    if (Result.Result != TGameResult::None) return Fail(Token, TRecordProblem::GameOver);
    if (const TGameResult Read = ResultOfToken(Token); Read != TGameResult::None) {
      if (!ResultFits(Engine, Read)) return Fail(Token, TRecordProblem::UnknownToken);
      Result.Result = Read;
      continue;
    }
    std::string_view Word = Token;
    // A bare "12." is skipped. For "1.d6" only Word loses its number, so errors still quote the
    // whole token.
    if (TakeMoveNumber(Word) && Word.empty()) continue;
    TAIMove Turn;
    if (!ParseTurn(Word, Turn)) return Fail(Token, TRecordProblem::UnknownToken);
    // Legality is judged before the turn limit, so an illegal turn reports its own fault even at
    // the limit.
    if (const auto Problem = TurnProblem(Engine, Turn)) return Fail(Token, *Problem);
    if (Result.Turns.size() >= MaxRecordTurns) return Fail(Token, TRecordProblem::TooLarge);
    // TurnProblem has already found this turn legal on this engine.
    PlayTurn(Engine, Turn);
    Result.Turns.push_back(Turn);
  }
  if (TokenNumber == 0) return Fail("", TRecordProblem::Empty);
  ARecord = std::move(Result);
  return true;
}

std::string QuotableItem(std::string_view AText, std::size_t AMaxBytes) {
  static constexpr std::string_view Replacement = "\xEF\xBF\xBD";
  static constexpr std::string_view Ellipsis = "...";
  const auto Hidden = [](std::string_view ASequence) {
    const auto B = [&](std::size_t K) { return static_cast<unsigned char>(ASequence[K]); };
    if (ASequence.size() == 1) return B(0) < 0x20 || B(0) == 0x7F;
    if (ASequence.size() == 2) // U+0080..U+009F, U+061C
      return (B(0) == 0xC2 && B(1) < 0xA0) || (B(0) == 0xD8 && B(1) == 0x9C);
    if (ASequence.size() == 3 && B(0) == 0xE2 && B(1) == 0x80) // U+200E/F, U+2028..U+202E
      return B(2) == 0x8E || B(2) == 0x8F || (B(2) >= 0xA8 && B(2) <= 0xAE);
    if (ASequence.size() == 3 && B(0) == 0xE2 && B(1) == 0x81) // U+2066..U+2069
      return B(2) >= 0xA6 && B(2) <= 0xA9;
    return false;
  };
  std::string Out;
  const auto Fits = [&](std::size_t ANext, std::size_t AReserve) {
    return Out.size() + ANext + AReserve <= AMaxBytes;
  };
  // The first pass only counts bytes, to learn whether the item must be cut. Cut or not, it then
  // copies the same way.
  std::size_t Need = 0; // bytes the whole item takes once made safe
  for (std::size_t K = 0; K < AText.size();) {
    std::size_t N = Utf8Length(AText, K);
    // A stray byte advances by one and gets its own replacement.
    const bool Bad = N == 0 || Hidden(AText.substr(K, N));
    Need += Bad ? Replacement.size() : N;
    K += N == 0 ? 1 : N;
  }
  // Example: 70 ASCII bytes with AMaxBytes 60 give Need 70, so 3 bytes are kept back, 57 bytes are
  // copied and "..." ends it at 60. A text of exactly 60 bytes is copied whole, with no ellipsis.
  const std::size_t Reserve = Need > AMaxBytes ? Ellipsis.size() : 0;
  for (std::size_t K = 0; K < AText.size();) {
    std::size_t N = Utf8Length(AText, K);
    const bool Bad = N == 0 || Hidden(AText.substr(K, N));
    const std::string_view Piece = Bad ? Replacement : AText.substr(K, N);
    // Copying stops at the first piece that does not fit, so a character or a replacement is never
    // split.
    if (!Fits(Piece.size(), Reserve)) break;
    Out += Piece;
    K += N == 0 ? 1 : N;
  }
  if (Reserve > 0) Out += Ellipsis;
  return Out;
}
