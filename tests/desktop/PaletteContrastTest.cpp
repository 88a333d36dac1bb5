// Every label reads against what is drawn behind it, under the light palette
// and under a dark one: the About dialog's fixed white background, the
// settings dialog's pages and the main window's status line.
#include "uAbout102.h"
#include "uSettings.h"
#include "ui_test_support.h"

#include <QApplication>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QStyle>
#include <QStyleFactory>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>

namespace {

double Luminance(QRgb APixel) {
  auto Channel = [](int AValue) {
    const double V = AValue / 255.0;
    return V <= 0.03928 ? V / 12.92 : std::pow((V + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * Channel(qRed(APixel)) + 0.7152 * Channel(qGreen(APixel)) +
         0.0722 * Channel(qBlue(APixel));
}

double Contrast(QRgb A, QRgb B) {
  const double La = Luminance(A), Lb = Luminance(B);
  return (std::max(La, Lb) + 0.05) / (std::min(La, Lb) + 0.05);
}

// What a reader sees of the label inside the rendered window: the most common
// colour of its box is the background, and the pixel that stands out most
// from it is the ink.
double RenderedContrast(const QImage &AShot, QWidget &ATop, const QLabel &ALabel) {
  const QRect Box = QRect(ALabel.mapTo(&ATop, QPoint(0, 0)), ALabel.size()) & AShot.rect();
  QHash<QRgb, int> Counts;
  for (int Y = Box.top(); Y <= Box.bottom(); ++Y)
    for (int X = Box.left(); X <= Box.right(); ++X) ++Counts[AShot.pixel(X, Y) | 0xFF000000u];
  QRgb Background = 0;
  int Most = -1;
  for (auto It = Counts.cbegin(); It != Counts.cend(); ++It)
    if (It.value() > Most) {
      Most = It.value();
      Background = It.key();
    }
  double Best = 1.0;
  for (auto It = Counts.cbegin(); It != Counts.cend(); ++It)
    Best = std::max(Best, Contrast(Background, It.key()));
  return Best;
}

// The labels of ATop that show text now.
QList<QLabel *> ShownLabels(QWidget &ATop) {
  QList<QLabel *> Result;
  for (QLabel *Label : ATop.findChildren<QLabel *>())
    if (Label->isVisible() && !Label->text().trimmed().isEmpty()) Result.append(Label);
  return Result;
}

// WCAG's level AA for normal text.
constexpr double MinimumContrast = 4.5;

void ExpectLabelsRead(QWidget &ATop, int AAtLeast) {
  QApplication::processEvents();
  const QImage Shot = ATop.grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QList<QLabel *> Labels = ShownLabels(ATop);
  EXPECT_GE(Labels.size(), AAtLeast);
  for (const QLabel *Label : Labels)
    EXPECT_GE(RenderedContrast(Shot, ATop, *Label), MinimumContrast)
        << Label->objectName().toStdString() << ": " << Label->text().toStdString();
}

QPalette DarkPalette() {
  // A dark desktop theme's colours, with the light blue highlight such themes use.
  QPalette P;
  const QColor Window(49, 54, 59), Base(35, 38, 41), Text(239, 240, 241), Dim(127, 140, 141);
  P.setColor(QPalette::Window, Window);
  P.setColor(QPalette::WindowText, Text);
  P.setColor(QPalette::Base, Base);
  P.setColor(QPalette::AlternateBase, Window);
  P.setColor(QPalette::Text, Text);
  P.setColor(QPalette::Button, Window);
  P.setColor(QPalette::ButtonText, Text);
  P.setColor(QPalette::ToolTipBase, Base);
  P.setColor(QPalette::ToolTipText, Text);
  P.setColor(QPalette::PlaceholderText, Dim);
  P.setColor(QPalette::Highlight, QColor(61, 174, 233));
  P.setColor(QPalette::HighlightedText, Text);
  P.setColor(QPalette::Link, QColor(29, 153, 243));
  for (const auto Role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    P.setColor(QPalette::Disabled, Role, Dim);
  return P;
}

struct TPaletteCase {
  const char *Name;
  bool Dark;
};
const TPaletteCase Palettes[] = {{"light", false}, {"dark", true}};
void PrintTo(const TPaletteCase &ACase, std::ostream *AOut) { *AOut << ACase.Name; }

// Qt's Fusion style with the palette of the case; the application's own
// style and palette come back afterwards.
class PaletteContrast : public ::testing::TestWithParam<TPaletteCase> {
protected:
  QString SavedStyle = QApplication::style()->name();
  QPalette SavedPalette = QApplication::palette();

  void SetUp() override {
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(GetParam().Dark ? DarkPalette()
                                             : QApplication::style()->standardPalette());
    AboutTesting::SetServerUrl("http://127.0.0.1:1");
  }
  void TearDown() override {
    AboutTesting::SetServerUrl({});
    QApplication::setStyle(QStyleFactory::create(SavedStyle));
    QApplication::setPalette(SavedPalette);
  }
};

TEST_P(PaletteContrast, AboutDialogLabelsRead) {
  TfrmAbout102 Dialog;
  // The form's white stays white in every palette.
  EXPECT_EQ(QColor(Qt::white), Dialog.palette().color(QPalette::Window));
  Dialog.show();
  ExpectLabelsRead(Dialog, 6);
}

TEST_P(PaletteContrast, SettingsDialogLabelsReadOnEveryPage) {
  TfrmMain Main;
  TfrmSettings Dialog(Main.SVGIconImageList16, Main.SVGIconImageList24);
  Dialog.show();
  for (int Page = 0; Page < Dialog.PageControl1->count(); ++Page) {
    SCOPED_TRACE(Page);
    Dialog.PageControl1->setCurrentIndex(Page);
    ExpectLabelsRead(Dialog, 1);
  }
}

TEST_P(PaletteContrast, MainWindowStatusLineReads) {
  TfrmMain Main;
  Main.resize(1000, 800);
  Main.show();
  ExpectLabelsRead(Main, 1);
}

INSTANTIATE_TEST_SUITE_P(Palettes, PaletteContrast, ::testing::ValuesIn(Palettes),
                         [](const auto &AInfo) { return std::string(AInfo.param.Name); });

} // namespace
