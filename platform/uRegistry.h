// The per-user settings store (HKEY_CURRENT_USER).
//
// On Linux the hive is one text file in the registry's own export format,
// $XDG_CONFIG_HOME/Korbisk/HKEY_CURRENT_USER.reg, so it stays typed,
// hand-editable and importable on Windows. A Windows build would provide the
// same class over the real registry in a source file of its own.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Value types, numbered as the registry numbers them.
inline constexpr std::uint32_t REG_SZ = 1;
inline constexpr std::uint32_t REG_BINARY = 3;
inline constexpr std::uint32_t REG_DWORD = 4;

class ERegistryError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// One value as the registry holds it: strings are UTF-16LE with their
// terminating zero, numbers little-endian.
struct TRegistryValue {
  std::string Name;
  std::uint32_t Type = REG_BINARY;
  std::string Data;
};

// One open key of HKEY_CURRENT_USER. Paths are relative to the hive, with
// backslashes ("Software\\Korbisk\\Vesnar"); key and value names compare
// without regard to ASCII case.
//
// A key opened for writing collects its writes and stores them together when
// it is closed: the file is re-read under a lock, the writes are applied and
// the whole file is replaced at once, so writers in other threads or
// processes lose nothing; copies left by saves that were killed half-way are
// removed under the same lock. An error while storing is thrown by Close; a
// store that would grow past what the reader accepts (16 MiB) is not written
// at all, and the file stays as it was.
class TRegistryKey {
public:
  TRegistryKey() = default;
  // Stores pending writes like Close, but drops any error.
  ~TRegistryKey();
  TRegistryKey(const TRegistryKey &) = delete;
  TRegistryKey &operator=(const TRegistryKey &) = delete;

  // False when the key does not exist or the store cannot be read or parsed.
  bool OpenForRead(std::string_view APath);
  // Opens the key, creating it and its parents on Close when missing. False
  // when the store's folder cannot be made or used, or the path is invalid;
  // LastOpenError then tells why.
  bool OpenForWrite(std::string_view APath);
  // Why the last OpenForWrite failed, as one line with the file and the
  // system's reason; empty after it succeeded.
  const std::string &LastOpenError() const { return FOpenError; }
  bool IsOpen() const { return FMode != TMode::None; }

  bool ValueExists(std::string_view AName) const;
  // A missing value, another type than REG_DWORD or a key that is not open
  // throws ERegistryError.
  std::int32_t ReadInteger(std::string_view AName) const;
  void WriteInteger(std::string_view AName, std::int32_t AValue);
  // UTF-8 in and out. Another type than REG_SZ throws ERegistryError.
  std::string ReadString(std::string_view AName) const;
  void WriteString(std::string_view AName, std::string_view AValue);

  // Stores the pending writes of a key opened for writing (throws
  // ERegistryError on failure; the key is closed either way).
  void Close();

private:
  enum class TMode { None, Read, Write };

  const TRegistryValue *Find(std::string_view AName) const;
  const TRegistryValue &Require(std::string_view AName, std::uint32_t AType) const;
  void Put(TRegistryValue AValue);

  TMode FMode = TMode::None;
  std::string FFullPath;
  bool FExisted = false;
  std::vector<TRegistryValue> FValues;
  std::unordered_map<std::string, std::size_t> FIndex;
  std::vector<TRegistryValue> FPending;
  std::string FOpenError;
};

// Where the file standing in for the hive lives; empty when no home folder
// can be found.
std::string RegistryStorePath();
