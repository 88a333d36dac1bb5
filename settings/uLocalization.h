// Interface texts in the three languages, and the printf-like formatting of
// the status line and message formats.
#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

enum TAppLanguage : std::uint8_t { langFR = 0, langEN = 1, langDE = 2 };

// One language's texts, UTF-8. Formats hold "%s" and "%d" placeholders.
struct TUIStrings {
  std::string MainTitle;
  std::string BtnNewGame;
  std::string BtnSettings;
  std::string BtnUndo;
  std::string BtnHint;
  std::string Player1Name;
  std::string Player2Name;
  std::string FmtWinner;
  std::string FmtThinking;
  std::string FmtMustRemove;
  std::string FmtPlace;
  std::string FmtMove;
  std::string ConfirmNewGame;
  std::string HintGameOver;
  std::string HintMustRemove;
  std::string HintAITurn;
  std::string HintNoMove;
  std::string CfgTitle;
  std::string TabPlayers;
  std::string TabDifficulty;
  std::string TabColors;
  std::string TabAdvanced;
  std::string TabLanguage;
  std::string LblPlayer1;
  std::string LblPlayer2;
  std::string BtnHuman;
  std::string BtnComputer;
  std::string LblDifficulty;
  // The check box under the difficulty slider that makes the computer the Master.
  std::string ChkMaster;
  std::string HintMasterBox;
  std::string LblColFelt;
  std::string LblColBoard;
  std::string LblColBorder;
  std::string LblColLines;
  std::string LblColWhite;
  std::string LblColBlack;
  std::string LblColSelection;
  std::string LblColRemovable;
  std::string LblColHint;
  std::string LblWMaterial;
  std::string LblWMaterialHand;
  std::string LblWMobility;
  std::string LblWMill;
  std::string LblWOpenMill;
  std::string LblWRepetition;
  std::string LblWTimeBudget;
  std::string BtnReset;
  std::string BtnOK;
  std::string BtnCancel;
  std::string LblLanguage;
  std::string LangFR;
  std::string LangEN;
  std::string LangDE;
  std::string DonationTitle;
  std::string DonationMessage;
  std::string BtnDonate;
  std::string BtnDonateLater;

  // Commands beyond the button bar: menu entries and tooltips.
  std::string ActRedo;
  std::string ActCopy;
  std::string ActPaste;
  std::string ActSave;
  std::string ActOpen;
  std::string ActMoveList;
  std::string ActFullScreen;
  std::string ActQuit;
  std::string ActAbout;
  // Move list window: the column heads of the two sides, and the row of the
  // position before the first turn.
  std::string ListWhite;
  std::string ListBlack;
  std::string ListStart;
  // Game files and game text that cannot be used.
  std::string FileFilter;        // the game files, *.mill
  std::string FileFilterText;    // text files, *.txt
  std::string FileFilterAll;     // every file
  std::string FmtBadRecord;      // %s why, %d the item's number, %s the item
  std::string FmtSaveFailed;     // %s file, %s reason
  std::string FmtOpenFailed;     // %s file, %s reason
  std::string FmtGameTooLarge;   // the reason for a text over the bound: %d turns, %d KiB
  std::string FileNotAGame;      // the reason for a file that holds no game at all
  std::string FileIsFolder;      // the reasons for a name that is no ordinary file
  std::string FileIsPipe;
  std::string FileIsDevice;
  std::string FileNotRegular;
  std::string FmtPasteRefused;   // %s the reason
  std::string TextNotAGame;      // the reason for a pasted text that holds no game at all
  std::string RecordEmpty;
  std::string RecordBadStart;
  std::string RecordUnknown;
  std::string RecordIllegal;
  std::string RecordMissingRemoval;
  std::string RecordForbiddenRemoval;
  std::string RecordUnexpectedRemoval;
  std::string RecordGameOver;
  // Settings that could not be stored: %s the store and the reason.
  std::string FmtSettingsNotSaved;
  // The unfinished game that could not be kept: %s the reason.
  std::string FmtGameNotKept;
  // What assistive technology hears of the board.
  std::string BoardName;
  std::string PointEmpty;
  std::string PointWhite;
  std::string PointBlack;
  std::string PointRemovable;
  std::string PointHint;
  std::string PointLastMove;
  // Help: the window's sections (HTML) and the table of keys.
  std::string ActHelp;
  std::string ActShortcuts;
  std::string HelpTitle;
  std::string HelpRules;
  std::string HelpComputer;
  std::string HelpPlaying;
  std::string HelpNotation;
  std::string HelpAnalysis;
  std::string HelpStatistics;
  std::string HelpSound;
  std::string ShortcutKey;
  std::string ShortcutCommand;
  std::string KeyArrows;
  std::string KeyPlay;
  std::string KeyDrop;
  // The About dialog of a copy that the system's package manager updates.
  std::string UpdatesByPackageManager;
  // The command line's --help.
  std::string CmdDescription;
  std::string CmdFileArgument;
  // What the status line announces after the computer's turn: %s the player,
  // %s the turn in notation.
  std::string FmtPlayed;
  // The computer's search failed; the game stays playable.
  std::string MsgSearchFailed;
  // Statistics window and sound: the menu entries, the table's heads, the
  // person row's note, the percent sign after a number, the reset and its question.
  std::string ActStatistics;
  std::string StatOpponent;
  std::string StatColour;
  std::string StatGames;
  std::string StatWon;
  std::string StatLost;
  std::string StatDrawn;
  std::string StatBestStreak;
  std::string StatLevel;
  std::string StatPerson;
  std::string StatPersonNote;
  std::string StatPercent;
  std::string StatReset;
  std::string ConfirmResetStatistics;
  std::string ActSound;
  // Analysis: its window, the values it shows, the board's legend and the
  // move list's verdicts.
  std::string ActAnalysis;
  std::string FmtAnaWhiteWins; // %d turns, 2 or more
  std::string FmtAnaBlackWins;
  std::string AnaWhiteWinsOne;
  std::string AnaBlackWinsOne;
  std::string AnaDraw;
  std::string FmtAnaEstimate; // %s the score in pieces for White, %d the depth
  std::string AnaNotKnown;
  std::string FmtAnaBestLine; // %s the turns in notation
  std::string AnaLegendWin;
  std::string AnaLegendDraw;
  std::string AnaLegendLoss;
  std::string ListVerdictKey;
  std::string FmtListVerdicts; // %d White's, %d Black's
  // Ratings of the levels: the tooltip of the rating beside the difficulty
  // slider, and the help's paragraph and table headings.
  std::string HintLevelRating;
  std::string HelpRatings;
  std::string HelpRatingLevel;
  std::string HelpRatingValue;
  // Draws: the settings dialog's box, the offer command, the results, the
  // question to a person (%s who offers, %s who answers), the computer's
  // refusal and the status line's countdown (%d turns).
  std::string ChkDrawRules;
  std::string HintDrawRulesBox;
  std::string ActOfferDraw;
  std::string MsgDrawRepetition;
  std::string MsgDrawNoRemoval;
  std::string MsgDrawAgreement;
  std::string FmtDrawOffered;
  std::string MsgDrawRefused;
  std::string FmtDrawCountdown;
  // Endgame tables computed on first use: %d the share done, in percent.
  std::string FmtTablesProgress;
};

// French for any value outside the enumeration.
TUIStrings GetUIStrings(TAppLanguage ALang);

// The language of a locale name such as "de_DE.UTF-8" or "en"; none for a
// language the program does not speak, "C" and "POSIX" included.
std::optional<TAppLanguage> LanguageOfLocale(std::string_view ALocale);

// The language the desktop asks programs to speak, from the environment as
// gettext reads it: the first entry of LANGUAGE that the program speaks,
// unless the locale is C; otherwise the locale of messages (LC_ALL, else
// LC_MESSAGES, else LANG). English for any other language and for the C
// locale.
TAppLanguage DesktopLanguage();

// One argument of FormatUI: a text for "%s" or an integer for "%d".
class TFormatArg {
public:
  TFormatArg(const char *AText) : FText(AText != nullptr ? AText : ""), FIsText(true) {}
  TFormatArg(const std::string &AText) : FText(AText), FIsText(true) {}
  TFormatArg(std::string_view AText) : FText(AText), FIsText(true) {}
  template <std::integral T>
  requires(!std::same_as<T, bool>) TFormatArg(T ANumber)
      : FText(std::to_string(ANumber)), FIsText(false) {}

  bool IsText() const { return FIsText; }
  const std::string &Text() const { return FText; }

private:
  std::string FText;
  bool FIsText;
};

// Replaces each "%s" and "%d" of AFormat, in order, by the next argument and
// copies everything else as it stands ("%%" too, and it starts no
// placeholder). Substituted text is never scanned again. A placeholder
// without an argument, or whose argument is of the other kind, stays as it is
// (that argument is still used up).
std::string FormatUI(std::string_view AFormat, std::initializer_list<TFormatArg> AArgs);
