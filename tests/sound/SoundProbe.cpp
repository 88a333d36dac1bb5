// Plays the game's sounds through the program's own player, for
// pulse_sink_test.sh.
//   sound_probe play NAME [TIMES]  plays NAME TIMES times (default 1), each to
//                                  its end; exit 0 when each played, 3 when
//                                  the player found no output, 1 otherwise
//   sound_probe all                asks for every sound twice at once, as a
//                                  game in quick steps would; exit 0 when
//                                  the player stayed silent, 1 otherwise
#include "uSoundPlayer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSoundEffect>

#include <cstdio>
#include <cstring>
#include <optional>

namespace {

std::optional<TSound> SoundNamed(const char *AName) {
  for (int I = 0; I < SoundCount; ++I)
    if (std::strcmp(SoundName(static_cast<TSound>(I)), AName) == 0) return static_cast<TSound>(I);
  return std::nullopt;
}

// Runs the event loop until ADone or ATimeoutMs.
template <typename F> bool WaitFor(F ADone, int ATimeoutMs) {
  QElapsedTimer Clock;
  Clock.start();
  while (!ADone() && Clock.elapsed() < ATimeoutMs)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return ADone();
}

} // namespace

int main(int AArgc, char **AArgv) {
  QCoreApplication App(AArgc, AArgv);
  TSoundPlayer Player;
  if (AArgc >= 2 && std::strcmp(AArgv[1], "all") == 0) {
    for (int Round = 0; Round < 2; ++Round)
      for (int I = 0; I < SoundCount; ++I) Player.Play(static_cast<TSound>(I));
    WaitFor([] { return false; }, 300);
    std::printf("audible %d\n", Player.Audible() ? 1 : 0);
    return Player.Audible() ? 1 : 0;
  }
  if (AArgc < 3 || std::strcmp(AArgv[1], "play") != 0 || !SoundNamed(AArgv[2])) {
    std::fprintf(stderr, "usage: %s play NAME [TIMES] | all\n", AArgv[0]);
    return 2;
  }
  const TSound Sound = *SoundNamed(AArgv[2]);
  const int Times = AArgc >= 4 ? std::atoi(AArgv[3]) : 1;
  QElapsedTimer Opening;
  Opening.start();
  Player.Prepare();
  std::printf("output found and sounds loading after %lld ms\n",
              static_cast<long long>(Opening.elapsed()));
  for (int Time = 0; Time < Times; ++Time) {
    Player.Play(Sound);
    if (!Player.Audible()) {
      std::printf("silent\n");
      return 3;
    }
    QSoundEffect *Effect = Player.Effect(Sound);
    // Loading is asynchronous: the effect plays once the sound is loaded.
    const bool Started = WaitFor([Effect] { return Effect->isPlaying(); }, 10000);
    const bool Ended = Started && WaitFor([Effect] { return !Effect->isPlaying(); }, 10000);
    std::printf("round %d: status %d, started %d, ended %d\n", Time, int(Effect->status()),
                Started ? 1 : 0, Ended ? 1 : 0);
    if (!Started || !Ended || !Player.Audible()) return 1;
  }
  std::fflush(stdout);
  return 0;
}
