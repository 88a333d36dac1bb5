// Whether the computer plays as the Master, kept beside (not among) the 21
// settings: HKEY_CURRENT_USER\Software\Korbisk\Vesnar\Options, DWORD "Master"
// (0 or 1).
#pragma once

#include "uWindowOptions.h"

// In OptionsRegistryKey, with the window's frame.
inline constexpr const char *MasterOptionValue = "Master";

// False when nothing is stored, the value cannot be read or is not 1.
bool LoadMasterOption();
// False, with the store's reason logged, when the store could not take it.
bool SaveMasterOption(bool AOn);
