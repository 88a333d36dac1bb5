// printf-style formatting into a std::string.
#pragma once

#include <cstdio>
#include <string>

template <typename... TArgs> std::string FormatText(const char *AFormat, TArgs... AArgs) {
  // With a null buffer and size 0, snprintf only counts; a negative count means a formatting
  // error.
  const int N = std::snprintf(nullptr, 0, AFormat, AArgs...);
  if (N <= 0) return {};
  // One extra byte for the terminator, which resize then drops.
  std::string S(static_cast<std::size_t>(N) + 1, '\0');
  std::snprintf(S.data(), S.size(), AFormat, AArgs...);
  S.resize(static_cast<std::size_t>(N));
  return S;
}
