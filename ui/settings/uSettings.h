// The settings dialog: edits the caller's TGameSettings, and writes to it
// only when the user confirms with OK. It neither saves nor applies anything.
#pragma once

#include "uGameSettings.h"
#include "uIconList.h"
#include "uLocalization.h"

#include <QColor>
#include <QDialog>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QPushButton;
class QSlider;
class QTabWidget;
class QToolButton;

// Colours are kept as 0x00BBGGRR everywhere; these convert at the widget edge.
QColor ColorToQColor(TColor AColor);
TColor QColorToColor(const QColor &AColor);

// A filled rectangle showing one colour being edited. A press of any mouse
// button is reported through OnMouseDown.
class TShape : public QWidget {
public:
  explicit TShape(QWidget *AParent);

  TColor BrushColor() const { return FBrushColor; }
  void SetBrushColor(TColor AColor);

  std::function<void(TShape *ASender)> OnMouseDown;

protected:
  void paintEvent(QPaintEvent *AEvent) override;
  void mousePressEvent(QMouseEvent *AEvent) override;

private:
  TColor FBrushColor = 0x00FFFFFF;
};

// Runs a colour chooser preset with AInitial; empty when the user cancels.
using TColorPicker = std::function<std::optional<QColor>(const QColor &AInitial, QWidget *AParent)>;

class TfrmSettings : public QDialog {
public:
  // The icons are taken from the main window's 16- and 24-pixel lists.
  TfrmSettings(const TSVGIconImageList &AIcons16, const TSVGIconImageList &AIcons24,
               QWidget *AParent = nullptr);

  // True when the user confirmed with OK; ASettings then holds the edited
  // values. Otherwise ASettings is untouched.
  bool Execute(TGameSettings &ASettings);
  // The same with the Master box, which is not one of the settings: it shows
  // AMaster, and on OK AMaster takes the box's state.
  bool Execute(TGameSettings &ASettings, bool &AMaster);
  // And the draw rules box, likewise not one of the settings.
  bool Execute(TGameSettings &ASettings, bool &AMaster, bool &ADrawRules);

  // The platform's standard colour chooser, run modally.
  static std::optional<QColor> RunColorDialog(const QColor &AInitial, QWidget *AParent);
  // What a swatch press runs; RunColorDialog unless replaced (tests answer it).
  static TColorPicker ColorPicker;

  // Event handlers.
  void SpeedButtonLangClick();
  void TrackBarDifficultyChange();
  void CheckBoxMasterClick();
  void TrackBarWMaterialChange();
  void TrackBarWMaterialHandChange();
  void TrackBarWMobilityChange();
  void TrackBarWMillChange();
  void TrackBarWOpenMillChange();
  void TrackBarWRepetitionChange();
  void TrackBarWTimeBudgetChange();
  void ShapeColorClick(TShape *ASender);
  void ButtonResetClick();

private:
  friend struct TfrmSettingsTestAccess;

  void LoadFromSettings(const TGameSettings &ASettings);
  void SaveToSettings(TGameSettings &ASettings) const;
  TAppLanguage SelectedLanguage() const;
  void ApplyLanguage(TAppLanguage ALang);
  // The measured rating of level ALevel beside the slider's number; nothing
  // for a number outside the levels.
  void ShowLevelRating(std::int32_t ALevel);

public:
  // Controls, named as in the form.
  QTabWidget *PageControl1 = nullptr;
  QWidget *TabSheetPlayers = nullptr;
  QWidget *TabSheetDifficulty = nullptr;
  QWidget *TabSheetColors = nullptr;
  QWidget *TabSheetLanguage = nullptr;
  QWidget *TabSheetAdvanced = nullptr;
  // Under the difficulty slider; while checked the slider is dimmed.
  QCheckBox *CheckBoxMaster = nullptr;
  // Under the players: the draw rules option.
  QCheckBox *CheckBoxDrawRules = nullptr;

  QLabel *LabelPlayer1 = nullptr;
  QToolButton *SpeedButtonP1Human = nullptr;
  QToolButton *SpeedButtonP1Computer = nullptr;
  QLabel *LabelPlayer2 = nullptr;
  QToolButton *SpeedButtonP2Human = nullptr;
  QToolButton *SpeedButtonP2Computer = nullptr;

  QLabel *LabelDifficultyTitle = nullptr;
  QSlider *TrackBarDifficulty = nullptr;
  QLabel *LabelDifficultyValue = nullptr;
  QLabel *LabelDifficultyRating = nullptr;

  QLabel *LabelColFelt = nullptr;
  QLabel *LabelColBoard = nullptr;
  QLabel *LabelColBoardBorder = nullptr;
  QLabel *LabelColLines = nullptr;
  QLabel *LabelColWhitePiece = nullptr;
  QLabel *LabelColBlackPiece = nullptr;
  QLabel *LabelColSelection = nullptr;
  QLabel *LabelColRemovable = nullptr;
  QLabel *LabelColHint = nullptr;
  TShape *ShapeFelt = nullptr;
  TShape *ShapeBoard = nullptr;
  TShape *ShapeBoardBorder = nullptr;
  TShape *ShapeLines = nullptr;
  TShape *ShapeWhitePiece = nullptr;
  TShape *ShapeBlackPiece = nullptr;
  TShape *ShapeSelection = nullptr;
  TShape *ShapeRemovable = nullptr;
  TShape *ShapeHint = nullptr;

  QLabel *LabelLanguageTitle = nullptr;
  QToolButton *SpeedButtonLangFR = nullptr;
  QToolButton *SpeedButtonLangEN = nullptr;
  QToolButton *SpeedButtonLangDE = nullptr;

  QLabel *LabelWMaterial = nullptr;
  QLabel *LabelWMaterialHand = nullptr;
  QLabel *LabelWMobility = nullptr;
  QLabel *LabelWMill = nullptr;
  QLabel *LabelWOpenMill = nullptr;
  QLabel *LabelWRepetition = nullptr;
  QLabel *LabelWTimeBudget = nullptr;
  QSlider *TrackBarWMaterial = nullptr;
  QSlider *TrackBarWMaterialHand = nullptr;
  QSlider *TrackBarWMobility = nullptr;
  QSlider *TrackBarWMill = nullptr;
  QSlider *TrackBarWOpenMill = nullptr;
  QSlider *TrackBarWRepetition = nullptr;
  QSlider *TrackBarWTimeBudget = nullptr;
  QLabel *LabelWMaterialValue = nullptr;
  QLabel *LabelWMaterialHandValue = nullptr;
  QLabel *LabelWMobilityValue = nullptr;
  QLabel *LabelWMillValue = nullptr;
  QLabel *LabelWOpenMillValue = nullptr;
  QLabel *LabelWRepetitionValue = nullptr;
  QLabel *LabelWTimeBudgetValue = nullptr;

  QWidget *PanelBottom = nullptr;
  QPushButton *ButtonReset = nullptr;
  QPushButton *ButtonOK = nullptr;
  QPushButton *ButtonCancel = nullptr;

private:
  QButtonGroup *FGroupPlayer1 = nullptr;
  QButtonGroup *FGroupPlayer2 = nullptr;
  QButtonGroup *FGroupLanguage = nullptr;

  // Each slider with its value label and the setting it edits, the
  // difficulty first; each swatch with its colour.
  struct TSliderRow {
    QSlider *Slider;
    QLabel *Value;
    std::int32_t TGameSettings::*Setting;
  };
  struct TSwatchRow {
    TShape *Shape;
    TColor TGameSettings::*Setting;
  };
  // Each tuning row's label with its text.
  struct TTuningCaption {
    QLabel *Label;
    std::string TUIStrings::*Text;
  };
  std::vector<TSliderRow> FSliders;
  std::vector<TSwatchRow> FSwatches;
  std::vector<TTuningCaption> FTuningCaptions;
};

// Created by the main window at its first use and kept for the rest of the run.
extern TfrmSettings *frmSettings;
