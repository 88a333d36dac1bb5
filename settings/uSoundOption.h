// Whether the game plays its sounds: HKEY_CURRENT_USER\Software\Korbisk\Vesnar\Options,
// DWORD "Sound" (1 on, 0 off), beside the 21 settings.
#pragma once

#include "uWindowOptions.h"

inline constexpr const char *SoundOptionValue = "Sound";

// On when nothing is stored, and for anything but a DWORD 0.
bool LoadSoundOption();
// False, with the store's reason logged, when the store could not take it.
bool SaveSoundOption(bool AOn);
