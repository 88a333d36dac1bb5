// One game as a window plays it, without the window: whose turn it is, the
// computer's search and its ticket, what waits for a glide or an open box,
// the removal the computer owes, the hint, and what follows a finished game.
// It owns the engine, the computer player, the turn controller and the
// search task, never waits and never sleeps, and tells one listener what
// happened; the listener's timers and boxes call back.
#pragma once

#include "uAI.h"
#include "uComputer.h"
#include "uEngine.h"
#include "uGameController.h"
#include "uNotation.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class TSearchTask;

// What the status line says; the window words it.
enum class TStatusKind : std::uint8_t {
  Winner,         // Side won
  Thinking,       // the computer plays Side
  NoComputerMove, // the computer's search for Side failed
  MustRemove,
  Place,          // InHand pieces left
  Move,
  Drawn,          // the game ended drawn (TMatchStatus::Draw says why)
};

struct TMatchStatus {
  TStatusKind Kind = TStatusKind::Place;
  TPieceColor Side = pcWhite;
  std::int32_t InHand = 0;
  // The computer's turn just played, to be told before the status while a
  // person is to move or the game is over; NoAIMove when there is none.
  TAIMove Played = NoAIMove;
  TPieceColor PlayedBy = pcEmpty;
  TDrawReason Draw = TDrawReason::None;
  // The last turns before the no-removal draw, counted down; 0 otherwise.
  std::int32_t DrawTurnsLeft = 0;
  bool operator==(const TMatchStatus &) const = default;
};

// A game that ended here: won (Winner) or drawn (Winner pcEmpty, Draw says
// why). GamesPlayed counts the won games only, as it always has.
struct TGameEnd {
  TPieceColor Winner = pcEmpty;
  std::int32_t GamesPlayed = 0; // this game included when it was won
  bool DonationMilestone = false;
  TDrawReason Draw = TDrawReason::None;
};

// What became of a draw offer.
enum class TDrawOfferAnswer : std::uint8_t {
  NotNow,      // no game in progress, or not a person's turn to offer
  Accepted,    // the computer accepted: the game has ended drawn
  Refused,     // the computer refused: nothing changed
  AskOpponent, // a person is to answer: AgreeDraw if they accept
  Thinking,    // the computer searches: DrawOfferAnswered tells its answer
};

// Boxes the window shows on the match's word.
enum class TMatchNotice : std::uint8_t { HintGameOver, HintMustRemove, HintComputerTurn, HintNoMove };

class TMatchListener {
public:
  virtual ~TMatchListener() = default;

  // The computer's turn is due in ADelayMs: call Timer1Timer then. A new
  // request replaces the one waiting; CancelComputerTurn drops it.
  virtual void ScheduleComputerTurn(std::uint32_t ADelayMs) = 0;
  virtual void CancelComputerTurn() = 0;
  // Glide this placement or move, then fade the computer's capture
  // (AStep.PendingRemove) if there is one; call GlideFinished at the end.
  virtual void GlideStep(const TStepResult &AStep) = 0;
  virtual void StopGlide() = 0;
  // What the status line says and what may be done changed.
  virtual void StatusChanged() = 0;
  // The game moved (a step completed, a new game, undo, redo, a game
  // loaded): position, record, status and what may be done.
  virtual void GameMoved() = 0;
  // Only marks changed: the selection or the hint.
  virtual void MarksChanged() = 0;
  // A search started or ended; ThinkingShare tells its progress meanwhile.
  virtual void SearchStateChanged(bool ASearching) = 0;
  virtual void GameEnded(const TGameEnd &AEnd) = 0;
  // The computer's answer to a draw offer it searched over: Accepted once
  // the game has ended drawn (GameEnded told it), or Refused.
  virtual void DrawOfferAnswered(TDrawOfferAnswer AAnswer) = 0;
  virtual void Notice(TMatchNotice ANotice) = 0;
  // Boxes belong to the user: while one is open no turn, glide end or
  // search result is applied. After WaitForBoxes, call ResumeAfterModal
  // once they are closed.
  virtual bool BoxOpen() const = 0;
  virtual void WaitForBoxes() = 0;
  // Runs ACall later on the thread that drives the match; called from the
  // search's thread.
  virtual void Post(std::function<void()> ACall) = 0;
};

class TMatch {
public:
  using TIsComputer = TGameController::TIsComputer;
  using TTickSource = std::function<std::uint32_t()>;

  // A side's player is asked afresh each time; AGamesPlayed is the count
  // a game's end raises, kept by the caller.
  TMatch(TMatchListener &AListener, TIsComputer AIsComputer, std::int32_t &AGamesPlayed);
  // Cancels a running search and joins its thread.
  ~TMatch();
  TMatch(const TMatch &) = delete;
  TMatch &operator=(const TMatch &) = delete;

  // What there is to see.
  const TMillEngine &Engine() const { return FEngine; }
  const TGameController &Game() const { return *FGame; }
  // The computer player's settings may change only while it does not search.
  TMillAI &Player() { return *FAI; }
  const TMillAI &Player() const { return *FAI; }
  // The Master, and whether it plays (and hints) instead of the level; both
  // change only while no search runs.
  TMasterAI &Master() { return *FMaster; }
  bool MasterPlays() const { return FComputer->MasterPlays(); }
  void SetMasterPlays(bool AValue) { FComputer->SetMasterPlays(AValue); }
  bool IsComputer(TPieceColor APlayer) const { return FIsComputer(APlayer); }
  TMatchStatus Status() const;
  // A placement or move waits for the end of its glide.
  bool Gliding() const { return FGame->StepRunning(); }
  bool Searching() const { return FSearchKind != TSearchKind::None; }
  bool SearchFailed() const { return FSearchFailed; }
  // A search result waits for a box to close.
  bool ResultWaiting() const { return FResultDeferred; }
  bool HintShown() const { return FHintShown; }
  std::int32_t HintFrom() const { return FHintFrom; }
  std::int32_t HintTo() const { return FHintTo; }
  bool CanUndo() const;
  bool CanRedo() const;
  bool CanHint() const;
  // The running search's share done (0..1) once it has run long enough to
  // show; nothing before.
  std::optional<double> ThinkingShare() const;
  static bool IsDonationMilestone(std::int32_t ACount);

  // A person's click, key or assistive press on point APos.
  void HandleBoardClick(std::int32_t APos);
  // Escape: false when nothing was selected.
  bool ClearSelection();
  // Asks for the computer's turn in 200 ms when it is the computer's move.
  void ScheduleComputerMove();
  void Timer1Timer() { PlayComputerMove(); }
  void PlayComputerMove();
  // What the computer's finished search does with its turn.
  void ApplyComputerMove(const TAIMove &AMove);
  void GlideFinished();
  void ResumeAfterModal();
  void ButtonHintClick();

  // The draw rules (TGameController::SetDrawRules).
  // Switch them only while no search runs.
  bool DrawRules() const { return FGame->DrawRules(); }
  void SetDrawRules(bool AValue);
  // The person to move offers a draw. The computer answers yes when it
  // cannot win: at once where the Master's tables know the position, else
  // Thinking, and a background search of the Master within OfferBudgetMs
  // answers through DrawOfferAnswered (accepting by AgreeDraw itself). A
  // change of position or a new game drops a pending answer.
  static constexpr std::int32_t OfferBudgetMs = 1000;
  TDrawOfferAnswer OfferDraw();
  // The same answer without acting on it: Accepted leaves AgreeDraw to the caller.
  TDrawOfferAnswer JudgeDrawOffer();
  // Not while an offer waits for its answer.
  bool CanOfferDraw() const {
    return FGame->IsHumanTurn() && !FEngine.MustRemove() && FSearchKind != TSearchKind::Offer;
  }
  bool OfferPending() const { return FSearchKind == TSearchKind::Offer; }
  // Ends the game drawn by agreement and tells the listener; false when no
  // game is in progress or a step runs.
  bool AgreeDraw();

  // Each drops whatever the flow had running first.
  void NewGame();
  bool Undo();
  bool Redo();
  bool GoToTurn(std::int32_t ATurnCount);
  // Replaces the game; false (game unchanged) when a turn does not play.
  bool LoadRecord(const TGameRecord &ARecord);
  // The unfinished game of the last run, before anyone listens: false when
  // it does not play; one that has ended leaves the opening.
  bool Resume(const TGameRecord &ARecord);
  // The players or the computer's strength changed: a search for the old
  // ones goes, and the computer's turn is asked for if it is one.
  void PlayersChanged(bool ACancelSearch);
  // Closing: a running search, a waiting turn and the glide are dropped,
  // never applied.
  void Stop();
  void CancelSearch();

  void SetTickSource(TTickSource ASource) { FTickSource = std::move(ASource); }

private:
  enum class TSearchKind { None, Computer, Hint, Offer };
  void StartSearch(TSearchKind AKind);
  void SearchFinished(std::uint64_t ATicket, const TAIMove &AMove, bool AFailed);
  void ComputerTurnFailed();
  void EndSearch();
  void CompleteTurnStep();
  void StartGlide(const TStepResult &AStep);
  void StopTurnFlow();
  void Moved();
  void SetHint(bool AShown, std::int32_t AFrom = -1, std::int32_t ATo = -1);
  // The tables' answer to an offer; nothing where they do not know.
  std::optional<bool> TablesSayCannotWin() const;
  void OfferAnswered(bool AAccepted);
  // With the draw rules, the Master's view of them: the turns left without
  // a removal, and the game's positions once the game was rebuilt.
  void PrepareMaster();
  void RememberGameForMaster();
  void ReportEnd();

  TMatchListener &FListener;
  TIsComputer FIsComputer;
  std::int32_t &FGamesPlayed;
  TMillEngine FEngine;
  std::unique_ptr<TMillAI> FAI;
  std::unique_ptr<TMasterAI> FMaster;
  // The level or the Master: the one the controller and the search task use.
  std::unique_ptr<TComputer> FComputer;
  std::unique_ptr<TGameController> FGame;
  std::unique_ptr<TSearchTask> FSearchTask;
  TTickSource FTickSource;

  TSearchKind FSearchKind = TSearchKind::None;
  std::int32_t FSavedMasterBudget = 0;
  std::uint64_t FSearchTicket = 0;
  std::uint32_t FSearchStartTick = 0;
  bool FSearchFailed = false;
  bool FHintShown = false;
  std::int32_t FHintFrom = -1;
  std::int32_t FHintTo = -1;
  bool FFinishDeferred = false;
  bool FResultDeferred = false;
  bool FTurnDeferred = false;
  TAIMove FDeferredMove = NoAIMove;
  std::uint64_t FDeferredTicket = 0;
  TAIMove FPlayed = NoAIMove;
  TPieceColor FPlayedBy = pcEmpty;
  bool FDeferredFailed = false;
};
