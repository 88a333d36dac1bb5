// Synthesises the game's sounds into small WAV files at build time: 16-bit
// mono PCM at 22,050 Hz. Deterministic: the same files on every build.
// Usage: brelvane_soundgen OUTPUT_FOLDER
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace {

// The one sample rate used for synthesis, for sample counts and for the WAV header alike: a time
// in seconds becomes a sample index by multiplying by it, so 0.1 s is 2205 samples.
constexpr int Rate = 22050;
constexpr double Pi = std::numbers::pi;

using TSamples = std::vector<double>;

// The count is truncated, not rounded: 0.09 s gives 0.09 × 22050 = 1984.5, so 1984 zero samples.
TSamples Silence(double ASeconds) {
  return TSamples(static_cast<std::size_t>(ASeconds * Rate), 0.0);
}

// Adds ASource into ATarget from AAt seconds on, growing it as needed.
void Mix(TSamples &ATarget, const TSamples &ASource, double AAt, double AGain = 1.0) {
  const auto Start = static_cast<std::size_t>(AAt * Rate);
  // Growing with zeros lets a caller mix into an empty vector, as the lambdas in main do.
  // Overlapping parts are summed, not replaced, and may exceed 1 until Finish rescales them.
  if (ATarget.size() < Start + ASource.size()) ATarget.resize(Start + ASource.size(), 0.0);
  for (std::size_t I = 0; I < ASource.size(); ++I) ATarget[Start + I] += AGain * ASource[I];
}

// A struck wooden piece: a falling pitch under a short noise burst.
TSamples Knock(double AFrequency, double ASeconds, double ADecay) {
  TSamples Out = Silence(ASeconds);
  // A fixed seed, so the noise, and with it the file, is the same on every run.
  std::uint32_t Noise = 0x12345u;
  double Phase = 0;
  for (std::size_t I = 0; I < Out.size(); ++I) {
    const double T = static_cast<double>(I) / Rate;
    // The pitch starts 60% above AFrequency and glides down: the factor is 1.6 at 0 ms and about
    // 1.03 at 50 ms.
    const double F = AFrequency * (1.0 + 0.6 * std::exp(-T * 60.0));
    // The phase is summed step by step because F changes every sample. Using sin(2π·F·T) with a
    // varying F would make the waveform jump instead of glide.
    Phase += 2 * Pi * F / Rate;
    Noise = Noise * 1664525u + 1013904223u;
    // Takes the top 24 bits of the wrapping 32-bit state and scales them into [-1, 1).
    const double White = static_cast<double>(Noise >> 8) / double(1 << 24) * 2.0 - 1.0;
    const double Body = std::sin(Phase) + 0.35 * std::sin(2.7 * Phase);
    // The noise fades at 400 per second, to about 2% by 10 ms, so it marks only the strike. ADecay
    // shapes the whole sound: with 45 it is at e^-4 ≈ 2% by 89 ms.
    Out[I] = (0.8 * Body + 0.5 * White * std::exp(-T * 400.0)) * std::exp(-T * ADecay);
  }
  return Out;
}

// A bell-like note: a few inharmonic partials with a soft attack.
TSamples Bell(double AFrequency, double ASeconds, double ADecay) {
  TSamples Out = Silence(ASeconds);
  const double Partials[][2] = {{1.0, 1.0}, {2.0, 0.45}, {3.01, 0.2}, {4.2, 0.08}};
  for (std::size_t I = 0; I < Out.size(); ++I) {
    const double T = static_cast<double>(I) / Rate;
    double V = 0;
    for (const auto &P : Partials)
      V += P[1] * std::sin(2 * Pi * AFrequency * P[0] * T) * std::exp(-T * ADecay * P[0]);
    // A linear fade-in over the first 4 ms, about 88 samples, then full level.
    Out[I] = V * std::min(1.0, T / 0.004);
  }
  return Out;
}

// Air rushing past: noise through a resonant filter whose pitch rises.
TSamples Whoosh(double ASeconds) {
  TSamples Out = Silence(ASeconds);
  std::uint32_t Noise = 0xBEEFu;
  double Low = 0, Band = 0;
  for (std::size_t I = 0; I < Out.size(); ++I) {
    const double T = static_cast<double>(I) / Rate;
    const double Share = T / ASeconds;
    // The coefficient of a state-variable filter, 2·sin(π·fc/Rate). fc sweeps linearly from 300 Hz
    // to just under 2500 Hz; at 300 Hz, F ≈ 0.0855.
    const double F = 2.0 * std::sin(Pi * (300.0 + 2200.0 * Share) / Rate);
    Noise = Noise * 1664525u + 1013904223u;
    const double White = static_cast<double>(Noise >> 8) / double(1 << 24) * 2.0 - 1.0;
    // Low and Band carry the filter state from one sample to the next. The order matters: Low is
    // updated from the old Band, then High from the new Low, then Band from High. The 0.3 factor
    // is the damping, which keeps the band-pass output ringing near fc.
    Low += F * Band;
    const double High = White - Low - 0.3 * Band;
    Band += F * High;
    // A half-sine envelope: zero at both ends and loudest halfway.
    Out[I] = Band * std::sin(Pi * Share);
  }
  return Out;
}

// Note(3) = 440·2^(3/12) ≈ 523.25 Hz and Note(-9) ≈ 261.63 Hz.
double Note(int ASemitonesFromA4) { return 440.0 * std::pow(2.0, ASemitonesFromA4 / 12.0); }

// Scaled so that the loudest sample reaches APeak, with short fades at both ends.
std::vector<std::int16_t> Finish(TSamples ASamples, double APeak) {
  double Max = 0;
  for (double V : ASamples) Max = std::max(Max, std::abs(V));
  const std::size_t Fade = Rate / 200;
  std::vector<std::int16_t> Out(ASamples.size());
  for (std::size_t I = 0; I < ASamples.size(); ++I) {
    // An all-silent input has Max 0 and gets gain 0, so there is no division by zero.
    double Gain = Max > 0 ? APeak / Max : 0;
    // Only the tail is faded. Over the last Rate/200 = 110 samples, the gain is scaled by (size −
    // I)/110, so the final sample gets 1/110 of it. A sound shorter than 110 samples is faded
    // throughout.
    if (ASamples.size() - I <= Fade) Gain *= static_cast<double>(ASamples.size() - I) / Fade;
    Out[I] = static_cast<std::int16_t>(
        std::nearbyint(std::clamp(ASamples[I] * Gain, -1.0, 1.0) * 32767));
  }
  return Out;
}

void Put32(std::string &AOut, std::uint32_t AValue) {
  // Little-endian byte order, as WAV requires.
  for (int I = 0; I < 4; ++I) AOut += static_cast<char>((AValue >> (8 * I)) & 0xFF);
}
void Put16(std::string &AOut, std::uint16_t AValue) {
  AOut += static_cast<char>(AValue & 0xFF);
  AOut += static_cast<char>(AValue >> 8);
}

bool WriteWav(const std::string &APath, const std::vector<std::int16_t> &ASamples) {
  const auto DataBytes = static_cast<std::uint32_t>(ASamples.size() * 2);
  std::string Out = "RIFF";
  // The RIFF size counts what follows it: "WAVE" (4) + the fmt chunk (8 + 16) + the data header
  // (8) = 36, plus the sample bytes.
  Put32(Out, 36 + DataBytes);
  Out += "WAVEfmt ";
  Put32(Out, 16);
  Put16(Out, 1); // PCM
  Put16(Out, 1); // mono
  Put32(Out, Rate);
  // The byte rate is 22050 × 2 = 44100. It is followed by the block size (2 bytes) and the bits
  // per sample (16).
  Put32(Out, Rate * 2);
  Put16(Out, 2);
  Put16(Out, 16);
  Out += "data";
  Put32(Out, DataBytes);
  // The cast keeps the two's-complement bits, so −1 is written as FF FF.
  for (std::int16_t S : ASamples) Put16(Out, static_cast<std::uint16_t>(S));
  std::ofstream File(APath, std::ios::binary | std::ios::trunc);
  File.write(Out.data(), static_cast<std::streamsize>(Out.size()));
  // The stream state reflects a failed open as well as a failed write.
  return static_cast<bool>(File);
}

} // namespace

int main(int AArgc, char **AArgv) {
  if (AArgc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", AArgv[0]);
    return 2;
  }
  const std::string Folder = AArgv[1];
  struct TSound {
    const char *Name;
    std::function<TSamples()> Make;
    double Peak;
  };
  // Each Make runs only when the loop reaches it. Peak is the level Finish scales that sound to,
  // so the loudness between files is set here.
  const TSound Sounds[] = {
      {"place", [] { return Knock(520, 0.09, 45); }, 0.55},
      {"move", [] { return Knock(400, 0.11, 38); }, 0.45},
      {"fly",
       [] {
         TSamples S = Whoosh(0.16);
         // The knock lands 20 ms before the 0.16 s whoosh ends, at 0.7 gain. S grows to 0.14 +
         // 0.09 = 0.23 s.
         Mix(S, Knock(460, 0.09, 45), 0.14, 0.7);
         return S;
       },
       0.5},
      {"mill",
       [] {
         TSamples S;
         // The notes start 70 ms apart and overlap. The whole sound lasts 0.14 + 0.35 = 0.49 s.
         Mix(S, Bell(Note(3), 0.35, 9), 0.0);   // C5
         Mix(S, Bell(Note(7), 0.35, 9), 0.07);  // E5
         Mix(S, Bell(Note(10), 0.35, 9), 0.14); // G5
         return S;
       },
       0.5},
      {"remove",
       [] {
         TSamples S;
         Mix(S, Bell(Note(-2), 0.14, 22), 0.0); // G4
         Mix(S, Bell(Note(-9), 0.2, 18), 0.08); // C4
         return S;
       },
       0.5},
      {"won",
       [] {
         TSamples S;
         const int Notes[] = {3, 7, 10, 15}; // C5 E5 G5 C6
         for (int I = 0; I < 4; ++I)
           Mix(S, Bell(Note(Notes[I]), I == 3 ? 0.6 : 0.3, I == 3 ? 4 : 8), 0.11 * I);
         return S;
       },
       0.6},
      {"lost",
       [] {
         TSamples S;
         const int Notes[] = {0, -4, -7}; // A4 F4 D4
         for (int I = 0; I < 3; ++I)
           Mix(S, Bell(Note(Notes[I]), I == 2 ? 0.6 : 0.3, I == 2 ? 4 : 8), 0.16 * I);
         return S;
       },
       0.55},
      {"drawn",
       [] {
         TSamples S;
         Mix(S, Bell(Note(-2), 0.5, 5), 0.0); // G4
         Mix(S, Bell(Note(3), 0.5, 5), 0.0);  // C5
         Mix(S, Bell(Note(-2), 0.45, 6), 0.2);
         Mix(S, Bell(Note(3), 0.45, 6), 0.2);
         return S;
       },
       0.5},
      // Quiet: it only says the computer is done.
      {"tick", [] { return Knock(1500, 0.03, 160); }, 0.18},
  };
  // Stops at the first file that fails; files already written stay.
  for (const TSound &Sound : Sounds) {
    const std::string Path = Folder + "/" + Sound.Name + ".wav";
    if (!WriteWav(Path, Finish(Sound.Make(), Sound.Peak))) {
      std::fprintf(stderr, "cannot write %s\n", Path.c_str());
      return 1;
    }
  }
  return 0;
}
