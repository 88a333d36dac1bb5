// The computer as a game sees it: the ten levels or the Master, one at a
// time. Both remember the game's positions, so the choice may change between
// any two searches.
#pragma once

#include "uAI.h"
#include "uComputerPlayer.h"
#include "uMaster.h"

class TComputer final : public TComputerPlayer {
public:
  // Both players must outlive this one.
  TComputer(TMillAI &ALevels, TMasterAI &AMaster) : FLevels(ALevels), FMaster(AMaster) {}

  TMillAI &Levels() { return FLevels; }
  TMasterAI &Master() { return FMaster; }
  // Change only while no search runs.
  bool MasterPlays() const { return FMasterPlays; }
  void SetMasterPlays(bool AValue) { FMasterPlays = AValue; }
  // The Master judges a draw offer whoever plays; change only while no search runs.
  bool MasterJudges() const { return FMasterJudges; }
  void SetMasterJudges(bool AValue) { FMasterJudges = AValue; }
  TComputerPlayer &Active() {
    return FMasterPlays || FMasterJudges ? static_cast<TComputerPlayer &>(FMaster) : FLevels;
  }
  const TComputerPlayer &Active() const {
    return FMasterPlays || FMasterJudges ? static_cast<const TComputerPlayer &>(FMaster) : FLevels;
  }

  TAIMove GetBestMove(const TMillEngine &AEngine, TPieceColor APlayer) override {
    return Active().GetBestMove(AEngine, APlayer);
  }
  void RecordPosition(const TBoardArray &ABoard, TPieceColor AToMove) override {
    FLevels.RecordPosition(ABoard, AToMove);
    FMaster.RecordPosition(ABoard, AToMove);
  }
  void ClearHistory() override {
    FLevels.ClearHistory();
    FMaster.ClearHistory();
  }
  void RequestStop() override {
    FLevels.RequestStop();
    FMaster.RequestStop();
  }
  void ClearStop() override {
    FLevels.ClearStop();
    FMaster.ClearStop();
  }
  TSearchProgress Progress() const override { return Active().Progress(); }
  std::int32_t LastDepth() const override { return Active().LastDepth(); }
  std::int32_t LastScore() const override { return Active().LastScore(); }
  std::int64_t NodesEvaluated() const override { return Active().NodesEvaluated(); }
  std::int32_t Threads() const override { return Active().Threads(); }

private:
  TMillAI &FLevels;
  TMasterAI &FMaster;
  bool FMasterPlays = false;
  bool FMasterJudges = false;
};
