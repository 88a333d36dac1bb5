// Fixtures shared by the update tests: temporary folders, files, and web
// servers started on 127.0.0.1 for the test alone.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

std::string ReadFile(const std::string &APath);
void WriteFile(const std::string &APath, const std::string &AText, unsigned AMode = 0644);
bool Exists(const std::string &APath);
// Runs AArgv with the given extra environment ("NAME=value"); returns the exit code.
int RunCommand(const std::vector<std::string> &AArgv, const std::vector<std::string> &AEnv = {},
               const std::string &AStdoutFile = {});
// A short name made of letters and digits, unique enough for image names.
std::string RandomName(std::size_t ALength);

// A fresh folder under /tmp, removed with everything in it at the end.
class TTempDir {
public:
  TTempDir();
  ~TTempDir();
  TTempDir(const TTempDir &) = delete;
  TTempDir &operator=(const TTempDir &) = delete;
  const std::string &Path() const { return FPath; }
  std::string operator/(const std::string &AName) const { return FPath + "/" + AName; }

private:
  std::string FPath;
};

// A test certificate authority and a server certificate for 127.0.0.1, made with openssl.
struct TTestCertificates {
  std::string CaFile, CertFile, KeyFile;
};
const TTestCertificates &TestCertificates();

// An Ed25519 key pair made with openssl in a folder of its own, and
// signatures made with tools/sign_package.sh.
class TSigningKey {
public:
  TSigningKey();
  bool Made() const { return !FPublicKey.empty(); }
  const std::string &PublicKey() const { return FPublicKey; } // base64 of the raw key
  // The script's "signature=..." line for the file at APath; empty on failure.
  std::string SignatureLine(const std::string &APath) const;
  // Just the base64 text after "signature=".
  std::string Signature(const std::string &APath) const;

private:
  TTempDir FDir;
  std::string FPublicKey;
};

// python3 http.server on 127.0.0.1 on a free port, serving ADir.
class TTestServer {
public:
  TTestServer(const std::string &ADir, bool AHttps);
  ~TTestServer();
  TTestServer(const TTestServer &) = delete;
  TTestServer &operator=(const TTestServer &) = delete;
  std::string Url() const; // scheme, host and port
  bool Started() const { return FPort != 0; }

private:
  int FPid = -1;
  int FPort = 0;
  bool FHttps = false;
};

// Makes the test server invent the body of AFile (a path in its folder)
// instead of reading it: see test_server.py.
struct THostileBody {
  long long Size = 0;
  const char *Mode = "length"; // "length", "chunked" or "close"
  int BytesPerSecond = 0;      // 0: as fast as it can
  std::string Head;            // what the body starts with
};
void ServeHostile(const std::string &AFile, const THostileBody &ABody);
// How many bytes the server in ASiteDir sent for AUrlPath ("/files/x"), once
// it has stopped sending; -1 when it has not reported within 30 s.
long long BytesSent(const std::string &ASiteDir, const std::string &AUrlPath);
inline constexpr long long OneGiB = 1LL << 30;

// Accepts connections on 127.0.0.1 and never answers: a stalling server.
class TSilentServer {
public:
  TSilentServer();
  ~TSilentServer();
  int Port() const { return FPort; }

private:
  int FSocket = -1;
  int FPort = 0;
  std::thread FThread;
  std::vector<int> FClients;
  std::atomic<bool> FStop{false};
};

// A port on 127.0.0.1 where nothing listens.
int ClosedPort();

template <typename TPred> bool WaitFor(TPred APred, std::chrono::milliseconds ATimeout) {
  const auto End = std::chrono::steady_clock::now() + ATimeout;
  while (std::chrono::steady_clock::now() < End) {
    if (APred()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return APred();
}

} // namespace testsupport
