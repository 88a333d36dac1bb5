#include "uIconList.h"

TSVGIconImageList::TSVGIconImageList(int ASize, QStringList ANames)
    : FSize(ASize), FNames(std::move(ANames)) {}

QIcon TSVGIconImageList::Icon(const QString &AName) const {
  if (!FNames.contains(AName)) return {};
  return QIcon(QStringLiteral(":/icons/%1.svg").arg(AName));
}
