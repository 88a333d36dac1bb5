// Qt's own texts (standard buttons, the colour chooser, file dialogs) in the
// program's language.
#pragma once

#include "uLocalization.h"

#include <QIdentityProxyModel>

// Replaces the Qt translation installed by an earlier call with the one for
// ALanguage; English needs none, as Qt's source texts are English. When the
// system has no translation for the language, Qt's texts stay English. The
// default locale (numbers, dates, names of file types) follows the language.
void InstallQtTranslations(TAppLanguage ALanguage);

// Set on Qt's own file dialog: its list of files shows sizes, kinds and dates
// in the default locale, where Qt takes the desktop's (an English desktop
// would say "bytes" and "Folder" in a French dialog).
class TFileListTexts : public QIdentityProxyModel {
public:
  using QIdentityProxyModel::QIdentityProxyModel;
  QVariant data(const QModelIndex &AIndex, int ARole = Qt::DisplayRole) const override;
};
