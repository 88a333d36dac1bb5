// Whether the computer plays as the Master, kept beside (not among) the 21
// settings: HKEY_CURRENT_USER\Software\Korbisk\Vesnar\Options, DWORD "Master"
// (0 or 1).
#pragma once

#include "uOptionFlag.h"

inline constexpr const char *MasterOptionValue = "Master";
// Off, the levels play, unless a 1 is stored.
inline constexpr TOptionFlag MasterFlag{MasterOptionValue, "Master", false};

inline bool LoadMasterOption() { return LoadOptionFlag(MasterFlag); }
inline bool SaveMasterOption(bool AOn) { return SaveOptionFlag(MasterFlag, AOn); }
