// Qt's own texts follow the program's language, and switch with it.
#include "uQtTranslations.h"

#include "uGameSettings.h"
#include "ui_test_support.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

struct TQtTexts {
  QString Yes, No, BasicColors;
};

TQtTexts CurrentQtTexts() {
  QMessageBox Box(QMessageBox::Question, QStringLiteral("t"), QStringLiteral("q"),
                  QMessageBox::Yes | QMessageBox::No);
  return {Box.button(QMessageBox::Yes)->text(), Box.button(QMessageBox::No)->text(),
          QCoreApplication::translate("QColorDialog", "&Basic colors")};
}

class QtTranslations : public ::testing::Test {
protected:
  void TearDown() override { InstallQtTranslations(langEN); }
};

TEST_F(QtTranslations, FollowTheLanguageBackAndForth) {
  struct TCase {
    TAppLanguage Language;
    const char *Yes, *No, *BasicColors;
  };
  // In an order that switches between every pair, back to English twice.
  const TCase Cases[] = {
      {langDE, "&Ja", "&Nein", "Grundfar&ben"},      {langEN, "&Yes", "&No", "&Basic colors"},
      {langFR, "&Oui", "&Non", "Couleurs de &base"}, {langDE, "&Ja", "&Nein", "Grundfar&ben"},
      {langFR, "&Oui", "&Non", "Couleurs de &base"}, {langEN, "&Yes", "&No", "&Basic colors"},
  };
  for (const TCase &C : Cases) {
    SCOPED_TRACE(int(C.Language));
    InstallQtTranslations(C.Language);
    EXPECT_EQ(C.Yes, QCoreApplication::translate("QPlatformTheme", "&Yes").toStdString());
    const TQtTexts Texts = CurrentQtTexts();
    EXPECT_EQ(C.Yes, Texts.Yes.toStdString());
    EXPECT_EQ(C.No, Texts.No.toStdString());
    EXPECT_EQ(C.BasicColors, Texts.BasicColors.toStdString());
  }
}

TEST_F(QtTranslations, RepeatedCallsKeepOneTranslation) {
  InstallQtTranslations(langDE);
  InstallQtTranslations(langDE);
  EXPECT_EQ("&Ja", CurrentQtTexts().Yes.toStdString());
  // One switch back to English is enough: no second German translation is left.
  InstallQtTranslations(langEN);
  EXPECT_EQ("&Yes", CurrentQtTexts().Yes.toStdString());
}

TEST_F(QtTranslations, TheMainWindowInstallsTheStoredLanguage) {
  TGameSettings Stored;
  Stored.Language = langDE;
  Stored.SaveToRegistry();
  {
    TfrmMain Form;
    EXPECT_EQ("&Ja", CurrentQtTexts().Yes.toStdString());
    // Qt's own Close button of the window, made before the language was
    // known, speaks it as soon as the window is made.
    QDialogButtonBox Reference(QDialogButtonBox::Close);
    EXPECT_EQ(Reference.button(QDialogButtonBox::Close)->text().toStdString(),
              Form.BitBtn1->text().toStdString());
    EXPECT_EQ("Schließen", Form.BitBtn1->text().toStdString());
  }
  Stored.Language = langEN;
  Stored.SaveToRegistry();
  {
    TfrmMain Form;
    EXPECT_EQ("&Yes", CurrentQtTexts().Yes.toStdString());
  }
  TGameSettings().SaveToRegistry();
}

} // namespace
