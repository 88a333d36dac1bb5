/*
 * Tests the About dialog against a local HTTP server that publishes the update descriptor
 * Brelvane.INF and the files to fetch. Before each test the fixture points the dialog at the
 * server, sets a fixed executable path, records desktop shell calls and names a scratch Downloads
 * folder in the XDG user-dirs file; TearDown undoes the hooks. The cases cover the new-version
 * label and its menu, the news text, downloads and the question after them, package-managed
 * copies, layout, focus order, links and opening from the main window.
 */
#include "uAbout102.h"

#include "LocalServer.h"
#include "uApplication.h"
#include "uLocalization.h"
#include "uSystem.h"
#include "uVersion.h"
#include "ui_test_support.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

namespace {

using TShellCalls = std::vector<std::pair<std::string, std::string>>;

// Goes through the program's own formatter, so expected strings match whatever form it writes.
std::string Version(std::uint16_t A, std::uint16_t B, std::uint16_t C, std::uint16_t D) {
  return FormatVersion({A, B, C, D});
}

// The dialog pointed at a server of its own, with the Downloads folder in a
// scratch folder and the desktop's opener replaced by a recorder.
class AboutDialog : public ::testing::Test {
protected:
  // Server must stay declared before Downloads: members initialise in declaration order, and
  // Downloads is made by Server.Scratch.
  TLocalServer Server;
  std::filesystem::path Downloads = Server.Scratch("Downloads");
  // The dialog finds its download folder through this XDG user-dirs file in the config folder the
  // environment names.
  std::filesystem::path UserDirs =
      std::filesystem::path(std::getenv("XDG_CONFIG_HOME")) / "user-dirs.dirs";
  TShellCalls Shell;
  TVersionParts Running = GetAppVersionParts();

  void SetUp() override {
    ASSERT_FALSE(Server.Url().empty()) << "python3 http.server did not start";
    AboutTesting::SetServerUrl(Server.Url());
    AboutTesting::SetExecutablePath("/opt/brelvane/Brelvane");
    // Shell calls are recorded as (action, target) pairs instead of reaching the desktop.
    AboutTesting::SetShellHook([this](const std::string &AAction, const std::string &ATarget) {
      Shell.emplace_back(AAction, ATarget);
    });
    // Points the XDG download folder at the scratch Downloads.
    std::ofstream(UserDirs) << "XDG_DOWNLOAD_DIR=\"" << Downloads.string() << "\"\n";
  }
  void TearDown() override {
    // Hooks go back to their defaults so later tests are unaffected.
    AboutTesting::SetServerUrl({});
    AboutTesting::SetExecutablePath({});
    AboutTesting::SetShellHook({});
    std::filesystem::remove(UserDirs);
  }

  std::string NewerVersion() const {
    return Version(Running[0], Running[1], Running[2], std::uint16_t(Running[3] + 1));
  }
  std::string SameVersion() const { return FormatVersion(Running); }

  template <class T> static T *Find(const TfrmAbout102 &ADialog, const char *AName) {
    T *Control = ADialog.findChild<T *>(QString::fromLatin1(AName));
    // A missing control is reported with its name.
    EXPECT_NE(nullptr, Control) << AName;
    return Control;
  }
  static bool LabelShown(const TfrmAbout102 &ADialog) {
    // isVisibleTo judges visibility relative to the dialog, so it holds before the dialog is
    // shown.
    return Find<QLabel>(ADialog, "lblNewVersion")->isVisibleTo(&ADialog);
  }
  // Counts the entries in Downloads, to check that no extra file was left.
  std::size_t DownloadCount() const {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(Downloads),
                                                  std::filesystem::directory_iterator()));
  }
};

TEST_F(AboutDialog, NoNetworkOpensEmpty) {
  // Port 1 on localhost has no server, so fetching the descriptor fails.
  AboutTesting::SetServerUrl("http://127.0.0.1:1");
  TfrmAbout102 Dialog;
  EXPECT_FALSE(Dialog.NewVersionAvalaible());
  EXPECT_EQ("", Dialog.News());
  EXPECT_EQ("", Dialog.ExeSetup());
  EXPECT_FALSE(LabelShown(Dialog));
  EXPECT_EQ(QString(), Find<QPlainTextEdit>(Dialog, "memNews")->toPlainText());
  EXPECT_FALSE(Find<QAction>(Dialog, "menSetup")->isEnabled());
  // The executable download stays offered without a descriptor; only the setup entry needs one.
  EXPECT_TRUE(Find<QAction>(Dialog, "menCAB")->isEnabled());
}

TEST_F(AboutDialog, NewVersionLabelFollowsThePublishedVersion) {
  // A newer build, the same version, an older build part, no version key, and an upper-case
  // section and key with a newer major version; only the newer ones show the label.
  const std::pair<std::string, bool> Cases[] = {
      {"[file1]\nnewversion=" + NewerVersion() + "\n", true},
      {"[file1]\nnewversion=" + SameVersion() + "\n", false},
      {"[file1]\nnewversion=" + Version(Running[0], Running[1], Running[2], 0) + "\n", false},
      {"[file1]\nurl=Brelvane.CAB\n", false},
      {"[FILE1]\nNewVersion=" + Version(std::uint16_t(Running[0] + 1), 0, 0, 0) + "\n", true},
  };
  for (const auto &[Descriptor, Shown] : Cases) {
    SCOPED_TRACE(Descriptor);
    Server.Publish("Brelvane.INF", Descriptor);
    TfrmAbout102 Dialog;
    EXPECT_EQ(Shown, Dialog.NewVersionAvalaible());
    EXPECT_EQ(Shown, LabelShown(Dialog));
  }
}

// A copy that the system's package manager installed says where its updates
// come from, in the program's language, and offers no download.
TEST_F(AboutDialog, APackagedCopyPointsToThePackageManager) {
  // Mimics a package layout: the executable in games/ and the mark file
  // share/brelvane/package-manager under the same root.
  const std::filesystem::path Root = Server.Scratch("system");
  std::filesystem::create_directories(Root / "games");
  std::filesystem::create_directories(Root / "share/brelvane");
  std::ofstream(Root / "share/brelvane/package-manager") << "dpkg\n";
  AboutTesting::SetExecutablePath((Root / "games/Brelvane").string());
  Server.Publish("Brelvane.INF", "[file1]\nnewversion=" + NewerVersion() + "\n");
  // The expected texts are UTF-8 bytes; the German one is split into two literals because a hex
  // escape would otherwise take in the following b and e, both hex digits.
  const std::pair<TAppLanguage, const char *> Cases[] = {
      {langEN, "Updates come through the system's package manager"},
      {langFR, "Mises \xC3\xA0 jour par le gestionnaire de paquets du syst\xC3\xA8me"},
      {langDE, "Aktualisierungen kommen \xC3\xBC" "ber die Paketverwaltung des Systems"},
  };
  for (const auto &[Language, Text] : Cases) {
    TfrmAbout102 Dialog(nullptr, Language);
    EXPECT_TRUE(Dialog.UpdatedByPackageManager());
    EXPECT_TRUE(LabelShown(Dialog));
    QLabel *Label = Find<QLabel>(Dialog, "lblNewVersion");
    EXPECT_EQ(Label->text(), QString::fromUtf8(Text));
    Dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Dialog));
    QTest::mouseClick(Label, Qt::LeftButton);
    // Clicking the label opens no menu, as nothing is offered for download.
    EXPECT_FALSE(Find<QMenu>(Dialog, "pmNewVersion")->isVisible());
    // The whole text is seen.
    EXPECT_LE(Label->fontMetrics().horizontalAdvance(Label->text()), Label->width());
  }
  // The same copy without the package's mark is the user's: the offer is back.
  std::filesystem::remove(Root / "share/brelvane/package-manager");
  TfrmAbout102 Own;
  EXPECT_FALSE(Own.UpdatedByPackageManager());
  // Without the mark the default label text returns.
  EXPECT_EQ(Find<QLabel>(Own, "lblNewVersion")->text(), QStringLiteral("New version available"));
}

TEST_F(AboutDialog, NewsLinesAndSetupOffer) {
  // The descriptor's escaped \n and \N both become line breaks, giving three blocks.
  Server.Publish("Brelvane.INF", "[update]\ndescr=Line one\\nLine two\\NLine three\n"
                                 "[action]\nrunbefore=Brelvane_setup.exe\n");
  TfrmAbout102 Dialog;
  EXPECT_EQ("Line one\nLine two\nLine three", Dialog.News());
  const QPlainTextEdit *News = Find<QPlainTextEdit>(Dialog, "memNews");
  EXPECT_EQ(QStringLiteral("Line one\nLine two\nLine three"), News->toPlainText());
  EXPECT_EQ(3, News->blockCount());
  EXPECT_EQ("Brelvane_setup.exe", Dialog.ExeSetup());
  EXPECT_TRUE(Find<QAction>(Dialog, "menSetup")->isEnabled());
  EXPECT_TRUE(Find<QAction>(Dialog, "menCAB")->isEnabled());
}

TEST_F(AboutDialog, NewsThatIsNotUtf8IsReadAsLatin1) {
  // The bytes E9 and E8 are not valid UTF-8 here, so the text falls back to Latin-1.
  Server.Publish("Brelvane.INF", "[update]\ndescr=Caf\xE9 cr\xE8me\n");
  TfrmAbout102 Dialog;
  EXPECT_EQ(QStringLiteral("Caf\u00E9 cr\u00E8me"),
            Find<QPlainTextEdit>(Dialog, "memNews")->toPlainText());
}

TEST_F(AboutDialog, LongNewsIsCut) {
  Server.Publish("Brelvane.INF", "[update]\ndescr=" + std::string(3000, 'x') + "\n");
  TfrmAbout102 Dialog;
  // 3000 characters are cut to 2047.
  EXPECT_EQ(std::string(2047, 'x'), Dialog.News());
  EXPECT_EQ(2047, Find<QPlainTextEdit>(Dialog, "memNews")->toPlainText().size());
}

TEST_F(AboutDialog, SetupDownloadTakesOnlyTheNamePartAndAsks) {
  // The C++ escape gives a backslash before v2, so the entry mixes both separators; only the name
  // after the last one is fetched and saved.
  Server.Publish("Brelvane.INF", "[file1]\nnewversion=" + NewerVersion() +
                                     "\n[action]\nrunbefore=setup\\v2/Brelvane_setup.exe\n");
  Server.Publish("Brelvane_setup.exe", "installer");
  TfrmAbout102 Dialog;
  {
    // The braces end Answer before the file checks.
    TModalAnswerer Answer([](QWidget *W) { PressButton(W, QMessageBox::Yes); });
    Find<QAction>(Dialog, "menSetup")->trigger();
    ASSERT_EQ(1, Answer.Count());
    EXPECT_EQ(QStringLiteral("File downloaded successfuly.\nOpen the download folder ?"),
              Answer.Texts()[0]);
  }
  const std::filesystem::path Target = Downloads / "Brelvane_setup.exe";
  EXPECT_EQ("installer", ReadWholeFile(Target));
  EXPECT_EQ(1u, DownloadCount());
  // Answering yes asks the desktop to select the saved file.
  EXPECT_EQ((TShellCalls{{"select", Target.string()}}), Shell);
}

TEST_F(AboutDialog, AnsweringNoOpensNothing) {
  Server.Publish("Brelvane.CAB", "cab");
  TfrmAbout102 Dialog;
  TModalAnswerer Answer([](QWidget *W) { PressButton(W, QMessageBox::No); });
  Find<QAction>(Dialog, "menCAB")->trigger();
  EXPECT_EQ(1, Answer.Count());
  // The file is saved before the question; No only skips opening its folder.
  EXPECT_EQ("cab", ReadWholeFile(Downloads / "Brelvane.CAB"));
  EXPECT_TRUE(Shell.empty());
}

TEST_F(AboutDialog, DebugBuildReadsTheReleaseDescriptorButFetchesItsOwnCab) {
  // The descriptor stays Brelvane.INF, while the CAB follows the executable's own name.
  AboutTesting::SetExecutablePath("/opt/brelvane/Brelvane_Debug");
  Server.Publish("Brelvane.INF", "[file1]\nnewversion=" + NewerVersion() + "\n");
  Server.Publish("Brelvane_Debug.CAB", "debug cab");
  Server.Publish("Brelvane.CAB", "release cab");
  TfrmAbout102 Dialog;
  EXPECT_TRUE(LabelShown(Dialog));
  TModalAnswerer Answer([](QWidget *W) { PressButton(W, QMessageBox::No); });
  Find<QAction>(Dialog, "menCAB")->trigger();
  EXPECT_EQ("debug cab", ReadWholeFile(Downloads / "Brelvane_Debug.CAB"));
  EXPECT_EQ(1u, DownloadCount());
}

TEST_F(AboutDialog, FailedDownloadIsReported) {
  // Nothing is published, so the download fails; the file already there must keep its content.
  std::ofstream(Downloads / "Brelvane.CAB") << "kept";
  TfrmAbout102 Dialog;
  TModalAnswerer Answer([](QWidget *W) { PressButton(W, QMessageBox::Ok); });
  Find<QAction>(Dialog, "menCAB")->trigger();
  ASSERT_EQ(1, Answer.Count());
  EXPECT_EQ(QStringLiteral("Unable to download the new version"), Answer.Texts()[0]);
  EXPECT_EQ("kept", ReadWholeFile(Downloads / "Brelvane.CAB"));
  EXPECT_EQ(1u, DownloadCount());
  EXPECT_TRUE(Shell.empty());
}

TEST_F(AboutDialog, SetupEntryWithoutNameDoesNothing) {
  // setup/.. has no name part: the entry is enabled but fetches nothing and shows no message.
  Server.Publish("Brelvane.INF", "[action]\nrunbefore=setup/..\n");
  TfrmAbout102 Dialog;
  EXPECT_TRUE(Find<QAction>(Dialog, "menSetup")->isEnabled());
  TModalAnswerer Answer([](QWidget *W) { PressButton(W, QMessageBox::Ok); });
  Find<QAction>(Dialog, "menSetup")->trigger();
  EXPECT_EQ(0, Answer.Count());
  EXPECT_EQ(0u, DownloadCount());
}

TEST_F(AboutDialog, FormAndControls) {
  TfrmAbout102 Dialog;
  EXPECT_EQ(QStringLiteral("About"), Dialog.windowTitle());
  EXPECT_EQ(QSize(484, 333), Dialog.size());
  // Minimum and maximum equal the size, so the dialog cannot be resized.
  EXPECT_EQ(QSize(484, 333), Dialog.minimumSize());
  EXPECT_EQ(QSize(484, 333), Dialog.maximumSize());
  EXPECT_TRUE(Dialog.isModal());
  EXPECT_EQ(QColor(Qt::white), Dialog.palette().color(QPalette::Window));
  EXPECT_EQ(11, Dialog.font().pixelSize());

  struct TTextCase {
    const char *Name;
    QString Text;
  };
  const TTextCase Texts[] = {
      {"lblVersionHistory", QStringLiteral("Version History")},
      {"lblNewVersion", QStringLiteral("New version available")},
      {"lblAnalytics",
       QStringLiteral("This program sends anonymous usage statistics (see E.U.L.A.)")},
      {"lblVersion", QStringLiteral("Version ") + QString::fromStdString(GetAppVersion())},
      {"lblCompilerVersion", QString::fromStdString(GetCompilerLine())},
      {"lblWindowsVersion", QString::fromStdString(GetOSDescription())},
  };
  for (const TTextCase &T : Texts)
    EXPECT_EQ(T.Text, Find<QLabel>(Dialog, T.Name)->text()) << T.Name;
  EXPECT_EQ(QString::fromStdString(GetOSDescription()),
            Find<QLabel>(Dialog, "lblWindowsVersion")->toolTip());
  EXPECT_EQ(QStringLiteral("&Close"), Find<QPushButton>(Dialog, "BitBtn1")->text());
  EXPECT_EQ(QStringLiteral("E.U.L.A."), Find<QPushButton>(Dialog, "bbtEula")->text());
  EXPECT_EQ(QStringLiteral("Installation program"), Find<QAction>(Dialog, "menSetup")->text());
  EXPECT_EQ(QStringLiteral("Executable only"), Find<QAction>(Dialog, "menCAB")->text());

  // Close ends at 386 + 90 = 476, the same 8-pixel margin from the 484-wide form as the EULA
  // button keeps on the left.
  const std::pair<const char *, QRect> Places[] = {
      {"BitBtn1", {386, 302, 90, 25}}, {"bbtEula", {8, 302, 90, 25}},
      {"memNews", {8, 80, 468, 160}},  {"imgDonate", {205, 302, 74, 21}},
      {"imgBug", {8, 8, 47, 47}},
  };
  for (const auto &[Name, Rect] : Places)
    EXPECT_EQ(Rect, Find<QWidget>(Dialog, Name)->geometry()) << Name;
  // Labels grow with their text from their design position; the title and
  // version take the place of the hidden debug mark.
  const std::pair<const char *, QPoint> Corners[] = {
      {"lblApplicationTitle", {8, 8}}, {"lblVersion", {8, 36}},
      {"lblVersionHistory", {8, 61}},  {"lblAnalytics", {8, 248}},
      {"lblWindowsVersion", {8, 267}}, {"lblCompilerVersion", {8, 286}},
  };
  for (const auto &[Name, Corner] : Corners)
    EXPECT_EQ(Corner, Find<QWidget>(Dialog, Name)->pos()) << Name;
  // QRect::right() is the last pixel column, so + 1 gives the outer edge; 476 = 484 - 8.
  EXPECT_EQ(476, Find<QWidget>(Dialog, "lblNewVersion")->geometry().right() + 1);
  EXPECT_EQ(476, Find<QWidget>(Dialog, "lblWebSite")->geometry().right() + 1);
  EXPECT_EQ(21, Find<QLabel>(Dialog, "lblApplicationTitle")->font().pixelSize());
  EXPECT_EQ(16, Find<QLabel>(Dialog, "lblVersion")->font().pixelSize());
  EXPECT_TRUE(Find<QLabel>(Dialog, "lblWebSite")->font().underline());

  const QLabel *Bug = Find<QLabel>(Dialog, "imgBug");
  // The debug mark stays hidden for this executable name but keeps its tooltip.
  EXPECT_FALSE(Bug->isVisibleTo(&Dialog));
  EXPECT_EQ(QStringLiteral("Version debug !!!"), Bug->toolTip());
  const QPlainTextEdit *News = Find<QPlainTextEdit>(Dialog, "memNews");
  EXPECT_TRUE(News->isReadOnly());
  EXPECT_EQ(Qt::ScrollBarAlwaysOn, News->verticalScrollBarPolicy());
  EXPECT_FALSE(Find<QPushButton>(Dialog, "BitBtn1")->icon().isNull());
  EXPECT_FALSE(Find<QPushButton>(Dialog, "bbtEula")->icon().isNull());
  EXPECT_FALSE(Find<QLabel>(Dialog, "imgDonate")->pixmap().isNull());
}

TEST_F(AboutDialog, TabOrderIsCloseNewsEula) {
  TfrmAbout102 Dialog;
  Dialog.show();
  // The window must be active before focus is read; the first focus falls on Close.
  QApplication::setActiveWindow(&Dialog);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Dialog));
  EXPECT_EQ(Find<QWidget>(Dialog, "BitBtn1"), QApplication::focusWidget());
  // Tab walks news, EULA, then wraps back to Close.
  for (const char *Next : {"memNews", "bbtEula", "BitBtn1"}) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(Find<QWidget>(Dialog, Next), QApplication::focusWidget()) << Next;
  }
}

TEST_F(AboutDialog, TitleShowsAmpersandLiterally) {
  const QString Old = TBrelvaneApplication::Title();
  TBrelvaneApplication::SetTitle(QStringLiteral("Mill & Co"));
  TfrmAbout102 Dialog;
  // Restored right after construction, which has already read the title, so later tests keep
  // theirs.
  TBrelvaneApplication::SetTitle(Old);
  const QLabel *Title = Find<QLabel>(Dialog, "lblApplicationTitle");
  EXPECT_EQ(QStringLiteral("Mill & Co"), Title->text());
  // Plain text with no buddy keeps "&" from acting as a mnemonic.
  EXPECT_EQ(Qt::PlainText, Title->textFormat());
  EXPECT_EQ(nullptr, Title->buddy());
  // Wide enough for the whole text, the "&" included.
  EXPECT_GE(Title->width(), Title->fontMetrics().horizontalAdvance(QStringLiteral("Mill & Co")));
}

TEST_F(AboutDialog, LinksOpenInTheBrowser) {
  TfrmAbout102 Dialog;
  Dialog.show();
  QTest::mouseClick(Find<QWidget>(Dialog, "lblWebSite"), Qt::LeftButton);
  QTest::mouseClick(Find<QWidget>(Dialog, "imgDonate"), Qt::LeftButton);
  Find<QPushButton>(Dialog, "bbtEula")->click();
  // A right click is no link click.
  QTest::mouseClick(Find<QWidget>(Dialog, "lblWebSite"), Qt::RightButton);
  // Each left click opens its link once, in order; the right click adds no entry.
  EXPECT_EQ((TShellCalls{{"open", Server.Url() + "/wiki/doku.php"},
                         {"open", BRELVANE_DONATION_URL},
                         {"open", Server.Url() + "/wiki/doku.php?id=start:utils:eula"}}),
            Shell);
}

TEST_F(AboutDialog, NewVersionMenuOpensUnderTheLabel) {
  Server.Publish("Brelvane.INF", "[file1]\nnewversion=" + NewerVersion() + "\n");
  TfrmAbout102 Dialog;
  Dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Dialog));
  QWidget *Label = Find<QWidget>(Dialog, "lblNewVersion");
  QMenu *Menu = Find<QMenu>(Dialog, "pmNewVersion");
  QTest::mouseClick(Label, Qt::LeftButton);
  ASSERT_TRUE(Menu->isVisible());
  // A left click opens the menu at the label's lower-left corner, in global coordinates.
  EXPECT_EQ(Label->mapToGlobal(QPoint(0, Label->height())), Menu->pos());
  Menu->hide();

  // A context-menu event opens it at the event's own point instead.
  QContextMenuEvent Right(QContextMenuEvent::Mouse, QPoint(5, 3), Label->mapToGlobal(QPoint(5, 3)));
  QApplication::sendEvent(Label, &Right);
  ASSERT_TRUE(Menu->isVisible());
  EXPECT_EQ(Label->mapToGlobal(QPoint(5, 3)), Menu->pos());
  Menu->hide();
}

TEST_F(AboutDialog, CloseButtonAndAltCClose) {
  TfrmAbout102 Dialog;
  // Alt+C follows the & in "&Close".
  EXPECT_EQ(QKeySequence(Qt::ALT | Qt::Key_C), Find<QPushButton>(Dialog, "BitBtn1")->shortcut());
  Dialog.show();
  ASSERT_TRUE(Dialog.isVisible());
  Find<QPushButton>(Dialog, "BitBtn1")->click();
  EXPECT_FALSE(Dialog.isVisible());
}

TEST_F(AboutDialog, AboutButtonOfTheMainWindowShowsTheDialogOverIt) {
  TfrmMain Main;
  Main.resize(700, 500);
  Main.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Main));
  Main.activateWindow();
  QPushButton *About = nullptr;
  // The About button is found as a 33 by 33 push button; the last match is kept.
  for (QPushButton *B : Main.findChildren<QPushButton *>())
    if (B->size() == QSize(33, 33)) About = B;
  ASSERT_NE(nullptr, About);

  QPoint DialogCentre, MainCentre = Main.geometry().center();
  int Dialogs = 0;
  // The About dialog is measured and closed from inside its modal loop; any other modal box gets
  // OK so the test never blocks.
  TModalAnswerer Answer([&](QWidget *W) {
    if (auto *Dialog = dynamic_cast<TfrmAbout102 *>(W)) {
      ++Dialogs;
      DialogCentre = Dialog->geometry().center();
      Find<QPushButton>(*Dialog, "BitBtn1")->click();
    } else {
      PressButton(W, QMessageBox::Ok);
    }
  });
  About->click();
  ASSERT_EQ(1, Dialogs);
  // Answer saw only the About dialog, so no other box was shown.
  EXPECT_EQ(QStringList{QStringLiteral("About")}, Answer.Texts());
  // Centred over the main window within 40 pixels, summed over x and y.
  EXPECT_LE((DialogCentre - MainCentre).manhattanLength(), 40);
  // Freed when closed.
  EXPECT_TRUE(Main.findChildren<TfrmAbout102 *>().isEmpty());
}

} // namespace
