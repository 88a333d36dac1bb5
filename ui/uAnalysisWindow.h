// The analysis window: a tool window beside the main window that shows the
// value of the current position, the best line and every legal turn with its
// value, best first. It owns the analysis (its thread and its knowledge of
// the positions seen), which keeps thinking while the window is shown.
#pragma once

#include "uToolWindow.h"
#include "uAnalysis.h"
#include "uBoardWidget.h"
#include "uLocalization.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QTreeWidget;

class TfrmAnalysis : public TToolWindow {
public:
  // AOwner is the main window: the window stays above it and closes with it.
  explicit TfrmAnalysis(QWidget *AOwner);
  ~TfrmAnalysis() override;

  TAnalysis &Analysis() { return *FAnalysis; }
  const TAnalysis &Analysis() const { return *FAnalysis; }

  // The game moved (or the texts changed): the position to analyse while the
  // window is shown. Returns at once.
  void Follow(const TMillEngine &AEngine, const TUIStrings &AUI);
  // The computer's own search has the cores meanwhile.
  void SetPaused(bool APaused) { FAnalysis->SetPaused(APaused); }
  // The marks of the destinations of the piece on AFrom (-1 while placing)
  // from what is known of the position followed; none while hidden.
  TValueMarks Marks(std::int32_t AFrom) const;

  // On the window's thread, after the shown result grew.
  std::function<void()> OnResultChanged;
  // Called when the window is shown or closed, so that a checkable command
  // can follow it.
  std::function<void(bool AVisible)> OnVisibleChanged;

  // What is shown, for the tests and assistive technology.
  QLabel *ValueLabel() const { return FValue; }
  QLabel *LineLabel() const { return FLine; }
  QTreeWidget *TurnList() const { return FTurns; }
  const std::optional<TAnalysisResult> &Shown() const { return FShown; }

  // A value as the window words it: for the side APlayer that has it. AShort:
  // an estimate as its number alone (the list's rows under the full line).
  static QString ValueText(const TAnalysisValue &AValue, TPieceColor APlayer, const TUIStrings &AUI,
                           bool AShort = false);

protected:
  void showEvent(QShowEvent *AEvent) override;
  void hideEvent(QHideEvent *AEvent) override;

private:
  void ResultArrived(std::uint64_t AGeneration);
  void ShowResult();
  void PlaceBesideOwner();

  std::unique_ptr<TAnalysis> FAnalysis;
  TMillEngine FEngine;
  TUIStrings FUI;
  std::optional<TAnalysisResult> FShown;
  QLabel *FValue = nullptr;
  QLabel *FLine = nullptr;
  QTreeWidget *FTurns = nullptr;
  bool FPlaced = false;
};
