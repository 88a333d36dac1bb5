// A stand-in for the program in the end-to-end update tests: it runs the
// start-up update against the test server named in its environment and, when
// that returns, appends its own version to a marker file.
//
//   update_probe version   prints its version, or "error CODE: MESSAGE" (exit 3)
#include "uAutoUpdate.h"
#include "uNet.h"
#include "uVersion.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <system_error>
#include <thread>

int main(int argc, char **argv) {
  if (argc > 1 && std::strcmp(argv[1], "version") == 0) {
    try {
      std::printf("%s\n", GetAppVersion().c_str());
      return 0;
    } catch (const std::system_error &E) {
      std::printf("error %d: %s\n", E.code().value(), E.what());
      return 3;
    }
  }
  const char *Url = std::getenv("BRELVANE_PROBE_URL");
  const char *Marker = std::getenv("BRELVANE_PROBE_MARKER");
  const char *Post = std::getenv("BRELVANE_PROBE_POST_URL");
  if (const char *Ca = std::getenv("BRELVANE_TEST_CA_FILE")) SetTestCaFile(Ca);
  if (Url == nullptr || Marker == nullptr) return 2;
  if (Post != nullptr) {
    // Like the usage event: a thread busy with the network while the update ends the process.
    std::thread([Post] {
      for (;;) {
        HttpPost(Post, {"Content-Type: application/json"}, "{\"probe\":1}", 3000, 3000);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    }).detach();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  TUpdatePolicy Policy;
  // A short package time bound, so that a test of a slow server stays short.
  if (const char *Ms = std::getenv("BRELVANE_PROBE_PACKAGE_TIMEOUT_MS")) {
    Policy.PackageLimits.TotalTimeoutMs = std::atol(Ms);
    Policy.PackageLimits.SlowBytesPerSecond = 1000;
  }
  if (const char *Key = std::getenv("BRELVANE_PROBE_UPDATE_KEY")) Policy.PublicKey = Key;
  CheckForUpdate(Url, Policy);
  std::string Version;
  try {
    Version = GetAppVersion();
  } catch (...) {
    Version = "none";
  }
  std::ofstream(Marker, std::ios::app) << Version << '\n';
  // The posting thread may still be inside libcurl: leave without running destructors.
  if (Post != nullptr) std::_Exit(0);
  return 0;
}
