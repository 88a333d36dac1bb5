// Writers in several threads and several processes, each storing its own
// values one save at a time: every value of every writer must survive.
#include "StoreFixture.h"
#include "uRegistry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>
#include <vector>

namespace {

constexpr int kSaves = 20;

std::string ValueName(int AWriter, int AIndex) {
  std::string Name = "W";
  Name += std::to_string(AWriter);
  Name += '_';
  Name += std::to_string(AIndex);
  return Name;
}

// Writer AWriter stores, one save each, value "W<writer>_<i>" = i into the
// shared key and its count of saves into a key of its own.
bool RunWriter(int AWriter) {
  try {
    for (int I = 0; I < kSaves; ++I) {
      TRegistryKey Key;
      if (!Key.OpenForWrite("Software\\Korbisk\\Shared")) return false;
      Key.WriteInteger(ValueName(AWriter, I), I);
      Key.Close();
      if (!Key.OpenForWrite("Software\\Korbisk\\Writer" + std::to_string(AWriter))) return false;
      Key.WriteInteger("Saves", I + 1);
      Key.Close();
    }
    return true;
  } catch (...) {
    return false;
  }
}

void ExpectEverythingStored(int AWriters) {
  TRegistryKey Key;
  ASSERT_TRUE(Key.OpenForRead("Software\\Korbisk\\Shared"));
  for (int W = 0; W < AWriters; ++W)
    for (int I = 0; I < kSaves; ++I) {
      const std::string Name = ValueName(W, I);
      ASSERT_TRUE(Key.ValueExists(Name)) << Name;
      EXPECT_EQ(Key.ReadInteger(Name), I);
    }
  for (int W = 0; W < AWriters; ++W) {
    ASSERT_TRUE(Key.OpenForRead("Software\\Korbisk\\Writer" + std::to_string(W)));
    EXPECT_EQ(Key.ReadInteger("Saves"), kSaves);
  }
}

// Names in AFolder other than the store and its lock file.
std::vector<std::string> OtherFiles(const std::filesystem::path &AFolder) {
  std::vector<std::string> Names;
  for (const auto &Entry : std::filesystem::directory_iterator(AFolder)) {
    const std::string Name = Entry.path().filename().string();
    if (Name != "HKEY_CURRENT_USER.reg" && Name != "HKEY_CURRENT_USER.reg.lock")
      Names.push_back(Name);
  }
  return Names;
}

} // namespace

using RegistryConcurrency = TStoreTest;

// kill -9 during a save leaves a temporary copy of the store; the next save
// clears it away.
TEST_F(RegistryConcurrency, KilledSavesLeaveNoTemporariesBehind) {
  // Large enough that a save spends a while on its temporary copy.
  const std::string Big(1 << 20, 'b');
  std::filesystem::create_directories(StoreFolder());
  bool Left = false;
  for (int Attempt = 0; Attempt < 200 && !Left; ++Attempt) {
    const pid_t Child = ::fork();
    ASSERT_GE(Child, 0);
    if (Child == 0) {
      for (int I = 0;; ++I) {
        TRegistryKey Key;
        if (!Key.OpenForWrite("Software\\Korbisk\\Big")) ::_exit(1);
        Key.WriteString("Text", Big + std::to_string(I));
        Key.Close();
      }
    }
    // Kill it the moment a temporary shows.
    while (OtherFiles(StoreFolder()).empty() && ::waitpid(Child, nullptr, WNOHANG) == 0) {
    }
    ::kill(Child, SIGKILL);
    ::waitpid(Child, nullptr, 0);
    Left = !OtherFiles(StoreFolder()).empty();
  }
  ASSERT_TRUE(Left) << "no save was ever killed half-way";
  TRegistryKey Key;
  ASSERT_TRUE(Key.OpenForWrite("Software\\Korbisk\\Vesnar"));
  Key.WriteInteger("V", 1);
  Key.Close();
  EXPECT_EQ(OtherFiles(StoreFolder()), std::vector<std::string>());
}

// Writers make their temporary copy only while they hold the store's lock, so
// the clean-up, done under the same lock, never takes a live writer's copy.
TEST_F(RegistryConcurrency, ALiveWritersTemporaryIsLeftAlone) {
  std::filesystem::create_directories(StoreFolder());
  const std::string LockPath = StoreFile().string() + ".lock";
  const int Lock = ::open(LockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(Lock, 0);
  ASSERT_EQ(::flock(Lock, LOCK_EX), 0);
  // Another writer, in the middle of its save.
  const std::filesystem::path Live = StoreFile().string() + ".saving.Live01";
  WriteFile(Live, "half a store");
  std::atomic<bool> Saved{false};
  std::thread Saver([&Saved] {
    TRegistryKey Key;
    if (Key.OpenForWrite("Software\\Korbisk\\Vesnar")) {
      Key.WriteInteger("V", 2);
      Key.Close();
      Saved = true;
    }
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(std::filesystem::exists(Live));
  EXPECT_FALSE(Saved.load());
  // The other writer ends its save: its copy goes, and so does the lock.
  std::filesystem::remove(Live);
  ::flock(Lock, LOCK_UN);
  ::close(Lock);
  Saver.join();
  EXPECT_TRUE(Saved.load());
  TRegistryKey Key;
  ASSERT_TRUE(Key.OpenForRead("Software\\Korbisk\\Vesnar"));
  EXPECT_EQ(Key.ReadInteger("V"), 2);
}

TEST_F(RegistryConcurrency, ThreadsLoseNoValues) {
  constexpr int kThreads = 3;
  std::vector<std::thread> Threads;
  bool Results[kThreads] = {};
  for (int T = 0; T < kThreads; ++T)
    Threads.emplace_back([&Results, T] { Results[T] = RunWriter(T); });
  for (std::thread &Thread : Threads) Thread.join();
  for (bool Result : Results) EXPECT_TRUE(Result);
  ExpectEverythingStored(kThreads);
}

TEST_F(RegistryConcurrency, ProcessesLoseNoValues) {
  constexpr int kProcesses = 3;
  std::vector<pid_t> Children;
  for (int P = 1; P < kProcesses; ++P) {
    const pid_t Child = ::fork();
    ASSERT_GE(Child, 0);
    if (Child == 0) ::_exit(RunWriter(P) ? 0 : 1);
    Children.push_back(Child);
  }
  EXPECT_TRUE(RunWriter(0));
  for (pid_t Child : Children) {
    int Status = 0;
    ASSERT_EQ(::waitpid(Child, &Status, 0), Child);
    EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0);
  }
  ExpectEverythingStored(kProcesses);
}
