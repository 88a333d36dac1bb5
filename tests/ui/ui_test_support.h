// Drives the main window through what it offers everyone, and answers modal boxes.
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

// Lets the event loop run until the running search has reported (or the
// time is up); true when no search is left running.
inline bool WaitForSearch(TfrmMain &F, int ATimeoutMs = 20000) {
  QElapsedTimer Clock;
  Clock.start();
  while (F.Match().Searching() && Clock.elapsed() < ATimeoutMs)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  return !F.Match().Searching();
}

// The timer's tick starts the computer's search; this waits for its turn.
inline void FireTimer1(TfrmMain &F) {
  F.Timer1Timer();
  WaitForSearch(F);
}

inline void HintClick(TfrmMain &F) {
  F.ButtonHintClick();
  WaitForSearch(F);
}

// What a confirmed settings dialog does, with AChange as the user's edits.
inline void ConfirmSettings(TfrmMain &F, const std::function<void(TGameSettings &)> &AChange) {
  const TGameSettings Before = F.Settings();
  AChange(F.Settings());
  F.SettingsConfirmed(Before);
}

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
    TGameSettings &S = Form->Settings();
    S.SetDefaults();
    S.Player1Kind = pkHuman;
    S.Player2Kind = pkHuman;
    S.Language = ALanguage;
    Form->ApplySettings();
    Form->show();
    QCoreApplication::processEvents();
    Form->PaintBox1->ComputeLayout();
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
