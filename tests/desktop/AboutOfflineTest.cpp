// The About dialog as built with BRELVANE_ONLINE off: it asks no server for
// the published build and does not speak of usage statistics.
#include "uAbout102.h"

#include "LocalServer.h"
#include "uAboutFiles.h"
#include "ui_test_support.h"

#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(AboutOffline, FetchesNothingAndClaimsNoStatistics) {
  TLocalServer Server;
  ASSERT_FALSE(Server.Url().empty()) << "python3 http.server did not start";
  // A newer build with news and a setup program is there to be fetched...
  Server.Publish("Brelvane.INF", "[update]\ndescr=News of the newer build\n"
                                 "[file1]\nnewversion=65535.0.0.0\n"
                                 "[action]\nrunbefore=Brelvane_setup.exe\n");
  const std::filesystem::path Copy = Server.Scratch("check") / "Brelvane.INF";
  ASSERT_TRUE(DownloadUrlToFile(Server.Url() + "/files/Brelvane.INF", Copy.string()));
  AboutTesting::SetServerUrl(Server.Url());
  AboutTesting::SetExecutablePath("/opt/brelvane/Brelvane");

  // ...and the dialog shows none of it.
  TfrmAbout102 Dialog;
  EXPECT_FALSE(Dialog.NewVersionAvalaible());
  EXPECT_EQ("", Dialog.News());
  EXPECT_EQ("", Dialog.ExeSetup());
  EXPECT_TRUE(
      Dialog.findChild<QPlainTextEdit *>(QStringLiteral("memNews"))->toPlainText().isEmpty());
  EXPECT_FALSE(Dialog.findChild<QLabel *>(QStringLiteral("lblNewVersion"))->isVisibleTo(&Dialog));
  EXPECT_FALSE(Dialog.findChild<QAction *>(QStringLiteral("menSetup"))->isEnabled());

  EXPECT_EQ(nullptr, Dialog.findChild<QLabel *>(QStringLiteral("lblAnalytics")));
  for (const QLabel *Label : Dialog.findChildren<QLabel *>())
    EXPECT_FALSE(Label->text().contains(QStringLiteral("statistics"), Qt::CaseInsensitive))
        << Label->objectName().toStdString();
  // The rest of the dialog is there as usual.
  EXPECT_TRUE(Dialog.findChild<QLabel *>(QStringLiteral("lblVersion"))
                  ->text()
                  .startsWith(QStringLiteral("Version ")));

  AboutTesting::SetServerUrl({});
  AboutTesting::SetExecutablePath({});
}

} // namespace
