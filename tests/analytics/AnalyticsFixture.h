// A private per-user store for each test, and helpers around files.
#pragma once

#include "uAnalytics.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>

// mkdtemp replaces the six X characters in place and creates the folder. Failure gives an empty
// path, which SetUp asserts against.
inline std::filesystem::path MakeTempFolder(const char *APrefix) {
  std::string Pattern =
      (std::filesystem::temp_directory_path() / (std::string(APrefix) + "-XXXXXX")).string();
  if (::mkdtemp(Pattern.data()) == nullptr) return {};
  return Pattern;
}

// Reads the whole file as bytes; a missing file yields an empty string.
inline std::string ReadFile(const std::filesystem::path &APath) {
  std::ifstream In(APath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}

// Creates missing parent folders first and overwrites any earlier content.
inline void WriteFile(const std::filesystem::path &APath, const std::string &AText) {
  std::filesystem::create_directories(APath.parent_path());
  std::ofstream Out(APath, std::ios::binary | std::ios::trunc);
  Out << AText;
}

// Waits for every event thread to end; false when one runs past ATimeout.
inline bool WaitForEventThreads(std::chrono::milliseconds ATimeout) {
  // Polls the running count every 5 ms until it reaches zero or the deadline passes.
  const auto Deadline = std::chrono::steady_clock::now() + ATimeout;
  while (AppOpenEventsRunning() != 0) {
    if (std::chrono::steady_clock::now() >= Deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

class TAnalyticsStoreTest : public ::testing::Test {
protected:
  void SetUp() override {
    FRoot = MakeTempFolder("brelvane-analytics");
    ASSERT_FALSE(FRoot.empty());
    // The old value is saved so that TearDown can restore it, or unset the variable when there was
    // none.
    if (const char *Old = std::getenv("XDG_CONFIG_HOME")) FOldXdg = Old;
    ::setenv("XDG_CONFIG_HOME", FRoot.c_str(), 1);
  }

  void TearDown() override {
    // No event thread may outlive its test's store.
    EXPECT_TRUE(WaitForEventThreads(std::chrono::seconds(10)));
    if (FOldXdg)
      ::setenv("XDG_CONFIG_HOME", FOldXdg->c_str(), 1);
    else
      ::unsetenv("XDG_CONFIG_HOME");
    std::error_code Ignored;
    std::filesystem::remove_all(FRoot, Ignored);
  }

  // The per-user store file under the temporary root, which the code under test reads and writes.
  std::filesystem::path StoreFile() const { return FRoot / "Korbisk" / "HKEY_CURRENT_USER.reg"; }

  // A store with the analytics key holding AValueLine, after a settings key.
  void WriteAnalyticsKey(const std::string &AValueLine) const {
    // The store gets a settings key first, so the analytics key is not the only one in the file.
    WriteFile(StoreFile(), "Windows Registry Editor Version 5.00\n\n"
                           "[HKEY_CURRENT_USER\\Software\\Korbisk\\Vesnar]\n"
                           "\"Language\"=dword:00000001\n\n"
                           "[HKEY_CURRENT_USER\\Software\\Korbisk\\Analytics]\n" +
                               AValueLine + "\n\n");
  }

  std::filesystem::path FRoot;
  // Empty when the variable was unset before the test.
  std::optional<std::string> FOldXdg;
};
