#include "uQtTranslations.h"

#include <QCoreApplication>
#include <QEvent>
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
  auto Translator = std::make_unique<QTranslator>();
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
