// HTTP(S) client on libcurl: certificates are verified and redirects followed.
#pragma once

#include <string>
#include <vector>

// Bounds of one transfer; 0 leaves that bound off.
struct TTransferLimits {
  long ConnectTimeoutMs = 0; // name resolution, TCP and TLS set-up
  long StallSeconds = 0;     // abort when slower than StallBytesPerSecond this long
  long StallBytesPerSecond = 1;
  long TotalTimeoutMs = 0;
  // With a rate, TotalTimeoutMs grows by the time the body's announced size
  // (the smaller of MaxBytes and the length the server sends, when either is
  // known) takes at this many bytes per second, up to TimeoutCapMs when set.
  long long SlowBytesPerSecond = 0;
  long TimeoutCapMs = 0;
  // A larger body is refused: at once when the server announces its length,
  // else as soon as one byte too many arrives.
  long long MaxBytes = 0;
};

enum class TDownloadResult {
  Done,     // the whole body arrived with a success status
  Failed,   // no connection, an error status, the file could not be written...
  TooLarge, // more than MaxBytes announced or sent
  TimedOut  // a time bound or the stall guard ended it
};

// How a transfer went, for the logs.
struct TTransferReport {
  long HttpStatus = 0;      // of the last response; 0 when none came
  bool Unreachable = false; // the host could not be resolved or connected to
  long long Bytes = 0;      // body bytes received
  std::string Error;        // libcurl's explanation; empty when it went well
};

// Stores the body of AUrl in APath (created or truncated). On failure APath
// may hold a part.
TDownloadResult HttpDownloadToFile(const std::string &AUrl, const std::string &APath,
                                   const TTransferLimits &ALimits = {},
                                   TTransferReport *AReport = nullptr);

// POSTs ABody with the extra header lines AHeaders ("Name: value"). The
// response is not looked at; true when the request was sent and answered.
bool HttpPost(const std::string &AUrl, const std::vector<std::string> &AHeaders,
              const std::string &ABody, long AConnectTimeoutMs, long AResponseTimeoutMs,
              TTransferReport *AReport = nullptr);

// Tests only: trust the certificate authorities in APath instead of the
// system's (an empty path restores the system's). Verification stays on.
void SetTestCaFile(const std::string &APath);

// A file name as one segment of a URL path: blanks, controls, bytes above 126
// and the characters that URLs reserve or forbid are percent-encoded.
std::string EscapeUrlPathSegment(const std::string &AName);
