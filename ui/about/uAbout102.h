// The About dialog: version, news of the published build, system and
// toolchain lines, links, and the download of a newer build.
#pragma once

#include <cstdint>

#include "uAboutFiles.h"
#include "uIconList.h"

#include <QDialog>
#include <QLabel>

#include <functional>
#include <string>

class QAction;
class QMenu;
class QPlainTextEdit;
class QPushButton;

// A label that reports a left click, for the link-like labels and pictures.
class TClickLabel : public QLabel {
public:
  using QLabel::QLabel;
  std::function<void()> OnClick;

protected:
  void mousePressEvent(QMouseEvent *AEvent) override;
  void mouseReleaseEvent(QMouseEvent *AEvent) override;

private:
  bool FPressed = false;
};

// The program's languages (uLocalization).
enum TAppLanguage : std::uint8_t;

class TfrmAbout102 : public QDialog {
public:
  // ALanguage: for the texts that the program translates.
  explicit TfrmAbout102(QWidget *AOwner = nullptr, TAppLanguage ALanguage = TAppLanguage(1));

  bool NewVersionAvalaible() const { return FNewVersionAvalaible; }
  // The system's package manager owns the running copy and updates it.
  bool UpdatedByPackageManager() const { return FPackaged; }
  const std::string &News() const { return FNews; }
  const std::string &ExeSetup() const { return FExeSetup; }

  // Event handlers; ASender is the control that raised the event.
  void FormCreate();
  void BitBtn1Click(QObject *ASender);
  void lblNewVersionClick(QWidget *ASender);
  void menNewVersionClick(QObject *ASender);
  void WebLinkClick(QObject *ASender);

private:
  void CheckNewVersion();

  TSVGIconImageList SVGIconImageList;
  QLabel *lblApplicationTitle;
  QLabel *lblVersion;
  QLabel *lblCompilerVersion;
  QLabel *lblWindowsVersion;
  QLabel *lblVersionHistory;
  TClickLabel *lblWebSite;
  TClickLabel *imgDonate;
  TClickLabel *lblNewVersion;
  QLabel *imgBug;
  QLabel *lblAnalytics; // none in a build that sends no usage event
  QPushButton *BitBtn1;
  QPlainTextEdit *memNews;
  QPushButton *bbtEula;
  QMenu *pmNewVersion;
  QAction *menSetup;
  QAction *menCAB;

  bool FNewVersionAvalaible = false;
  std::string FNews;
  std::string FExeSetup;
  TAppLanguage FLanguage;
  bool FPackaged = false;
};

// Shows a fresh About dialog modally over the main window and frees it.
void ShowAbout(TAppLanguage ALanguage);

// Only for tests.
namespace AboutTesting {
// Scheme, host and port that stand for the maker's server; empty restores it.
void SetServerUrl(const std::string &AUrl);
// The executable path the file names are made from; empty: the running one.
void SetExecutablePath(const std::string &APath);
// Receives ("open", address) for links and ("select", file) for a downloaded
// file to show, instead of the desktop; an empty hook restores the desktop.
using TShellHook = std::function<void(const std::string &AAction, const std::string &ATarget)>;
void SetShellHook(TShellHook AHook);
} // namespace AboutTesting
