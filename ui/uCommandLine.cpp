/*
 * Turns the program's arguments into a TCommandLine without printing anything or ending the
 * program itself. A parse error, --help, --version or more than one file each set Done, with the
 * text to print, the stream and the exit code. A single file name is handed back for opening once
 * the window is up. ProgramVersion supplies the text that ParseCommandLine prints after the
 * program's name.
 */
#include "uCommandLine.h"

#include "uVersion.h"
#include "uWidgets.h"

#include <QCommandLineParser>

#include <exception>

TCommandLine ParseCommandLine(const QStringList &AArguments, const TUIStrings &ATexts,
                              const QString &AVersion) {
  TCommandLine Result;
  QCommandLineParser Parser;
  Parser.setApplicationDescription(ToQString(ATexts.CmdDescription));
  const QCommandLineOption Help = Parser.addHelpOption();
  const QCommandLineOption Version = Parser.addVersionOption();
  Parser.addPositionalArgument(QStringLiteral("file"), ToQString(ATexts.CmdFileArgument),
                               QStringLiteral("[file]"));
  // parse(), not process(): the caller decides how to print and when to end.
  if (!Parser.parse(AArguments)) {
    Result.Done = true;
    Result.ExitCode = 2;
    Result.ToErrorStream = true;
    Result.Output = Parser.errorText() + QLatin1Char('\n');
    return Result;
  }
  // --help-all is checked by its name because addHelpOption returns no option for it; either way
  // the help goes to standard output with exit code 0.
  if (Parser.isSet(Help) || Parser.isSet(QStringLiteral("help-all"))) {
    Result.Done = true;
    Result.Output = Parser.helpText();
    return Result;
  }
  if (Parser.isSet(Version)) {
    Result.Done = true;
    Result.Output = QStringLiteral("Brelvane ") + AVersion + QLatin1Char('\n');
    return Result;
  }
  const QStringList Files = Parser.positionalArguments();
  // Two or more files are a usage error, like a parse error: the help goes to the error stream
  // with exit code 2.
  if (Files.size() > 1) {
    Result.Done = true;
    Result.ExitCode = 2;
    Result.ToErrorStream = true;
    Result.Output = Parser.helpText();
    return Result;
  }
  if (!Files.isEmpty()) Result.File = Files.front();
  return Result;
}

QString ProgramVersion() {
  try {
    return ToQString(GetAppVersion());
  } catch (const std::exception &) {
    return QStringLiteral("unknown");
  }
}
