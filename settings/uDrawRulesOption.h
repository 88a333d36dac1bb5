// Whether the draw rules apply, kept beside (not among) the 21 settings:
// HKEY_CURRENT_USER\Software\Korbisk\Vesnar\Options, DWORD "DrawRules" (0 or
// 1; 0, the classic rules, when absent).
#pragma once

#include "uWindowOptions.h"

// In OptionsRegistryKey, with the window's frame.
inline constexpr const char *DrawRulesOptionValue = "DrawRules";

// False when nothing is stored, the value cannot be read or is not 1.
bool LoadDrawRulesOption();
// False, with the store's reason logged, when the store could not take it.
bool SaveDrawRulesOption(bool AOn);
