// Plays the game's sounds (compiled in under :/sounds) with Qt's low-latency
// sound effects. Nothing is opened before the first sound; Play returns at
// once. Without an audio output the game stays silent, and says so once in
// the log.
#pragma once

#include "uSoundCues.h"

#include <QObject>

#include <array>

class QSoundEffect;

class TSoundPlayer : public QObject, public TSoundOutput {
public:
  explicit TSoundPlayer(QObject *AParent = nullptr);
  ~TSoundPlayer() override;

  void Play(TSound ASound) override;
  // Finds the output and loads the sounds, if not done yet: called once the
  // window stands, so that the first step does not wait for it.
  void Prepare() {
    if (!FOpened) Open();
  }

  // False once it is known that there is no output to play on.
  bool Audible() const { return !FSilent; }
  // The effect of a sound, made at the first Play; null before, or when silent.
  QSoundEffect *Effect(TSound ASound) const { return FEffects[static_cast<std::size_t>(ASound)]; }
  // Where a sound is kept, "qrc:/sounds/place.wav".
  static QString SourceOf(TSound ASound);

private:
  void Open();
  void TellSilent(const QString &AWhy);

  std::array<QSoundEffect *, SoundCount> FEffects{};
  bool FOpened = false;
  bool FSilent = false;
  bool FToldSilent = false;
};
