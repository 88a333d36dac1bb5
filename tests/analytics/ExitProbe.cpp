// Starts the usage event and leaves main after the given pause, as a quick
// close of the window does; the event thread may still be sending.
#include "uAnalytics.h"
#include "uNet.h"

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

// Objects torn down at exit, like the toolkit's and the program's own.
std::vector<std::string> GStatics(1000, std::string(64, 'x'));

int main(int argc, char **argv) {
  if (argc != 4) return 2;
  SetTestCaFile(argv[2]);
  SetAnalyticsEndpointForTests(argv[1]);
  SendAppOpenEvent("Vesnar", "1.2.0.23", "pL8vKx3QmWz0Tn5RbYe2Ha");
  std::this_thread::sleep_for(std::chrono::microseconds(std::atol(argv[3])));
  return 0;
}
