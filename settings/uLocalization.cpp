/*
 * Holds the interface text in French, English and German as three tables, each built on first use,
 * and hands out a copy of one by language. It fills "%s" and "%d" placeholders in those texts, and
 * picks a language from the POSIX locale variables. GetUIStrings maps a language to its table,
 * with French for any value other than English or German. DesktopLanguage reads LC_ALL,
 * LC_MESSAGES, LANG and LANGUAGE, turns each locale name into a language through LanguageOfLocale,
 * and falls back to English. FormatUI takes its arguments strictly in order, so a given format
 * string keeps the same sequence of placeholders in every table.
 */
#include "uLocalization.h"

#include <cstddef>
#include <cstdlib>

namespace {

// The French table. GetUIStrings also returns it for any language value other than English or
// German.
const TUIStrings &FrenchTexts() {
  // A function-local static, built once, on the first call, with thread-safe initialisation. C++20
  // designated initializers must follow TUIStrings' declaration order, and any field left out is
  // value-initialised, so a new field must be inserted at the matching place in all three tables.
  // Non-ASCII characters such as "é" or "⚫" are stored as UTF-8 bytes. FormatUI scans byte by
  // byte, and no UTF-8 continuation byte equals '%', so these characters pass through intact.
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
      .ChkMaster = "Maître",
      .HintMasterBox = "Le joueur le plus fort : il réfléchit pendant tout le temps imparti "
                       "et joue parfaitement les finales résolues.",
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
      .FileFilter = "Parties de moulin (*.mill)",
      .FileFilterText = "Fichiers texte (*.txt)",
      .FileFilterAll = "Tous les fichiers (*)",
      .FmtBadRecord = "Ce texte n'est pas une partie de moulin : %s (élément %d : « %s »).",
      .FmtSaveFailed = "Impossible d'enregistrer la partie dans %s : %s",
      .FmtOpenFailed = "Impossible de lire %s : %s",
      .FmtGameTooLarge = "une partie compte au plus %d coups et %d Kio de texte",
      .FileNotAGame = "ce n'est pas un fichier de partie",
      .FileIsFolder = "c'est un dossier, pas un fichier",
      .FileIsPipe = "c'est un tube, pas un fichier",
      .FileIsDevice = "c'est un périphérique, pas un fichier",
      .FileNotRegular = "ce n'est pas un fichier ordinaire",
      .FmtPasteRefused = "Ce texte ne peut pas servir de partie : %s.",
      .TextNotAGame = "ce n'est pas une partie de moulin",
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
      .FmtGameNotKept = "La partie en cours n'a pas pu être gardée pour le prochain lancement "
                        "(%s). Elle le sera de nouveau après chaque coup.",
      .BoardName = "Plateau de jeu",
      .PointEmpty = "vide",
      .PointWhite = "blanc",
      .PointBlack = "noir",
      .PointRemovable = "peut être pris",
      .PointHint = "coup suggéré",
      .PointLastMove = "dernier coup",
      .ActHelp = "Aide",
      .ActShortcuts = "Raccourcis clavier",
      .HelpTitle = "Aide de Brelvane",
      .HelpRules =
          "<h2>Règles du jeu</h2>"
          "<p>Le jeu du moulin se joue à deux, les Blancs contre les Noirs, sur un plateau de 24 "
          "points : trois carrés emboîtés, reliés par le milieu de leurs côtés. Chaque joueur a "
          "neuf pions. Les Blancs commencent.</p>"
          "<p><b>La pose.</b> Chacun à son tour pose un de ses pions sur un point libre, jusqu'à ce "
          "que les dix-huit pions soient posés.</p>"
          "<p><b>Le déplacement.</b> Ensuite, chacun à son tour fait glisser un de ses pions le long "
          "d'une ligne jusqu'au point voisin, s'il est libre.</p>"
          "<p><b>Le saut.</b> Un joueur à qui il ne reste que trois pions peut déplacer un pion sur "
          "n'importe quel point libre du plateau.</p>"
          "<p><b>Moulins et prises.</b> Trois pions de la même couleur alignés sur une ligne forment "
          "un moulin. Qui ferme un moulin, en posant ou en déplaçant un pion, prend aussitôt un pion "
          "adverse de son choix. Un pion qui fait partie d'un moulin ne peut être pris que si tous "
          "les pions adverses sont dans des moulins.</p>"
          "<p><b>Fin de la partie.</b> Un joueur perd quand, tous ses pions posés, il lui en reste "
          "moins de trois, ou quand il ne peut déplacer aucun pion à son tour. Sans les règles de "
          "nullité (Configuration, onglet Joueurs), il n'y a pas de partie nulle : on joue jusqu'à "
          "la défaite de l'un des deux.</p>"
          "<p><b>Partie nulle.</b> Avec les règles de nullité, la partie est nulle quand la même "
          "position (les pions, le joueur qui a le trait, les pions à poser) revient pour la "
          "troisième fois, ou après 50 coups de chaque joueur sans prise une fois tous les pions "
          "posés ; la ligne d'état compte les dix derniers coups. Chacun peut aussi proposer la "
          "nulle : l'ordinateur l'accepte quand il ne peut plus gagner, un autre joueur répond par "
          "oui ou par non.</p>",
      .HelpComputer =
          "<h2>L'ordinateur</h2>"
          "<p>Chaque camp est tenu par une personne ou par l'ordinateur, au choix, dans la "
          "configuration. L'ordinateur a dix niveaux : aux premiers, il voit peu de coups à l'avance "
          "et joue parfois un coup au hasard ; plus le niveau monte, plus il calcule loin et moins il "
          "se trompe. À partir du niveau 8, il ne joue plus jamais au hasard.</p>"
          "<p>Le Maître est le plus fort des joueurs de l'ordinateur.</p>"
          "<p>Le bouton Indice montre le coup que l'ordinateur jouerait à votre place.</p>",
      .HelpPlaying =
          "<h2>Jouer à la souris et au clavier</h2>"
          "<p><b>À la souris.</b> Cliquez sur un point libre pour y poser un pion. Pour déplacer un "
          "pion, cliquez dessus, puis sur le point d'arrivée ; un second clic sur le pion choisi le "
          "relâche. Après un moulin, les pions qui peuvent être pris sont signalés : cliquez sur "
          "celui que vous prenez. Un clic droit sur le plateau ouvre le menu des commandes.</p>"
          "<p><b>Au clavier.</b> Les flèches mènent le curseur d'un point à l'autre, Espace ou Entrée "
          "agit sur le point du curseur comme un clic, Échap relâche le pion choisi. Tab passe du "
          "plateau aux boutons.</p>",
      .HelpNotation =
          "<h2>La notation</h2>"
          "<p>Les colonnes du plateau vont de a à g, de gauche à droite, et les rangées de 1 à 7, de "
          "bas en haut : le coin en haut à gauche est a7, le milieu du côté du bas est d1. Une pose "
          "s'écrit par son point (d6), un déplacement par le point de départ et le point d'arrivée "
          "(d6-d5), et une prise s'ajoute après un x (d6-d5xb4). Les coups sont numérotés par paires, "
          "Blancs puis Noirs : « 1. d6 f4 2. d2 b4 ».</p>"
          "<p>Une partie enregistrée (fichier .mill) contient ce texte ; une partie qui ne part pas "
          "du début commence par une ligne [Start \"…\"] qui décrit la position de départ. Copier et "
          "Coller échangent le même texte avec d'autres programmes.</p>",
      .HelpAnalysis =
          "<h2>L'analyse</h2>"
          "<p>La fenêtre Analyse (Ctrl+Maj+A) donne la valeur de la position : qui gagne et en "
          "combien de coups, la nulle, ou, quand la recherche ne peut pas conclure, une estimation "
          "en pions pour les Blancs, avec la meilleure suite. Au-dessous, chaque coup jouable est "
          "listé avec sa valeur, le meilleur en tête. Tant que la fenêtre est ouverte, le plateau "
          "marque où vos pions peuvent aller (pour un déplacement, une fois le pion choisi) : un "
          "disque bleu signale un gain, un carré gris une nulle, un triangle orange une perte. "
          "Dans la liste des coups, ? signale un coup qui laisse échapper un gain ou une nulle, ?? "
          "un coup qui transforme un gain en perte ; entre parenthèses, le verdict repose sur une "
          "estimation de la recherche.</p>",
      .HelpStatistics =
          "<h2>Les statistiques</h2>"
          "<p>La fenêtre Statistiques (Ctrl+T) compte vos parties gagnées, perdues et nulles contre "
          "chaque niveau, contre le Maître et à deux, selon la couleur de vos pions, avec leurs "
          "pourcentages et votre plus longue série de victoires. Une partie entre deux personnes "
          "compte une fois, du point de vue des blancs. Le bouton Remettre à zéro efface tout.</p>",
      .HelpSound =
          "<h2>Le son</h2>"
          "<p>La commande Son (M) coupe ou rétablit les sons du jeu : la pose, le déplacement, le "
          "saut, le moulin, la prise, le coup de l'ordinateur et la fin de la partie ont chacun le "
          "leur. Le choix est gardé d'une fois sur l'autre.</p>",
      .ShortcutKey = "Touche",
      .ShortcutCommand = "Commande",
      .KeyArrows = "Mener le curseur d'un point à l'autre",
      .KeyPlay = "Agir sur le point du curseur (poser, choisir, déplacer, prendre)",
      .KeyDrop = "Relâcher le pion choisi",
      .UpdatesByPackageManager = "Mises à jour par le gestionnaire de paquets du système",
      .CmdDescription = "Le jeu du moulin contre l'ordinateur ou un ami.",
      .CmdFileArgument = "Une partie enregistrée à ouvrir.",
      .FmtPlayed = "%s a joué %s.",
      .MsgSearchFailed = "L'ordinateur n'a pas pu trouver de coup.",
      .ActStatistics = "Statistiques",
      .StatOpponent = "Adversaire",
      .StatColour = "Vos pions",
      .StatGames = "Parties",
      .StatWon = "Gagnées",
      .StatLost = "Perdues",
      .StatDrawn = "Nulles",
      .StatBestStreak = "Plus longue série de victoires",
      .StatLevel = "Niveau",
      .StatPerson = "À deux",
      .StatPersonNote = "Une partie entre deux personnes compte une fois, du point de vue des blancs.",
      .StatPercent = "\u00A0%",
      .StatReset = "Remettre à zéro...",
      .ConfirmResetStatistics = "Effacer toutes les statistiques ? Cela ne peut pas être annulé.",
      .ActSound = "Son",
      .ActAnalysis = "Analyse",
      .FmtAnaWhiteWins = "Les Blancs gagnent en %d coups",
      .FmtAnaBlackWins = "Les Noirs gagnent en %d coups",
      .AnaWhiteWinsOne = "Les Blancs gagnent en 1 coup",
      .AnaBlackWinsOne = "Les Noirs gagnent en 1 coup",
      .AnaDraw = "Nulle",
      .FmtAnaEstimate = "Estimation : %s pour les Blancs, profondeur %d",
      .AnaNotKnown = "Valeur inconnue",
      .FmtAnaBestLine = "Meilleure suite : %s",
      .AnaLegendWin = "Gain",
      .AnaLegendDraw = "Nulle",
      .AnaLegendLoss = "Perte",
      .ListVerdictKey = "? : laisse échapper un gain ou une nulle ; ?? : transforme un gain en perte ; (?) : estimé par la recherche",
      .FmtListVerdicts = "Fautes : Blancs %d, Noirs %d",
      .HintLevelRating = "La force du niveau, mesurée dans un tournoi entre les joueurs de "
                         "l'ordinateur : une cote sur l'échelle Elo, le niveau 1 valant 0.",
      .HelpRatings =
          "<p>La force des niveaux a été mesurée dans un tournoi où chaque niveau et le Maître ont "
          "affronté tous les autres. Elle est donnée par une cote sur l'échelle Elo, le niveau 1 "
          "valant 0 : un joueur qui a 200 points de plus qu'un autre marque contre lui environ "
          "76 points sur 100, avec 400 points de plus environ 91. Pendant le tournoi, chaque joueur "
          "disposait d'au plus 50 millisecondes par coup.</p>",
      .HelpRatingLevel = "Niveau",
      .HelpRatingValue = "Cote",
      .ChkDrawRules = "Règles de nullité",
      .HintDrawRulesBox = "La partie est nulle quand la même position revient pour la troisième "
                          "fois, ou après 50 coups de chaque joueur sans prise une fois tous les "
                          "pions posés.",
      .ActOfferDraw = "Proposer la nulle",
      .MsgDrawRepetition = "Partie nulle : la même position pour la troisième fois",
      .MsgDrawNoRemoval = "Partie nulle : 50 coups chacun sans prise",
      .MsgDrawAgreement = "Partie nulle d'un commun accord",
      .FmtDrawOffered = "%s propose la nulle. %s, acceptez-vous ?",
      .MsgDrawRefused = "L'ordinateur refuse la nulle.",
      .FmtDrawCountdown = "Coups restants sans prise avant la nulle : %d",
      .FmtTablesProgress = "Calcul des tables de finales : %d\u00a0%",
  };
  // A reference to the static object, valid until the program ends; GetUIStrings copies it.
  return Texts;
}

// The English table, returned by GetUIStrings for langEN only. It is also the language
// DesktopLanguage falls back to.
const TUIStrings &EnglishTexts() {
  // The format strings keep the French table's placeholder order. FmtBadRecord, for example, is
  // %s, then %d, then %s here too, because FormatUI pairs placeholders with arguments left to
  // right. In FmtTablesProgress, "%d%" with the argument 42 gives "42%": the final '%' has no
  // letter after it, so it is copied as a plain character. StatPercent, a lone "%", consumes no
  // argument.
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
      .ChkMaster = "Master",
      .HintMasterBox = "The strongest player: it thinks for the whole time allowed and plays "
                       "solved endgames perfectly.",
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
      .FileFilter = "Mill games (*.mill)",
      .FileFilterText = "Text files (*.txt)",
      .FileFilterAll = "All files (*)",
      .FmtBadRecord = "This text is not a game of mill: %s (item %d: \"%s\").",
      .FmtSaveFailed = "The game could not be saved to %s: %s",
      .FmtOpenFailed = "%s could not be read: %s",
      .FmtGameTooLarge = "a game has at most %d moves and %d KiB of text",
      .FileNotAGame = "it is not a game file",
      .FileIsFolder = "it is a folder, not a file",
      .FileIsPipe = "it is a pipe, not a file",
      .FileIsDevice = "it is a device, not a file",
      .FileNotRegular = "it is not an ordinary file",
      .FmtPasteRefused = "This text cannot be used as a game: %s.",
      .TextNotAGame = "it is not a game of mill",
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
      .FmtGameNotKept = "The unfinished game could not be kept for the next start (%s). It "
                        "will be tried again after each move.",
      .BoardName = "Game board",
      .PointEmpty = "empty",
      .PointWhite = "white",
      .PointBlack = "black",
      .PointRemovable = "can be taken",
      .PointHint = "suggested move",
      .PointLastMove = "last move",
      .ActHelp = "Help",
      .ActShortcuts = "Keyboard shortcuts",
      .HelpTitle = "Brelvane Help",
      .HelpRules =
          "<h2>Rules of the game</h2>"
          "<p>Nine Men's Morris is played by two, White against Black, on a board of 24 points: "
          "three squares one inside the other, joined at the middles of their sides. Each player "
          "has nine pieces. White moves first.</p>"
          "<p><b>Placing.</b> The players take turns placing one of their pieces on an empty point "
          "until all eighteen pieces are on the board.</p>"
          "<p><b>Moving.</b> Then, in turn, each player slides one of their pieces along a line to "
          "the next point, if it is empty.</p>"
          "<p><b>Flying.</b> A player who is down to three pieces may move a piece to any empty "
          "point on the board.</p>"
          "<p><b>Mills and captures.</b> Three pieces of one colour in a row on a line make a mill. "
          "Whoever closes a mill, by placing or by moving a piece, at once takes one of the "
          "opponent's pieces of their choice. A piece that is part of a mill can only be taken "
          "when all of the opponent's pieces are in mills.</p>"
          "<p><b>Winning.</b> A player loses when, with all their pieces placed, fewer than three are "
          "left, or when they cannot move any piece on their turn. Without the draw rules (Settings, "
          "Players tab) there are no draws: the game goes on until one player loses.</p>"
          "<p><b>Draws.</b> With the draw rules, the game is drawn when the same position (the "
          "pieces, the player to move, the pieces in hand) stands for the third time, or after 50 "
          "turns by each player without a removal once all the pieces are placed; the status line "
          "counts down the last ten turns. Either player may also offer a draw: the computer "
          "accepts when it can no longer win, another person answers yes or no.</p>",
      .HelpComputer =
          "<h2>The computer</h2>"
          "<p>Either side can be played by a person or by the computer; choose in the settings. "
          "The computer has ten levels: at the lowest it looks only a few moves ahead and now and "
          "then plays a random move; the higher the level, the further it calculates and the fewer "
          "mistakes it makes. From level 8 on it never plays at random.</p>"
          "<p>The Master is the strongest of the computer's players.</p>"
          "<p>The Hint button shows the move the computer would play in your place.</p>",
      .HelpPlaying =
          "<h2>Playing with the mouse and the keyboard</h2>"
          "<p><b>Mouse.</b> Click an empty point to place a piece there. To move a piece, click it, "
          "then click where it should go; clicking the chosen piece again lets go of it. After a "
          "mill, the pieces that can be taken are marked: click the one you take. Right-click the "
          "board for the menu of commands.</p>"
          "<p><b>Keyboard.</b> The arrow keys move the cursor from point to point, Space or Enter "
          "acts on the point under the cursor like a click, and Esc lets go of the chosen piece. "
          "Tab moves from the board to the buttons.</p>",
      .HelpNotation =
          "<h2>Notation</h2>"
          "<p>The board's columns run from a to g, left to right, and its rows from 1 to 7, bottom "
          "to top: the top left corner is a7, the middle of the bottom side is d1. A placement is "
          "written as its point (d6), a move as the point it leaves and the point it reaches "
          "(d6-d5), and a capture follows an x (d6-d5xb4). Turns are numbered in pairs, White then "
          "Black: \"1. d6 f4 2. d2 b4\".</p>"
          "<p>A saved game (a .mill file) holds this text; a game that does not start from the "
          "beginning opens with a [Start \"...\"] line that describes its first position. Copy and "
          "Paste exchange the same text with other programs.</p>",
      .HelpAnalysis =
          "<h2>Analysis</h2>"
          "<p>The Analysis window (Ctrl+Shift+A) shows the value of the position: who wins and in "
          "how many turns, a draw, or, where the search cannot be sure, an estimate in pieces for "
          "White, with the best line. Below it, every turn that can be played is listed with its "
          "value, best first. While the window is open, the board marks where your pieces can go "
          "(when moving, once you have chosen a piece): a blue disc means a win, a grey square a "
          "draw and an orange triangle a loss. In the list of moves, ? marks a turn that gave away "
          "a win or a draw and ?? one that turned a win into a loss; in brackets, the verdict "
          "rests on an estimate of the search.</p>",
      .HelpStatistics =
          "<h2>Statistics</h2>"
          "<p>The Statistics window (Ctrl+T) counts your games won, lost and drawn against each "
          "level, against the Master and between two people, by the colour you played, with their "
          "shares and your longest winning streak. A game between two people counts once, from "
          "White's side. The Reset button erases them all.</p>",
      .HelpSound =
          "<h2>Sound</h2>"
          "<p>The Sound command (M) turns the game's sounds off or on again: placing, moving, "
          "flying, a mill, a capture, the computer's move and the end of a game each have their "
          "own. The choice is kept for next time.</p>",
      .ShortcutKey = "Key",
      .ShortcutCommand = "Command",
      .KeyArrows = "Move the cursor from point to point",
      .KeyPlay = "Act on the point under the cursor (place, choose, move, take)",
      .KeyDrop = "Let go of the chosen piece",
      .UpdatesByPackageManager = "Updates come through the system's package manager",
      .CmdDescription = "Nine Men's Morris against the computer or a friend.",
      .CmdFileArgument = "A saved game to open.",
      .FmtPlayed = "%s played %s.",
      .MsgSearchFailed = "The computer could not find a move.",
      .ActStatistics = "Statistics",
      .StatOpponent = "Opponent",
      .StatColour = "Your pieces",
      .StatGames = "Games",
      .StatWon = "Won",
      .StatLost = "Lost",
      .StatDrawn = "Drawn",
      .StatBestStreak = "Longest winning streak",
      .StatLevel = "Level",
      .StatPerson = "Two people",
      .StatPersonNote = "A game between two people counts once, from White's side.",
      .StatPercent = "%",
      .StatReset = "Reset...",
      .ConfirmResetStatistics = "Erase all statistics? This cannot be undone.",
      .ActSound = "Sound",
      .ActAnalysis = "Analysis",
      .FmtAnaWhiteWins = "White wins in %d turns",
      .FmtAnaBlackWins = "Black wins in %d turns",
      .AnaWhiteWinsOne = "White wins in 1 turn",
      .AnaBlackWinsOne = "Black wins in 1 turn",
      .AnaDraw = "Draw",
      .FmtAnaEstimate = "Estimate: %s for White, depth %d",
      .AnaNotKnown = "Value not known",
      .FmtAnaBestLine = "Best line: %s",
      .AnaLegendWin = "Win",
      .AnaLegendDraw = "Draw",
      .AnaLegendLoss = "Loss",
      .ListVerdictKey = "?: gave away a win or a draw; ??: turned a win into a loss; (?): estimated by the search",
      .FmtListVerdicts = "Errors: White %d, Black %d",
      .HintLevelRating = "The level's strength, measured in a tournament of the computer's "
                         "players: a rating on the Elo scale, with level 1 at 0.",
      .HelpRatings =
          "<p>The strength of the levels was measured in a tournament in which every level and the "
          "Master played all the others. It is given as a rating on the Elo scale, with level 1 at "
          "0: a player 200 points above another scores about 76 points in 100 against it, one 400 "
          "points above about 91. In the tournament every player had at most 50 milliseconds a "
          "turn.</p>",
      .HelpRatingLevel = "Level",
      .HelpRatingValue = "Rating",
      .ChkDrawRules = "Draw rules",
      .HintDrawRulesBox = "The game is drawn when the same position stands for the third time, "
                          "or after 50 turns by each player without a removal once all the "
                          "pieces are placed.",
      .ActOfferDraw = "Offer a draw",
      .MsgDrawRepetition = "Draw: the same position for the third time",
      .MsgDrawNoRemoval = "Draw: 50 turns each without a removal",
      .MsgDrawAgreement = "Draw by agreement",
      .FmtDrawOffered = "%s offers a draw. %s, do you accept?",
      .MsgDrawRefused = "The computer declines the draw.",
      .FmtDrawCountdown = "Turns left without a removal before a draw: %d",
      .FmtTablesProgress = "Computing the endgame tables: %d%",
  };
  // Like the other tables, this reference stays valid for the program's lifetime.
  return Texts;
}

// The German table, returned by GetUIStrings for langDE.
const TUIStrings &GermanTexts() {
  // The German quotation marks „ and “ are ordinary UTF-8 characters inside the literals and need
  // no escaping. ASCII double quotes still do, as in HelpNotation's [Start \"…\"]. The singular
  // forms such as AnaWhiteWinsOne are separate strings without a placeholder, beside the plural
  // FmtAnaWhiteWins. FmtTablesProgress and StatPercent put a no-break space before the percent
  // sign, as the French ones do.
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
      .ChkMaster = "Meister",
      .HintMasterBox = "Der stärkste Gegner: Er nutzt die ganze Bedenkzeit und spielt gelöste "
                       "Endspiele fehlerfrei.",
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
      .FileFilter = "Mühle-Partien (*.mill)",
      .FileFilterText = "Textdateien (*.txt)",
      .FileFilterAll = "Alle Dateien (*)",
      .FmtBadRecord = "Dieser Text ist keine Mühle-Partie: %s (Element %d: „%s“).",
      .FmtSaveFailed = "Die Partie konnte nicht in %s gespeichert werden: %s",
      .FmtOpenFailed = "%s konnte nicht gelesen werden: %s",
      .FmtGameTooLarge = "eine Partie hat höchstens %d Züge und %d KiB Text",
      .FileNotAGame = "das ist keine Partie-Datei",
      .FileIsFolder = "das ist ein Ordner, keine Datei",
      .FileIsPipe = "das ist eine Pipe, keine Datei",
      .FileIsDevice = "das ist ein Gerät, keine Datei",
      .FileNotRegular = "das ist keine gewöhnliche Datei",
      .FmtPasteRefused = "Dieser Text kann nicht als Partie dienen: %s.",
      .TextNotAGame = "das ist keine Mühle-Partie",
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
      .FmtGameNotKept = "Die laufende Partie konnte nicht für den nächsten Start aufbewahrt "
                        "werden (%s). Nach jedem Zug wird es erneut versucht.",
      .BoardName = "Spielbrett",
      .PointEmpty = "leer",
      .PointWhite = "weiß",
      .PointBlack = "schwarz",
      .PointRemovable = "kann genommen werden",
      .PointHint = "vorgeschlagener Zug",
      .PointLastMove = "letzter Zug",
      .ActHelp = "Hilfe",
      .ActShortcuts = "Tastenkürzel",
      .HelpTitle = "Brelvane-Hilfe",
      .HelpRules =
          "<h2>Spielregeln</h2>"
          "<p>Mühle spielen zwei, Weiß gegen Schwarz, auf einem Brett mit 24 Punkten: drei "
          "ineinanderliegende Quadrate, die in der Mitte ihrer Seiten verbunden sind. Jeder Spieler "
          "hat neun Steine. Weiß beginnt.</p>"
          "<p><b>Setzen.</b> Abwechselnd setzt jeder einen seiner Steine auf einen freien Punkt, bis "
          "alle achtzehn Steine auf dem Brett stehen.</p>"
          "<p><b>Ziehen.</b> Danach schiebt jeder abwechselnd einen seiner Steine entlang einer Linie "
          "auf den benachbarten Punkt, wenn dieser frei ist.</p>"
          "<p><b>Springen.</b> Wer nur noch drei Steine hat, darf mit einem Stein auf jeden freien "
          "Punkt des Bretts springen.</p>"
          "<p><b>Mühlen und Schlagen.</b> Drei Steine einer Farbe in einer Reihe auf einer Linie "
          "bilden eine Mühle. Wer eine Mühle schließt, beim Setzen oder beim Ziehen, nimmt sofort "
          "einen gegnerischen Stein seiner Wahl vom Brett. Ein Stein, der in einer Mühle steht, darf "
          "nur genommen werden, wenn alle gegnerischen Steine in Mühlen stehen.</p>"
          "<p><b>Spielende.</b> Verloren hat, wer nach dem Setzen aller Steine weniger als drei übrig "
          "hat oder am Zug keinen Stein mehr ziehen kann. Ohne die Remisregeln (Einstellungen, "
          "Registerkarte Spieler) gibt es kein Unentschieden: Es wird gespielt, bis einer "
          "verliert.</p>"
          "<p><b>Remis.</b> Mit den Remisregeln endet die Partie remis, wenn dieselbe Stellung (die "
          "Steine, der Spieler am Zug, die Steine in der Hand) zum dritten Mal entsteht oder wenn "
          "nach dem Setzen aller Steine jeder 50 Züge ohne Schlagen gemacht hat; die Statuszeile "
          "zählt die letzten zehn Züge herunter. Jeder kann auch Remis anbieten: Der Computer nimmt "
          "an, wenn er nicht mehr gewinnen kann, ein Mitspieler antwortet mit Ja oder Nein.</p>",
      .HelpComputer =
          "<h2>Der Computer</h2>"
          "<p>Jede Seite spielt wahlweise ein Mensch oder der Computer; das wird in den Einstellungen "
          "festgelegt. Der Computer hat zehn Stufen: Auf den untersten rechnet er nur wenige Züge "
          "voraus und spielt hin und wieder einen Zufallszug; je höher die Stufe, desto weiter "
          "rechnet er und desto seltener irrt er sich. Ab Stufe 8 spielt er nie mehr zufällig.</p>"
          "<p>Der Meister ist der stärkste Computerspieler.</p>"
          "<p>Die Schaltfläche Tipp zeigt den Zug, den der Computer an Ihrer Stelle spielen "
          "würde.</p>",
      .HelpPlaying =
          "<h2>Spielen mit Maus und Tastatur</h2>"
          "<p><b>Maus.</b> Klicken Sie auf einen freien Punkt, um dort einen Stein zu setzen. Zum "
          "Ziehen klicken Sie erst auf den Stein, dann auf das Ziel; ein weiterer Klick auf den "
          "gewählten Stein gibt ihn wieder frei. Nach einer Mühle sind die Steine markiert, die "
          "genommen werden dürfen: Klicken Sie auf den, den Sie nehmen. Ein Rechtsklick auf das "
          "Brett öffnet das Befehlsmenü.</p>"
          "<p><b>Tastatur.</b> Die Pfeiltasten führen den Cursor von Punkt zu Punkt, Leertaste oder "
          "Eingabetaste wirken auf den Punkt unter dem Cursor wie ein Klick, Esc gibt den gewählten "
          "Stein frei. Mit Tab geht es vom Brett zu den Schaltflächen.</p>",
      .HelpNotation =
          "<h2>Notation</h2>"
          "<p>Die Spalten des Bretts heißen von links nach rechts a bis g, die Reihen von unten nach "
          "oben 1 bis 7: Die Ecke oben links ist a7, die Mitte der unteren Seite d1. Ein gesetzter "
          "Stein wird mit seinem Punkt notiert (d6), ein Zug mit Start- und Zielpunkt (d6-d5), und "
          "ein geschlagener Stein folgt nach einem x (d6-d5xb4). Die Züge werden paarweise "
          "nummeriert, erst Weiß, dann Schwarz: „1. d6 f4 2. d2 b4“.</p>"
          "<p>Eine gespeicherte Partie (eine .mill-Datei) enthält diesen Text; eine Partie, die nicht "
          "mit der Grundstellung beginnt, hat vorab eine Zeile [Start \"…\"] mit ihrer "
          "Anfangsstellung. Kopieren und Einfügen tauschen denselben Text mit anderen Programmen "
          "aus.</p>",
      .HelpAnalysis =
          "<h2>Analyse</h2>"
          "<p>Das Fenster Analyse (Strg+Umschalt+A) zeigt den Wert der Stellung: wer in wie vielen "
          "Zügen gewinnt, Remis oder, wo die Suche nicht sicher ist, eine Schätzung in Steinen für "
          "Weiß, dazu die beste Fortsetzung. Darunter stehen alle spielbaren Züge mit ihrem Wert, "
          "der beste zuerst. Solange das Fenster offen ist, markiert das Brett, wohin Ihre Steine "
          "gehen können (beim Ziehen, sobald ein Stein gewählt ist): Eine blaue Scheibe steht für "
          "Gewinn, ein graues Quadrat für Remis, ein orangefarbenes Dreieck für Verlust. In der "
          "Zugliste kennzeichnet ? einen Zug, der einen Gewinn oder ein Remis verschenkt, und ?? "
          "einen, der einen Gewinn in einen Verlust verwandelt; in Klammern beruht das Urteil auf "
          "einer Schätzung der Suche.</p>",
      .HelpStatistics =
          "<h2>Statistik</h2>"
          "<p>Das Fenster Statistik (Strg+T) zählt Ihre gewonnenen, verlorenen und remis "
          "gespielten Partien gegen jede Stufe, gegen den Meister und zu zweit, nach der Farbe "
          "Ihrer Steine, mit ihren Anteilen und Ihrer längsten Siegesserie. Eine Partie zwischen "
          "zwei Personen zählt einmal, aus der Sicht von Weiß. Die Schaltfläche Zurücksetzen "
          "löscht alles.</p>",
      .HelpSound =
          "<h2>Ton</h2>"
          "<p>Der Befehl Ton (M) schaltet die Klänge des Spiels aus oder wieder ein: Setzen, "
          "Ziehen, Springen, Mühle, Schlagen, der Zug des Computers und das Ende der Partie haben "
          "jeweils ihren eigenen. Die Wahl bleibt für das nächste Mal erhalten.</p>",
      .ShortcutKey = "Taste",
      .ShortcutCommand = "Befehl",
      .KeyArrows = "Cursor von Punkt zu Punkt führen",
      .KeyPlay = "Auf den Punkt unter dem Cursor wirken (setzen, wählen, ziehen, nehmen)",
      .KeyDrop = "Gewählten Stein freigeben",
      .UpdatesByPackageManager = "Aktualisierungen kommen über die Paketverwaltung des Systems",
      .CmdDescription = "Mühle gegen den Computer oder einen Freund.",
      .CmdFileArgument = "Eine gespeicherte Partie zum Öffnen.",
      .FmtPlayed = "%s hat %s gespielt.",
      .MsgSearchFailed = "Der Computer konnte keinen Zug finden.",
      .ActStatistics = "Statistik",
      .StatOpponent = "Gegner",
      .StatColour = "Ihre Steine",
      .StatGames = "Partien",
      .StatWon = "Gewonnen",
      .StatLost = "Verloren",
      .StatDrawn = "Remis",
      .StatBestStreak = "Längste Siegesserie",
      .StatLevel = "Stufe",
      .StatPerson = "Zu zweit",
      .StatPersonNote = "Eine Partie zwischen zwei Personen zählt einmal, aus der Sicht von Weiß.",
      .StatPercent = "\u00A0%",
      .StatReset = "Zurücksetzen...",
      .ConfirmResetStatistics = "Alle Statistiken löschen? Das kann nicht rückgängig gemacht werden.",
      .ActSound = "Ton",
      .ActAnalysis = "Analyse",
      .FmtAnaWhiteWins = "Weiß gewinnt in %d Zügen",
      .FmtAnaBlackWins = "Schwarz gewinnt in %d Zügen",
      .AnaWhiteWinsOne = "Weiß gewinnt in 1 Zug",
      .AnaBlackWinsOne = "Schwarz gewinnt in 1 Zug",
      .AnaDraw = "Remis",
      .FmtAnaEstimate = "Schätzung: %s für Weiß, Tiefe %d",
      .AnaNotKnown = "Wert unbekannt",
      .FmtAnaBestLine = "Beste Fortsetzung: %s",
      .AnaLegendWin = "Gewinn",
      .AnaLegendDraw = "Remis",
      .AnaLegendLoss = "Verlust",
      .ListVerdictKey = "?: Gewinn oder Remis verschenkt; ??: Gewinn in Verlust verwandelt; (?): von der Suche geschätzt",
      .FmtListVerdicts = "Fehler: Weiß %d, Schwarz %d",
      .HintLevelRating = "Die Spielstärke der Stufe, gemessen in einem Turnier der "
                         "Computerspieler: eine Wertung auf der Elo-Skala, Stufe 1 hat 0.",
      .HelpRatings =
          "<p>Die Spielstärke der Stufen wurde in einem Turnier gemessen, in dem jede Stufe und der "
          "Meister gegen alle anderen spielten. Sie wird als Wertung auf der Elo-Skala angegeben, "
          "Stufe 1 hat 0: Wer 200 Punkte mehr hat als ein anderer, holt gegen ihn etwa 76 von 100 "
          "Punkten, mit 400 Punkten mehr etwa 91. Im Turnier hatte jeder Spieler höchstens "
          "50 Millisekunden pro Zug.</p>",
      .HelpRatingLevel = "Stufe",
      .HelpRatingValue = "Wertung",
      .ChkDrawRules = "Remisregeln",
      .HintDrawRulesBox = "Die Partie endet remis, wenn dieselbe Stellung zum dritten Mal "
                          "entsteht oder wenn nach dem Setzen aller Steine jeder 50 Züge ohne "
                          "Schlagen gemacht hat.",
      .ActOfferDraw = "Remis anbieten",
      .MsgDrawRepetition = "Remis: dieselbe Stellung zum dritten Mal",
      .MsgDrawNoRemoval = "Remis: je 50 Züge ohne Schlagen",
      .MsgDrawAgreement = "Remis durch Vereinbarung",
      .FmtDrawOffered = "%s bietet Remis an. %s, nehmen Sie an?",
      .MsgDrawRefused = "Der Computer lehnt das Remis ab.",
      .FmtDrawCountdown = "Verbleibende Züge ohne Schlagen bis zum Remis: %d",
      .FmtTablesProgress = "Endspieltabellen werden berechnet: %d\u00a0%",
  };
  return Texts;
}

} // namespace

// Returns a copy of the chosen table, so the caller owns its strings and each call copies every
// field. The first call for a language builds that language's table; languages never asked for are
// never built.
TUIStrings GetUIStrings(TAppLanguage ALang) {
  // Switches on the underlying byte, so a value outside the three named languages falls to the
  // default branch and gets French.
  switch (static_cast<std::uint8_t>(ALang)) {
  case langEN: return EnglishTexts();
  case langDE: return GermanTexts();
  default: return FrenchTexts();
  }
}

// Walks AFormat once and copies it into Result, replacing each "%s" or "%d" with the next argument
// when that argument is of the matching kind. Text() supplies the characters for both kinds.
// Arguments are consumed strictly in order; extra arguments are ignored, and placeholders left
// without an argument stay in the output as written.
std::string FormatUI(std::string_view AFormat, std::initializer_list<TFormatArg> AArgs) {
  std::string Result;
  // The result is usually at least as long as the format, so this saves most reallocations.
  Result.reserve(AFormat.size());
  auto Next = AArgs.begin();
  for (std::size_t I = 0; I < AFormat.size(); ++I) {
    const char C = AFormat[I];
    // A doubled percent sign is copied as both characters and consumes no argument: "50%%" stays
    // "50%%".
    if (C == '%' && I + 1 < AFormat.size() && AFormat[I + 1] == '%') {
      Result += "%%";
      ++I;
      continue;
    }
    // Only "%s" and "%d" are placeholders. A '%' before any other character, or at the very end,
    // is copied like any other character.
    const bool Placeholder =
        C == '%' && I + 1 < AFormat.size() && (AFormat[I + 1] == 's' || AFormat[I + 1] == 'd');
    if (!Placeholder) {
      Result += C;
      continue;
    }
    const bool WantsText = AFormat[I + 1] == 's';
    // On a kind mismatch, the placeholder is kept as written. For example, FormatUI("%s - placez
    // un pion (il en reste %d)", {5, Name}) puts out both "%s" and "%d" unchanged, because the
    // number meets %s and the text meets %d.
    if (Next != AArgs.end() && Next->IsText() == WantsText)
      Result += Next->Text();
    else
      Result.append(AFormat.substr(I, 2));
    // Advancing even on a mismatch keeps later placeholders paired with their own arguments.
    if (Next != AArgs.end()) ++Next;
    // Skips the placeholder's letter, which has already been handled.
    ++I;
  }
  return Result;
}

// Returns the language for a locale name whose language part is "fr", "en" or "de" in any letter
// case, and nullopt for anything else.
std::optional<TAppLanguage> LanguageOfLocale(std::string_view ALocale) {
  // language[_territory][.codeset][@modifier]
  const std::string_view Code = ALocale.substr(0, ALocale.find_first_of("_.@"));
  // Only two-letter codes are looked at. "C", "POSIX", an empty string and three-letter codes such
  // as "deu" all give nullopt.
  if (Code.size() != 2) return std::nullopt;
  // ASCII-only lowercasing, which does not depend on the process's current C locale as
  // std::tolower would.
  const auto Lower = [](char C) {
    return C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C;
  };
  // For example, "FR_ca.UTF-8" yields the code "FR", which becomes "fr" and then French.
  const std::string Name{Lower(Code[0]), Lower(Code[1])};
  if (Name == "fr") return langFR;
  if (Name == "en") return langEN;
  if (Name == "de") return langDE;
  return std::nullopt;
}

// Picks the interface language from the environment. The first non-empty of LC_ALL, LC_MESSAGES
// and LANG is the locale. If that locale is neither unset nor C, the LANGUAGE list is searched
// first. Otherwise, or when the list gives nothing, the locale's own language is used, and English
// when that is none of the three.
TAppLanguage DesktopLanguage() {
  // An empty variable counts as unset.
  const auto Env = [](const char *AName) {
    const char *Value = std::getenv(AName);
    // The view points into the environment's own storage and stays valid while that variable is
    // not changed.
    return std::string_view(Value != nullptr ? Value : "");
  };
  std::string_view Locale = Env("LC_ALL");
  if (Locale.empty()) Locale = Env("LC_MESSAGES");
  if (Locale.empty()) Locale = Env("LANG");
  // "C.UTF-8" counts as the C locale, while "en_US.UTF-8" does not. Under a C or unset locale,
  // LANGUAGE is ignored and the result is English.
  const bool CLocale =
      Locale.empty() || Locale == "C" || Locale == "POSIX" || Locale.starts_with("C.");
  if (!CLocale) {
    // LANGUAGE lists the user's languages in order of preference.
    std::string_view List = Env("LANGUAGE");
    // Example: LANG="de_AT.UTF-8" and LANGUAGE="it:fr". "it" gives nothing, "fr" gives French, so
    // German from LANG is never reached. With LANGUAGE unset, the loop is skipped and the result
    // is German.
    while (!List.empty()) {
      const std::size_t Colon = List.find(':');
      if (const auto Lang = LanguageOfLocale(List.substr(0, Colon))) return *Lang;
      // The last entry has no colon, so substr takes the rest and the list then becomes empty.
      // Empty entries, as in "::en", give nullopt and are skipped.
      List = Colon == std::string_view::npos ? std::string_view() : List.substr(Colon + 1);
    }
  }
  // Whoever speaks none of the three is more likely to read English.
  return LanguageOfLocale(Locale).value_or(langEN);
}
