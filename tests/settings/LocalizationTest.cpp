/*
 * Checks the user interface texts of the three languages, the %s and %d substitution of FormatUI,
 * and how DesktopLanguage picks a language from the locale variables. AllTexts reads TUIStrings as
 * a flat run of 163 strings, so each text of one language can be compared with the same position
 * in another, above all to check that the placeholders match. GetUIStrings returns a whole record
 * for each language, and values outside the enumeration give the French record. The DesktopLocale
 * tests set the four locale variables with UseLocale before each call to DesktopLanguage.
 */
#include "StoreFixture.h"
#include "uLocalization.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

namespace {

// The record is nothing but its strings, in order: the 57 of the window and
// the settings dialog (with the two of the Master box), then those of the
// commands beyond them, the help, the command line, the status line's
// announcement and the failed search, the statistics window's and the sound's,
// the analysis, the levels' ratings, the draws, the endgame tables made on
// first use.
constexpr int TextCount = 163;
// The size check ensures the record holds exactly TextCount strings and nothing else, which
// AllTexts relies on.
static_assert(sizeof(TUIStrings) == TextCount * sizeof(std::string));

std::vector<const std::string *> AllTexts(const TUIStrings &S) {
  // Steps from MainTitle, the first member, one string at a time; adding a text to TUIStrings
  // means raising TextCount, or the static_assert fails.
  const auto *First = &S.MainTitle;
  std::vector<const std::string *> Texts;
  for (int I = 0; I < TextCount; ++I) Texts.push_back(First + I);
  return Texts;
}

} // namespace

TEST(UIStrings, ExamplesFromEachLanguage) {
  const TUIStrings EN = GetUIStrings(langEN);
  EXPECT_EQ(EN.MainTitle, "Nine men's morris");
  EXPECT_EQ(EN.BtnOK, "OK");
  EXPECT_EQ(EN.BtnDonateLater, "Maybe later");
  const TUIStrings DE = GetUIStrings(langDE);
  // The literal is split because \xBC followed directly by c would read the c as another hex digit
  // of the escape.
  EXPECT_EQ(DE.BtnUndo, "R\xC3\xBC"
                        "ckg\xC3\xA4ngig");
  // German uses the same text as English for the computer button.
  EXPECT_EQ(DE.BtnComputer, EN.BtnComputer);
  const TUIStrings FR = GetUIStrings(langFR);
  // In French the undo and cancel buttons share one text.
  EXPECT_EQ(FR.BtnUndo, FR.BtnCancel);
  EXPECT_EQ(FR.FmtWinner, "%s a gagn\xC3\xA9 la partie !");
  EXPECT_EQ(FR.LblPlayer1, "Joueur 1 (blanc \xE2\x97\x8B) :");
  EXPECT_EQ(FR.LblPlayer2, "Joueur 2 (noir \xE2\x9A\xAB) :");
  EXPECT_EQ(FR.BtnSettings, "Configuration...");
}

TEST(UIStrings, TheDrawResultsInEachLanguage) {
  EXPECT_EQ(GetUIStrings(langEN).MsgDrawRepetition, "Draw: the same position for the third time");
  EXPECT_EQ(GetUIStrings(langEN).MsgDrawNoRemoval, "Draw: 50 turns each without a removal");
  EXPECT_EQ(GetUIStrings(langEN).MsgDrawAgreement, "Draw by agreement");
  EXPECT_EQ(GetUIStrings(langDE).ChkDrawRules, "Remisregeln");
  EXPECT_EQ(GetUIStrings(langFR).ChkDrawRules, "R\xC3\xA8gles de nullit\xC3\xA9");
}

TEST(UIStrings, TheMasterBoxInEachLanguage) {
  EXPECT_EQ(GetUIStrings(langEN).ChkMaster, "Master");
  EXPECT_EQ(GetUIStrings(langFR).ChkMaster, "Ma\xC3\xAEtre");
  EXPECT_EQ(GetUIStrings(langDE).ChkMaster, "Meister");
}

TEST(UIStrings, AllTextsPresentAndLanguagesDiffer) {
  for (TAppLanguage Lang : {langFR, langEN, langDE}) {
    const TUIStrings S = GetUIStrings(Lang);
    // Every one of the 163 texts must be non-empty in each language; int(Lang) labels a failure.
    for (const std::string *Text : AllTexts(S)) EXPECT_FALSE(Text->empty()) << int(Lang);
  }
  EXPECT_NE(GetUIStrings(langFR).MainTitle, GetUIStrings(langEN).MainTitle);
  EXPECT_NE(GetUIStrings(langEN).MainTitle, GetUIStrings(langDE).MainTitle);
  EXPECT_NE(GetUIStrings(langFR).BtnDonateLater, GetUIStrings(langDE).BtnDonateLater);
}

// The three languages carry the same placeholders in the same order.
TEST(UIStrings, PlaceholdersMatchAcrossLanguages) {
  // Records the character after each percent sign and skips past it, so %% counts once as '%' and
  // a percent sign at the very end is ignored; "Joueur %s (%d)" gives "sd".
  const auto Placeholders = [](const std::string &AText) {
    std::string Found;
    for (std::size_t I = 0; I + 1 < AText.size(); ++I)
      if (AText[I] == '%') Found += AText[++I];
    return Found;
  };
  const TUIStrings FR = GetUIStrings(langFR);
  // One expected placeholder string for each of the six texts below, in the same order.
  const std::vector<std::string> Expected = {"s", "s", "s", "sd", "s", "d"};
  for (TAppLanguage Lang : {langFR, langEN, langDE}) {
    const TUIStrings S = GetUIStrings(Lang);
    const std::vector<std::string> Got = {
        Placeholders(S.FmtWinner), Placeholders(S.FmtThinking), Placeholders(S.FmtMustRemove),
        Placeholders(S.FmtPlace),  Placeholders(S.FmtMove),     Placeholders(S.DonationMessage)};
    EXPECT_EQ(Got, Expected) << int(Lang);
    std::size_t Total = 0;
    for (const std::string *Text : AllTexts(S)) Total += Placeholders(*Text).size();
    EXPECT_EQ(Total, 32u) << int(Lang); // with the draws' three and the tables' progress
  }
  // Every text has the placeholders of its French form.
  const auto French = AllTexts(FR);
  for (TAppLanguage Lang : {langEN, langDE}) {
    const TUIStrings S = GetUIStrings(Lang);
    const auto Texts = AllTexts(S);
    // Compares position by position with French, so all three records must keep their texts in the
    // same order.
    for (int I = 0; I < TextCount; ++I)
      EXPECT_EQ(Placeholders(*Texts[I]), Placeholders(*French[I])) << int(Lang) << " #" << I + 1;
  }
  // FmtBadRecord takes a text, a number, then another text.
  EXPECT_EQ(Placeholders(FR.FmtBadRecord), "sds");
}

TEST(UIStrings, ValuesOutsideTheEnumerationGiveFrench) {
  const TUIStrings FR = GetUIStrings(langFR);
  // Values from 3 up lie past the three languages, and each of them must give every French text.
  for (int Value : {3, 4, 127, 128, 255}) {
    const TUIStrings S = GetUIStrings(static_cast<TAppLanguage>(Value));
    const std::vector<const std::string *> Got = AllTexts(S), Want = AllTexts(FR);
    for (std::size_t I = 0; I < Got.size(); ++I) EXPECT_EQ(*Got[I], *Want[I]) << Value << " " << I;
  }
}

TEST(FormatUI, StatusLineAndDonationExamples) {
  const TUIStrings EN = GetUIStrings(langEN);
  // %s takes the player's name and %d the 9 pieces left.
  EXPECT_EQ(FormatUI(EN.FmtPlace, {EN.Player1Name, 9}),
            "Player 1 (White) - place a piece (9 left)");
  const TUIStrings DE = GetUIStrings(langDE);
  EXPECT_EQ(FormatUI(DE.DonationMessage, {10}),
            "Sie haben 10 Partien gespielt - Sie scheinen Spa\xC3\x9F zu haben! Wenn Sie die "
            "Entwicklung weiterer qualitativ hochwertiger Programme wie diesem unterst\xC3\xBCtzen "
            "m\xC3\xB6"
            "chten, w\xC3\xA4re eine kleine Spende sehr willkommen.");
}

TEST(FormatUI, Cases) {
  const std::string Owned = "owned";
  const std::string_view View = "view";
  struct TCase {
    const char *Label;
    std::string Got, Expected;
  };
  // Each placeholder consumes the next argument in turn. When the argument's kind does not fit,
  // the placeholder stays as written and the argument is still used up: %d/%s with "x" and "y"
  // gives %d/y. A doubled %% is copied as both signs and is never a placeholder, so %%%s gives %%
  // followed by the argument.
  const TCase Cases[] = {
      {"kinds of text", FormatUI("%s|%s|%s", {"lit", Owned, View}), "lit|owned|view"},
      {"kinds of integer", FormatUI("%d %d %d %d", {std::int8_t{-8}, 42u, LLONG_MIN, ULLONG_MAX}),
       "-8 42 -9223372036854775808 18446744073709551615"},
      {"no placeholders", FormatUI("100% sure", {}), "100% sure"},
      {"other percent forms", FormatUI("%x %5d %%d %%%s %", {"a"}), "%x %5d %%d %%a %"},
      {"missing argument", FormatUI("%s and %d", {"one"}), "one and %d"},
      {"no arguments", FormatUI("%s - %d", {}), "%s - %d"},
      {"extra arguments", FormatUI("%s", {"a", "b", 3}), "a"},
      {"text for %d", FormatUI("%d/%s", {"x", "y"}), "%d/y"},
      {"number for %s", FormatUI("%s/%d", {5, 6}), "%s/6"},
      {"substituted text is not scanned", FormatUI("%s %d", {"%d%s", 7}), "%d%s 7"},
      {"null text", FormatUI("[%s]", {static_cast<const char *>(nullptr)}), "[]"},
      {"trailing percent", FormatUI("%s%", {"a"}), "a%"},
      {"empty format", FormatUI("", {1, "a"}), ""},
      {"UTF-8 kept", FormatUI("\xC3\xA9%s\xE2\x9A\xAB", {"\xC3\x9F"}),
       "\xC3\xA9\xC3\x9F\xE2\x9A\xAB"},
  };
  for (const TCase &Case : Cases) EXPECT_EQ(Case.Got, Case.Expected) << Case.Label;
}

using DesktopLocale = TStoreTest;

// The environment as gettext reads it decides; English for anything else.
TEST_F(DesktopLocale, GivesTheLanguage) {
  struct TCase {
    const char *LcAll, *LcMessages, *Lang, *Language;
    TAppLanguage Expected;
  };
  // The code before _, . or @ must be exactly de, en or fr in any letter case: de_AT@euro and de
  // give German and EN_us.utf8 English, while deu, it, C, POSIX and an empty value give English.
  const TCase Cases[] = {
      {nullptr, nullptr, nullptr, nullptr, langEN},
      {nullptr, nullptr, "de_DE.UTF-8", nullptr, langDE},
      {nullptr, nullptr, "en_GB", nullptr, langEN},
      {nullptr, nullptr, "fr_CA.UTF-8", nullptr, langFR},
      {nullptr, nullptr, "de_AT@euro", nullptr, langDE},
      {nullptr, nullptr, "de", nullptr, langDE},
      {nullptr, nullptr, "EN_us.utf8", nullptr, langEN},
      {nullptr, nullptr, "it_IT.UTF-8", nullptr, langEN},
      {nullptr, nullptr, "C", nullptr, langEN},
      {nullptr, nullptr, "POSIX", nullptr, langEN},
      {nullptr, nullptr, "C.UTF-8", nullptr, langEN},
      {nullptr, nullptr, "deu", nullptr, langEN},
      {nullptr, nullptr, "", nullptr, langEN},
      // LC_ALL rules, then LC_MESSAGES, then LANG; an empty one counts as unset.
      {nullptr, "en_US.UTF-8", "de_DE.UTF-8", nullptr, langEN},
      {"de_CH.UTF-8", "en_US.UTF-8", "fr_FR.UTF-8", nullptr, langDE},
      {"", "", "en_US.UTF-8", nullptr, langEN},
      {"C", nullptr, "de_DE.UTF-8", nullptr, langEN},
      {nullptr, "POSIX", "en_US.UTF-8", nullptr, langEN},
      // LANGUAGE lists preferences: the first the program speaks wins.
      {nullptr, nullptr, "en_US.UTF-8", "de_DE:en", langDE},
      {nullptr, nullptr, "de_DE.UTF-8", "it:en_GB:de", langEN},
      {nullptr, nullptr, "de_DE.UTF-8", "::fr", langFR},
      {nullptr, nullptr, "de_DE.UTF-8", "", langDE},
      // None spoken: the locale decides.
      {nullptr, nullptr, "de_DE.UTF-8", "it:es", langDE},
      {nullptr, nullptr, "es_ES.UTF-8", "it:pt", langEN},
      // In the C locale LANGUAGE does not count, as for gettext.
      {nullptr, nullptr, "C.UTF-8", "de", langEN},
      {nullptr, nullptr, "C.UTF-8", "fr", langEN},
      {nullptr, nullptr, nullptr, "fr", langEN},
      // French stays the choice of a French desktop.
      {nullptr, nullptr, "fr_BE.UTF-8", "it:es", langFR},
  };
  for (const TCase &C : Cases) {
    // All four variables are set or unset anew for each case, so none carries over from the
    // previous one.
    UseLocale(C.LcAll, C.LcMessages, C.Lang, C.Language);
    // Prints each variable quoted, or as unset, so that a failure names the whole environment.
    const auto Show = [](const char *AValue) {
      return AValue ? '"' + std::string(AValue) + '"' : "unset";
    };
    EXPECT_EQ(DesktopLanguage(), C.Expected)
        << "LC_ALL " << Show(C.LcAll) << ", LC_MESSAGES " << Show(C.LcMessages) << ", LANG "
        << Show(C.Lang) << ", LANGUAGE " << Show(C.Language);
  }
}
