// The About dialog's file work, kept free of the toolkit: file names and
// addresses on the maker's server, temporary names, downloads and the
// toolchain line.
#pragma once

#include "uResult.h"

#include <string>

// "Compiled with " and the compiler and version that built the program.
std::string GetCompilerLine();

// Stores the content of AUrl at APath. The content goes to a temporary file
// next to APath first and replaces APath only once complete, so a failed
// download leaves whatever was there before. The failure says why and is logged.
TResult<> DownloadUrlToFile(const std::string &AUrl, const std::string &APath);

// A new, unique, empty file in the user's temporary folder whose name ends
// with AExtension; just the extension when no such file can be made. The
// file is left in place so the name stays ours until the caller removes it.
std::string MakeTempFileName(const std::string &AExtension);

// The name part of a local path: the text after the last "/".
std::string ExtractFileName(const std::string &APath);
// AName with its extension (from the last "." on) replaced by AExtension.
std::string ChangeFileExt(const std::string &AName, const std::string &AExtension);
// Every occurrence of APattern removed, ASCII letter case ignored.
std::string RemoveAllNoCase(const std::string &AText, const std::string &APattern);

// The descriptor's name for an executable: its name with ".INF" in place of
// its extension, "_debug" removed in any letter case.
std::string AboutDescriptorName(const std::string &AExePath);
// The ".CAB" name of an executable ("_debug" kept).
std::string ExecutableCabName(const std::string &AExePath);
// The file name a descriptor value stands for: the text after the last "/",
// "\" or ":"; empty when that is no usable file name ("", "." or "..").
std::string DownloadNamePart(const std::string &AValue);

// AServerUrl + "/files/" + AName, with the characters that cannot stand in an
// address escaped.
std::string ServerFileUrl(const std::string &AServerUrl, const std::string &AName);
