#include "uQtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

namespace {

std::unique_ptr<QTranslator> GQtTranslator;
TAppLanguage GQtLanguage = langEN;

const char *QtLanguageName(TAppLanguage ALanguage) {
  switch (ALanguage) {
  case langFR: return "fr";
  case langDE: return "de";
  default: return nullptr;
  }
}

} // namespace

void InstallQtTranslations(TAppLanguage ALanguage) {
  if (GQtTranslator && ALanguage == GQtLanguage) return;
  if (GQtTranslator) {
    QCoreApplication::removeTranslator(GQtTranslator.get());
    GQtTranslator.reset();
  }
  GQtLanguage = ALanguage;
  const char *Name = QtLanguageName(ALanguage);
  if (Name == nullptr) return;
  auto Translator = std::make_unique<QTranslator>();
  if (!Translator->load(QStringLiteral("qtbase_") + QString::fromLatin1(Name),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    return;
  QCoreApplication::installTranslator(Translator.get());
  GQtTranslator = std::move(Translator);
}
