// Reaches into the main window for tests, and answers modal boxes.
#pragma once

#include "uMain.h"
#include "uHelp.h"
#include "uStoredGame.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

struct TfrmMainTestAccess {
  static TMillEngine &Engine(TfrmMain &F) { return *F.FEngine; }
  static TMillAI &AI(TfrmMain &F) { return *F.FAI; }
  static TGameSettings &Settings(TfrmMain &F) { return *F.FSettings; }
  static const TUIStrings &UI(TfrmMain &F) { return F.FUI; }
  static QTimer *Timer1(TfrmMain &F) { return F.Timer1; }
  static QTimer *AnimTimer(TfrmMain &F) { return F.FAnimTimer; }
  static bool Animating(TfrmMain &F) { return F.FAnimating; }
  static std::int32_t PendingRemove(TfrmMain &F) { return F.FGame->PendingRemove(); }
  static std::int32_t Selected(TfrmMain &F) { return F.FGame->SelectedPos(); }
  static TGameController &Game(TfrmMain &F) { return *F.FGame; }
  static bool Searching(TfrmMain &F) { return F.Searching(); }
  static bool ResultWaiting(TfrmMain &F) { return F.FResultDeferred; }
  // Lets the event loop run until the running search has reported (or the
  // time is up); true when no search is left running.
  static bool WaitForSearch(TfrmMain &F, int ATimeoutMs = 20000) {
    QElapsedTimer Clock;
    Clock.start();
    while (F.Searching() && Clock.elapsed() < ATimeoutMs)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return !F.Searching();
  }
  static bool HintActive(TfrmMain &F) { return F.FHintActive; }
  static std::int32_t HintFrom(TfrmMain &F) { return F.FHintFromPos; }
  static std::int32_t HintTo(TfrmMain &F) { return F.FHintToPos; }
  static double TrayHeight(TfrmMain &F) { return F.FTrayHeight; }
  static double BoardTopY(TfrmMain &F) { return F.FBoardTopY; }
  static double BoardBottomY(TfrmMain &F) { return F.FBoardBottomY; }
  static double BoardCenterX(TfrmMain &F) { return F.FBoardCenterX; }
  static double BoardThickness(TfrmMain &F) { return F.FBoardThickness; }
  static double NearWidth(TfrmMain &F) { return F.FNearWidthPx; }
  static double FarWidth(TfrmMain &F) { return F.FFarWidthPx; }
  static double BasePointR(TfrmMain &F) { return F.FBasePointR; }
  static double BaseMarkR(TfrmMain &F) { return F.FBaseMarkR; }
  static std::int32_t TopTrayY(TfrmMain &F) { return F.FTopTrayCenterY; }
  static std::int32_t BottomTrayY(TfrmMain &F) { return F.FBottomTrayCenterY; }
  static QPoint AnimFrom(TfrmMain &F) { return F.FAnimFromScreen; }
  static QPoint AnimTo(TfrmMain &F) { return F.FAnimToScreen; }
  static double AnimFromRadius(TfrmMain &F) { return F.FAnimFromRadius; }
  static double AnimToRadius(TfrmMain &F) { return F.FAnimToRadius; }
  // The timer's tick starts the computer's search; this waits for its turn.
  static void FireTimer1(TfrmMain &F) {
    F.Timer1Timer();
    WaitForSearch(F);
  }
  static void FireAnimTick(TfrmMain &F) { F.AnimTimerTick(); }
  static void Click(TfrmMain &F, std::int32_t APos) { F.HandleBoardClick(APos); }
  static void Animate(TfrmMain &F) {
    TStepResult R;
    const TAIMove L = F.FGame->LastMove();
    R.Kind = L.FromPos < 0 ? TStepKind::Place : TStepKind::Move;
    R.Side = F.FEngine->CurrentPlayer();
    R.FromPos = L.FromPos;
    R.ToPos = L.ToPos;
    F.AnimateStep(R);
  }
  static bool SaveGameTo(TfrmMain &F, const QString &AFile) { return F.SaveGameTo(AFile); }
  static void OpenGameFrom(TfrmMain &F, const QString &AFile) { F.OpenGameFrom(AFile); }
  static void SaveClick(TfrmMain &F) { F.SaveClick(); }
  static void OpenClick(TfrmMain &F) { F.OpenClick(); }
  static void PasteClick(TfrmMain &F) { F.PasteClick(); }
  static bool KeyboardUsed(TfrmMain &F) { return F.FKeyboardUsed; }
  static TfrmMoveList *MoveList(TfrmMain &F) { return F.FMoveList; }
  static int Cursor(TfrmMain &F) { return F.FCursorPos; }
  static int PointToward(int APos, int ADX, int ADY) { return TfrmMain::PointToward(APos, ADX, ADY); }
  // Starts the computer's turn or a hint without waiting for the result.
  static void StartComputerTurn(TfrmMain &F) { F.PlayComputerMove(); }
  static void Timer1Timer(TfrmMain &F) { F.Timer1Timer(); }
  static void StartHint(TfrmMain &F) { F.ButtonHintClick(); }
  // What a confirmed settings dialog does, with AChange as the user's edits.
  static void ConfirmSettings(TfrmMain &F, const std::function<void(TGameSettings &)> &AChange);
  static void NewGame(TfrmMain &F) { F.ButtonNewGameClick(); }
  static void UndoClick(TfrmMain &F) { F.ButtonUndoClick(); }
  static void HintClick(TfrmMain &F) {
    F.ButtonHintClick();
    WaitForSearch(F);
  }
  static void SettingsClick(TfrmMain &F) { F.ButtonSettingsClick(); }
  static void UpdateStatus(TfrmMain &F) { F.UpdateStatus(); }
  static void UpdateButtons(TfrmMain &F) { F.UpdateButtons(); }
  static void ScheduleComputerMove(TfrmMain &F) { F.ScheduleComputerMove(); }
  static TfrmHelp *Help(TfrmMain &F) { return F.FHelp; }
  static TfrmHelp *Shortcuts(TfrmMain &F) { return F.FShortcuts; }
  static QString ReadGameFile(TfrmMain &F, const QString &AFile, TGameRecord &ARecord) {
    return F.ReadGameFile(AFile, ARecord);
  }
  static int HistoryUsed(TfrmMain &F);
  static bool Recorded(TfrmMain &F, const TBoardArray &ABoard, TPieceColor AToMove);
};

// Every test starts without an unfinished game in the store: a window would
// otherwise go on with the one a test before it left there.
struct TForgetStoredGame : ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo &) override {
    std::string Error;
    SaveStoredGame("", Error);
  }
};
inline const bool ForgetStoredGameRegistered = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new TForgetStoredGame);
  return true;
}();

// A millisecond clock the test moves by hand.
struct TFakeClock {
  std::shared_ptr<std::uint32_t> Now = std::make_shared<std::uint32_t>(1000);
  TTickSource Source() const {
    auto N = Now;
    return [N] { return *N; };
  }
  void Advance(std::uint32_t AMs) const { *Now += AMs; }
};

// A shown window with two people playing, in ALanguage, on a clock the test
// moves by hand.
class TWindowTest : public ::testing::Test {
protected:
  void TearDown() override { Form.reset(); }

  void Open(TAppLanguage ALanguage = langFR) {
    Form = std::make_unique<TfrmMain>();
    Form->SetTickSource(Clock.Source());
    TGameSettings &S = TfrmMainTestAccess::Settings(*Form);
    S.SetDefaults();
    S.Player1Kind = pkHuman;
    S.Player2Kind = pkHuman;
    S.Language = ALanguage;
    Form->ApplySettings();
    TfrmMainTestAccess::UpdateStatus(*Form);
    Form->show();
    QCoreApplication::processEvents();
    Form->ComputeLayout();
  }

  TFakeClock Clock;
  std::unique_ptr<TfrmMain> Form;
};

// While alive, answers every modal box (message box or dialog) that shows up
// with AAnswer and records its text.
class TModalAnswerer {
public:
  explicit TModalAnswerer(std::function<void(QWidget *)> AAnswer) {
    auto State = FState;
    State->Answer = std::move(AAnswer);
    auto Poll = std::make_shared<std::function<void()>>();
    *Poll = [State, Weak = std::weak_ptr<std::function<void()>>(Poll)] {
      if (!State->Alive) return;
      if (QWidget *W = QApplication::activeModalWidget()) {
        if (auto *Box = qobject_cast<QMessageBox *>(W))
          State->Texts.append(Box->text());
        else
          State->Texts.append(W->windowTitle());
        State->Answer(W);
      }
      if (auto P = Weak.lock()) QTimer::singleShot(2, *P);
    };
    FPoll = Poll;
    QTimer::singleShot(2, *Poll);
  }
  ~TModalAnswerer() { FState->Alive = false; }
  int Count() const { return FState->Texts.size(); }
  const QStringList &Texts() const { return FState->Texts; }

private:
  struct TState {
    bool Alive = true;
    std::function<void(QWidget *)> Answer;
    QStringList Texts;
  };
  std::shared_ptr<TState> FState = std::make_shared<TState>();
  std::shared_ptr<std::function<void()>> FPoll;
};

inline void PressButton(QWidget *AModal, QMessageBox::StandardButton AButton) {
  if (auto *Box = qobject_cast<QMessageBox *>(AModal)) {
    if (QAbstractButton *B = Box->button(AButton))
      B->click();
    else
      Box->done(AButton);
  } else if (auto *D = qobject_cast<QDialog *>(AModal)) {
    AButton == QMessageBox::Yes || AButton == QMessageBox::Ok ? D->accept() : D->reject();
  }
}
