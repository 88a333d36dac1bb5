// Base64 and the Ed25519 check of update packages, with keys and signatures
// made by openssl and tools/sign_package.sh.
#include "TestSupport.h"
#include "uCrypto.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// Each text goes through DecodeBase64, and a null Bytes means the text must be refused. Spaces and
// tabs around the text are accepted. A blank inside it, a newline after it, a short group, or
// padding that is not at the very end are all refused.
TEST(Base64, StrictDecoding) {
  struct TCase {
    const char *Text;
    std::optional<std::string> Bytes;
  };
  const TCase Cases[] = {
      {"", std::string()},
      {"TWFu", std::string("Man")},
      {"TWE=", std::string("Ma")},
      {"TQ==", std::string("M")},
      {"  TQ==\t", std::string("M")},
      {"AAD/", std::string("\0\0\xFF", 3)},
      {"TQ=", std::nullopt},
      {"T===", std::nullopt},
      {"TQ==TWFu", std::nullopt},
      {"TW=u", std::nullopt},
      {"TW!u", std::nullopt},
      {"TW u", std::nullopt},
      {"TWFu\n", std::nullopt},
  };
  for (const TCase &C : Cases) {
    const auto Got = DecodeBase64(C.Text);
    // ASSERT stops the test when only one side has a value, so dereferencing C.Bytes below is
    // reached only when both exist.
    ASSERT_EQ(Got.has_value(), C.Bytes.has_value()) << C.Text;
    if (Got) {
      // The decoded range becomes a std::string, so the zero bytes from "AAD/" are compared by
      // length rather than ending the string.
      EXPECT_EQ(std::string(Got->begin(), Got->end()), *C.Bytes) << C.Text;
    }
  }
}

// The two packages are 100003 bytes each and differ only in the case of the last byte, so a check
// that read only part of the file would not tell them apart.
TEST(PackageSignature, OnlyTheKeysSignatureOfTheseBytesIsValid) {
  const TSigningKey Key, OtherKey;
  ASSERT_TRUE(Key.Made());
  ASSERT_TRUE(OtherKey.Made());
  TTempDir Dir;
  const std::string Package = Dir / "pkg.bin", Other = Dir / "other.bin";
  WriteFile(Package, std::string(100000, 'p') + "end");
  WriteFile(Other, std::string(100000, 'p') + "enD");
  const std::string Good = Key.Signature(Package);
  // 88 is the base64 length of a 64-byte Ed25519 signature: 64 bytes make 22 groups of up to 3
  // bytes, and 22 × 4 = 88 with "==" padding.
  ASSERT_EQ(Good.size(), 88u);
  EXPECT_EQ(Key.SignatureLine(Package), "signature=" + Good);
  std::string Flipped = Good;
  // Another base64 letter keeps the text decodable while changing the signature bytes, so the
  // result must be Invalid and not Malformed.
  Flipped[10] = Flipped[10] == 'A' ? 'B' : 'A';
  struct TCase {
    const char *Name;
    std::string Path, Signature, PublicKey;
    TSignatureCheck Expected;
  };
  // "too short" still decodes, since 84 characters give 63 bytes, so the wrong length yields
  // Malformed. "AAAA" decodes to 3 bytes, which is not a usable key. An empty signature is
  // Missing, not Malformed.
  const TCase Cases[] = {
      {"good", Package, Good, Key.PublicKey(), TSignatureCheck::Valid},
      {"blanks around it", Package, " " + Good + " ", Key.PublicKey(), TSignatureCheck::Valid},
      {"one byte of the package changed", Other, Good, Key.PublicKey(), TSignatureCheck::Invalid},
      {"another package's signature", Package, Key.Signature(Other), Key.PublicKey(),
       TSignatureCheck::Invalid},
      {"one character of it changed", Package, Flipped, Key.PublicKey(), TSignatureCheck::Invalid},
      {"another key's signature", Package, OtherKey.Signature(Package), Key.PublicKey(),
       TSignatureCheck::Invalid},
      {"none", Package, "", Key.PublicKey(), TSignatureCheck::Missing},
      {"not base64", Package, "not*base64", Key.PublicKey(), TSignatureCheck::Malformed},
      {"too short", Package, Good.substr(0, 84), Key.PublicKey(), TSignatureCheck::Malformed},
      {"the key as signature", Package, Key.PublicKey(), Key.PublicKey(),
       TSignatureCheck::Malformed},
      {"key too short", Package, Good, "AAAA", TSignatureCheck::BadKey},
      {"key not base64", Package, Good, "?", TSignatureCheck::BadKey},
      {"no package", Dir / "missing", Good, Key.PublicKey(), TSignatureCheck::Unreadable},
  };
  for (const TCase &C : Cases)
    EXPECT_EQ(VerifyFileSignature(C.Path, C.Signature, C.PublicKey), C.Expected) << C.Name;
}

} // namespace
