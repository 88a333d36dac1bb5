/*
 * Plays each sound through its own QSoundEffect, all made on the default output on the first
 * Prepare or Play. A missing device, or any effect reporting an error, makes the player silent for
 * good and logs one warning; Play then returns at once.
 */
#include "uSoundPlayer.h"

#include "uLogging.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

TSoundPlayer::TSoundPlayer(QObject *AParent) : QObject(AParent) {}

TSoundPlayer::~TSoundPlayer() = default;

QString TSoundPlayer::SourceOf(TSound ASound) {
  return QStringLiteral("qrc:/sounds/%1.wav").arg(QLatin1String(SoundName(ASound)));
}

// Silence is set on every call, but only the first reason is logged.
void TSoundPlayer::TellSilent(const QString &AWhy) {
  FSilent = true;
  if (FToldSilent) return;
  FToldSilent = true;
  qCWarning(LogUI).noquote() << "no sound:" << AWhy << "- the game plays silently";
}

void TSoundPlayer::Open() {
  // Marked opened before the device check, so a missing output is looked for only once.
  FOpened = true;
  const QAudioDevice Device = QMediaDevices::defaultAudioOutput();
  if (Device.isNull()) return TellSilent(QStringLiteral("no audio output"));
  for (int I = 0; I < SoundCount; ++I) {
    auto *Effect = new QSoundEffect(Device, this);
    Effect->setSource(QUrl(SourceOf(static_cast<TSound>(I))));
    connect(Effect, &QSoundEffect::statusChanged, this, [this, Effect] {
      // A device that fails to open fails for every sound: told once.
      if (Effect->status() == QSoundEffect::Error)
        TellSilent(
            QStringLiteral("the audio output cannot play %1").arg(Effect->source().toString()));
    });
    FEffects[static_cast<std::size_t>(I)] = Effect;
  }
}

void TSoundPlayer::Play(TSound ASound) {
  Prepare();
  if (FSilent) return;
  QSoundEffect *Effect = FEffects[static_cast<std::size_t>(ASound)];
  // A sound still playing starts again: a quick player hears every step.
  if (Effect->isPlaying()) Effect->stop();
  Effect->play();
}
