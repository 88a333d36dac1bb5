// A named list of vector icons, loaded from the program's resources.
#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>

class TSVGIconImageList {
public:
  TSVGIconImageList(int ASize, QStringList ANames);

  int Size() const { return FSize; }
  const QStringList &Names() const { return FNames; }
  // An empty icon for a name that is not in the list.
  QIcon Icon(const QString &AName) const;

private:
  int FSize;
  QStringList FNames;
};
