// Digests and signatures of update packages, over OpenSSL's libcrypto.
#pragma once

#include <optional>
#include <string>
#include <vector>

std::string Sha256Hex(const std::string &AData);
// Lower-case hexadecimal digest of a file's content; nothing when it cannot be read.
std::optional<std::string> Sha256HexOfFile(const std::string &APath);

// Strict base64 (blanks around it allowed, padding required); nothing on any
// other character or a wrong length.
std::optional<std::vector<unsigned char>> DecodeBase64(const std::string &AText);

enum class TSignatureCheck {
  Valid,
  BadKey,     // the key is not base64 of 32 bytes
  Missing,    // no signature given
  Malformed,  // the signature is not base64 of 64 bytes
  Unreadable, // the file cannot be read
  Invalid     // well-formed, but not the key's signature of these bytes
};

// Checks ASignature (base64 of a raw 64-byte Ed25519 signature) of the bytes
// of the file at APath against APublicKey (base64 of a raw 32-byte key).
TSignatureCheck VerifyFileSignature(const std::string &APath, const std::string &ASignature,
                                    const std::string &APublicKey);
