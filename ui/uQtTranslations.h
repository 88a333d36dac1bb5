// Qt's own texts (standard buttons, the colour chooser, file dialogs) in the
// program's language.
#pragma once

#include "uLocalization.h"

// Replaces the Qt translation installed by an earlier call with the one for
// ALanguage; English needs none, as Qt's source texts are English. When the
// system has no translation for the language, Qt's texts stay English.
void InstallQtTranslations(TAppLanguage ALanguage);
