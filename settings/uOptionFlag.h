// An on/off option kept as a DWORD in OptionsRegistryKey, beside (not among)
// the 21 settings: 1 on, 0 off, and the option's default for anything else,
// a missing value or one of another type (which stays as it is).
#pragma once

#include "uWindowOptions.h"

struct TOptionFlag {
  const char *Value;   // the DWORD's name
  const char *Name;    // for the log
  bool Default;
};

bool LoadOptionFlag(const TOptionFlag &AFlag);
// False, with the store's reason logged, when the store could not take it.
bool SaveOptionFlag(const TOptionFlag &AFlag, bool AOn);
