// Qt's own texts follow the program's language, and switch with it.
#include "uQtTranslations.h"

#include "uGameSettings.h"
#include "ui_test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileSystemModel>
#include <QTemporaryDir>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Three texts that Qt itself supplies: the Yes and No buttons of a message box and one colour
// dialog label. They are read together so that one call samples whichever translators are
// installed at that moment.
struct TQtTexts {
  QString Yes, No, BasicColors;
};

// A new question box is built on each call, so its button texts are looked up under the current
// translation rather than kept from an earlier language. The colour dialog text goes straight
// through QCoreApplication::translate with the "QColorDialog" context, so no dialog is built.
TQtTexts CurrentQtTexts() {
  QMessageBox Box(QMessageBox::Question, QStringLiteral("t"), QStringLiteral("q"),
                  QMessageBox::Yes | QMessageBox::No);
  return {Box.button(QMessageBox::Yes)->text(), Box.button(QMessageBox::No)->text(),
          QCoreApplication::translate("QColorDialog", "&Basic colors")};
}

class QtTranslations : public ::testing::Test {
protected:
  // English is installed after every test, so a failing case leaves no German or French
  // translation behind for the tests that follow.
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
    // The raw lookup under the "QPlatformTheme" context is checked beside the built box. A wrong
    // button text can then be told apart from a missing translation for that context.
    EXPECT_EQ(C.Yes, QCoreApplication::translate("QPlatformTheme", "&Yes").toStdString());
    const TQtTexts Texts = CurrentQtTexts();
    EXPECT_EQ(C.Yes, Texts.Yes.toStdString());
    EXPECT_EQ(C.No, Texts.No.toStdString());
    EXPECT_EQ(C.BasicColors, Texts.BasicColors.toStdString());
  }
}

// Installing German twice and then English once must show English again.
TEST_F(QtTranslations, RepeatedCallsKeepOneTranslation) {
  InstallQtTranslations(langDE);
  InstallQtTranslations(langDE);
  EXPECT_EQ("&Ja", CurrentQtTexts().Yes.toStdString());
  // One switch back to English is enough: no second German translation is left.
  InstallQtTranslations(langEN);
  EXPECT_EQ("&Yes", CurrentQtTexts().Yes.toStdString());
}

// The language is stored through TGameSettings before the window is built, so the window's own
// construction must read it and install Qt's matching translation. A second window after storing
// English must switch back.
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
    // The reference box is built after the window, so its Close text is Qt's current translation.
    // Matching it ties BitBtn1 to Qt's own text, and the literal below pins that this text is
    // German.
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
  // Default settings are stored at the end, so later tests do not start with German stored.
  TGameSettings().SaveToRegistry();
}

// Qt's file dialog lists sizes, kinds and dates in the desktop's locale; the
// list set on it speaks the program's language, whatever the desktop's is.
TEST_F(QtTranslations, TheFileDialogsListFollowsTheLanguage) {
  // The temporary directory holds one folder and one 250-byte file. Together they cover each
  // column checked: a size in bytes, a folder kind, a date and a plain name.
  QTemporaryDir Dir;
  ASSERT_TRUE(QDir(Dir.path()).mkdir(QStringLiteral("games")));
  QFile File(Dir.filePath(QStringLiteral("old.txt")));
  ASSERT_TRUE(File.open(QIODevice::WriteOnly));
  File.write(QByteArray(250, 'x'));
  File.close();
  struct TCase {
    TAppLanguage Language;
    const char *Size, *Folder, *LookIn;
  };
  const TCase Cases[] = {
      {langFR, "250 octets", "dossier", "Voir dans :"},
      {langDE, "250 Bytes", "Ordner", "Suchen in:"},
      {langEN, "250 bytes", "folder", "Look in:"},
  };
  for (const TCase &C : Cases) {
    SCOPED_TRACE(int(C.Language));
    InstallQtTranslations(C.Language);
    // The model and the TFileListTexts proxy are built after each language switch, so every case
    // reads freshly made texts.
    QFileSystemModel Files;
    const QModelIndex Root = Files.setRootPath(Dir.path());
    TFileListTexts Texts;
    Texts.setSourceModel(&Files);
    QElapsedTimer Clock;
    Clock.start();
    // QFileSystemModel fills its rows asynchronously, so the event loop runs in 10 ms slices until
    // both entries appear or 5 seconds pass. A timeout then shows up as invalid indexes in the
    // assertion below.
    while (Files.rowCount(Root) < 2 && Clock.elapsed() < 5000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    const QModelIndex Old = Files.index(Dir.filePath(QStringLiteral("old.txt")));
    const QModelIndex Games = Files.index(Dir.filePath(QStringLiteral("games")));
    ASSERT_TRUE(Old.isValid() && Games.isValid());
    // Shown reads a source cell through the proxy's mapping, so the texts checked are the ones the
    // proxy presents.
    const auto Shown = [&](const QModelIndex &AFile, int AColumn) {
      return Texts.mapFromSource(AFile.siblingAtColumn(AColumn)).data().toString().toStdString();
    };
    EXPECT_EQ(Shown(Old, 1), C.Size);
    EXPECT_EQ(Shown(Games, 2), C.Folder);
    const QDateTime Modified = Files.lastModified(Old);
    // The date is expected in the default QLocale's short format in every language; only the size
    // and the kind change with the language.
    EXPECT_EQ(Shown(Old, 3), QLocale().toString(Modified, QLocale::ShortFormat).toStdString());
    EXPECT_EQ(Shown(Old, 0), "old.txt");
    // The file dialog's own label is checked under the same install, through the "QFileDialog"
    // context.
    EXPECT_EQ(C.LookIn, QCoreApplication::translate("QFileDialog", "Look in:").toStdString());
  }
}

} // namespace
