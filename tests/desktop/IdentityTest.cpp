// The program's desktop identity: the id that ties the window to its
// installed desktop entry, and the icon it shows.
#include "uApplication.h"
#include "ui_test_support.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTextStream>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

// The value of AKey in the [Desktop Entry] group of the entry at APath.
QString EntryValue(const QString &APath, const QString &AKey) {
  QFile File(APath);
  if (!File.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
  QTextStream In(&File);
  bool InGroup = false;
  while (!In.atEnd()) {
    const QString Line = In.readLine().trimmed();
    if (Line.startsWith(QLatin1Char('[')))
      InGroup = Line == QStringLiteral("[Desktop Entry]");
    else if (InGroup && Line.startsWith(AKey + QLatin1Char('=')))
      return Line.mid(AKey.size() + 1);
  }
  return {};
}

TEST(DesktopIdentity, DesktopFileNameIsTheInstalledEntry) {
  const QString Id = QGuiApplication::desktopFileName();
  EXPECT_EQ(QStringLiteral(BRELVANE_APP_ID), Id);
  EXPECT_EQ(Id, TBrelvaneApplication::DesktopId());
  // The build installs the entry under the id, and the entry names the icon
  // installed under the same id.
  const QString Entry =
      QStringLiteral(BRELVANE_RESOURCES_DIR "/") + Id + QStringLiteral(".desktop");
  ASSERT_TRUE(QFile::exists(Entry)) << Entry.toStdString();
  EXPECT_EQ(Id, EntryValue(Entry, QStringLiteral("Icon")));
  // The program, handed the file that was opened with it.
  EXPECT_EQ(QStringLiteral("Brelvane %f"), EntryValue(Entry, QStringLiteral("Exec")));
  EXPECT_EQ(QStringLiteral("application/x-brelvane-game;"),
            EntryValue(Entry, QStringLiteral("MimeType")));
  // X11 desktops that match windows by class (the application name, however
  // the program file is named) find the entry this way.
  EXPECT_EQ(QStringLiteral("Brelvane"), QCoreApplication::applicationName());
  EXPECT_EQ(QStringLiteral("Brelvane"), EntryValue(Entry, QStringLiteral("StartupWMClass")));
}

TEST(DesktopIdentity, ApplicationIconIsDrawnAtTheUsualSizes) {
  const QIcon Icon = QApplication::windowIcon();
  ASSERT_FALSE(Icon.isNull());
  const QList<QSize> Sizes = Icon.availableSizes();
  for (const int Size : {16, 24, 32, 48, 64, 128, 256})
    EXPECT_TRUE(Sizes.contains(QSize(Size, Size))) << Size;

  // The picture itself: a rounded board, so the corner is transparent and the
  // middle is opaque.
  const QImage Image = Icon.pixmap(QSize(48, 48)).toImage().convertToFormat(QImage::Format_ARGB32);
  ASSERT_EQ(QSize(48, 48), Image.size());
  EXPECT_EQ(0, qAlpha(Image.pixel(0, 0)));
  EXPECT_EQ(255, qAlpha(Image.pixel(24, 24)));
  EXPECT_EQ(255, qAlpha(Image.pixel(4, 24)));
}

TEST(DesktopIdentity, MainWindowShowsTheProgramIcon) {
  TfrmMain Form;
  Form.show();
  ASSERT_NE(nullptr, Form.windowHandle());
  EXPECT_EQ(QApplication::windowIcon().cacheKey(), Form.windowIcon().cacheKey());
  EXPECT_FALSE(Form.windowHandle()->icon().isNull());
}

} // namespace
