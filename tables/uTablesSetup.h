// Where the program finds its endgame tables, and their generation in the
// background when none are found: the game never waits for them.
#pragma once

#include "uEndgameTables.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The package's read-only copy of the tables, beside the program's data: for
// /usr/games/Brelvane, /usr/share/brelvane/tables (that one when AExePath is
// empty).
std::string PackageTablesFolder(const std::string &AExePath);
// Where the program looks, in this order: the user's folder, which it may
// fill, then the package's.
std::vector<std::string> TablesFolders(const std::string &AExePath);

// Opens the first of AFolders whose tables are all there and valid up to
// AMaxPieces; true when one is, and AFound (when given) names it. ATables
// is left closed otherwise.
bool OpenCompleteTables(TEndgameTables &ATables, const std::vector<std::string> &AFolders,
                        std::int32_t AMaxPieces, std::string *AFound = nullptr);

// Fills one folder with the tables on a thread of its own, at the least
// priority, and opens them there. While another process fills the same
// folder it waits for that one and opens what it left.
class TTablesBuilder {
public:
  // The generation itself (GenerateEndgameTables by default; tests hand a
  // small or a fake one). False and AError on failure, TablesBusyError when
  // another generator holds the folder.
  using TGenerate = std::function<bool(const std::string &AFolder, std::int32_t AMaxPieces,
                                       const std::function<bool(double)> &AProgress,
                                       std::string *AError)>;
  // On the builder's thread, once: the tables opened (none when it failed or
  // was cancelled; ACancelled tells which).
  using TDone = std::function<void(TEndgameTables &&ATables, bool ACancelled)>;

  TTablesBuilder(std::string AFolder, std::int32_t AMaxPieces, TGenerate AGenerate = {});
  // Cancels and joins.
  ~TTablesBuilder();
  TTablesBuilder(const TTablesBuilder &) = delete;
  TTablesBuilder &operator=(const TTablesBuilder &) = delete;

  void Start(TDone ADone);
  // Stops the generation at its next progress report and joins the thread;
  // the files finished so far stay, an unfinished one is never trusted.
  void Cancel();
  // 0..1, from any thread.
  double Progress() const { return FProgress.load(std::memory_order_relaxed); }
  bool Running() const { return FRunning.load(); }

private:
  void Run();
  // Waits AMs unless cancelled first; false when cancelled.
  bool Pause(std::int32_t AMs);

  std::string FFolder;
  std::int32_t FMaxPieces;
  TGenerate FGenerate;
  TDone FDone;
  std::atomic<double> FProgress{0};
  std::atomic<bool> FRunning{false};
  std::atomic<bool> FCancel{false};
  std::mutex FMutex;
  std::condition_variable FWake;
  std::thread FThread;
};
