// SHA-256, to recognise an update package that was applied before.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

class TSha256 {
public:
  TSha256();
  void Update(const void *AData, std::size_t ASize);
  std::array<std::uint8_t, 32> Final();

private:
  void Block(const std::uint8_t *AP);
  std::array<std::uint32_t, 8> FState;
  std::array<std::uint8_t, 64> FBuffer{};
  std::size_t FBuffered = 0;
  std::uint64_t FLength = 0;
};

std::string Sha256Hex(const std::string &AData);
// Lower-case hexadecimal digest of a file's content; nothing when it cannot be read.
std::optional<std::string> Sha256HexOfFile(const std::string &APath);
