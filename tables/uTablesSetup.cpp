/*
 * Locates, opens and builds the endgame tables. Lookup puts the user's folder before the
 * package's, and opening takes the first folder that holds tables for enough pieces.
 * TTablesBuilder runs the generator on its own thread, retrying each second while another process
 * holds the folder, then opens the result and hands it to the done callback. Cancel sets a flag,
 * under the mutex, that both the progress callback and Pause watch.
 */
#include "uTablesSetup.h"

#include "uFileLock.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <utility>

std::string PackageTablesFolder(const std::string &AExePath) {
  if (AExePath.empty()) return "/usr/share/brelvane/tables";
  // bin/ or games/ sits beside share/ under the same prefix.
  const std::filesystem::path Prefix = std::filesystem::path(AExePath).parent_path().parent_path();
  return (Prefix / "share" / "brelvane" / "tables").string();
}

std::vector<std::string> TablesFolders(const std::string &AExePath) {
  std::vector<std::string> Folders;
  if (std::string User = DefaultTablesFolder(); !User.empty()) Folders.push_back(std::move(User));
  Folders.push_back(PackageTablesFolder(AExePath));
  return Folders;
}

bool OpenCompleteTables(TEndgameTables &ATables, const std::vector<std::string> &AFolders,
                        std::int32_t AMaxPieces, std::string *AFound) {
  for (const std::string &Folder : AFolders) {
    if (Folder.empty()) continue;
    // A folder that opens but holds fewer pieces than asked is passed over like a missing one.
    if (ATables.Open(Folder) && ATables.MaxPieces() >= AMaxPieces) {
      if (AFound != nullptr) *AFound = Folder;
      return true;
    }
  }
  ATables.Close();
  return false;
}

TTablesBuilder::TTablesBuilder(std::string AFolder, std::int32_t AMaxPieces, TGenerate AGenerate)
    : FFolder(std::move(AFolder)), FMaxPieces(AMaxPieces), FGenerate(std::move(AGenerate)) {
  if (!FGenerate)
    FGenerate = [](const std::string &AIn, std::int32_t AK,
                   const std::function<bool(double)> &AProgress, std::string *AError) {
      // hardware_concurrency may return 0 when unknown, hence at least one thread.
      const auto Cores = static_cast<std::int32_t>(std::thread::hardware_concurrency());
      return GenerateEndgameTables(AIn, AK, std::max(1, Cores), AProgress, AError);
    };
}

TTablesBuilder::~TTablesBuilder() { Cancel(); }

void TTablesBuilder::Start(TDone ADone) {
  // A running build is cancelled and joined before the flag is reset, so an old thread never sees
  // the new state.
  Cancel();
  FCancel = false;
  FProgress = 0;
  FDone = std::move(ADone);
  // Set before the thread starts, so Running() is true from Start's return.
  FRunning = true;
  FThread = std::thread([this] { Run(); });
}

void TTablesBuilder::Cancel() {
  {
    // Setting the flag under the mutex keeps Pause from missing the notify between its check and
    // its wait.
    std::lock_guard Lock(FMutex);
    FCancel = true;
  }
  FWake.notify_all();
  if (FThread.joinable()) FThread.join();
}

bool TTablesBuilder::Pause(std::int32_t AMs) {
  std::unique_lock Lock(FMutex);
  // wait_for with a predicate returns true when cancelled, so true here means the whole wait
  // passed.
  return !FWake.wait_for(Lock, std::chrono::milliseconds(AMs), [this] { return FCancel.load(); });
}

void TTablesBuilder::Run() {
  // The game and its search keep the cores they need: the workers the
  // generator starts inherit this thread's priority.
  LowerThreadPriority();
  const auto Progress = [this](double AShare) {
    FProgress.store(AShare, std::memory_order_relaxed);
    // Returning false stops the generator at its next report.
    return !FCancel.load();
  };
  TEndgameTables Tables;
  bool Ok = false;
  for (;;) {
    std::string Error;
    Ok = FGenerate(FFolder, FMaxPieces, Progress, &Error);
    // Another copy of the program fills the folder: its files, once there,
    // are kept by the next attempt.
    if (Ok || Error != TablesBusyError || !Pause(1000)) break;
  }
  if (Ok && !FCancel) Ok = OpenCompleteTables(Tables, {FFolder}, FMaxPieces);
  const bool Cancelled = FCancel.load();
  if (Cancelled || !Ok) Tables.Close();
  if (FDone) FDone(std::move(Tables), Cancelled);
  // Cleared after FDone, so Running() stays true while the callback runs.
  FRunning = false;
}
