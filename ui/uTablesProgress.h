// The endgame tables made on first use: the generation runs on a thread of
// its own at the least priority while the game goes on, and a quiet line in a
// corner of the status area tells how far it has come.
#pragma once

#include "uEndgameTables.h"
#include "uLocalization.h"
#include "uTablesSetup.h"

#include <QLabel>

#include <functional>
#include <memory>
#include <string>

class QTimer;

// How the window finds and makes its tables; the tests make them small or
// fake.
struct TTablesPlan {
  std::int32_t MaxPieces = MaxTablePieces;
  TTablesBuilder::TGenerate Generate; // GenerateEndgameTables when empty
};
TTablesPlan &WindowTablesPlan();

class TTablesProgress : public QLabel {
public:
  // AReady: on this widget's thread, with the tables once they are open.
  using TReady = std::function<void(TEndgameTables &&ATables)>;
  TTablesProgress(QWidget *AParent, TReady AReady);
  ~TTablesProgress() override;

  // Fills AFolder by APlan in the background and shows the line meanwhile.
  void Start(const std::string &AFolder, const TTablesPlan &APlan);
  // Stops the generation and waits for its thread (closing the program).
  void Cancel();
  bool Running() const;
  void SetTexts(const TUIStrings &ATexts);

private:
  void UpdateLine();

  TReady FReady;
  std::unique_ptr<TTablesBuilder> FBuilder;
  QTimer *FTimer = nullptr;
  std::string FFormat;
};
