// The program's command line: --help, --version and a game file to open.
#pragma once

#include "uLocalization.h"

#include <QString>
#include <QStringList>

struct TCommandLine {
  // Set when the program ends at once: what to print, where, and the exit code.
  bool Done = false;
  int ExitCode = 0;
  QString Output;
  bool ToErrorStream = false;
  // The game file to open once the window is up; empty for none.
  QString File;
};

// Reads AArguments (the program's name first) with the texts of ATexts;
// AVersion is what --version prints after the program's name.
TCommandLine ParseCommandLine(const QStringList &AArguments, const TUIStrings &ATexts,
                              const QString &AVersion);

// The running program's version from its version record, or "unknown".
QString ProgramVersion();
