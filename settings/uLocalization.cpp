#include "uLocalization.h"

#include <cstddef>
#include <cstdlib>

namespace {

const TUIStrings &FrenchTexts() {
  static const TUIStrings Texts{
      .MainTitle = "Brelvane",
      .BtnNewGame = "Nouvelle partie",
      .BtnSettings = "Configuration...",
      .BtnUndo = "Annuler",
      .BtnHint = "Indice",
      .Player1Name = "Joueur 1 (Blancs)",
      .Player2Name = "Joueur 2 (Noirs)",
      .FmtWinner = "%s a gagné la partie !",
      .FmtThinking = "L'ordinateur réfléchit... (%s)",
      .FmtMustRemove = "%s - Moulin ! Cliquez sur un pion adverse à retirer.",
      .FmtPlace = "%s - placez un pion (il en reste %d)",
      .FmtMove = "%s - déplacez un de vos pions",
      .ConfirmNewGame = "Une partie est en cours. Voulez-vous vraiment recommencer ?",
      .HintGameOver = "La partie est terminée, pas de suggestion possible.",
      .HintMustRemove = "Un moulin est formé : cliquez d'abord sur le pion adverse à retirer.",
      .HintAITurn = "C'est à l'ordinateur de jouer : pas de suggestion pour son propre camp.",
      .HintNoMove = "Aucun coup possible n'a été trouvé (cas inattendu).",
      .CfgTitle = "Configuration",
      .TabPlayers = "Joueurs",
      .TabDifficulty = "Difficulté",
      .TabColors = "Couleurs",
      .TabAdvanced = "Avancé",
      .TabLanguage = "Langue",
      .LblPlayer1 = "Joueur 1 (blanc ○) :",
      .LblPlayer2 = "Joueur 2 (noir ⚫) :",
      .BtnHuman = "Humain",
      .BtnComputer = "Ordinateur",
      .LblDifficulty = "Niveau de difficulté de l'ordinateur :",
      .LblColFelt = "Fond / tapis",
      .LblColBoard = "Plateau (bois)",
      .LblColBorder = "Bordure du plateau",
      .LblColLines = "Lignes du plateau",
      .LblColWhite = "Pions blancs",
      .LblColBlack = "Pions noirs",
      .LblColSelection = "Sélection (pion choisi)",
      .LblColRemovable = "Pion retirable",
      .LblColHint = "Suggestion (indice)",
      .LblWMaterial = "Matériel (pions au plateau)",
      .LblWMaterialHand = "Matériel (pions en main)",
      .LblWMobility = "Mobilité (coups)",
      .LblWMill = "Moulins déjà formés",
      .LblWOpenMill = "Moulins ouverts (menaces)",
      .LblWRepetition = "Pénalité anti-répétition",
      .LblWTimeBudget = "Temps de réflexion max (ms)",
      .BtnReset = "Réinitialiser",
      .BtnOK = "OK",
      .BtnCancel = "Annuler",
      .LblLanguage = "Langue de l'application :",
      .LangFR = "Français",
      .LangEN = "Anglais",
      .LangDE = "Allemand",
      .DonationTitle = "Merci d'y jouer !",
      .DonationMessage = "Vous avez joué %d parties, vous semblez apprécier ce jeu ! Si vous "
                         "souhaitez soutenir le développement d'autres programmes de qualité comme "
                         "celui-ci, un petit don serait le bienvenu.",
      .BtnDonate = "Faire un don",
      .BtnDonateLater = "Peut-être plus tard",
      .ActRedo = "Rétablir",
      .ActCopy = "Copier la partie",
      .ActPaste = "Coller une partie",
      .ActSave = "Enregistrer la partie...",
      .ActOpen = "Ouvrir une partie...",
      .ActMoveList = "Liste des coups",
      .ActFullScreen = "Plein écran",
      .ActQuit = "Quitter",
      .ActAbout = "À propos",
      .ListWhite = "Blancs",
      .ListBlack = "Noirs",
      .ListStart = "Position de départ",
      .FileFilter = "Parties de moulin (*.txt)",
      .FmtBadRecord = "Ce texte n'est pas une partie de moulin : %s (élément %d : « %s »).",
      .FmtSaveFailed = "Impossible d'enregistrer la partie dans %s : %s",
      .FmtOpenFailed = "Impossible de lire %s : %s",
      .FileTooLarge = "le fichier est bien trop gros pour être une partie",
      .RecordEmpty = "il n'y a rien à lire",
      .RecordBadStart = "la position de départ est illisible",
      .RecordUnknown = "ce n'est pas un coup",
      .RecordIllegal = "ce coup n'est pas permis à cet endroit de la partie",
      .RecordMissingRemoval = "ce coup ferme un moulin mais ne prend aucun pion",
      .RecordForbiddenRemoval = "ce pion ne peut pas être pris",
      .RecordUnexpectedRemoval = "ce coup ne ferme aucun moulin et ne peut rien prendre",
      .RecordGameOver = "la partie est déjà terminée",
      .FmtSettingsNotSaved = "La configuration n'a pas pu être enregistrée (%s). Elle reste en "
                             "vigueur jusqu'à la fermeture du programme.",
      .BoardName = "Plateau de jeu",
      .PointEmpty = "vide",
      .PointWhite = "blanc",
      .PointBlack = "noir",
      .PointRemovable = "peut être pris",
      .PointHint = "coup suggéré",
      .PointLastMove = "dernier coup",
      .MsgSearchFailed = "L'ordinateur n'a pas pu trouver de coup.",
  };
  return Texts;
}

const TUIStrings &EnglishTexts() {
  static const TUIStrings Texts{
      .MainTitle = "Nine men's morris",
      .BtnNewGame = "New Game",
      .BtnSettings = "Settings...",
      .BtnUndo = "Undo",
      .BtnHint = "Hint",
      .Player1Name = "Player 1 (White)",
      .Player2Name = "Player 2 (Black)",
      .FmtWinner = "%s wins the game!",
      .FmtThinking = "Computer is thinking... (%s)",
      .FmtMustRemove = "%s - Mill! Click an opponent piece to remove.",
      .FmtPlace = "%s - place a piece (%d left)",
      .FmtMove = "%s - move one of your pieces",
      .ConfirmNewGame = "A game is in progress. Do you really want to start over?",
      .HintGameOver = "The game is over, no suggestion available.",
      .HintMustRemove = "A mill has been formed: first click the opponent piece to remove.",
      .HintAITurn = "It's the computer's turn: no suggestion for its own side.",
      .HintNoMove = "No possible move was found (unexpected case).",
      .CfgTitle = "Settings",
      .TabPlayers = "Players",
      .TabDifficulty = "Difficulty",
      .TabColors = "Colors",
      .TabAdvanced = "Advanced",
      .TabLanguage = "Language",
      .LblPlayer1 = "Player 1 (white ○) :",
      .LblPlayer2 = "Player 2 (black ⚫) :",
      .BtnHuman = "Human",
      .BtnComputer = "Computer",
      .LblDifficulty = "Computer difficulty level:",
      .LblColFelt = "Background / felt",
      .LblColBoard = "Board (wood)",
      .LblColBorder = "Board border",
      .LblColLines = "Board lines",
      .LblColWhite = "White pieces",
      .LblColBlack = "Black pieces",
      .LblColSelection = "Selection (chosen piece)",
      .LblColRemovable = "Removable piece",
      .LblColHint = "Suggestion (hint)",
      .LblWMaterial = "Material (pieces on board)",
      .LblWMaterialHand = "Material (pieces in hand)",
      .LblWMobility = "Mobility (moves)",
      .LblWMill = "Mills already formed",
      .LblWOpenMill = "Open mills (threats)",
      .LblWRepetition = "Anti-repetition penalty",
      .LblWTimeBudget = "Max thinking time (ms)",
      .BtnReset = "Reset",
      .BtnOK = "OK",
      .BtnCancel = "Cancel",
      .LblLanguage = "Application language:",
      .LangFR = "French",
      .LangEN = "English",
      .LangDE = "German",
      .DonationTitle = "Thank you for playing!",
      .DonationMessage = "You've played %d games - looks like you're enjoying it! If you'd like to "
                         "support the development of more quality programs like this one, a small "
                         "donation would be very welcome.",
      .BtnDonate = "Make a donation",
      .BtnDonateLater = "Maybe later",
      .ActRedo = "Redo",
      .ActCopy = "Copy game",
      .ActPaste = "Paste game",
      .ActSave = "Save game...",
      .ActOpen = "Open game...",
      .ActMoveList = "Move list",
      .ActFullScreen = "Full screen",
      .ActQuit = "Quit",
      .ActAbout = "About",
      .ListWhite = "White",
      .ListBlack = "Black",
      .ListStart = "Starting position",
      .FileFilter = "Mill games (*.txt)",
      .FmtBadRecord = "This text is not a game of mill: %s (item %d: \"%s\").",
      .FmtSaveFailed = "The game could not be saved to %s: %s",
      .FmtOpenFailed = "%s could not be read: %s",
      .FileTooLarge = "the file is far too large to be a game",
      .RecordEmpty = "there is nothing to read",
      .RecordBadStart = "the starting position cannot be read",
      .RecordUnknown = "this is not a move",
      .RecordIllegal = "this move is not allowed at that point of the game",
      .RecordMissingRemoval = "this move closes a mill but takes no piece",
      .RecordForbiddenRemoval = "this piece cannot be taken",
      .RecordUnexpectedRemoval = "this move closes no mill and cannot take a piece",
      .RecordGameOver = "the game is already over",
      .FmtSettingsNotSaved = "The settings could not be saved (%s). They stay in effect until the "
                             "program is closed.",
      .BoardName = "Game board",
      .PointEmpty = "empty",
      .PointWhite = "white",
      .PointBlack = "black",
      .PointRemovable = "can be taken",
      .PointHint = "suggested move",
      .PointLastMove = "last move",
      .MsgSearchFailed = "The computer could not find a move.",
  };
  return Texts;
}

const TUIStrings &GermanTexts() {
  static const TUIStrings Texts{
      .MainTitle = "Mühle",
      .BtnNewGame = "Neues Spiel",
      .BtnSettings = "Einstellungen...",
      .BtnUndo = "Rückgängig",
      .BtnHint = "Tipp",
      .Player1Name = "Spieler 1 (Weiß)",
      .Player2Name = "Spieler 2 (Schwarz)",
      .FmtWinner = "%s hat die Partie gewonnen!",
      .FmtThinking = "Der Computer denkt nach... (%s)",
      .FmtMustRemove = "%s - Mühle! Klicken Sie auf einen gegnerischen Stein zum Entfernen.",
      .FmtPlace = "%s - setzen Sie einen Stein (noch %d übrig)",
      .FmtMove = "%s - bewegen Sie einen Ihrer Steine",
      .ConfirmNewGame = "Ein Spiel läuft bereits. Wirklich neu beginnen?",
      .HintGameOver = "Das Spiel ist beendet, kein Tipp verfügbar.",
      .HintMustRemove = "Eine Mühle wurde gebildet: klicken Sie zuerst auf den zu entfernenden "
                        "gegnerischen Stein.",
      .HintAITurn = "Der Computer ist am Zug: kein Tipp für die eigene Seite.",
      .HintNoMove = "Kein möglicher Zug gefunden (unerwarteter Fall).",
      .CfgTitle = "Einstellungen",
      .TabPlayers = "Spieler",
      .TabDifficulty = "Schwierigkeit",
      .TabColors = "Farben",
      .TabAdvanced = "Erweitert",
      .TabLanguage = "Sprache",
      .LblPlayer1 = "Spieler 1 (weiß ○) :",
      .LblPlayer2 = "Spieler 2 (schwarz ⚫) :",
      .BtnHuman = "Mensch",
      .BtnComputer = "Computer",
      .LblDifficulty = "Schwierigkeitsgrad des Computers:",
      .LblColFelt = "Hintergrund / Filz",
      .LblColBoard = "Spielbrett (Holz)",
      .LblColBorder = "Brettrand",
      .LblColLines = "Brettlinien",
      .LblColWhite = "Weiße Steine",
      .LblColBlack = "Schwarze Steine",
      .LblColSelection = "Auswahl (gewählter Stein)",
      .LblColRemovable = "Entfernbarer Stein",
      .LblColHint = "Vorschlag (Tipp)",
      .LblWMaterial = "Material (Steine auf dem Brett)",
      .LblWMaterialHand = "Material (Steine in der Hand)",
      .LblWMobility = "Mobilität (Züge)",
      .LblWMill = "Bereits gebildete Mühlen",
      .LblWOpenMill = "Offene Mühlen (Drohungen)",
      .LblWRepetition = "Wiederholungsstrafe",
      .LblWTimeBudget = "Max. Bedenkzeit (ms)",
      .BtnReset = "Zurücksetzen",
      .BtnOK = "OK",
      .BtnCancel = "Abbrechen",
      .LblLanguage = "Anwendungssprache:",
      .LangFR = "Französisch",
      .LangEN = "Englisch",
      .LangDE = "Deutsch",
      .DonationTitle = "Danke fürs Spielen!",
      .DonationMessage = "Sie haben %d Partien gespielt - Sie scheinen Spaß zu haben! Wenn Sie die "
                         "Entwicklung weiterer qualitativ hochwertiger Programme wie diesem "
                         "unterstützen möchten, wäre eine kleine Spende sehr willkommen.",
      .BtnDonate = "Spenden",
      .BtnDonateLater = "Vielleicht später",
      .ActRedo = "Wiederholen",
      .ActCopy = "Partie kopieren",
      .ActPaste = "Partie einfügen",
      .ActSave = "Partie speichern...",
      .ActOpen = "Partie öffnen...",
      .ActMoveList = "Zugliste",
      .ActFullScreen = "Vollbild",
      .ActQuit = "Beenden",
      .ActAbout = "Über",
      .ListWhite = "Weiß",
      .ListBlack = "Schwarz",
      .ListStart = "Ausgangsstellung",
      .FileFilter = "Mühle-Partien (*.txt)",
      .FmtBadRecord = "Dieser Text ist keine Mühle-Partie: %s (Element %d: „%s“).",
      .FmtSaveFailed = "Die Partie konnte nicht in %s gespeichert werden: %s",
      .FmtOpenFailed = "%s konnte nicht gelesen werden: %s",
      .FileTooLarge = "die Datei ist viel zu groß für eine Partie",
      .RecordEmpty = "es gibt nichts zu lesen",
      .RecordBadStart = "die Ausgangsstellung ist nicht lesbar",
      .RecordUnknown = "das ist kein Zug",
      .RecordIllegal = "dieser Zug ist an dieser Stelle der Partie nicht erlaubt",
      .RecordMissingRemoval = "dieser Zug schließt eine Mühle, nimmt aber keinen Stein",
      .RecordForbiddenRemoval = "dieser Stein darf nicht genommen werden",
      .RecordUnexpectedRemoval = "dieser Zug schließt keine Mühle und darf keinen Stein nehmen",
      .RecordGameOver = "die Partie ist bereits beendet",
      .FmtSettingsNotSaved = "Die Einstellungen konnten nicht gespeichert werden (%s). Sie gelten, "
                             "bis das Programm beendet wird.",
      .BoardName = "Spielbrett",
      .PointEmpty = "leer",
      .PointWhite = "weiß",
      .PointBlack = "schwarz",
      .PointRemovable = "kann genommen werden",
      .PointHint = "vorgeschlagener Zug",
      .PointLastMove = "letzter Zug",
      .MsgSearchFailed = "Der Computer konnte keinen Zug finden.",
  };
  return Texts;
}

} // namespace

TUIStrings GetUIStrings(TAppLanguage ALang) {
  switch (static_cast<std::uint8_t>(ALang)) {
  case langEN: return EnglishTexts();
  case langDE: return GermanTexts();
  default: return FrenchTexts();
  }
}

std::string FormatUI(std::string_view AFormat, std::initializer_list<TFormatArg> AArgs) {
  std::string Result;
  Result.reserve(AFormat.size());
  auto Next = AArgs.begin();
  for (std::size_t I = 0; I < AFormat.size(); ++I) {
    const char C = AFormat[I];
    if (C == '%' && I + 1 < AFormat.size() && AFormat[I + 1] == '%') {
      Result += "%%";
      ++I;
      continue;
    }
    const bool Placeholder =
        C == '%' && I + 1 < AFormat.size() && (AFormat[I + 1] == 's' || AFormat[I + 1] == 'd');
    if (!Placeholder) {
      Result += C;
      continue;
    }
    const bool WantsText = AFormat[I + 1] == 's';
    if (Next != AArgs.end() && Next->IsText() == WantsText)
      Result += Next->Text();
    else
      Result.append(AFormat.substr(I, 2));
    if (Next != AArgs.end()) ++Next;
    ++I;
  }
  return Result;
}

std::optional<TAppLanguage> LanguageOfLocale(std::string_view ALocale) {
  // language[_territory][.codeset][@modifier]
  const std::string_view Code = ALocale.substr(0, ALocale.find_first_of("_.@"));
  if (Code.size() != 2) return std::nullopt;
  const auto Lower = [](char C) {
    return C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C;
  };
  const std::string Name{Lower(Code[0]), Lower(Code[1])};
  if (Name == "fr") return langFR;
  if (Name == "en") return langEN;
  if (Name == "de") return langDE;
  return std::nullopt;
}

TAppLanguage DesktopLanguage() {
  // An empty variable counts as unset.
  const auto Env = [](const char *AName) {
    const char *Value = std::getenv(AName);
    return std::string_view(Value != nullptr ? Value : "");
  };
  std::string_view Locale = Env("LC_ALL");
  if (Locale.empty()) Locale = Env("LC_MESSAGES");
  if (Locale.empty()) Locale = Env("LANG");
  const bool CLocale =
      Locale.empty() || Locale == "C" || Locale == "POSIX" || Locale.starts_with("C.");
  if (!CLocale) {
    // LANGUAGE lists the user's languages in order of preference.
    std::string_view List = Env("LANGUAGE");
    while (!List.empty()) {
      const std::size_t Colon = List.find(':');
      if (const auto Lang = LanguageOfLocale(List.substr(0, Colon))) return *Lang;
      List = Colon == std::string_view::npos ? std::string_view() : List.substr(Colon + 1);
    }
  }
  return LanguageOfLocale(Locale).value_or(langFR);
}
