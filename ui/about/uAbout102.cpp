/*
 * Builds a fixed-size, modal About dialog by hand: its labels, pictures, buttons and menu are
 * placed at designer coordinates, and each label is resized to its text. At the end of
 * construction, FormCreate fills in the title, version, system and compiler lines, and in online
 * builds CheckNewVersion downloads a descriptor from the server that gives the newest published
 * version, the news text and the name of a setup file. Clicks are routed through a "Tag" property
 * on each control: WebLinkClick opens web pages, and menNewVersionClick downloads a new build into
 * the Downloads folder. The AboutTesting functions replace the server address, the executable path
 * and the shell actions. ShowAbout picks an owner window and runs the dialog modally.
 */
#include "uAbout102.h"
#include "uWidgets.h"

#include "ShellKnownPath.h"
#include "uApplication.h"
#include "uDescriptor.h"
#include "uLocalization.h"
#include "uPackageOwner.h"
#include "uSystem.h"
#include "uVersion.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFontDatabase>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <QSvgRenderer>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <memory>

#ifndef BRELVANE_ONLINE
#error "BRELVANE_ONLINE must be defined by the build (1 or 0)"
#endif

namespace {

// Empty by default, meaning the built-in value; they are set only through the AboutTesting
// functions.
std::string GServerUrlOverride;
std::string GExecutablePathOverride;
// When set, this hook replaces both shell actions and receives "open" with a URL or "select" with
// a file path.
AboutTesting::TShellHook GShellHook;

std::string ServerUrl() {
  return GServerUrlOverride.empty() ? std::string(BRELVANE_SERVER_URL) : GServerUrlOverride;
}

std::string ExecutablePath() {
  return GExecutablePathOverride.empty() ? GetExecutablePath() : GExecutablePathOverride;
}

// The web-site address as the label shows it: the server without its scheme.
QString WebSiteCaption() {
  // Uses the compile-time server address, not the test override. Everything up to and including
  // "://" is dropped, and an address without "://" is shown whole.
  QString Url = QStringLiteral(BRELVANE_SERVER_URL);
  const qsizetype Scheme = Url.indexOf(QStringLiteral("://"));
  return Scheme >= 0 ? Url.mid(Scheme + 3) : Url;
}

// Tahoma where installed; otherwise the narrow cut of the sans-serif whose
// shapes it shares, at the same pixel heights.
QString FormFamily() {
  // The first installed family in this order wins; if none is installed, the application's default
  // font family is used.
  for (const char *Family : {"Tahoma", "DejaVu Sans Condensed", "DejaVu Sans"})
    if (QFontDatabase::hasFamily(QString::fromLatin1(Family))) return QString::fromLatin1(Family);
  return QApplication::font().family();
}

QFont FormFont(int APixelHeight) {
  QFont Font(FormFamily());
  Font.setPixelSize(APixelHeight);
  return Font;
}

int TagOf(const QObject *AControl) {
  // A missing "Tag" property reads as 0, as does a null control, and 0 falls into the default
  // branch of the switches that use this.
  return AControl != nullptr ? AControl->property("Tag").toInt() : 0;
}

// Labels size themselves to their text, as the designer's labels do: a
// right-aligned one keeps its right edge, the others their left edge.
void AutoSize(QLabel *ALabel) {
  // Width is the text's advance plus one pixel; the top and height stay as designed. For example,
  // the web-site label's design right edge is 389+87-1 = 475, so 80-pixel text gives x = 476-81 =
  // 395.
  const QRect Design = ALabel->property("DesignRect").toRect();
  const int Width = ALabel->fontMetrics().horizontalAdvance(ALabel->text()) + 1;
  if (ALabel->alignment() & Qt::AlignRight)
    ALabel->setGeometry(Design.right() + 1 - Width, Design.top(), Width, Design.height());
  else
    ALabel->setGeometry(Design.left(), Design.top(), Width, Design.height());
}

template <class TLabel>
TLabel *MakeLabel(QWidget *AParent, const char *AName, QRect ARect, const QString &AText = {},
                  Qt::Alignment AAlign = Qt::AlignLeft) {
  auto *Label = new TLabel(AParent);
  Label->setObjectName(QString::fromLatin1(AName));
  Label->setTextFormat(Qt::PlainText);
  Label->setAlignment(AAlign | Qt::AlignTop);
  // DesignRect must be stored before AutoSize runs, since AutoSize reads it; plain-text format
  // keeps text such as markup from being shown as rich text.
  Label->setProperty("DesignRect", ARect);
  Label->setText(AText);
  AutoSize(Label);
  return Label;
}

// A picture from the resources, drawn at the control's size (stretched).
QPixmap Picture(const QString &AResource, QSize ASize, qreal ARatio) {
  // The pixmap is allocated in device pixels and then given the ratio, so it displays at the
  // logical size and stays sharp. A 47×47 picture at ratio 2 is drawn on a 94×94 pixmap.
  QPixmap Pixmap(ASize * ARatio);
  Pixmap.fill(Qt::transparent);
  QSvgRenderer Renderer(AResource);
  QPainter Painter(&Pixmap);
  Renderer.render(&Painter);
  Painter.end();
  Pixmap.setDevicePixelRatio(ARatio);
  return Pixmap;
}

TClickLabel *MakePicture(QWidget *AParent, const char *AName, QRect ARect,
                         const QString &AResource) {
  auto *Image = new TClickLabel(AParent);
  Image->setObjectName(QString::fromLatin1(AName));
  Image->setGeometry(ARect);
  Image->setScaledContents(true);
  Image->setPixmap(Picture(AResource, ARect.size(), AParent->devicePixelRatioF()));
  return Image;
}

// WCAG's relative luminance and contrast ratio.
double Luminance(const QColor &AColor) {
  auto Channel = [](double AValue) {
    // Linearises each 0..1 sRGB channel; the channels are then weighted, green most, into a
    // luminance from 0 (black) to 1 (white).
    return AValue <= 0.03928 ? AValue / 12.92 : std::pow((AValue + 0.055) / 1.055, 2.4);
  };
  const QColor C = AColor.toRgb();
  return 0.2126 * Channel(C.redF()) + 0.7152 * Channel(C.greenF()) + 0.0722 * Channel(C.blueF());
}

double Contrast(const QColor &A, const QColor &B) {
  const double La = Luminance(A), Lb = Luminance(B);
  // The ratio runs from 1 (equal colours) to 21, which is white against black: (1 + 0.05) / (0 +
  // 0.05).
  return (std::max(La, Lb) + 0.05) / (std::min(La, Lb) + 0.05);
}

// The desktop's highlight colour, darkened as far as needed to read as small
// text on the form's white: a dark theme's highlight is often a light tint.
QColor LinkColor() {
  const QColor Highlight = QApplication::palette().color(QPalette::Highlight).toHsl();
  QColor Color = Highlight;
  // Keeps hue and saturation and lowers lightness 4 steps at a time until the colour reaches 4.5:1
  // against white, or black. A highlight that already passes is returned unchanged.
  for (int Lightness = Highlight.lightness(); Contrast(Color, Qt::white) < 4.5 && Lightness > 0;) {
    Lightness = std::max(0, Lightness - 4);
    Color.setHsl(Highlight.hslHue(), Highlight.hslSaturation(), Lightness);
  }
  return Color.toRgb();
}

void MakeLink(QLabel *ALabel, bool AUnderline) {
  ALabel->setCursor(Qt::PointingHandCursor);
  QPalette Palette = ALabel->palette();
  Palette.setColor(QPalette::WindowText, LinkColor());
  ALabel->setPalette(Palette);
  if (AUnderline) {
    QFont Font = ALabel->font();
    Font.setUnderline(true);
    ALabel->setFont(Font);
  }
}

void OpenUrl(const std::string &AUrl) {
  // A test hook, when set, takes the place of the desktop call.
  if (GShellHook) return GShellHook("open", AUrl);
  QDesktopServices::openUrl(QUrl(ToQString(AUrl)));
}

// The file manager with APath selected, where the desktop offers that;
// otherwise the folder that holds it.
void ShowFileInFolder(const std::string &APath) {
  if (GShellHook) return GShellHook("select", APath);
  // Keeps the trailing '/'. A path without '/' gives npos + 1 = 0, which makes the folder an empty
  // string.
  const std::string Folder = APath.substr(0, APath.rfind('/') + 1);
  QDBusConnection Bus = QDBusConnection::sessionBus();
  if (!Bus.isConnected()) {
    ShellOpen(Folder);
    return;
  }
  QDBusMessage Call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.FileManager1"),
      QStringLiteral("/org/freedesktop/FileManager1"),
      QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
  // ShowItems takes a list of file URIs and a startup id, which is passed empty here.
  Call << QStringList{QUrl::fromLocalFile(ToQString(APath)).toString()} << QString();
  // Not waited for: starting a file manager may take a while, and the dialog
  // may be gone by then.
  auto *Watcher = new QDBusPendingCallWatcher(Bus.asyncCall(Call), qApp);
  // The watcher is parented to the application, not to the dialog, so it survives the dialog's
  // closing. A failed call falls back to opening the folder, and the watcher deletes itself either
  // way.
  QObject::connect(Watcher, &QDBusPendingCallWatcher::finished, qApp,
                   [Watcher, Folder](QDBusPendingCallWatcher *) {
                     if (Watcher->isError()) ShellOpen(Folder);
                     Watcher->deleteLater();
                   });
}

// A descriptor written on another system may hold text that is not UTF-8.
QString NewsToQString(const std::string &ANews) {
  const QString Text = ToQString(ANews);
  // If decoding as UTF-8 produced U+FFFD, but the bytes did not hold an encoded U+FFFD themselves,
  // the text was not valid UTF-8 and is read as Latin-1 instead, one character per byte.
  if (!Text.contains(QChar::ReplacementCharacter) ||
      ANews.find("\xEF\xBF\xBD") != std::string::npos)
    return Text;
  return QString::fromLatin1(ANews.data(), qsizetype(ANews.size()));
}

} // namespace

void TClickLabel::mousePressEvent(QMouseEvent *AEvent) {
  // Only a left press arms the click; a press of any other button disarms it.
  FPressed = AEvent->button() == Qt::LeftButton;
  QLabel::mousePressEvent(AEvent);
}

void TClickLabel::mouseReleaseEvent(QMouseEvent *AEvent) {
  // A click needs a left press and a left release inside the label. OnClick runs after the base
  // handler, and only when it is set.
  const bool Click = FPressed && AEvent->button() == Qt::LeftButton &&
                     rect().contains(AEvent->position().toPoint());
  FPressed = false;
  QLabel::mouseReleaseEvent(AEvent);
  if (Click && OnClick) OnClick();
}

// All the widgets are created before FormCreate runs at the end, because it reads and changes
// several of them.
TfrmAbout102::TfrmAbout102(QWidget *AOwner, TAppLanguage ALanguage)
    : QDialog(AOwner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      SVGIconImageList(16, {QStringLiteral("exit"), QStringLiteral("subject-law-filled")}),
      FLanguage(ALanguage) {
  setObjectName(QStringLiteral("frmAbout102"));
  setWindowTitle(QStringLiteral("About"));
  setModal(true);
  setFixedSize(484, 333);
  setFont(FormFont(11));
  // The form's white needs dark text whatever the desktop's palette.
  QPalette Palette = palette();
  Palette.setColor(QPalette::Window, Qt::white);
  Palette.setColor(QPalette::WindowText, Qt::black);
  setPalette(Palette);
  setAutoFillBackground(true);

  lblApplicationTitle = MakeLabel<QLabel>(this, "lblApplicationTitle", {61, 8, 165, 25});
  lblApplicationTitle->setFont(FormFont(21));
  lblVersion = MakeLabel<QLabel>(this, "lblVersion", {61, 36, 70, 19});
  lblVersion->setFont(FormFont(16));
  lblCompilerVersion = MakeLabel<QLabel>(this, "lblCompilerVersion", {8, 286, 74, 13});
  lblWindowsVersion = MakeLabel<QLabel>(this, "lblWindowsVersion", {8, 267, 88, 13});
  lblVersionHistory = MakeLabel<QLabel>(this, "lblVersionHistory", {8, 61, 72, 13},
                                        QStringLiteral("Version History"));
  lblWebSite = MakeLabel<TClickLabel>(this, "lblWebSite", {389, 283, 87, 13}, WebSiteCaption(),
                                      Qt::AlignRight);
  // Tag 1 is the web site, 2 the donation picture and 3 the E.U.L.A. button, all handled by
  // WebLinkClick; the menu items use their own tags 1 and 2.
  lblWebSite->setProperty("Tag", 1);
  MakeLink(lblWebSite, true);
  // The label is measured again after MakeLink, which may change its font.
  AutoSize(lblWebSite);
  lblWebSite->OnClick = [this] { WebLinkClick(lblWebSite); };

  imgDonate =
      MakePicture(this, "imgDonate", {205, 302, 74, 21}, QStringLiteral(":/images/donate.svg"));
  imgDonate->setProperty("Tag", 2);
  imgDonate->setCursor(Qt::PointingHandCursor);
  imgDonate->OnClick = [this] { WebLinkClick(imgDonate); };

  lblNewVersion = MakeLabel<TClickLabel>(this, "lblNewVersion", {372, 61, 104, 13},
                                         QStringLiteral("New version available"), Qt::AlignRight);
  MakeLink(lblNewVersion, false);
  lblNewVersion->OnClick = [this] { lblNewVersionClick(lblNewVersion); };
  // A right-click opens the menu at the pointer, while a left-click opens it under the label
  // through lblNewVersionClick.
  lblNewVersion->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(lblNewVersion, &QWidget::customContextMenuRequested, this,
          [this](const QPoint &APos) { pmNewVersion->popup(lblNewVersion->mapToGlobal(APos)); });

  imgBug = MakePicture(this, "imgBug", {8, 8, 47, 47}, QStringLiteral(":/images/debug.svg"));
  imgBug->setToolTip(QStringLiteral("Version debug !!!"));
  imgBug->hide();

#if BRELVANE_ONLINE
  // In offline builds this is null, so any later use must check for it.
  lblAnalytics = MakeLabel<QLabel>(
      this, "lblAnalytics", {8, 248, 300, 13},
      QStringLiteral("This program sends anonymous usage statistics (see E.U.L.A.)"));
#else
  // This build sends nothing, so it has nothing to tell.
  lblAnalytics = nullptr;
#endif

  const QSize IconSize(SVGIconImageList.Size(), SVGIconImageList.Size());
  BitBtn1 = new QPushButton(QStringLiteral("&Close"), this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  BitBtn1->setGeometry(386, 302, 90, 25);
  BitBtn1->setIcon(SVGIconImageList.Icon(QStringLiteral("exit")));
  BitBtn1->setIconSize(IconSize);
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(BitBtn1); });

  memNews = new QPlainTextEdit(this);
  memNews->setObjectName(QStringLiteral("memNews"));
  memNews->setGeometry(8, 80, 468, 160);
  memNews->setReadOnly(true);
  memNews->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memNews->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  memNews->setTabChangesFocus(true);

  bbtEula = new QPushButton(QStringLiteral("E.U.L.A."), this);
  bbtEula->setObjectName(QStringLiteral("bbtEula"));
  bbtEula->setGeometry(8, 302, 90, 25);
  bbtEula->setProperty("Tag", 3);
  bbtEula->setIcon(SVGIconImageList.Icon(QStringLiteral("subject-law-filled")));
  bbtEula->setIconSize(IconSize);
  connect(bbtEula, &QPushButton::clicked, this, [this] { WebLinkClick(bbtEula); });

  setTabOrder(BitBtn1, memNews);
  setTabOrder(memNews, bbtEula);
  BitBtn1->setFocus();

  pmNewVersion = new QMenu(this);
  pmNewVersion->setObjectName(QStringLiteral("pmNewVersion"));
  menSetup = pmNewVersion->addAction(QStringLiteral("Installation program"));
  menSetup->setObjectName(QStringLiteral("menSetup"));
  menSetup->setProperty("Tag", 1);
  connect(menSetup, &QAction::triggered, this, [this] { menNewVersionClick(menSetup); });
  menCAB = pmNewVersion->addAction(QStringLiteral("Executable only"));
  menCAB->setObjectName(QStringLiteral("menCAB"));
  menCAB->setProperty("Tag", 2);
  connect(menCAB, &QAction::triggered, this, [this] { menNewVersionClick(menCAB); });

  FormCreate();
}

void TfrmAbout102::FormCreate() {
  imgBug->hide();
  // The title and version labels start at imgBug's left edge. The design rectangle is changed
  // before setText, so AutoSize uses the new position.
  for (QLabel *Label : {lblApplicationTitle, lblVersion}) {
    QRect Design = Label->property("DesignRect").toRect();
    Design.moveLeft(imgBug->x());
    Label->setProperty("DesignRect", Design);
  }
  lblApplicationTitle->setText(TBrelvaneApplication::Title());
  AutoSize(lblApplicationTitle);
  // One try block covers every step below: the first exception skips all the remaining ones, and
  // the dialog opens partly filled.
  try {
    lblVersion->setText(QStringLiteral("Version ") + ToQString(GetAppVersion()));
    AutoSize(lblVersion);
    CheckNewVersion();
    // Checked after CheckNewVersion, and used here and by lblNewVersionClick to replace the
    // download offer with the package-manager message.
    FPackaged = IsOwnedByPackageManager(ExecutablePath());
    if (FNewVersionAvalaible && FPackaged) {
      // Nothing to download here: the package manager brings the new build.
      lblNewVersion->setText(ToQString(GetUIStrings(FLanguage).UpdatesByPackageManager));
      // The message is longer than the design width: the label is widened to run from x 100 to the
      // dialog's right margin at 476.
      lblNewVersion->setGeometry(100, 61, 376, 13);
      lblNewVersion->setCursor(Qt::ArrowCursor);
      lblNewVersion->setContextMenuPolicy(Qt::NoContextMenu);
    }
    lblNewVersion->setVisible(FNewVersionAvalaible);
    memNews->setPlainText(NewsToQString(FNews));
    const QString OS = ToQString(GetOSDescription());
    lblWindowsVersion->setText(OS);
    lblWindowsVersion->setToolTip(OS);
    AutoSize(lblWindowsVersion);
    lblCompilerVersion->setText(ToQString(GetCompilerLine()));
    AutoSize(lblCompilerVersion);
    // "Installation program" is enabled only when the descriptor named a setup file.
    menSetup->setEnabled(!FExeSetup.empty());
    menCAB->setEnabled(true);
  } catch (const std::exception &E) {
    // The dialog still opens, without what could not be read.
    lblNewVersion->hide();
    TBrelvaneApplication::ShowException(QString::fromUtf8(E.what()));
  }
}

void TfrmAbout102::CheckNewVersion() {
  // Reset on every call, so a failed download never shows an offer from an earlier check.
  FNewVersionAvalaible = false;
#if BRELVANE_ONLINE
  const std::string Url = ServerFileUrl(ServerUrl(), AboutDescriptorName(ExecutablePath()));
  const std::string TempPath = MakeTempFileName(".tmp");
  // Without a temporary folder the name is a bare extension: nothing is
  // written to, or deleted from, whatever the current folder is.
  const bool Reserved = TempPath.find('/') != std::string::npos;
  // The short-circuit means no download is tried without a reserved path.
  const bool Downloaded = Reserved && DownloadUrlToFile(Url, TempPath);
  std::string Published;
  if (Downloaded) {
    const TAboutDescriptor Descriptor = ReadAboutDescriptorFile(TempPath);
    Published = Descriptor.NewVersion;
    FNews = Descriptor.Descr;
    FExeSetup = Descriptor.RunBefore;
  }
  // Also after a failed download: the name was reserved by creating the file.
  if (Reserved) std::remove(TempPath.c_str());
  if (Downloaded) {
    const TVersionParts Current = GetAppVersionParts();
    // The published version text is compared against the four parts of the running version.
    FNewVersionAvalaible =
        IsNewerVersionAbout(Published, Current[0], Current[1], Current[2], Current[3]);
  }
#else
  // A build for distributions asks no server: its package manager updates it.
  FNews.clear();
  FExeSetup.clear();
#endif
  // Runs in both builds, including on empty news text.
  FNews = MakeNewsText(FNews);
}

void TfrmAbout102::BitBtn1Click(QObject *) { close(); }

void TfrmAbout102::lblNewVersionClick(QWidget *ASender) {
  // For packaged builds the label only carries the package-manager message, so a left click does
  // nothing.
  if (FPackaged) return;
  // The menu opens just below the label's bottom-left corner.
  pmNewVersion->popup(ASender->mapToGlobal(QPoint(0, ASender->height())));
}

void TfrmAbout102::menNewVersionClick(QObject *ASender) {
  std::string Folder;
  try {
    // A failure to find the Downloads folder is reported, and nothing is downloaded.
    Folder = GetKnownFolderPath(FOLDERID_Downloads);
  } catch (const std::exception &E) {
    TBrelvaneApplication::ShowException(QString::fromUtf8(E.what()));
    return;
  }
  // Ensures exactly one '/' between the folder and the file name.
  if (Folder.empty() || Folder.back() != '/') Folder += '/';
  std::string Name;
  switch (TagOf(ASender)) {
  case 1: Name = DownloadNamePart(FExeSetup); break;
  case 2: Name = ExecutableCabName(ExecutablePath()); break;
  default: break;
  }
  // No name, because of an unknown tag or an empty setup entry, means nothing is downloaded.
  if (Name.empty()) return;
  const std::string Target = Folder + Name;
  // The file name on the server is also the local file name in the Downloads folder.
  if (DownloadUrlToFile(ServerFileUrl(ServerUrl(), Name), Target)) {
    QMessageBox Box(QMessageBox::Question, TBrelvaneApplication::Title(),
                    QStringLiteral("File downloaded successfuly.\nOpen the download folder ?"),
                    QMessageBox::Yes | QMessageBox::No, this);
    if (Box.exec() == QMessageBox::Yes) ShowFileInFolder(Target);
  } else {
    QMessageBox Box(QMessageBox::Critical, TBrelvaneApplication::Title(),
                    QStringLiteral("Unable to download the new version"), QMessageBox::Ok, this);
    Box.exec();
  }
}

void TfrmAbout102::WebLinkClick(QObject *ASender) {
  switch (TagOf(ASender)) {
  // The site and E.U.L.A. pages follow the server address, including a test override; the donation
  // address is fixed at build time.
  case 1: OpenUrl(ServerUrl() + "/wiki/doku.php"); break;
  case 2: OpenUrl(BRELVANE_DONATION_URL); break;
  case 3: OpenUrl(ServerUrl() + "/wiki/doku.php?id=start:utils:eula"); break;
  default: break;
  }
}

void ShowAbout(TAppLanguage ALanguage) {
  // Prefers the active window, then the first visible top-level window that is not a dialog; the
  // owner may stay null.
  QWidget *Owner = QApplication::activeWindow();
  if (Owner == nullptr) {
    for (QWidget *W : QApplication::topLevelWidgets())
      if (W->isVisible() && qobject_cast<QDialog *>(W) == nullptr) {
        Owner = W;
        break;
      }
  }
  // The unique_ptr deletes the dialog when exec returns, rather than leaving it to its owner until
  // the owner is destroyed.
  const std::unique_ptr<TfrmAbout102> Dialog(new TfrmAbout102(Owner, ALanguage));
  Dialog->exec();
}

namespace AboutTesting {
// These test functions set the overrides; an empty string restores the built-in value.
void SetServerUrl(const std::string &AUrl) { GServerUrlOverride = AUrl; }
void SetExecutablePath(const std::string &APath) { GExecutablePathOverride = APath; }
void SetShellHook(TShellHook AHook) { GShellHook = std::move(AHook); }
} // namespace AboutTesting
