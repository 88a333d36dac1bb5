// The compiled-in pictures must load from the resource system without any
// Q_INIT_RESOURCE call, parse cleanly in Qt Svg's SVG Tiny renderer and still
// show something when drawn as small as the 16-pixel icon list.
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Names and order as the main window's two icon lists and the About dialog use them.
const char *const KIcons24[] = {"settings-options",
                                "game",
                                "robot",
                                "people-customer-man",
                                "button-cancel",
                                "button-ok",
                                "command-undo-2",
                                "magic-wand",
                                "language-deutsch-filled",
                                "language-english-filled",
                                "language-french-filled",
                                "button-info",
                                "exit"};
const char *const KIcons16[] = {"game", "people-customers", "people-engineer-filled",
                                "colors-filled", "language"};
const char *const KIconsAbout[] = {"exit", "subject-law-filled"};

// Each name once: "exit" sits both in the 24-pixel list and in the About dialog.
std::vector<std::string> AllIconNames() {
  std::vector<std::string> names;
  auto add = [&names](const char *AName) {
    if (std::find(names.begin(), names.end(), AName) == names.end()) names.emplace_back(AName);
  };
  for (const char *n : KIcons24) add(n);
  for (const char *n : KIcons16) add(n);
  for (const char *n : KIconsAbout) add(n);
  add("brelvane");
  return names;
}

QString IconPath(const std::string &AName) {
  return QStringLiteral(":/icons/") + QString::fromStdString(AName) + QStringLiteral(".svg");
}

int CountVisiblePixels(const QImage &AImage) {
  int count = 0;
  const QImage img = AImage.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (qAlpha(img.pixel(x, y)) > 64) ++count;
  return count;
}

QImage RenderAt(QSvgRenderer &ARenderer, QSize ASize) {
  QImage img(ASize, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter painter(&img);
  ARenderer.render(&painter);
  painter.end();
  return img;
}

// SVG Tiny has no filters, masks, clipping, patterns, markers or style
// sheets; Qt Svg skips them without a word, so the picture would change.
void ExpectOnlyTinyFeatures(const QString &APath) {
  QFile file(APath);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << APath.toStdString();
  const QByteArray text = file.readAll();
  for (const char *construct :
       {"<filter", "<mask", "<clipPath", "<pattern", "<marker", "<style", "<foreignObject",
        "<image", " filter=", " mask=", " clip-path=", " class=", " style="})
    EXPECT_FALSE(text.contains(construct)) << APath.toStdString() << " uses " << construct;
}

// Qt Svg reports unresolved references and malformed attributes as warnings
// of the "qt.svg" category instead of failing the load.
QStringList GSvgWarnings;
QtMessageHandler GPreviousHandler = nullptr;

void CollectSvgWarnings(QtMsgType AType, const QMessageLogContext &AContext,
                        const QString &AMessage) {
  if (AContext.category && QByteArray(AContext.category).startsWith("qt.svg"))
    GSvgWarnings << AMessage;
  else if (GPreviousHandler)
    GPreviousHandler(AType, AContext, AMessage);
}

class IconResources : public ::testing::TestWithParam<std::string> {
protected:
  static void SetUpTestSuite() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!QCoreApplication::instance()) {
      static int argc = 1;
      static char name[] = "brelvane_resources_test";
      static char *argv[] = {name, nullptr};
      static QGuiApplication app(argc, argv);
    }
  }
  void SetUp() override {
    GSvgWarnings.clear();
    GPreviousHandler = qInstallMessageHandler(CollectSvgWarnings);
  }
  void TearDown() override { qInstallMessageHandler(GPreviousHandler); }
};

TEST_P(IconResources, ParsesWithoutWarningsAndHasSquareViewBox) {
  QSvgRenderer renderer(IconPath(GetParam()));
  ASSERT_TRUE(renderer.isValid()) << GetParam();
  EXPECT_TRUE(GSvgWarnings.isEmpty())
      << GetParam() << ": " << GSvgWarnings.join("; ").toStdString();
  const QRectF box = renderer.viewBoxF();
  EXPECT_GT(box.width(), 0.0);
  EXPECT_DOUBLE_EQ(box.width(), box.height()) << GetParam();
}

TEST_P(IconResources, UsesOnlyFeaturesQtSvgDraws) { ExpectOnlyTinyFeatures(IconPath(GetParam())); }

TEST_P(IconResources, RendersVisiblePixelsAtSmallSizes) {
  QSvgRenderer renderer(IconPath(GetParam()));
  ASSERT_TRUE(renderer.isValid()) << GetParam();
  for (int size : {16, 24}) {
    const QImage img = RenderAt(renderer, QSize(size, size));
    const int visible = CountVisiblePixels(img);
    // A picture that shrinks to a few stray dots is unreadable on a button.
    EXPECT_GE(visible, size * size / 10) << GetParam() << " at " << size << " px";
  }
}

TEST_P(IconResources, LoadsThroughQIcon) {
  const QIcon icon(IconPath(GetParam()));
  ASSERT_FALSE(icon.isNull()) << GetParam();
  const QPixmap pixmap = icon.pixmap(QSize(16, 16));
  ASSERT_FALSE(pixmap.isNull()) << GetParam();
  EXPECT_EQ(pixmap.size(), QSize(16, 16));
  EXPECT_GT(CountVisiblePixels(pixmap.toImage()), 0) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(AllIcons, IconResources, ::testing::ValuesIn(AllIconNames()),
                         [](const ::testing::TestParamInfo<std::string> &AInfo) {
                           std::string name = AInfo.param;
                           for (char &c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

struct TImageCase {
  const char *Path;
  QSize Size;
};

class ImageResources : public IconResources {};

TEST_F(ImageResources, PicturesKeepTheirLayoutSizes) {
  // The About dialog stretches the donation picture over 74 x 21 pixels and the
  // debug mark fills a 47 x 47 box; other proportions would distort them.
  const TImageCase cases[] = {{":/images/donate.svg", QSize(74, 21)},
                              {":/images/debug.svg", QSize(47, 47)}};
  for (const TImageCase &c : cases) {
    SCOPED_TRACE(c.Path);
    QSvgRenderer renderer(QString::fromLatin1(c.Path));
    ASSERT_TRUE(renderer.isValid());
    EXPECT_TRUE(GSvgWarnings.isEmpty()) << GSvgWarnings.join("; ").toStdString();
    ExpectOnlyTinyFeatures(QString::fromLatin1(c.Path));
    EXPECT_EQ(renderer.defaultSize(), c.Size);
    EXPECT_EQ(renderer.viewBoxF().size(), QSizeF(c.Size));
    const QImage img = RenderAt(renderer, c.Size);
    EXPECT_GE(CountVisiblePixels(img), c.Size.width() * c.Size.height() / 4);
  }
}

TEST_F(ImageResources, MissingNameIsNotSilentlyValid) {
  // Guards the checks above: a name outside the resource file must not load.
  QSvgRenderer renderer(QStringLiteral(":/icons/no-such-icon.svg"));
  EXPECT_FALSE(renderer.isValid());
  EXPECT_TRUE(QIcon(QStringLiteral(":/icons/no-such-icon.svg")).pixmap(16, 16).isNull());
}

} // namespace
