#include "uNotation.h"

#include <cctype>

#if defined(QT_CORE_LIB)
#error "the notation must stay free of Qt"
#endif

namespace {

bool IsBlank(char C) { return C == ' ' || C == '\t' || C == '\n' || C == '\r' || C == '\f' || C == '\v'; }

std::vector<std::string_view> SplitBlanks(std::string_view AText) {
  std::vector<std::string_view> Tokens;
  std::size_t I = 0;
  while (I < AText.size()) {
    while (I < AText.size() && IsBlank(AText[I])) ++I;
    const std::size_t Begin = I;
    while (I < AText.size() && !IsBlank(AText[I])) ++I;
    if (I > Begin) Tokens.push_back(AText.substr(Begin, I - Begin));
  }
  return Tokens;
}

// The position text with single blanks, as the engine reads it.
std::string JoinBlanks(std::string_view AText) {
  std::string Result;
  for (std::string_view T : SplitBlanks(AText)) {
    if (!Result.empty()) Result += ' ';
    Result += T;
  }
  return Result;
}

// A point name at the front of AText; -1 when there is none.
std::int32_t TakePoint(std::string_view &AText) {
  if (AText.size() < 2) return -1;
  const std::int32_t P = PointOfName(AText.substr(0, 2));
  if (P >= 0) AText.remove_prefix(2);
  return P;
}

// A turn token: "d6", "a1-a4", either with "x" and a point after it.
bool ParseTurn(std::string_view AToken, TAIMove &ATurn) {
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
  if (I == 0 || I == AToken.size() || AToken[I] != '.') return false;
  while (I < AToken.size() && AToken[I] == '.') ++I;
  AToken.remove_prefix(I);
  return true;
}

} // namespace

std::string PointName(std::int32_t APos) {
  if (!IsPoint(APos)) return {};
  return {static_cast<char>('a' + PointCoords[APos][0]),
          static_cast<char>('1' + (6 - PointCoords[APos][1]))};
}

std::int32_t PointOfName(std::string_view AName) {
  if (AName.size() != 2) return -1;
  const std::int32_t Column = std::tolower(static_cast<unsigned char>(AName[0])) - 'a';
  const std::int32_t Row = 6 - (AName[1] - '1');
  for (std::int32_t P = 0; P < PointCount; ++P)
    if (PointCoords[P][0] == Column && PointCoords[P][1] == Row) return P;
  return -1;
}

std::string TurnText(const TAIMove &ATurn) {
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
  return TRecordProblem::IllegalTurn;
}

bool PlayTurn(TMillEngine &AEngine, const TAIMove &ATurn) { return AEngine.PlayTurn(ATurn); }

std::string WriteRecord(const TGameRecord &ARecord) {
  std::string Text;
  bool BlackFirst = false;
  if (!ARecord.Start.empty()) {
    Text = "[Start \"" + ARecord.Start + "\"]\n";
    TMillEngine Start;
    BlackFirst = Start.SetPosition(ARecord.Start) && Start.CurrentPlayer() == pcBlack;
  }
  std::string Line;
  auto Put = [&](const std::string &AWord) {
    if (!Line.empty() && Line.size() + 1 + AWord.size() > 78) {
      Text += Line + "\n";
      Line.clear();
    }
    if (!Line.empty()) Line += ' ';
    Line += AWord;
  };
  for (std::size_t K = 0; K < ARecord.Turns.size(); ++K) {
    const std::size_t Ply = K + (BlackFirst ? 1 : 0);
    if (Ply % 2 == 0)
      Put(std::to_string(Ply / 2 + 1) + ". " + TurnText(ARecord.Turns[K]));
    else if (K == 0)
      Put("1... " + TurnText(ARecord.Turns[K]));
    else
      Put(TurnText(ARecord.Turns[K]));
  }
  if (!Line.empty()) Text += Line + "\n";
  return Text;
}

std::string WriteGameFile(const TGameRecord &ARecord) {
  return std::string(GameFileTag) + "\n" + WriteRecord(ARecord);
}

bool ReadRecord(std::string_view AText, TGameRecord &ARecord, TRecordError &AError) {
  AError = {};
  TGameRecord Result;
  TMillEngine Engine;
  std::int32_t TokenNumber = 0;
  std::size_t I = 0;
  while (I < AText.size() && IsBlank(AText[I])) ++I;
  std::string_view Rest = AText.substr(I);

  const auto Fail = [&](std::string_view AToken, TRecordProblem AProblem) {
    AError.TokenNumber = TokenNumber;
    AError.Token = std::string(AToken);
    AError.Problem = AProblem;
    return false;
  };
  const auto SetStart = [&](const std::string &APosition) {
    if (!Engine.SetPosition(APosition) || Engine.MustRemove()) return false;
    Result.Start = Engine.PositionText();
    if (Result.Start == TMillEngine().PositionText()) Result.Start.clear();
    return true;
  };

  if (Rest.substr(0, 5) == "[Game") {
    ++TokenNumber;
    const std::size_t Close = Rest.find(']');
    if (Close == std::string_view::npos) return Fail(Rest, TRecordProblem::UnknownToken);
    Rest.remove_prefix(Close + 1);
    while (!Rest.empty() && IsBlank(Rest.front())) Rest.remove_prefix(1);
  }
  if (Rest.substr(0, 6) == "[Start") {
    ++TokenNumber;
    const std::size_t Close = Rest.find(']');
    const std::string_view Header = Rest.substr(0, Close == std::string_view::npos ? Rest.size()
                                                                                    : Close + 1);
    const std::size_t Open = Header.find('"'), End = Header.rfind('"');
    if (Close == std::string_view::npos || Open == std::string_view::npos || End <= Open ||
        !SetStart(JoinBlanks(Header.substr(Open + 1, End - Open - 1))))
      return Fail(Header, TRecordProblem::BadStart);
    Rest.remove_prefix(Header.size());
  } else {
    // A position text alone is a game that starts there.
    const std::string Joined = JoinBlanks(Rest);
    if (Joined.size() >= static_cast<std::size_t>(PointCount) && SetStart(Joined)) {
      ARecord = Result;
      return true;
    }
    Engine.NewGame();
  }

  for (std::string_view Token : SplitBlanks(Rest)) {
    ++TokenNumber;
    std::string_view Word = Token;
    if (TakeMoveNumber(Word) && Word.empty()) continue;
    TAIMove Turn;
    if (!ParseTurn(Word, Turn)) return Fail(Token, TRecordProblem::UnknownToken);
    if (const auto Problem = TurnProblem(Engine, Turn)) return Fail(Token, *Problem);
    PlayTurn(Engine, Turn);
    Result.Turns.push_back(Turn);
  }
  if (TokenNumber == 0) return Fail("", TRecordProblem::Empty);
  ARecord = Result;
  return true;
}
