// Runs the window tests headless, with the per-user store and data in a private folder.
#include "uApplication.h"
#include "uTablesProgress.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

int main(int argc, char **argv) {
  QTemporaryDir Config;
#ifdef BRELVANE_TEST_SCREENS
  const char *Platform = std::getenv("QT_QPA_PLATFORM");
  // A desktop screen where the window opens at its own size, then a small
  // one and a scaled one (1600 x 1200 at twice the scale) the window must fit.
  if (Platform == nullptr || std::string_view(Platform) == "offscreen") {
    const QString Screens = Config.filePath(QStringLiteral("screens.json"));
    QFile File(Screens);
    if (File.open(QIODevice::WriteOnly)) {
      File.write(R"({"windowFrameMargins": false, "screens": [
        {"name": "Desktop", "x": 0, "y": 0, "width": 1600, "height": 1200},
        {"name": "Small", "x": 1600, "y": 0, "width": 1024, "height": 600},
        {"name": "Scaled", "x": 2624, "y": 0, "width": 800, "height": 600}]})");
      File.close();
      setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + Screens).toUtf8().constData(), 1);
    }
  }
#endif
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("XDG_CONFIG_HOME", Config.path().toUtf8().constData(), 1);
  // The windows make no tables, but in the tests that ask for it (a real
  // generation would take the cores the tests need), and take the small
  // ones that tests make for them.
  setenv("XDG_DATA_HOME", (Config.path() + QStringLiteral("/data")).toUtf8().constData(), 1);
  WindowTablesPlan().MaxPieces = 3;
  WindowTablesPlan().Generate = [](const std::string &, std::int32_t,
                                   const std::function<bool(double)> &, std::string *AError) {
    *AError = "not made in the tests";
    return false;
  };
  // The windows' sounds go nowhere: a test run makes no noise on the machine's speakers.
  setenv("PULSE_SERVER", (Config.path() + QStringLiteral("/no-sound-server")).toUtf8().constData(), 1);
  ::testing::InitGoogleTest(&argc, argv);
  TBrelvaneApplication App(argc, argv);
  Q_INIT_RESOURCE(brelvane);
  return RUN_ALL_TESTS();
}
