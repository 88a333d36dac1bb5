// Gives each test its own empty config folder, so the per-user store lives in
// a temporary directory and tests can run side by side, and a desktop without
// a language (the C locale) whatever the machine's.
#pragma once

#include <gtest/gtest.h>

#include "uRegistry.h"

#include <array>
#include <csignal>
#include <cstdlib>
#include <functional>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs AWork in a child process whose files may not grow past ALimit bytes,
// as on a full disk. The child ends with the code AWork returns, which is the
// result (-1 when the child did not end normally); the text AWork leaves in
// its argument comes back in AText, through a pipe that the limit does not
// bound.
inline int OnAFullDisk(rlim_t ALimit, const std::function<int(std::string &)> &AWork,
                       std::string *AText = nullptr) {
  int Pipe[2];
  if (::pipe(Pipe) != 0) return -1;
  const pid_t Child = ::fork();
  if (Child < 0) return -1;
  if (Child == 0) {
    ::close(Pipe[0]);
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit Limit{ALimit, ALimit};
    ::setrlimit(RLIMIT_FSIZE, &Limit);
    std::string Text;
    const int Code = AWork(Text);
    for (std::string_view Rest = Text; !Rest.empty();) {
      const ssize_t N = ::write(Pipe[1], Rest.data(), Rest.size());
      if (N <= 0) break;
      Rest.remove_prefix(static_cast<std::size_t>(N));
    }
    ::_exit(Code);
  }
  ::close(Pipe[1]);
  std::string Text;
  char Buffer[4096];
  for (ssize_t N; (N = ::read(Pipe[0], Buffer, sizeof Buffer)) > 0;)
    Text.append(Buffer, static_cast<std::size_t>(N));
  ::close(Pipe[0]);
  if (AText) *AText = Text;
  int Status = 0;
  if (::waitpid(Child, &Status, 0) != Child || !WIFEXITED(Status)) return -1;
  return WEXITSTATUS(Status);
}

// Runs AWrite as OnAFullDisk does. The result is 0 when AWrite threw
// ERegistryError, 1 when it finished without an error, 2 for any other
// exception, and -1 when the child did not end normally.
inline int WriteOnAFullDisk(rlim_t ALimit, const std::function<void()> &AWrite) {
  return OnAFullDisk(ALimit, [&](std::string &) {
    try {
      AWrite();
    } catch (const ERegistryError &) {
      return 0;
    } catch (...) {
      return 2;
    }
    return 1;
  });
}

// While alive, this thread obeys file permissions even as root, so that a
// read-only folder is read-only for the test too.
class TObeyPermissions {
public:
  TObeyPermissions() {
    if (::syscall(SYS_capget, &FHeader, FSaved.data()) != 0) return;
    std::array<__user_cap_data_struct, 2> Reduced = FSaved;
    for (int Cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH})
      Reduced[Cap / 32].effective &= ~(1u << (Cap % 32));
    FChanged = ::syscall(SYS_capset, &FHeader, Reduced.data()) == 0;
  }
  ~TObeyPermissions() {
    if (FChanged) ::syscall(SYS_capset, &FHeader, FSaved.data());
  }
  TObeyPermissions(const TObeyPermissions &) = delete;
  TObeyPermissions &operator=(const TObeyPermissions &) = delete;

private:
  __user_cap_header_struct FHeader{_LINUX_CAPABILITY_VERSION_3, 0};
  std::array<__user_cap_data_struct, 2> FSaved{};
  bool FChanged = false;
};

class TStoreTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::string Pattern =
        (std::filesystem::temp_directory_path() / "brelvane-store-XXXXXX").string();
    ASSERT_NE(::mkdtemp(Pattern.data()), nullptr);
    FRoot = Pattern;
    if (const char *Old = std::getenv("XDG_CONFIG_HOME")) FOldXdg = Old;
    UseConfigHome(FRoot);
    for (std::size_t I = 0; I < LocaleVariables.size(); ++I) {
      if (const char *Old = std::getenv(LocaleVariables[I])) FOldLocale[I] = Old;
      ::unsetenv(LocaleVariables[I]);
    }
    // A French desktop, whose first start gets exactly the defaults.
    UseLocale(nullptr, nullptr, "fr_FR.UTF-8", nullptr);
  }

  void TearDown() override {
    if (FOldXdg)
      ::setenv("XDG_CONFIG_HOME", FOldXdg->c_str(), 1);
    else
      ::unsetenv("XDG_CONFIG_HOME");
    for (std::size_t I = 0; I < LocaleVariables.size(); ++I)
      if (FOldLocale[I])
        ::setenv(LocaleVariables[I], FOldLocale[I]->c_str(), 1);
      else
        ::unsetenv(LocaleVariables[I]);
    std::error_code Ignored;
    std::filesystem::permissions(FRoot, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, Ignored);
    std::filesystem::remove_all(FRoot, Ignored);
  }

  void UseConfigHome(const std::filesystem::path &AFolder) {
    ::setenv("XDG_CONFIG_HOME", AFolder.c_str(), 1);
  }

  // The desktop's locale; null leaves a variable unset.
  static void UseLocale(const char *ALcAll, const char *ALcMessages, const char *ALang,
                        const char *ALanguage) {
    const char *Values[] = {ALcAll, ALcMessages, ALang, ALanguage};
    for (std::size_t I = 0; I < LocaleVariables.size(); ++I)
      if (Values[I])
        ::setenv(LocaleVariables[I], Values[I], 1);
      else
        ::unsetenv(LocaleVariables[I]);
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

  // What the desktop's language is read from.
  static constexpr std::array<const char *, 4> LocaleVariables = {"LC_ALL", "LC_MESSAGES", "LANG",
                                                                  "LANGUAGE"};

  std::filesystem::path FRoot;
  std::optional<std::string> FOldXdg;
  std::array<std::optional<std::string>, 4> FOldLocale;
};
