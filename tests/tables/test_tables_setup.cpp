// Finding the tables in the user's and the package's folders, one generator
// at a time per folder, and the background builder: it fills a folder,
// waits for another generator, and stops when cancelled.
#include "uEndgameTables.h"
#include "uFileLock.h"
#include "uTablesSetup.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Builds a folder path that includes the process id, so concurrent test processes don't share it,
// and deletes both that folder and any file at the same path plus ".lock", so each test starts
// with neither.
fs::path FreshFolder(const std::string &AName) {
  const fs::path P =
      fs::temp_directory_path() / ("brelvane_setup_" + AName + "_" + std::to_string(::getpid()));
  fs::remove_all(P);
  fs::remove(P.string() + ".lock");
  return P;
}

// What a builder's Done hands over, awaited by the test.
struct TDoneProbe {
  // Holds the pair (MaxPieces of the handed tables, cancelled flag). Done must fire at most once
  // per probe, since a second set_value throws std::future_error.
  std::promise<std::pair<std::int32_t, bool>> Promise;
  TTablesBuilder::TDone Callback() {
    // The lambda captures this, so the probe has to outlive the builder's call. Each test keeps it
    // on the stack until the future has been read.
    return [this](TEndgameTables &&ATables, bool ACancelled) {
      Promise.set_value({ATables.MaxPieces(), ACancelled});
    };
  }
};

TEST(TablesFolders, UserFolderFirstThenThePackages) {
  // The expected folder follows from the executable's path: under /opt/b/bin it becomes
  // /opt/b/share/brelvane/tables. The empty path and /usr/games both give
  // /usr/share/brelvane/tables.
  EXPECT_EQ(PackageTablesFolder("/usr/games/Brelvane"), "/usr/share/brelvane/tables");
  EXPECT_EQ(PackageTablesFolder("/opt/b/bin/Brelvane"), "/opt/b/share/brelvane/tables");
  EXPECT_EQ(PackageTablesFolder(""), "/usr/share/brelvane/tables");
  const std::vector<std::string> Folders = TablesFolders("/usr/games/Brelvane");
  ASSERT_FALSE(Folders.empty());
  EXPECT_EQ(Folders.back(), "/usr/share/brelvane/tables");
  // The user folder depends on the environment and may be empty, so the front of the list is
  // checked only when there is one.
  if (!DefaultTablesFolder().empty()) {
    EXPECT_EQ(Folders.front(), DefaultTablesFolder());
  }
}

TEST(TablesFolders, OpensTheFirstCompleteFolder) {
  const fs::path Package = FreshFolder("package"), User = FreshFolder("user");
  // Only the package folder gets tables here. The user folder doesn't exist yet, which is the
  // first case below.
  ASSERT_TRUE(GenerateEndgameTables(Package.string(), 3, 2, nullptr));
  TEndgameTables Tables;
  std::string Found;
  // No user folder: the package's.
  EXPECT_TRUE(OpenCompleteTables(Tables, {User.string(), Package.string()}, 3, &Found));
  EXPECT_EQ(Found, Package.string());
  // A damaged user table is passed over for the package's.
  fs::create_directories(User);
  fs::copy_file(Package / "endgame-3-3.tbl", User / "endgame-3-3.tbl");
  // Cutting one byte off the copy makes it fail as complete, so the search moves on to the next
  // folder in the list.
  fs::resize_file(User / "endgame-3-3.tbl", fs::file_size(User / "endgame-3-3.tbl") - 1);
  EXPECT_TRUE(OpenCompleteTables(Tables, {User.string(), Package.string()}, 3, &Found));
  EXPECT_EQ(Found, Package.string());
  // A valid user folder comes first.
  fs::copy_file(Package / "endgame-3-3.tbl", User / "endgame-3-3.tbl",
                fs::copy_options::overwrite_existing);
  EXPECT_TRUE(OpenCompleteTables(Tables, {User.string(), Package.string()}, 3, &Found));
  EXPECT_EQ(Found, User.string());
  EXPECT_EQ(Tables.MaxPieces(), 3);
  // Tables short of the K asked for are not complete.
  EXPECT_FALSE(OpenCompleteTables(Tables, {User.string(), Package.string()}, 4, &Found));
  EXPECT_EQ(Tables.MaxPieces(), 0);
  fs::remove_all(Package);
  fs::remove_all(User);
}

TEST(TablesGeneration, OneGeneratorPerFolderAndNoPartFileLeft) {
  const fs::path Folder = FreshFolder("locked");
  fs::create_directories(Folder);
  // What a killed generator left behind.
  std::ofstream(Folder / "endgame-3-3.tbl.999999.part") << "half";
  {
    // Another lock holder on the folder makes generation refuse with TablesBusyError and write no
    // table.
    TFileLock Other;
    ASSERT_EQ(Other.TryLock(TablesLockPath(Folder.string())), TFileLock::TTry::Locked);
    std::string Error;
    EXPECT_FALSE(GenerateEndgameTables(Folder.string(), 3, 1, nullptr, &Error));
    EXPECT_EQ(Error, TablesBusyError);
    EXPECT_FALSE(fs::exists(Folder / "endgame-3-3.tbl"));
  }
  // With the lock released, generation succeeds. The loop then checks that the stale .part file is
  // gone, since every remaining entry must end in .tbl.
  ASSERT_TRUE(GenerateEndgameTables(Folder.string(), 3, 1, nullptr));
  for (const auto &Entry : fs::directory_iterator(Folder))
    EXPECT_EQ(Entry.path().extension(), ".tbl") << Entry.path();
  TEndgameTables Tables;
  EXPECT_TRUE(Tables.Open(Folder.string()));
  fs::remove_all(Folder);
  // The lock file lies outside the folder, so it is removed separately.
  fs::remove(TablesLockPath(Folder.string()));
}

TEST(TablesBuilder, FillsTheFolderAndOpensIt) {
  const fs::path Folder = FreshFolder("build");
  TTablesBuilder Builder(Folder.string(), 3);
  TDoneProbe Done;
  auto Result = Done.Promise.get_future();
  Builder.Start(Done.Callback());
  // The build runs off the test thread, and Done is awaited for up to 120 seconds.
  ASSERT_EQ(Result.wait_for(std::chrono::seconds(120)), std::future_status::ready);
  const auto [K, Cancelled] = Result.get();
  EXPECT_EQ(K, 3);
  EXPECT_FALSE(Cancelled);
  EXPECT_DOUBLE_EQ(Builder.Progress(), 1.0);
  TEndgameTables Tables;
  EXPECT_TRUE(OpenCompleteTables(Tables, {Folder.string()}, 3));
  fs::remove_all(Folder);
  fs::remove(TablesLockPath(Folder.string()));
}

TEST(TablesBuilder, WaitsForAnotherGeneratorAndTakesItsTables) {
  const fs::path Folder = FreshFolder("wait");
  fs::create_directories(Folder);
  // Held through a unique_ptr so that reset() can release the lock partway through the test.
  auto Other = std::make_unique<TFileLock>();
  ASSERT_EQ(Other->TryLock(TablesLockPath(Folder.string())), TFileLock::TTry::Locked);
  std::atomic<int> Attempts{0};
  // The injected generator counts its calls and otherwise delegates to the real one.
  TTablesBuilder Builder(Folder.string(), 3,
                         [&](const std::string &AFolder, std::int32_t AK,
                             const std::function<bool(double)> &AProgress, std::string *AError) {
                           ++Attempts;
                           return GenerateEndgameTables(AFolder, AK, 1, AProgress, AError);
                         });
  TDoneProbe Done;
  auto Result = Done.Promise.get_future();
  Builder.Start(Done.Callback());
  // Refused while the other holds the folder, retried without giving up.
  EXPECT_EQ(Result.wait_for(std::chrono::milliseconds(1500)), std::future_status::timeout);
  EXPECT_GE(Attempts.load(), 1);
  EXPECT_FALSE(fs::exists(Folder / "endgame-3-3.tbl"));
  // Releasing the lock lets the next retry generate the tables and hand them over.
  Other.reset();
  ASSERT_EQ(Result.wait_for(std::chrono::seconds(120)), std::future_status::ready);
  EXPECT_EQ(Result.get().first, 3);
  fs::remove_all(Folder);
  fs::remove(TablesLockPath(Folder.string()));
}

TEST(TablesBuilder, CancelStopsTheGenerationAndHandsNothing) {
  std::atomic<bool> SawStop{false};
  TTablesBuilder Builder("unused", 3,
                         [&](const std::string &, std::int32_t,
                             const std::function<bool(double)> &AProgress, std::string *AError) {
                           // Share rises 0.01 per 5 ms step and caps at 0.9, so progress passes
                           // 0.05 after about six steps but never reaches 1. The loop ends only
                           // when AProgress returns false.
                           for (double Share = 0;; Share = std::min(0.9, Share + 0.01)) {
                             if (!AProgress(Share)) {
                               SawStop = true;
                               *AError = "stopped";
                               return false;
                             }
                             std::this_thread::sleep_for(std::chrono::milliseconds(5));
                           }
                         });
  TDoneProbe Done;
  auto Result = Done.Promise.get_future();
  Builder.Start(Done.Callback());
  while (Builder.Progress() < 0.05) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_TRUE(Builder.Running());
  // The checks that follow don't wait: Cancel is expected to return only after the generator has
  // seen the stop and Done has run, as the zero-second wait_for shows.
  Builder.Cancel();
  EXPECT_TRUE(SawStop.load());
  EXPECT_FALSE(Builder.Running());
  ASSERT_EQ(Result.wait_for(std::chrono::seconds(0)), std::future_status::ready);
  const auto [K, Cancelled] = Result.get();
  // A cancelled build hands over empty tables (MaxPieces 0) with the cancelled flag set.
  EXPECT_EQ(K, 0);
  EXPECT_TRUE(Cancelled);
}

} // namespace
