/*
 * Serves the named SVG icons from the resources at the list's size. When the palette's button text
 * is light, the dark strokes are recoloured to that text colour and drawn afresh.
 */
#include "uIconList.h"

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QSvgRenderer>

namespace {

// The pictures' dark strokes; on a dark palette they take its text colour,
// or they would vanish into the buttons.
constexpr const char *InkColor = "#37474F";

QIcon DrawnIcon(const QByteArray &ASvg, int ASize) {
  QSvgRenderer Renderer(ASvg);
  QIcon Icon;
  // Both 16 and 32 pixels for a 16-pixel list, so a denser screen takes the sharper picture.
  for (int Size : {ASize, 2 * ASize}) {
    QPixmap Picture(Size, Size);
    Picture.fill(Qt::transparent);
    QPainter Painter(&Picture);
    Renderer.render(&Painter);
    Painter.end();
    Icon.addPixmap(Picture);
  }
  return Icon;
}

} // namespace

TSVGIconImageList::TSVGIconImageList(int ASize, QStringList ANames)
    : FSize(ASize), FNames(std::move(ANames)) {}

QIcon TSVGIconImageList::Icon(const QString &AName) const {
  if (!FNames.contains(AName)) return {};
  const QString Path = QStringLiteral(":/icons/%1.svg").arg(AName);
  const QColor Ink = QApplication::palette().color(QPalette::ButtonText);
  // Text of lightness below 128 marks a light palette, where the pictures stay as stored.
  if (Ink.lightness() < 128) return QIcon(Path);
  QFile File(Path);
  // An unreadable file falls back to the unchanged picture.
  if (!File.open(QIODevice::ReadOnly)) return QIcon(Path);
  QByteArray Svg = File.readAll();
  Svg.replace(InkColor, Ink.name().toLatin1());
  return DrawnIcon(Svg, FSize);
}
