// Runs the window tests headless, with the per-user store in a private folder.
#include "uApplication.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char **argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QTemporaryDir Config;
  setenv("XDG_CONFIG_HOME", Config.path().toUtf8().constData(), 1);
  ::testing::InitGoogleTest(&argc, argv);
  TBrelvaneApplication App(argc, argv);
  Q_INIT_RESOURCE(brelvane);
  return RUN_ALL_TESTS();
}
