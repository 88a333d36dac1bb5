// Whether the draw rules apply, kept beside (not among) the 21 settings:
// HKEY_CURRENT_USER\Software\Korbisk\Vesnar\Options, DWORD "DrawRules" (0 or
// 1; 0, the classic rules, when absent).
#pragma once

#include "uOptionFlag.h"

inline constexpr const char *DrawRulesOptionValue = "DrawRules";
// Off, the classic rules, unless a 1 is stored.
inline constexpr TOptionFlag DrawRulesFlag{DrawRulesOptionValue, "Draw rules", false};

inline bool LoadDrawRulesOption() { return LoadOptionFlag(DrawRulesFlag); }
inline bool SaveDrawRulesOption(bool AOn) { return SaveOptionFlag(DrawRulesFlag, AOn); }
