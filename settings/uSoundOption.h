// Whether the game plays its sounds: HKEY_CURRENT_USER\Software\Korbisk\Vesnar\Options,
// DWORD "Sound" (1 on, 0 off), beside the 21 settings.
#pragma once

#include "uOptionFlag.h"

inline constexpr const char *SoundOptionValue = "Sound";
// On unless a 0 is stored.
inline constexpr TOptionFlag SoundFlag{SoundOptionValue, "Sound", true};

inline bool LoadSoundOption() { return LoadOptionFlag(SoundFlag); }
inline bool SaveSoundOption(bool AOn) { return SaveOptionFlag(SoundFlag, AOn); }
