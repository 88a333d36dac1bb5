#include "uQtTranslations.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileSystemModel>
#include <QLibraryInfo>
#include <QLocale>
#include <QMimeDatabase>
#include <QTranslator>

#include <memory>

namespace {

std::unique_ptr<QTranslator> GQtTranslator;
TAppLanguage GQtLanguage = langEN;

// The desktop's own locale where it speaks the language (its territory's
// dates and numbers), otherwise the language's main one.
QLocale LocaleOf(TAppLanguage ALanguage) {
  QLocale::Language Language = QLocale::French;
  QLocale::Territory Territory = QLocale::France;
  if (ALanguage == langEN) {
    Language = QLocale::English;
    Territory = QLocale::UnitedStates;
  } else if (ALanguage == langDE) {
    Language = QLocale::German;
    Territory = QLocale::Germany;
  }
  const QLocale System = QLocale::system();
  return System.language() == Language ? System : QLocale(Language, Territory);
}

const char *QtLanguageName(TAppLanguage ALanguage) {
  switch (ALanguage) {
  case langFR: return "fr";
  case langDE: return "de";
  default: return nullptr;
  }
}

} // namespace

void InstallQtTranslations(TAppLanguage ALanguage) {
  QLocale::setDefault(LocaleOf(ALanguage));
  if (GQtTranslator && ALanguage == GQtLanguage) return;
  if (GQtTranslator) {
    QCoreApplication::removeTranslator(GQtTranslator.get());
    GQtTranslator.reset();
  }
  GQtLanguage = ALanguage;
  const char *Name = QtLanguageName(ALanguage);
  auto Translator = std::make_unique<QTranslator>();
  // The dialogs, message boxes and buttons are all Qt's base modules (Core,
  // Gui, Widgets); the only other module used, Svg, has no texts.
  if (Name != nullptr && Translator->load(QStringLiteral("qtbase_") + QString::fromLatin1(Name),
                                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(Translator.get());
    GQtTranslator = std::move(Translator);
  }
  // Qt's widgets that already show a text of their own (the window's Close
  // button) retranslate on an event that is only posted: deliver it now, so
  // the caller's window is in one language when it returns.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
}

QVariant TFileListTexts::data(const QModelIndex &AIndex, int ARole) const {
  const auto *Files = qobject_cast<const QFileSystemModel *>(sourceModel());
  if (ARole != Qt::DisplayRole || Files == nullptr || AIndex.column() < 1 || AIndex.column() > 3)
    return QIdentityProxyModel::data(AIndex, ARole);
  const QModelIndex Source = mapToSource(AIndex);
  const QLocale Locale;
  switch (AIndex.column()) {
  case 1:
    if (Files->isDir(Source)) break;
    return Locale.formattedDataSize(Files->size(Source));
  case 2:
    if (!Files->isDir(Source)) break; // the type's own name, already in the default locale
    return QMimeDatabase().mimeTypeForName(QStringLiteral("inode/directory")).comment();
  case 3: return Locale.toString(Files->lastModified(Source), QLocale::ShortFormat);
  }
  return QIdentityProxyModel::data(AIndex, ARole);
}
