// Gives each test its own empty config folder, so the per-user store lives in
// a temporary directory and tests can run side by side.
#pragma once

#include <gtest/gtest.h>

#include "uRegistry.h"

#include <csignal>
#include <cstdlib>
#include <functional>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs AWrite in a child process whose files may not grow past ALimit bytes,
// as on a full disk. The result is 0 when AWrite threw ERegistryError, 1 when
// it finished without an error, 2 for any other exception, and -1 when the
// child did not end normally.
inline int WriteOnAFullDisk(rlim_t ALimit, const std::function<void()> &AWrite) {
  const pid_t Child = ::fork();
  if (Child < 0) return -1;
  if (Child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit Limit{ALimit, ALimit};
    ::setrlimit(RLIMIT_FSIZE, &Limit);
    int Code = 1;
    try {
      AWrite();
    } catch (const ERegistryError &) {
      Code = 0;
    } catch (...) {
      Code = 2;
    }
    ::_exit(Code);
  }
  int Status = 0;
  if (::waitpid(Child, &Status, 0) != Child || !WIFEXITED(Status)) return -1;
  return WEXITSTATUS(Status);
}

class TStoreTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::string Pattern =
        (std::filesystem::temp_directory_path() / "brelvane-store-XXXXXX").string();
    ASSERT_NE(::mkdtemp(Pattern.data()), nullptr);
    FRoot = Pattern;
    if (const char *Old = std::getenv("XDG_CONFIG_HOME")) FOldXdg = Old;
    UseConfigHome(FRoot);
  }

  void TearDown() override {
    if (FOldXdg)
      ::setenv("XDG_CONFIG_HOME", FOldXdg->c_str(), 1);
    else
      ::unsetenv("XDG_CONFIG_HOME");
    std::error_code Ignored;
    std::filesystem::permissions(FRoot, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, Ignored);
    std::filesystem::remove_all(FRoot, Ignored);
  }

  void UseConfigHome(const std::filesystem::path &AFolder) {
    ::setenv("XDG_CONFIG_HOME", AFolder.c_str(), 1);
  }

  std::filesystem::path StoreFolder() const { return FRoot / "Korbisk"; }
  std::filesystem::path StoreFile() const { return StoreFolder() / "HKEY_CURRENT_USER.reg"; }

  static void WriteFile(const std::filesystem::path &APath, const std::string &AText) {
    std::filesystem::create_directories(APath.parent_path());
    std::ofstream Out(APath, std::ios::binary | std::ios::trunc);
    Out << AText;
    ASSERT_TRUE(Out.good());
  }

  static std::string ReadFile(const std::filesystem::path &APath) {
    std::ifstream In(APath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
  }

  void WriteStore(const std::string &AText) const { WriteFile(StoreFile(), AText); }
  std::string ReadStore() const { return ReadFile(StoreFile()); }

  // A store holding only the settings key with the given value lines.
  void WriteSettingsKey(const std::string &AValueLines) const {
    WriteStore("Windows Registry Editor Version 5.00\n\n"
               "[HKEY_CURRENT_USER\\Software\\Korbisk\\Vesnar]\n" +
               AValueLines + "\n");
  }

  std::filesystem::path FRoot;
  std::optional<std::string> FOldXdg;
};
