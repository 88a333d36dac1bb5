// Drives the settings dialog from inside its own modal loop.
#pragma once

#include "uSettings.h"
#include "ui_test_support.h"

#include <QApplication>
#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Lets tests read the language the dialog has selected through SelectedLanguage.
struct TfrmSettingsTestAccess {
  static TAppLanguage SelectedLanguage(const TfrmSettings &D) { return D.SelectedLanguage(); }
};

// All 21 fields, to compare two settings objects at once.
inline std::array<std::int64_t, 21> Fields(const TGameSettings &S) {
  // Each field is widened to std::int64_t so that fields of different types fit one array, and one
  // EXPECT_EQ on two arrays compares all 21 at once.
  return {S.Player1Kind,      S.Player2Kind,     S.Difficulty,       S.Language,
          S.GamesPlayed,      S.ColorFelt,       S.ColorBoard,       S.ColorBoardBorder,
          S.ColorLines,       S.ColorWhitePiece, S.ColorBlackPiece,  S.ColorSelection,
          S.ColorRemovable,   S.ColorHint,       S.AIWeightMaterial, S.AIWeightMaterialHand,
          S.AIWeightMobility, S.AIWeightMill,    S.AIWeightOpenMill, S.AIWeightRepetition,
          S.AITimeBudgetMs};
}

// Once the settings dialog is up (modal, in its own loop), runs AActions on
// it; a dialog the actions leave open is a failure and is cancelled.
inline void WhenDialogShows(std::function<void(TfrmSettings &)> AActions) {
  // QDialog::exec blocks, and a zero-delay timer fires from inside the modal loop it runs, so this
  // must be called before the dialog is opened.
  QTimer::singleShot(0, [AActions = std::move(AActions)] {
    // activeModalWidget gives the topmost modal widget; if that is not a visible settings dialog,
    // the test fails and the actions do not run.
    auto *D = dynamic_cast<TfrmSettings *>(QApplication::activeModalWidget());
    if (D == nullptr || !D->isVisible()) {
      ADD_FAILURE() << "the settings dialog is not showing";
      return;
    }
    AActions(*D);
    // reject ends the modal loop, so a dialog the actions forgot does not hang the test.
    if (D->isVisible()) {
      ADD_FAILURE() << "the settings dialog was left open";
      D->reject();
    }
  });
}

enum class TCloseBy { OKButton, EnterKey, CancelButton, EscapeKey, CloseBox };

// The clicks and key presses go through Qt's event delivery to the dialog, while CloseBox calls
// close() on it directly.
inline void CloseDialog(TfrmSettings &D, TCloseBy AHow) {
  switch (AHow) {
  case TCloseBy::OKButton: QTest::mouseClick(D.ButtonOK, Qt::LeftButton); break;
  case TCloseBy::EnterKey: QTest::keyClick(&D, Qt::Key_Return); break;
  case TCloseBy::CancelButton: QTest::mouseClick(D.ButtonCancel, Qt::LeftButton); break;
  case TCloseBy::EscapeKey: QTest::keyClick(&D, Qt::Key_Escape); break;
  case TCloseBy::CloseBox: D.close(); break;
  }
}

inline void ClickOn(TfrmSettings &D, QWidget *APage, QAbstractButton *AButton) {
  // The page holding the button is made current first, as a user would have to.
  D.PageControl1->setCurrentWidget(APage);
  QTest::mouseClick(AButton, Qt::LeftButton);
}

// Answers the colour chooser from a queue of colours (an empty entry is a
// cancel) and records the colours it was preset with.
class TColorAnswers {
public:
  // For the object's lifetime the dialog's static ColorPicker answers from the queue; the
  // destructor sets RunColorDialog back, not whatever picker was set before.
  TColorAnswers() {
    TfrmSettings::ColorPicker = [this](const QColor &AInitial, QWidget *) {
      // The preset is recorded before the queue is checked, so even an unexpected call shows in
      // Presets.
      Presets.push_back(AInitial);
      // An unexpected call fails the test and answers as a cancel.
      if (Answers.empty()) {
        ADD_FAILURE() << "unexpected colour chooser";
        return std::optional<QColor>();
      }
      const std::optional<QColor> A = Answers.front();
      Answers.pop_front();
      return A;
    };
  }
  ~TColorAnswers() { TfrmSettings::ColorPicker = &TfrmSettings::RunColorDialog; }

  std::deque<std::optional<QColor>> Answers;
  std::vector<QColor> Presets;
};

// The nine swatches are listed in the same order as the colour fields in Fields, Felt first and
// Hint last.
inline std::vector<TShape *> Swatches(TfrmSettings &D) {
  return {D.ShapeFelt,       D.ShapeBoard,     D.ShapeBoardBorder, D.ShapeLines, D.ShapeWhitePiece,
          D.ShapeBlackPiece, D.ShapeSelection, D.ShapeRemovable,   D.ShapeHint};
}

// Each weight slider is paired with the label that shows its value, in the order of the AI fields
// in Fields, time budget last.
inline std::vector<std::pair<QSlider *, QLabel *>> WeightRows(TfrmSettings &D) {
  return {{D.TrackBarWMaterial, D.LabelWMaterialValue},
          {D.TrackBarWMaterialHand, D.LabelWMaterialHandValue},
          {D.TrackBarWMobility, D.LabelWMobilityValue},
          {D.TrackBarWMill, D.LabelWMillValue},
          {D.TrackBarWOpenMill, D.LabelWOpenMillValue},
          {D.TrackBarWRepetition, D.LabelWRepetitionValue},
          {D.TrackBarWTimeBudget, D.LabelWTimeBudgetValue}};
}

// Every caption the dialog shows, in a fixed order, and what they must be
// in a language.
inline std::vector<QString> Captions(TfrmSettings &D) {
  // The 36 captions run: title, five tab texts, two player labels, the two Human buttons then the
  // two Computer buttons, the labels, then the language and command buttons; ExpectedCaptions
  // lists strings in this same order so the vectors compare entry by entry.
  std::vector<QString> C = {D.windowTitle()};
  for (QWidget *Page : {D.TabSheetPlayers, D.TabSheetDifficulty, D.TabSheetColors,
                        D.TabSheetAdvanced, D.TabSheetLanguage})
    C.push_back(D.PageControl1->tabText(D.PageControl1->indexOf(Page)));
  for (QLabel *L : {D.LabelPlayer1, D.LabelPlayer2}) C.push_back(L->text());
  for (QAbstractButton *B : {D.SpeedButtonP1Human, D.SpeedButtonP2Human, D.SpeedButtonP1Computer,
                             D.SpeedButtonP2Computer})
    C.push_back(B->text());
  for (QLabel *L : {D.LabelDifficultyTitle, D.LabelColFelt, D.LabelColBoard, D.LabelColBoardBorder,
                    D.LabelColLines, D.LabelColWhitePiece, D.LabelColBlackPiece,
                    D.LabelColSelection, D.LabelColRemovable, D.LabelColHint, D.LabelWMaterial,
                    D.LabelWMaterialHand, D.LabelWMobility, D.LabelWMill, D.LabelWOpenMill,
                    D.LabelWRepetition, D.LabelWTimeBudget, D.LabelLanguageTitle})
    C.push_back(L->text());
  // The buttons are of different classes, so each is cast to QAbstractButton to give the braced
  // list one element type.
  for (QAbstractButton *B :
       {static_cast<QAbstractButton *>(D.SpeedButtonLangFR),
        static_cast<QAbstractButton *>(D.SpeedButtonLangEN),
        static_cast<QAbstractButton *>(D.SpeedButtonLangDE),
        static_cast<QAbstractButton *>(D.ButtonReset), static_cast<QAbstractButton *>(D.ButtonOK),
        static_cast<QAbstractButton *>(D.ButtonCancel)})
    C.push_back(B->text());
  return C;
}

inline std::vector<QString> ExpectedCaptions(TAppLanguage ALang) {
  const TUIStrings S = GetUIStrings(ALang);
  std::vector<std::string> T = {
      S.CfgTitle,        S.TabPlayers,   S.TabDifficulty,  S.TabColors,        S.TabAdvanced,
      S.TabLanguage,     S.LblPlayer1,   S.LblPlayer2,     S.BtnHuman,         S.BtnHuman,
      S.BtnComputer,     S.BtnComputer,  S.LblDifficulty,  S.LblColFelt,       S.LblColBoard,
      S.LblColBorder,    S.LblColLines,  S.LblColWhite,    S.LblColBlack,      S.LblColSelection,
      S.LblColRemovable, S.LblColHint,   S.LblWMaterial,   S.LblWMaterialHand, S.LblWMobility,
      S.LblWMill,        S.LblWOpenMill, S.LblWRepetition, S.LblWTimeBudget,   S.LblLanguage,
      S.LangFR,          S.LangEN,       S.LangDE,         S.BtnReset,         S.BtnOK,
      S.BtnCancel};
  std::vector<QString> C;
  // Converting from UTF-8 lets accented strings equal the widget text.
  for (const std::string &Text : T) C.push_back(QString::fromUtf8(Text));
  return C;
}

// While alive, the desktop speaks ALocale.
class TDesktopLocale {
public:
  // All four variables are saved and unset before LANG is set, so LC_ALL, LC_MESSAGES and LANGUAGE
  // cannot override it; the destructor puts each back or leaves it unset if it was unset.
  explicit TDesktopLocale(const char *ALocale) {
    for (std::size_t I = 0; I < std::size(Names); ++I) {
      if (const char *Old = std::getenv(Names[I])) FOld[I] = Old;
      ::unsetenv(Names[I]);
    }
    ::setenv("LANG", ALocale, 1);
  }
  ~TDesktopLocale() {
    for (std::size_t I = 0; I < std::size(Names); ++I)
      if (FOld[I])
        ::setenv(Names[I], FOld[I]->c_str(), 1);
      else
        ::unsetenv(Names[I]);
  }

private:
  static constexpr const char *Names[] = {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"};
  // One saved value per name, empty when that variable was not set.
  std::optional<std::string> FOld[std::size(Names)];
};
