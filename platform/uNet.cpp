/*
 * Wraps libcurl easy handles for two kinds of call. HttpDownloadToFile writes a body to a file
 * under size and time bounds, and HttpPost sends a body and drops the reply. Both read the test CA
 * path under its mutex and build their handle through NewHandle, which runs the global init once
 * and sets the shared protocol, redirect and TLS options. FillReport then turns the handle's
 * status and error code into a TTransferReport.
 */
#include "uNet.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <curl/curl.h>
#include <memory>
#include <mutex>

namespace {

// Never destroyed: a background transfer may still read them while the
// process runs its exit handlers.
std::mutex &GCaMutex = *new std::mutex;
// When empty, the system's authorities are used. SetTestCaFile sets it, and CaFile copies it out
// under GCaMutex.
std::string &GCaFile = *new std::string;

// call_once runs the global init a single time, however many threads start transfers together.
void InitCurl() {
  static std::once_flag Once;
  std::call_once(Once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Returning a copy keeps the lock held for the copy only, not for the whole transfer.
std::string CaFile() {
  std::lock_guard Lock(GCaMutex);
  return GCaFile;
}

struct TCurlDeleter {
  void operator()(CURL *AHandle) const { curl_easy_cleanup(AHandle); }
};
struct TSlistDeleter {
  void operator()(curl_slist *AList) const { curl_slist_free_all(AList); }
};
using TCurl = std::unique_ptr<CURL, TCurlDeleter>;

bool IsHttps(const std::string &AUrl) {
  return AUrl.size() >= 8 && curl_strnequal(AUrl.c_str(), "https://", 8);
}

// Options every request shares: only HTTP(S), verified TLS, redirects
// followed (never from HTTPS down to HTTP), no signals (threads use it too).
TCurl NewHandle(const std::string &AUrl, const std::string &ACaFile) {
  InitCurl();
  TCurl Handle(curl_easy_init());
  // A null handle goes back to the caller, which reports that libcurl cannot be set up.
  if (!Handle) return Handle;
  CURL *H = Handle.get();
  curl_easy_setopt(H, CURLOPT_URL, AUrl.c_str());
  curl_easy_setopt(H, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(H, CURLOPT_REDIR_PROTOCOLS_STR, IsHttps(AUrl) ? "https" : "http,https");
  curl_easy_setopt(H, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(H, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(H, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(H, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(H, CURLOPT_NOSIGNAL, 1L);
  if (!ACaFile.empty()) curl_easy_setopt(H, CURLOPT_CAINFO, ACaFile.c_str());
  return Handle;
}

// Where a download goes, counting what arrives: a server that sends no
// length (or lies about it) meets the limit all the same.
struct TSink {
  std::FILE *File = nullptr;
  long long MaxBytes = 0;
  long long Written = 0;
  bool TooLarge = false;
};

// The check comes before writing, so a chunk that would cross MaxBytes is never written. With
// MaxBytes 100, Written 90 and a chunk of 20, 20 > 10 sets TooLarge and nothing reaches the file.
size_t WriteToFile(char *AData, size_t ASize, size_t ACount, void *ASink) {
  TSink &Sink = *static_cast<TSink *>(ASink);
  const size_t Bytes = ASize * ACount;
  if (Sink.MaxBytes > 0 && static_cast<long long>(Bytes) > Sink.MaxBytes - Sink.Written) {
    Sink.TooLarge = true;
    return 0; // anything short of Bytes ends the transfer
  }
  // A short fwrite returns fewer bytes than offered, which libcurl also treats as a write error.
  const size_t Done = std::fwrite(AData, 1, Bytes, Sink.File);
  Sink.Written += static_cast<long long>(Done);
  return Done;
}

// Claims every byte, so the reply is read and dropped without ending the transfer.
size_t Discard(char *, size_t ASize, size_t ACount, void *) { return ASize * ACount; }

// The time bound of a transfer whose allowance grows with the announced size.
struct TDeadline {
  // Start is taken when the TDeadline is made, just before the transfer begins.
  std::chrono::steady_clock::time_point Start = std::chrono::steady_clock::now();
  TTransferLimits Limits;
  bool Passed = false;
};

int CheckDeadline(void *ADeadline, curl_off_t ADownloadTotal, curl_off_t, curl_off_t, curl_off_t) {
  TDeadline &D = *static_cast<TDeadline *>(ADeadline);
  // The smaller of the bound and the length the server sends, when it sends one.
  curl_off_t Size = D.Limits.MaxBytes > 0 ? static_cast<curl_off_t>(D.Limits.MaxBytes) : 0;
  // ADownloadTotal stays 0 until a length is known, so until then only MaxBytes sets the size.
  if (ADownloadTotal > 0 && (Size == 0 || ADownloadTotal < Size)) Size = ADownloadTotal;
  const double Announced = static_cast<double>(Size);
  // Example: TotalTimeoutMs 5000, MaxBytes 0, an announced 200000 bytes and SlowBytesPerSecond
  // 10000 allow 5000 + 200000 * 1000 / 10000 = 25000 ms, cut to TimeoutCapMs when that is smaller.
  double AllowedMs = static_cast<double>(D.Limits.TotalTimeoutMs) +
                     Announced * 1000.0 / static_cast<double>(D.Limits.SlowBytesPerSecond);
  if (D.Limits.TimeoutCapMs > 0)
    AllowedMs = std::min(AllowedMs, static_cast<double>(D.Limits.TimeoutCapMs));
  const std::chrono::duration<double, std::milli> Elapsed =
      std::chrono::steady_clock::now() - D.Start;
  D.Passed = Elapsed.count() > AllowedMs;
  // A nonzero return makes libcurl abort the transfer; Passed lets the caller tell this apart from
  // other errors.
  return D.Passed ? 1 : 0;
}

// The status is read even on failure, so the error status that ended a transfer still shows.
void FillReport(TTransferReport *AReport, CURL *AHandle, CURLcode ACode, const char *AErrorBuffer) {
  if (AReport == nullptr) return;
  long Status = 0;
  if (curl_easy_getinfo(AHandle, CURLINFO_RESPONSE_CODE, &Status) == CURLE_OK)
    AReport->HttpStatus = Status;
  AReport->Unreachable = ACode == CURLE_COULDNT_RESOLVE_HOST ||
                         ACode == CURLE_COULDNT_RESOLVE_PROXY || ACode == CURLE_COULDNT_CONNECT;
  // libcurl's own detailed text is preferred when it wrote one; otherwise the code's generic text
  // is used.
  if (ACode != CURLE_OK)
    AReport->Error = AErrorBuffer[0] != '\0' ? AErrorBuffer : curl_easy_strerror(ACode);
}

} // namespace

TDownloadResult HttpDownloadToFile(const std::string &AUrl, const std::string &APath,
                                   const TTransferLimits &ALimits, TTransferReport *AReport) {
  // Resetting first means no field from an earlier call survives into this report.
  if (AReport) *AReport = TTransferReport();
  const std::string Ca = CaFile();
  TCurl Handle = NewHandle(AUrl, Ca);
  if (!Handle) {
    if (AReport) AReport->Error = "libcurl cannot be set up";
    return TDownloadResult::Failed;
  }
  TSink Sink;
  Sink.MaxBytes = ALimits.MaxBytes;
  Sink.File = std::fopen(APath.c_str(), "wbe");
  if (Sink.File == nullptr) {
    // errno is saved at once, before building the message can change it.
    const int Err = errno;
    if (AReport) AReport->Error = "cannot create " + APath + ": " + std::strerror(Err);
    return TDownloadResult::Failed;
  }
  CURL *H = Handle.get();
  char ErrorBuffer[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(H, CURLOPT_ERRORBUFFER, ErrorBuffer);
  curl_easy_setopt(H, CURLOPT_WRITEFUNCTION, WriteToFile);
  curl_easy_setopt(H, CURLOPT_WRITEDATA, &Sink);
  // With FAILONERROR, a status of 400 or more ends the transfer as an error instead of storing the
  // error page.
  curl_easy_setopt(H, CURLOPT_FAILONERROR, 1L);
  if (ALimits.ConnectTimeoutMs > 0)
    curl_easy_setopt(H, CURLOPT_CONNECTTIMEOUT_MS, ALimits.ConnectTimeoutMs);
  if (ALimits.StallSeconds > 0) {
    curl_easy_setopt(H, CURLOPT_LOW_SPEED_TIME, ALimits.StallSeconds);
    curl_easy_setopt(H, CURLOPT_LOW_SPEED_LIMIT,
                     ALimits.StallBytesPerSecond > 0 ? ALimits.StallBytesPerSecond : 1L);
  }
  TDeadline Deadline;
  Deadline.Limits = ALimits;
  // With a rate, the deadline callback replaces the fixed total time-out, and CURLOPT_TIMEOUT_MS
  // holds only the cap.
  if (ALimits.SlowBytesPerSecond > 0) {
    // libcurl calls this at least once a second, also while nothing arrives.
    curl_easy_setopt(H, CURLOPT_XFERINFOFUNCTION, CheckDeadline);
    curl_easy_setopt(H, CURLOPT_XFERINFODATA, &Deadline);
    curl_easy_setopt(H, CURLOPT_NOPROGRESS, 0L);
    if (ALimits.TimeoutCapMs > 0) curl_easy_setopt(H, CURLOPT_TIMEOUT_MS, ALimits.TimeoutCapMs);
  } else if (ALimits.TotalTimeoutMs > 0) {
    curl_easy_setopt(H, CURLOPT_TIMEOUT_MS, ALimits.TotalTimeoutMs);
  }
  if (ALimits.MaxBytes > 0)
    curl_easy_setopt(H, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(ALimits.MaxBytes));
  const CURLcode Code = curl_easy_perform(H);
  // fclose flushes buffered data, so a full disk may show only here; its errno is kept for the
  // report.
  const int CloseError = std::fclose(Sink.File) == 0 ? 0 : errno;
  FillReport(AReport, H, Code, ErrorBuffer);
  if (AReport) {
    AReport->Bytes = Sink.Written;
    // Our own write and progress callbacks stopped it: libcurl only knows
    // that they did.
    if (Sink.TooLarge || Code == CURLE_FILESIZE_EXCEEDED) {
      AReport->Error = "more than " + std::to_string(ALimits.MaxBytes) + " bytes";
      curl_off_t Announced = -1;
      if (curl_easy_getinfo(H, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &Announced) == CURLE_OK &&
          Announced >= 0)
        AReport->Error += " (the server announces " + std::to_string(Announced) + ")";
    } else if (Deadline.Passed)
      AReport->Error = "not complete within its time bound";
    else if (Code == CURLE_OK && CloseError != 0)
      AReport->Error = "cannot write " + APath + ": " + std::strerror(CloseError);
  }
  // The checks run in the same order as in the report (size, then time, then success), so a
  // transfer cut for its size is never reported as timed out.
  if (Sink.TooLarge || Code == CURLE_FILESIZE_EXCEEDED) return TDownloadResult::TooLarge;
  // CURLE_OPERATION_TIMEDOUT also covers the connect time-out, the stall guard and the cap.
  if (Deadline.Passed || Code == CURLE_OPERATION_TIMEDOUT) return TDownloadResult::TimedOut;
  return Code == CURLE_OK && CloseError == 0 ? TDownloadResult::Done : TDownloadResult::Failed;
}

bool HttpPost(const std::string &AUrl, const std::vector<std::string> &AHeaders,
              const std::string &ABody, long AConnectTimeoutMs, long AResponseTimeoutMs,
              TTransferReport *AReport) {
  if (AReport) *AReport = TTransferReport();
  const std::string Ca = CaFile();
  TCurl Handle = NewHandle(AUrl, Ca);
  if (!Handle) {
    if (AReport) AReport->Error = "libcurl cannot be set up";
    return false;
  }
  CURL *H = Handle.get();
  curl_slist *List = nullptr;
  // On failure curl_slist_append returns null and leaves the old list alone, so that list is freed
  // here before returning.
  for (const std::string &Line : AHeaders) {
    curl_slist *Next = curl_slist_append(List, Line.c_str());
    if (Next == nullptr) {
      curl_slist_free_all(List);
      if (AReport) AReport->Error = "out of memory";
      return false;
    }
    List = Next;
  }
  // From here on, the list is freed when Headers leaves scope, after curl_easy_perform has used
  // it.
  const std::unique_ptr<curl_slist, TSlistDeleter> Headers(List);
  curl_easy_setopt(H, CURLOPT_HTTPHEADER, Headers.get());
  curl_easy_setopt(H, CURLOPT_POST, 1L);
  curl_easy_setopt(H, CURLOPT_POSTFIELDS, ABody.data());
  // With an explicit size, libcurl does not measure the body as a C string, so it may hold zero
  // bytes.
  curl_easy_setopt(H, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(ABody.size()));
  curl_easy_setopt(H, CURLOPT_WRITEFUNCTION, Discard);
  // Example: AConnectTimeoutMs 3000 and AResponseTimeoutMs 5000 bound the whole transfer at 8000
  // ms.
  if (AConnectTimeoutMs > 0) curl_easy_setopt(H, CURLOPT_CONNECTTIMEOUT_MS, AConnectTimeoutMs);
  // The response time-out counts from the end of the connection phase.
  if (AResponseTimeoutMs > 0)
    curl_easy_setopt(H, CURLOPT_TIMEOUT_MS,
                     AResponseTimeoutMs + (AConnectTimeoutMs > 0 ? AConnectTimeoutMs : 0));
  char ErrorBuffer[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(H, CURLOPT_ERRORBUFFER, ErrorBuffer);
  const CURLcode Code = curl_easy_perform(H);
  FillReport(AReport, H, Code, ErrorBuffer);
  // Any answer counts, error statuses included, because FAILONERROR is not set here.
  return Code == CURLE_OK;
}

// This takes effect for transfers that start afterwards, since each one reads the path once at its
// start.
void SetTestCaFile(const std::string &APath) {
  std::lock_guard Lock(GCaMutex);
  GCaFile = APath;
}

std::string EscapeUrlPathSegment(const std::string &AName) {
  static const char Hex[] = "0123456789ABCDEF";
  std::string Out;
  Out.reserve(AName.size());
  for (const char C : AName) {
    const unsigned char U = static_cast<unsigned char>(C);
    // Comparing as unsigned makes the bytes of UTF-8 text, 0x80 and above, get escaped rather than
    // read as negative values.
    if (U <= 0x20 || U >= 0x7F || C == '"' || C == '#' || C == '%' || C == '<' || C == '>' ||
        C == '?' || C == '[' || C == ']' || C == '\\' || C == '^' || C == '`' || C == '{' ||
        C == '|' || C == '}') {
      Out.push_back('%');
      // Example: a space, 0x20, becomes "%20", and the byte 0xC3 becomes "%C3".
      Out.push_back(Hex[U >> 4]);
      Out.push_back(Hex[U & 15]);
    } else {
      Out.push_back(C);
    }
  }
  return Out;
}
