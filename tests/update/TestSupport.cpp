/*
 * Helpers for the update tests: whole-file reads and writes, running a command with extra
 * environment entries, temporary folders, and test certificates and an ed25519 signing key made
 * with openssl. TTestServer forks a Python script that serves a folder and reports its port
 * through a file. ServeHostile writes a JSON .gen file beside a path, holding a size, mode, rate
 * and head, and BytesSent reads the path and byte-count lines of the site's sent.txt.
 * TSilentServer accepts connections and never answers, and ClosedPort gives a loopback port with
 * no listener.
 */
#include "TestSupport.h"

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <random>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// The process environment, which RunCommand copies as the base its extra entries are laid over.
extern char **environ;

namespace testsupport {

namespace {
// Requests to our own servers never go through a proxy the environment may name.
const bool GNoProxy = [] {
  ::setenv("no_proxy", "127.0.0.1,localhost", 1);
  ::setenv("NO_PROXY", "127.0.0.1,localhost", 1);
  return true;
}();
} // namespace

// A file that can't be opened reads as an empty string, the same as an empty file.
std::string ReadFile(const std::string &APath) {
  std::ifstream File(APath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(File), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string &APath, const std::string &AText, unsigned AMode) {
  // The temporary stream is closed at the end of its statement, so chmod runs on the complete
  // file.
  std::ofstream(APath, std::ios::binary | std::ios::trunc) << AText;
  ::chmod(APath.c_str(), AMode);
}

bool Exists(const std::string &APath) {
  struct stat St {};
  return ::lstat(APath.c_str(), &St) == 0;
}

int RunCommand(const std::vector<std::string> &AArgv, const std::vector<std::string> &AEnv,
               const std::string &AStdoutFile) {
  // Each AEnv entry such as "OPENSSL=x" first removes inherited entries starting with "OPENSSL=",
  // then is appended; the '=' keeps "OPENSSLX=" untouched. An entry without '=' gives an empty
  // prefix, which removes every inherited entry.
  std::vector<std::string> EnvStrings;
  for (char **E = environ; *E != nullptr; ++E) EnvStrings.emplace_back(*E);
  for (const std::string &Extra : AEnv) {
    const std::string Name = Extra.substr(0, Extra.find('=') + 1);
    std::erase_if(EnvStrings, [&](const std::string &S) { return S.rfind(Name, 0) == 0; });
    EnvStrings.push_back(Extra);
  }
  std::vector<char *> Argv, Env;
  for (const auto &A : AArgv) Argv.push_back(const_cast<char *>(A.c_str()));
  Argv.push_back(nullptr);
  for (const auto &E : EnvStrings) Env.push_back(const_cast<char *>(E.c_str()));
  Env.push_back(nullptr);
  const pid_t Pid = ::fork();
  if (Pid < 0) return -1;
  if (Pid == 0) {
    // Only stdout is redirected; if the file can't be opened, stdout stays as it was.
    if (!AStdoutFile.empty()) {
      const int Fd = ::open(AStdoutFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (Fd >= 0) ::dup2(Fd, 1);
    }
    ::execvpe(Argv[0], Argv.data(), Env.data());
    ::_exit(127);
  }
  int Status = 0;
  // Retries waitpid whenever a signal interrupts it.
  while (::waitpid(Pid, &Status, 0) < 0 && errno == EINTR) {
  }
  // A normal exit gives its status; death by signal gives 128 plus the signal, e.g. 143 for
  // SIGTERM (15). A failed exec shows as 127.
  return WIFEXITED(Status) ? WEXITSTATUS(Status) : 128 + WTERMSIG(Status);
}

std::string RandomName(std::size_t ALength) {
  static const char Chars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device Rd;
  std::string S;
  // sizeof counts the terminating NUL, hence the -1: each character is one of the 36 letters and
  // digits.
  for (std::size_t I = 0; I < ALength; ++I) S.push_back(Chars[Rd() % (sizeof Chars - 1)]);
  return S;
}

TTempDir::TTempDir() {
  std::string Template = "/tmp/brelvane_test_XXXXXX";
  // mkdtemp fills in the six Xs in place; on failure FPath stays empty and the destructor does
  // nothing.
  if (::mkdtemp(Template.data()) != nullptr) FPath = Template;
}

TTempDir::~TTempDir() {
  if (FPath.empty()) return;
  std::error_code Ec;
  // Folders a test made read-only must be opened again before removal.
  for (auto It = std::filesystem::recursive_directory_iterator(FPath, Ec);
       !Ec && It != std::filesystem::recursive_directory_iterator(); It.increment(Ec))
    if (It->is_directory(Ec)) ::chmod(It->path().c_str(), 0755);
  // The error-code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(FPath, Ec);
}

const TTestCertificates &TestCertificates() {
  // Made once per process and kept for the whole run; a failed openssl run leaves every path
  // empty, which callers check through CaFile.
  static TTempDir Dir;
  static TTestCertificates Certs;
  static std::once_flag Once;
  std::call_once(Once, [] {
    ::chmod(Dir.Path().c_str(), 0755);
    const std::string D = Dir.Path();
    const std::string O = TEST_OPENSSL;
    const std::string Cmd =
        "cd '" + D + "' && " + O +
        " req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 2 "
        "-subj '/CN=Brelvane Test CA' -addext basicConstraints=critical,CA:TRUE "
        "-addext keyUsage=critical,keyCertSign,cRLSign >/dev/null 2>&1 && " +
        O +
        " req -newkey rsa:2048 -nodes -keyout server.key -out server.csr -subj '/CN=127.0.0.1' "
        ">/dev/null 2>&1 && printf 'subjectAltName=IP:127.0.0.1\\nbasicConstraints=CA:FALSE\\n' > "
        "ext.cnf && " +
        O +
        " x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out server.pem "
        "-days 2 -extfile ext.cnf >/dev/null 2>&1";
    if (std::system(Cmd.c_str()) == 0) {
      Certs.CaFile = D + "/ca.pem";
      Certs.CertFile = D + "/server.pem";
      Certs.KeyFile = D + "/server.key";
    }
  });
  return Certs;
}

namespace {
std::string TrimLine(std::string AText) {
  while (!AText.empty() && (AText.back() == '\n' || AText.back() == '\r')) AText.pop_back();
  return AText;
}
} // namespace

TSigningKey::TSigningKey() {
  const std::string Key = FDir / "key.pem";
  // Without a private key nothing more is tried and FPublicKey stays empty.
  if (RunCommand({TEST_OPENSSL, "genpkey", "-algorithm", "ed25519", "-out", Key}) != 0) return;
  if (RunCommand({TEST_SIGN_SCRIPT, "--public-key", Key}, {"OPENSSL=" TEST_OPENSSL},
                 FDir / "public.txt") == 0)
    FPublicKey = TrimLine(ReadFile(FDir / "public.txt"));
}

std::string TSigningKey::SignatureLine(const std::string &APath) const {
  const std::string Out = FDir / "signature.txt";
  if (RunCommand({TEST_SIGN_SCRIPT, FDir / "key.pem", APath}, {"OPENSSL=" TEST_OPENSSL}, Out) != 0)
    return {};
  return TrimLine(ReadFile(Out));
}

std::string TSigningKey::Signature(const std::string &APath) const {
  const std::string Line = SignatureLine(APath);
  // Keeps what follows the 10-character "signature=" prefix; a line without it, or a failed run,
  // gives an empty string.
  return Line.rfind("signature=", 0) == 0 ? Line.substr(10) : std::string();
}

TTestServer::TTestServer(const std::string &ADir, bool AHttps) : FHttps(AHttps) {
  // The port file sits outside the served folder, under a random name so concurrent servers don't
  // share it.
  const std::string PortFile = ADir + "/../.port_" + RandomName(8);
  std::vector<std::string> Args = {TEST_PYTHON, TEST_SERVER_SCRIPT, "--dir",
                                   ADir,        "--port-file",      PortFile};
  if (AHttps) {
    const auto &C = TestCertificates();
    // Without certificates no child is forked and FPort keeps its initial value.
    if (C.CaFile.empty()) return;
    Args.insert(Args.end(), {"--cert", C.CertFile, "--key", C.KeyFile});
  }
  std::vector<char *> Argv;
  for (auto &A : Args) Argv.push_back(A.data());
  Argv.push_back(nullptr);
  FPid = ::fork();
  if (FPid == 0) {
    const int Null = ::open("/dev/null", O_RDWR);
    ::dup2(Null, 0);
    ::dup2(Null, 1);
    ::execvp(Argv[0], Argv.data());
    ::_exit(127);
  }
  if (FPid < 0) return;
  // Waits up to 20 seconds for the port; atoi gives 0 for content that isn't a number. The file is
  // unlinked either way.
  if (WaitFor([&] { return Exists(PortFile); }, std::chrono::seconds(20)))
    FPort = std::atoi(ReadFile(PortFile).c_str());
  ::unlink(PortFile.c_str());
}

TTestServer::~TTestServer() {
  // Nothing to stop when no child was forked; otherwise SIGTERM, then waitpid reaps the child.
  if (FPid <= 0) return;
  ::kill(FPid, SIGTERM);
  int Status = 0;
  ::waitpid(FPid, &Status, 0);
}

std::string TTestServer::Url() const {
  return std::string(FHttps ? "https" : "http") + "://127.0.0.1:" + std::to_string(FPort);
}

void ServeHostile(const std::string &AFile, const THostileBody &ABody) {
  std::string Head;
  // Escapes newlines, double quotes and backslashes so Head fits inside a JSON string literal.
  for (const char C : ABody.Head) {
    if (C == '\n')
      Head += "\\n";
    else if (C == '"' || C == '\\')
      Head += std::string("\\") + C;
    else
      Head += C;
  }
  WriteFile(AFile + ".gen", "{\"size\": " + std::to_string(ABody.Size) + ", \"mode\": \"" +
                                ABody.Mode +
                                "\", \"rate\": " + std::to_string(ABody.BytesPerSecond) +
                                ", \"head\": \"" + Head + "\"}");
}

long long BytesSent(const std::string &ASiteDir, const std::string &AUrlPath) {
  // Polls sent.txt for up to 30 seconds; the last line naming AUrlPath wins, and -1 means none did
  // in time.
  long long Sent = -1;
  WaitFor(
      [&] {
        std::istringstream Lines(ReadFile(ASiteDir + "/sent.txt"));
        std::string Path;
        long long Bytes = 0;
        while (Lines >> Path >> Bytes)
          if (Path == AUrlPath) Sent = Bytes;
        return Sent >= 0;
      },
      std::chrono::seconds(30));
  return Sent;
}

TSilentServer::TSilentServer() {
  // The zeroed address asks for port 0 on loopback, so the system picks a free port, which
  // getsockname reads back.
  FSocket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in Addr{};
  Addr.sin_family = AF_INET;
  Addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t Len = sizeof Addr;
  if (FSocket < 0 || ::bind(FSocket, reinterpret_cast<sockaddr *>(&Addr), sizeof Addr) != 0 ||
      ::listen(FSocket, 16) != 0 ||
      ::getsockname(FSocket, reinterpret_cast<sockaddr *>(&Addr), &Len) != 0)
    return;
  FPort = ntohs(Addr.sin_port);
  // Accepts and keeps connections without reading or writing, so clients connect but get no reply;
  // the 50 ms poll lets the loop notice FStop.
  FThread = std::thread([this] {
    while (!FStop) {
      pollfd P{FSocket, POLLIN, 0};
      if (::poll(&P, 1, 50) > 0) {
        const int C = ::accept4(FSocket, nullptr, nullptr, SOCK_CLOEXEC);
        if (C >= 0) FClients.push_back(C);
      }
    }
  });
}

TSilentServer::~TSilentServer() {
  FStop = true;
  // The thread is joined before FClients is walked, so nothing appends to it while the sockets
  // close.
  if (FThread.joinable()) FThread.join();
  for (int C : FClients) ::close(C);
  if (FSocket >= 0) ::close(FSocket);
}

// Binds an ephemeral loopback port, reads its number and closes the socket, leaving that port with
// no listener.
int ClosedPort() {
  const int S = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in Addr{};
  Addr.sin_family = AF_INET;
  Addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t Len = sizeof Addr;
  ::bind(S, reinterpret_cast<sockaddr *>(&Addr), sizeof Addr);
  ::getsockname(S, reinterpret_cast<sockaddr *>(&Addr), &Len);
  ::close(S);
  return ntohs(Addr.sin_port);
}

} // namespace testsupport
