// Writers in several threads and several processes, each storing its own
// values one save at a time: every value of every writer must survive.
#include "StoreFixture.h"
#include "uRegistry.h"

#include <sys/wait.h>
#include <unistd.h>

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

} // namespace

using RegistryConcurrency = TStoreTest;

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
