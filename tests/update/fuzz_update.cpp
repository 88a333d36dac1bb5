// libFuzzer entry for the parsers that read untrusted bytes: both descriptor
// readers, both version rules and the ELF version record.
#include "uDescriptor.h"
#include "uVersion.h"
#include "uVersionRecord.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// Counts UTF-8 characters rather than bytes: each byte adds one unless its top two bits are 10,
// which marks a continuation byte. A two-byte character therefore counts once.
std::size_t CharCount(const std::string &AText) {
  std::size_t N = 0;
  for (unsigned char C : AText) N += (C & 0xC0) != 0x80;
  return N;
}

// Traps on failure, so libFuzzer records the input as a crash whenever a property checked below
// does not hold.
void Check(bool ACondition) {
  if (!ACondition) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *AData, std::size_t ASize) {
  if (ASize == 0) return 0;
  // The first byte only picks the parser, and the rest is the input. A one-byte input therefore
  // tests the empty string.
  const std::string Text(reinterpret_cast<const char *>(AData + 1), ASize - 1);
  switch (AData[0] % 4) {
  case 0: {
    const TUpdateDescriptor D = ReadStartupDescriptor(Text);
    Check(D.Url.size() <= Text.size());
    break;
  }
  case 1: {
    const TAboutDescriptor D = ReadAboutDescriptor(Text);
    Check(CharCount(D.NewVersion) <= AboutValueMaxChars &&
          CharCount(D.Descr) <= AboutValueMaxChars && CharCount(D.RunBefore) <= AboutValueMaxChars);
    Check(MakeNewsText(D.Descr).size() <= D.Descr.size());
    break;
  }
  case 2: {
    // Splits the input into two halves to check that "newer" never holds both ways and never holds
    // between a version and itself.
    const std::size_t Half = Text.size() / 2;
    const std::string A = Text.substr(0, Half), B = Text.substr(Half);
    Check(!(IsNewerVersion(A, B) && IsNewerVersion(B, A)));
    Check(!IsNewerVersion(A, A));
    const TVersionParts P = ParseVersionAbout(A);
    Check(!IsNewerVersionAbout(A, P[0], P[1], P[2], P[3]));
    (void)IsNewerVersionAbout(B, P[0], P[1], P[2], P[3]);
    break;
  }
  default: {
    // The record parser gets the raw bytes after the selector, not the string copy.
    const auto Record = ParseVersionRecord(std::span<const std::uint8_t>(AData + 1, ASize - 1));
    if (Record) Check(Record->FileDescription.size() < ASize && Record->ProductName.size() < ASize);
    break;
  }
  }
  return 0;
}
