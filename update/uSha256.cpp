/*
 * Computes SHA-256 digests incrementally: Update copies input into a 64-byte buffer and runs Block
 * on each full buffer, which folds it into the eight-word state, while FLength counts every byte
 * fed. Final appends 0x80, zeros up to byte 56 and the 64-bit big-endian bit length, then reads
 * the state out big-endian. Sha256Hex and Sha256HexOfFile wrap this for a string or a file and
 * return lower-case hex. Final pushes its padding through Update, so an object gives one correct
 * digest; later calls hash the padding as data.
 */
#include "uSha256.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// The 64 SHA-256 round constants, one added in each round of Block.
constexpr std::uint32_t K[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// Callers pass AN only from 2 to 25, so neither shift ever reaches 32 bits.
constexpr std::uint32_t Rotr(std::uint32_t AX, int AN) { return (AX >> AN) | (AX << (32 - AN)); }

// Two digits per byte, high nibble first, so 32 bytes give 64 characters; byte 0x0f gives "0f".
std::string ToHex(const std::array<std::uint8_t, 32> &ADigest) {
  static const char Digits[] = "0123456789abcdef";
  std::string S;
  for (std::uint8_t B : ADigest) {
    S.push_back(Digits[B >> 4]);
    S.push_back(Digits[B & 15]);
  }
  return S;
}

} // namespace

TSha256::TSha256()
    : FState{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
             0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19} {}

// Expands the 16 big-endian words of one block to 64, mixes them into copies of the state over 64
// rounds, then adds the copies back modulo 2^32.
void TSha256::Block(const std::uint8_t *AP) {
  std::uint32_t W[64];
  for (int I = 0; I < 16; ++I)
    W[I] = (std::uint32_t(AP[4 * I]) << 24) | (std::uint32_t(AP[4 * I + 1]) << 16) |
           (std::uint32_t(AP[4 * I + 2]) << 8) | std::uint32_t(AP[4 * I + 3]);
  for (int I = 16; I < 64; ++I) {
    const std::uint32_t S0 = Rotr(W[I - 15], 7) ^ Rotr(W[I - 15], 18) ^ (W[I - 15] >> 3);
    const std::uint32_t S1 = Rotr(W[I - 2], 17) ^ Rotr(W[I - 2], 19) ^ (W[I - 2] >> 10);
    W[I] = W[I - 16] + S0 + W[I - 7] + S1;
  }
  std::uint32_t A = FState[0], B = FState[1], C = FState[2], D = FState[3];
  std::uint32_t E = FState[4], F = FState[5], G = FState[6], H = FState[7];
  for (int I = 0; I < 64; ++I) {
    const std::uint32_t T1 =
        H + (Rotr(E, 6) ^ Rotr(E, 11) ^ Rotr(E, 25)) + ((E & F) ^ (~E & G)) + K[I] + W[I];
    const std::uint32_t T2 =
        (Rotr(A, 2) ^ Rotr(A, 13) ^ Rotr(A, 22)) + ((A & B) ^ (A & C) ^ (B & C));
    H = G;
    G = F;
    F = E;
    E = D + T1;
    D = C;
    C = B;
    B = A;
    A = T1 + T2;
  }
  FState[0] += A;
  FState[1] += B;
  FState[2] += C;
  FState[3] += D;
  FState[4] += E;
  FState[5] += F;
  FState[6] += G;
  FState[7] += H;
}

void TSha256::Update(const void *AData, std::size_t ASize) {
  const auto *P = static_cast<const std::uint8_t *>(AData);
  FLength += ASize;
  while (ASize > 0) {
    // Takes only what fits in the buffer, so long input is hashed 64 bytes at a time and a short
    // tail waits in FBuffer for the next call.
    const std::size_t Take = std::min(ASize, FBuffer.size() - FBuffered);
    std::memcpy(FBuffer.data() + FBuffered, P, Take);
    FBuffered += Take;
    P += Take;
    ASize -= Take;
    if (FBuffered == FBuffer.size()) {
      Block(FBuffer.data());
      FBuffered = 0;
    }
  }
}

std::array<std::uint8_t, 32> TSha256::Final() {
  // Read before padding, because the Update calls below also add to FLength.
  const std::uint64_t Bits = FLength * 8;
  const std::uint8_t One = 0x80;
  Update(&One, 1);
  const std::uint8_t Zero = 0;
  while (FBuffered != 56) Update(&Zero, 1);
  std::uint8_t Len[8];
  for (int I = 0; I < 8; ++I) Len[I] = static_cast<std::uint8_t>(Bits >> (56 - 8 * I));
  Update(Len, 8);
  std::array<std::uint8_t, 32> Digest{};
  for (int I = 0; I < 8; ++I)
    for (int J = 0; J < 4; ++J)
      Digest[4 * I + J] = static_cast<std::uint8_t>(FState[I] >> (24 - 8 * J));
  return Digest;
}

std::string Sha256Hex(const std::string &AData) {
  TSha256 H;
  H.Update(AData.data(), AData.size());
  return ToHex(H.Final());
}

std::optional<std::string> Sha256HexOfFile(const std::string &APath) {
  // The "e" mode, a glibc extension, opens with close-on-exec.
  std::FILE *File = std::fopen(APath.c_str(), "rbe");
  if (File == nullptr) return std::nullopt;
  TSha256 H;
  char Buffer[65536];
  std::size_t N;
  while ((N = std::fread(Buffer, 1, sizeof Buffer, File)) > 0) H.Update(Buffer, N);
  // A read error also ends the loop like end of file, so ferror tells them apart; a partly read
  // file gives nothing instead of a digest of its first part.
  const bool Failed = std::ferror(File) != 0;
  std::fclose(File);
  if (Failed) return std::nullopt;
  return ToHex(H.Final());
}
