/*
 * Computes SHA-256 digests of strings and files and checks Ed25519 signatures of files, all
 * through OpenSSL's EVP interface. Digest contexts and keys are held in unique_ptr with deleters,
 * so every early return frees them. Base64 text is checked by hand before EVP_DecodeBlock decodes
 * it, because that routine counts "=" padding as zero bytes that must be taken off again.
 * VerifyFileSignature maps the whole file into memory, since OpenSSL verifies Ed25519 in one call
 * rather than piece by piece.
 */
#include "uCrypto.h"

#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <openssl/evp.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t Ed25519KeyBytes = 32;
constexpr std::size_t Ed25519SignatureBytes = 64;

struct TMdCtxDeleter {
  void operator()(EVP_MD_CTX *ACtx) const { EVP_MD_CTX_free(ACtx); }
};
struct TPkeyDeleter {
  void operator()(EVP_PKEY *AKey) const { EVP_PKEY_free(AKey); }
};
using TMdCtx = std::unique_ptr<EVP_MD_CTX, TMdCtxDeleter>;

// Two lower-case digits per byte, high nibble first: the byte 0xA3 gives "a3".
std::string Hex(const unsigned char *AData, unsigned ASize) {
  static constexpr char Digits[] = "0123456789abcdef";
  std::string Out;
  for (unsigned I = 0; I < ASize; ++I) {
    Out += Digits[AData[I] >> 4];
    Out += Digits[AData[I] & 0xF];
  }
  return Out;
}

// A SHA-256 digest of 32 bytes becomes 64 hex characters; nothing when OpenSSL reports a failure.
std::optional<std::string> FinalHex(EVP_MD_CTX *ACtx) {
  unsigned char Digest[EVP_MAX_MD_SIZE];
  unsigned Size = 0;
  if (EVP_DigestFinal_ex(ACtx, Digest, &Size) != 1) return std::nullopt;
  return Hex(Digest, Size);
}

TMdCtx NewSha256() {
  TMdCtx Ctx(EVP_MD_CTX_new());
  // A context that failed to initialise is dropped, so callers only have to test for null.
  if (Ctx && EVP_DigestInit_ex(Ctx.get(), EVP_sha256(), nullptr) != 1) Ctx.reset();
  return Ctx;
}

// The whole file in memory as Ed25519 needs it, mapped rather than copied.
class TMappedFile {
public:
  // On any failure FOk stays false and Data is null. Files that are not regular, such as
  // directories or pipes, are refused. A zero-length file is not mapped, because mmap rejects a
  // length of 0, yet it counts as Ok with null Data.
  explicit TMappedFile(const std::string &APath) {
    const int Fd = ::open(APath.c_str(), O_RDONLY | O_CLOEXEC);
    if (Fd < 0) return;
    struct stat St {};
    if (::fstat(Fd, &St) == 0 && S_ISREG(St.st_mode)) {
      FSize = static_cast<std::size_t>(St.st_size);
      void *Data = FSize == 0 ? nullptr : ::mmap(nullptr, FSize, PROT_READ, MAP_PRIVATE, Fd, 0);
      FOk = Data != MAP_FAILED;
      FData = FOk ? static_cast<const unsigned char *>(Data) : nullptr;
    }
    ::close(Fd); // the mapping stays
  }
  ~TMappedFile() {
    if (FData != nullptr) ::munmap(const_cast<unsigned char *>(FData), FSize);
  }
  TMappedFile(const TMappedFile &) = delete;
  TMappedFile &operator=(const TMappedFile &) = delete;
  bool Ok() const { return FOk; }
  const unsigned char *Data() const { return FData; }
  // Size is 0 unless the mapping succeeded, so a failed file never reports its stat size.
  std::size_t Size() const { return FOk ? FSize : 0; }

private:
  const unsigned char *FData = nullptr;
  std::size_t FSize = 0;
  bool FOk = false;
};

} // namespace

// Any OpenSSL failure gives an empty string rather than an error.
std::string Sha256Hex(const std::string &AData) {
  const TMdCtx Ctx = NewSha256();
  if (!Ctx || EVP_DigestUpdate(Ctx.get(), AData.data(), AData.size()) != 1) return {};
  return FinalHex(Ctx.get()).value_or(std::string());
}

std::optional<std::string> Sha256HexOfFile(const std::string &APath) {
  // The "e" in the mode asks glibc to open the file with close-on-exec.
  std::FILE *File = std::fopen(APath.c_str(), "rbe");
  if (File == nullptr) return std::nullopt;
  const TMdCtx Ctx = NewSha256();
  bool Ok = static_cast<bool>(Ctx);
  char Buffer[65536];
  std::size_t N;
  // Reads in 64 KiB pieces. The loop stops at end of file, on a read error or at the first failed
  // update, and ferror then tells a read error apart from end of file.
  while (Ok && (N = std::fread(Buffer, 1, sizeof Buffer, File)) > 0)
    Ok = EVP_DigestUpdate(Ctx.get(), Buffer, N) == 1;
  Ok = Ok && std::ferror(File) == 0;
  std::fclose(File);
  if (!Ok) return std::nullopt;
  return FinalHex(Ctx.get());
}

std::optional<std::vector<unsigned char>> DecodeBase64(const std::string &AText) {
  std::size_t Begin = 0, End = AText.size();
  while (Begin < End && (AText[Begin] == ' ' || AText[Begin] == '\t')) ++Begin;
  while (End > Begin && (AText[End - 1] == ' ' || AText[End - 1] == '\t')) --End;
  const std::string Text = AText.substr(Begin, End - Begin);
  // Only spaces and tabs are trimmed; the length must then be a multiple of 4, as in "QQ==".
  if (Text.size() % 4 != 0) return std::nullopt;
  std::size_t Padding = 0;
  for (std::size_t I = 0; I < Text.size(); ++I) {
    const char C = Text[I];
    const bool Letter = (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') ||
                        (C >= '0' && C <= '9') || C == '+' || C == '/';
    // "=" only at the end, at most two of them.
    if (C == '=' && I + 2 >= Text.size())
      ++Padding;
    else if (!Letter || Padding > 0)
      return std::nullopt;
  }
  // Three bytes per group of four characters, plus one spare.
  std::vector<unsigned char> Bytes(Text.size() / 4 * 3 + 1);
  const int N = EVP_DecodeBlock(Bytes.data(), reinterpret_cast<const unsigned char *>(Text.data()),
                                static_cast<int>(Text.size()));
  // For "QQ==", EVP_DecodeBlock returns 3 bytes; taking off the 2 padding bytes leaves 1.
  if (N < 0 || static_cast<std::size_t>(N) < Padding) return std::nullopt;
  Bytes.resize(static_cast<std::size_t>(N) - Padding);
  return Bytes;
}

TSignatureCheck VerifyFileSignature(const std::string &APath, const std::string &ASignature,
                                    const std::string &APublicKey) {
  // The key is checked first, so a bad or empty key gives BadKey even when no signature is given.
  const auto Key = DecodeBase64(APublicKey);
  if (!Key || Key->size() != Ed25519KeyBytes) return TSignatureCheck::BadKey;
  if (ASignature.empty()) return TSignatureCheck::Missing;
  const auto Signature = DecodeBase64(ASignature);
  if (!Signature || Signature->size() != Ed25519SignatureBytes) return TSignatureCheck::Malformed;
  const std::unique_ptr<EVP_PKEY, TPkeyDeleter> PublicKey(
      EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, Key->data(), Key->size()));
  if (!PublicKey) return TSignatureCheck::BadKey;
  const TMappedFile File(APath);
  if (!File.Ok()) return TSignatureCheck::Unreadable;
  const TMdCtx Ctx(EVP_MD_CTX_new());
  // Ed25519 takes no separate digest, hence the null digest argument.
  if (!Ctx || EVP_DigestVerifyInit(Ctx.get(), nullptr, nullptr, nullptr, PublicKey.get()) != 1)
    return TSignatureCheck::Invalid;
  // An empty file has null Data, so a pointer to one byte is passed with length 0 and OpenSSL
  // never receives null.
  static const unsigned char Empty = 0;
  const int Verified = EVP_DigestVerify(Ctx.get(), Signature->data(), Signature->size(),
                                        File.Data() != nullptr ? File.Data() : &Empty, File.Size());
  return Verified == 1 ? TSignatureCheck::Valid : TSignatureCheck::Invalid;
}
