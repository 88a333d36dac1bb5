// The main window: the layout, the buttons, the boxes and the commands around
// the board widget. The game itself is the match's; the window maps what the
// match reports to timers, painting and boxes, and sends it clicks and commands.
#pragma once

#include "uBoardWidget.h"
#include "uBoxes.h"
#include "uGameFiles.h"
#include "uGameSettings.h"
#include "uHelp.h"
#include "uIconList.h"
#include "uLocalization.h"
#include "uAnalysis.h"
#include "uEndgameTables.h"
#include "uMatch.h"
#include "uSoundCues.h"

#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QAction;
class QDialog;
class QLabel;
class QPushButton;
class QTimer;
class TButtonBar;
class TfrmAnalysis;
class TfrmMoveList;
class TfrmStatistics;
class TTablesProgress;
class TSoundPlayer;
class TThinkingBar;

class TfrmMain : public QWidget, private TMatchListener {
public:
  explicit TfrmMain(QWidget *AParent = nullptr);
  ~TfrmMain() override;

  TMatch &Match() { return *FMatch; }
  // The settings in use; ApplySettings after changing them.
  TGameSettings &Settings() { return *FSettings; }
  const TUIStrings &Texts() const { return FUI; }
  bool IsComputer(TPieceColor APlayer) const;
  std::string PlayerName(TPieceColor APlayer) const;
  void ApplySettings();
  // The board's clock and the search's, for tests that drive the glide.
  void SetTickSource(TTickSource ASource);

  // Commands, also on the buttons, keys and the board's menu.
  void ButtonNewGameClick();
  void ButtonUndoClick();
  void ButtonHintClick() { FMatch->ButtonHintClick(); }
  void ButtonSettingsClick();
  // What a confirmed settings dialog does, ABefore being the settings it showed.
  // AMaster: the dialog's Master box; without it the Master stays as it was.
  // ADrawRules: the dialog's draw rules box.
  void SettingsConfirmed(const TGameSettings &ABefore, bool AMaster, bool ADrawRules);
  void SettingsConfirmed(const TGameSettings &ABefore, bool AMaster) {
    SettingsConfirmed(ABefore, AMaster, FDrawRules);
  }
  void SettingsConfirmed(const TGameSettings &ABefore) { SettingsConfirmed(ABefore, FMasterPlays); }
  bool MasterPlays() const { return FMasterPlays; }
  bool DrawRules() const { return FDrawRules; }
  // The person to move offers a draw: the computer answers at once, a
  // person in a box whose default is No.
  void OfferDrawClick();
  // The endgame tables in use (none open while they are being made).
  const TEndgameTables &Tables() const { return FTables; }
  TTablesProgress *TablesProgress() const { return FTablesProgress; }
  void bbtAboutClick();
  void RedoClick();
  TGameFiles &Files() { return *FFiles; }
  void MoveListClick();
  TfrmMoveList *MoveList() const { return FMoveList; }
  // The analysis window (uMainAnalysis.cpp): made at its first opening.
  void AnalysisClick();
  TfrmAnalysis *AnalysisWindow() const { return FAnalysis; }
  // The endgame tables the window holds, or nullptr when none are open.
  const TEndgameTables *OpenTables() const;
  void FullScreenClick();
  void StatisticsClick();
  TfrmStatistics *StatisticsWindow() const { return FStatistics; }
  // Asks first (No is the default); true when the statistics were cleared.
  bool ResetStatisticsClick();
  // M and the board's menu: sound on or off, kept in the Options key.
  void SoundClick();
  bool SoundOn() const { return FSoundCues->On(); }
  // Where the sounds go: the player, or a test's output.
  void SetSoundOutput(TSoundOutput &AOutput) { FSoundCues->SetOutput(AOutput); }
  TSoundPlayer *SoundPlayer() const { return FSoundPlayer.get(); }
  TfrmHelp *Help() const { return FHelp.Help(); }
  TfrmHelp *Shortcuts() const { return FHelp.Shortcuts(); }
  // The game file named on the command line, read as Open reads it.
  void OpenFileAtStart(const QString &AFile) { FFiles->OpenFileAtStart(AFile); }
  void Timer1Timer();

protected:
  void resizeEvent(QResizeEvent *AEvent) override;
  void closeEvent(QCloseEvent *AEvent) override;
  void changeEvent(QEvent *AEvent) override;

private:
  void FormCreate();
  // The button row for the window's width and font, and the window's
  // smallest width: the design's, or wider for a larger font.
  void FitButtonRow();
  void FitMinimumWidth();
  void UpdateStatus();
  void UpdateButtons();
  // Saves the settings; false when the store could not take them.
  bool SaveSettings();
  void ReportSaveFailure();
  void CreateActions();
  void ApplyActionTexts();
  void PaintBox1ContextMenu(QPoint AGlobal);
  bool MoveListVisible() const;
  void UpdateMoveList();
  void UpdateStatisticsWindow();
  void BoardActivated(int APos);
  bool AnalysisVisible() const;
  // The analysis follows the game; the board's value marks and the move
  // list's verdicts follow the analysis.
  void FollowAnalysis();
  void UpdateValueMarks();
  void PauseAnalysis(bool APaused);
  std::vector<TTurnVerdict> Verdicts() const;
  // Opens the tables found, or makes them in the background.
  void FindOrMakeTables();
  // The one place where the window's tables change: whatever reads them is
  // handed the new ones, the match's Master between two of its searches.
  void TablesArrived(TEndgameTables &&ATables);
  void HandOverTables();


  // What the match reports.
  void ScheduleComputerTurn(std::uint32_t ADelayMs) override;
  void CancelComputerTurn() override;
  void GlideStep(const TStepResult &AStep) override;
  void StopGlide() override;
  void StatusChanged() override;
  void GameMoved() override;
  void MarksChanged() override;
  void SearchStateChanged(bool ASearching) override;
  void GameEnded(const TGameEnd &AEnd) override;
  void DrawOfferAnswered(TDrawOfferAnswer AAnswer) override;
  void Notice(TMatchNotice ANotice) override;
  bool BoxOpen() const override;
  void WaitForBoxes() override;
  void Post(std::function<void()> ACall) override;

public:
  // Controls, named as in the form.
  TBoardWidget *PaintBox1 = nullptr;
  QLabel *LabelStatus = nullptr;
  QWidget *PanelBottom = nullptr;
  QTimer *Timer1 = nullptr;
  TSVGIconImageList SVGIconImageList16;
  TSVGIconImageList SVGIconImageList24;
  QPushButton *ButtonNewGame = nullptr;
  QPushButton *ButtonSettings = nullptr;
  QPushButton *ButtonUndo = nullptr;
  QPushButton *ButtonHint = nullptr;
  QPushButton *bbtAbout = nullptr;
  QPushButton *BitBtn1 = nullptr;

private:
  std::unique_ptr<TGameSettings> FSettings;
  std::unique_ptr<TMatch> FMatch;
  TUIStrings FUI;
  // In the board's menu in this order.
  enum TCommand { cmNewGame, cmUndo, cmRedo, cmHint, cmOfferDraw, cmCopy, cmPaste, cmSave, cmOpen,
                  cmMoveList, cmAnalysis, cmStatistics, cmFullScreen, cmSound, cmSettings, cmHelp,
                  cmShortcuts, cmAbout, cmQuit, cmCount };
  std::array<QAction *, cmCount> FActions{};
  std::unique_ptr<TModalBoxes> FBoxes;
  std::unique_ptr<TGameFiles> FFiles;
  TfrmMoveList *FMoveList = nullptr;
  TfrmStatistics *FStatistics = nullptr;
  std::unique_ptr<TSoundPlayer> FSoundPlayer;
  std::unique_ptr<TSoundCues> FSoundCues;
  TfrmAnalysis *FAnalysis = nullptr;
  // The move list's verdicts, made again when the record or what the
  // analysis knows changes.
  struct TVerdictCache {
    TGameRecord Record;
    std::uint64_t Learnt = 0;
    bool Valid = false;
    std::vector<TTurnVerdict> Verdicts;
  };
  mutable TVerdictCache FVerdictCache;
  THelpWindows FHelp{*this};
  TButtonBar *FButtonBar = nullptr;
  bool FSaveFailureTold = false;
  // The Master option, and the endgame tables it reads where they exist.
  bool FMasterPlays = false;
  // The draw rules option.
  bool FDrawRules = false;
  TEndgameTables FTables;
  std::unique_ptr<TEndgameTables> FTablesWaiting; // until the search ends
  TTablesProgress *FTablesProgress = nullptr;
  TThinkingBar *FThinkingBar = nullptr;
};
