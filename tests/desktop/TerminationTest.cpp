// A termination signal ends the program as closing its window does: through
// the message loop, with status 0.
#include "uApplication.h"
#include "ui_test_support.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <string>

namespace {

class TerminationSignals : public ::testing::TestWithParam<int> {};

TEST_P(TerminationSignals, CloseTheWindowsAndEndTheLoop) {
  TBrelvaneApplication::CloseOnTerminationSignals();
  TfrmMain Form;
  Form.show();
  const int Signal = GetParam();
  QTimer::singleShot(0, [Signal] { std::raise(Signal); });
  // Should the signal be lost, the loop still ends, with another status.
  QTimer::singleShot(10000, [] { QCoreApplication::exit(3); });
  EXPECT_EQ(0, QApplication::exec());
  EXPECT_FALSE(Form.isVisible());
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminationSignals, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const auto &AInfo) {
                           return std::string(AInfo.param == SIGTERM  ? "SIGTERM"
                                              : AInfo.param == SIGINT ? "SIGINT"
                                                                      : "SIGHUP");
                         });

} // namespace
