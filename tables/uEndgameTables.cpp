#include "uEndgameTables.h"

#include "uEngine.h"

#include <cstdlib>

struct TEndgameTables::TImpl {
  std::vector<TTableFileStatus> Status;
};

TEndgameTables::TEndgameTables() : FImpl(std::make_unique<TImpl>()) {}
TEndgameTables::~TEndgameTables() = default;
TEndgameTables::TEndgameTables(TEndgameTables &&) noexcept = default;
TEndgameTables &TEndgameTables::operator=(TEndgameTables &&) noexcept = default;

bool TEndgameTables::Open(const std::string &) { return false; }
void TEndgameTables::Close() { FImpl = std::make_unique<TImpl>(); }
std::int32_t TEndgameTables::MaxPieces() const { return 0; }
bool TEndgameTables::Covers(std::int32_t, std::int32_t) const { return false; }
TTableProbe TEndgameTables::Probe(std::uint32_t, std::uint32_t, bool) const noexcept { return {}; }
TTableProbe TEndgameTables::Probe(const TMillEngine &) const noexcept { return {}; }
const std::vector<TTableFileStatus> &TEndgameTables::Status() const { return FImpl->Status; }

bool GenerateEndgameTables(const std::string &, std::int32_t, std::int32_t,
                           const std::function<bool(double)> &) {
  return false;
}

std::string DefaultTablesFolder() {
  const char *Data = std::getenv("XDG_DATA_HOME");
  if (Data != nullptr && Data[0] == '/') return std::string(Data) + "/Brelvane/tables";
  const char *Home = std::getenv("HOME");
  if (Home != nullptr && Home[0] == '/') return std::string(Home) + "/.local/share/Brelvane/tables";
  return {};
}

std::string TableProbeText(const TTableProbe &AProbe) {
  switch (AProbe.Value) {
  case TTableValue::Win: return "win in " + std::to_string(AProbe.Turns);
  case TTableValue::Loss: return "loss in " + std::to_string(AProbe.Turns);
  case TTableValue::Draw: return "draw";
  case TTableValue::Unknown: break;
  }
  return "unknown";
}
