// TfrmSettings: the settings dialog.
#include "uSettings.h"
#include "uLevelRatings.h"
#include "uWidgets.h"

#include <QButtonGroup>
#include <QColorDialog>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QCheckBox>
#include <QSlider>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <span>
#include <string>
#include <type_traits>

// Null until something assigns it; nothing in this file creates a dialog or stores one here.
TfrmSettings *frmSettings = nullptr;

// A static, replaceable picker. ShapeColorClick falls back to RunColorDialog if this is left
// empty, and treats a returned nullopt as a cancelled choice.
TColorPicker TfrmSettings::ColorPicker = &TfrmSettings::RunColorDialog;

namespace {

// Labels size themselves to their text, except those that wrap in a fixed box.
void SetCaption(QLabel *ALabel, const std::string &AText) {
  // Only non-wrapping labels shrink or grow to their text. A wrapping label, such as the advanced
  // rows' 188x34 boxes, keeps its fixed box, because adjustSize would undo it.
  ALabel->setText(ToQString(AText));
  if (!ALabel->wordWrap()) ALabel->adjustSize();
}

// The label's width follows the digit count, which ShowLevelRating relies on to place the rating
// just right of the number.
void SetNumber(QLabel *ALabel, std::int32_t AValue) {
  ALabel->setText(QString::number(AValue));
  ALabel->adjustSize();
}

} // namespace

// TColor keeps red in the lowest byte, green in the next and blue in the third; any higher byte is
// ignored. For example, 0x00FF8000 gives red 0x00, green 0x80 and blue 0xFF.
QColor ColorToQColor(TColor AColor) {
  const auto C = static_cast<std::uint32_t>(AColor);
  return QColor(static_cast<int>(C & 0xFF), static_cast<int>((C >> 8) & 0xFF),
                static_cast<int>((C >> 16) & 0xFF));
}

// Inverse of ColorToQColor. toRgb first converts a colour held in another spec (HSV, CMYK) so that
// red(), green() and blue() are meaningful; alpha is dropped. QColor(0, 128, 255) becomes
// 0x00FF8000.
TColor QColorToColor(const QColor &AColor) {
  const QColor Rgb = AColor.toRgb();
  return static_cast<TColor>(static_cast<std::uint32_t>(Rgb.red()) |
                             (static_cast<std::uint32_t>(Rgb.green()) << 8) |
                             (static_cast<std::uint32_t>(Rgb.blue()) << 16));
}

// Qt skips clearing the background before painting, because paintEvent fills the whole rectangle
// itself.
TShape::TShape(QWidget *AParent) : QWidget(AParent) { setAttribute(Qt::WA_OpaquePaintEvent); }

void TShape::SetBrushColor(TColor AColor) {
  // Setting the same colour again causes no repaint.
  if (AColor == FBrushColor) return;
  FBrushColor = AColor;
  update();
}

void TShape::paintEvent(QPaintEvent *) {
  QPainter Canvas(this);
  Canvas.setPen(QPen(Qt::black, 1));
  Canvas.setBrush(ColorToQColor(FBrushColor));
  // With a 1-pixel pen, the full rect would put the right and bottom edges outside the widget. A
  // 70x24 swatch is drawn from (0,0) to (69,23).
  Canvas.drawRect(rect().adjusted(0, 0, -1, -1));
}

// Reacts on press rather than release, and accepts the event so the parent page does not also
// handle it.
void TShape::mousePressEvent(QMouseEvent *AEvent) {
  AEvent->accept();
  if (OnMouseDown) OnMouseDown(this);
}

// QColorDialog::getColor returns an invalid colour when the user cancels; that case becomes
// nullopt, the result ShapeColorClick treats as no change.
std::optional<QColor> TfrmSettings::RunColorDialog(const QColor &AInitial, QWidget *AParent) {
  const QColor Picked = QColorDialog::getColor(AInitial, AParent);
  if (!Picked.isValid()) return std::nullopt;
  return Picked;
}

// Widgets are placed at fixed pixel positions and given object names, which the Find step below
// relies on. FSliders must receive the difficulty row before any tuning row, because
// LoadFromSettings reads it as front().
TfrmSettings::TfrmSettings(const TSVGIconImageList &AIcons16, const TSVGIconImageList &AIcons24,
                           QWidget *AParent)
    : QDialog(AParent) {
  setObjectName(QStringLiteral("frmSettings"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  // The font is used only where installed; elsewhere the application font stays.
  if (QFontDatabase::hasFamily(QStringLiteral("Segoe UI")))
    setFont(QFont(QStringLiteral("Segoe UI"), 9));
  // A fixed size, because every page places its children absolutely.
  setFixedSize(520, 460);
  setModal(true);

  auto *Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(0, 0, 0, 0);
  Layout->setSpacing(0);

  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  PageControl1->setIconSize(QSize(AIcons16.Size(), AIcons16.Size()));
  // All five tabs stay visible side by side instead of scrolling.
  PageControl1->setUsesScrollButtons(false);
  Layout->addWidget(PageControl1, 1);

  // Tabs start without text; ApplyLanguage fills it in and finds each tab by indexOf, so tabs can
  // be reordered here freely.
  auto AddPage = [&](const char *AName, const char *AIcon) {
    auto *Page = new QWidget(PageControl1);
    Page->setObjectName(QString::fromLatin1(AName));
    PageControl1->addTab(Page, AIcons16.Icon(QString::fromLatin1(AIcon)), QString());
    return Page;
  };
  TabSheetPlayers = AddPage("TabSheetPlayers", "people-customers");
  TabSheetDifficulty = AddPage("TabSheetDifficulty", "game");
  TabSheetColors = AddPage("TabSheetColors", "colors-filled");
  TabSheetLanguage = AddPage("TabSheetLanguage", "language");
  TabSheetAdvanced = AddPage("TabSheetAdvanced", "people-engineer-filled");

  auto MakeLabel = [](QWidget *AParent, const char *AName, int ALeft, int ATop) {
    auto *L = new QLabel(AParent);
    L->setObjectName(QString::fromLatin1(AName));
    L->move(ALeft, ATop);
    return L;
  };
  const QSize ToggleIconSize(AIcons24.Size(), AIcons24.Size());
  // Joining the group makes the buttons of one row mutually exclusive; the id is the enum value
  // the button stands for.
  auto MakeToggle = [&](QWidget *AParent, const char *AName, QButtonGroup *AGroup, int AId,
                        QRect AGeometry, const char *AIcon) {
    auto *B = new QToolButton(AParent);
    B->setObjectName(QString::fromLatin1(AName));
    B->setCheckable(true);
    B->setAutoRaise(true);
    B->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    B->setIcon(AIcons24.Icon(QString::fromLatin1(AIcon)));
    B->setIconSize(ToggleIconSize);
    B->setGeometry(AGeometry);
    AGroup->addButton(B, AId);
    return B;
  };
  // A slider's range and ticks are those of the setting it edits.
  auto MakeSlider = [](QWidget *AParent, const char *AName, QRect AGeometry,
                       std::int32_t TGameSettings::*ASetting) {
    // SettingOf finds the settings-table entry for the member pointer, which supplies Min, Max and
    // the tick spacing.
    const TSettingInfo &Info = SettingOf(ASetting);
    auto *S = new QSlider(Qt::Horizontal, AParent);
    S->setObjectName(QString::fromLatin1(AName));
    S->setRange(Info.Min, Info.Max);
    S->setSingleStep(1);
    // PageUp, PageDown or a click on the groove moves the slider by 2.
    S->setPageStep(2);
    S->setTickPosition(QSlider::TicksBelow);
    S->setTickInterval(Info.Ticks);
    S->setGeometry(AGeometry);
    return S;
  };

  // Players: in each row exactly one button is down; the group keeps a
  // click on the button that is down from lifting it. The computer buttons
  // are wider than the person buttons to hold the French "Ordinateur".
  FGroupPlayer1 = new QButtonGroup(this);
  FGroupPlayer2 = new QButtonGroup(this);
  LabelPlayer1 = MakeLabel(TabSheetPlayers, "LabelPlayer1", 24, 24);
  SpeedButtonP1Human = MakeToggle(TabSheetPlayers, "SpeedButtonP1Human", FGroupPlayer1, pkHuman,
                                  {24, 45, 100, 30}, "people-customer-man");
  SpeedButtonP1Computer = MakeToggle(TabSheetPlayers, "SpeedButtonP1Computer", FGroupPlayer1,
                                     pkComputer, {138, 45, 120, 30}, "robot");
  LabelPlayer2 = MakeLabel(TabSheetPlayers, "LabelPlayer2", 24, 110);
  SpeedButtonP2Human = MakeToggle(TabSheetPlayers, "SpeedButtonP2Human", FGroupPlayer2, pkHuman,
                                  {24, 131, 100, 30}, "people-customer-man");
  SpeedButtonP2Computer = MakeToggle(TabSheetPlayers, "SpeedButtonP2Computer", FGroupPlayer2,
                                     pkComputer, {138, 131, 120, 30}, "robot");
  // Each exclusive group needs one checked button from the start, since a click cannot lift the
  // one that is down.
  SpeedButtonP1Human->setChecked(true);
  SpeedButtonP2Human->setChecked(true);
  CheckBoxDrawRules = new QCheckBox(TabSheetPlayers);
  CheckBoxDrawRules->setObjectName("CheckBoxDrawRules");
  CheckBoxDrawRules->setGeometry(24, 190, 350, 28);

  // Difficulty.
  LabelDifficultyTitle = MakeLabel(TabSheetDifficulty, "LabelDifficultyTitle", 24, 24);
  TrackBarDifficulty = MakeSlider(TabSheetDifficulty, "TrackBarDifficulty", {24, 56, 350, 45},
                                  &TGameSettings::Difficulty);
  LabelDifficultyValue = MakeLabel(TabSheetDifficulty, "LabelDifficultyValue", 384, 66);
  LabelDifficultyRating = MakeLabel(TabSheetDifficulty, "LabelDifficultyRating", 408, 66);
  // This must be the first row pushed, because LoadFromSettings and its subspan(1) take front() to
  // be difficulty.
  FSliders.push_back({TrackBarDifficulty, LabelDifficultyValue, &TGameSettings::Difficulty});
  // Fires for user moves and for setValue in LoadFromSettings alike, keeping the number and the
  // rating in step.
  connect(TrackBarDifficulty, &QSlider::valueChanged, this, [this] { TrackBarDifficultyChange(); });
  CheckBoxMaster = new QCheckBox(TabSheetDifficulty);
  CheckBoxMaster->setObjectName("CheckBoxMaster");
  CheckBoxMaster->setGeometry(24, 112, 350, 28);
  // toggled fires on programmatic setChecked too, so Reset and Execute changes also enable or
  // disable the difficulty widgets.
  connect(CheckBoxMaster, &QCheckBox::toggled, this, [this] { CheckBoxMasterClick(); });

  // Colours: nine rows of a label and a swatch.
  struct TColorRow {
    // References to the dialog's members, so that the loop below assigns the actual fields.
    QLabel *&Label;
    const char *LabelName;
    TShape *&Shape;
    const char *ShapeName;
    TColor TGameSettings::*Setting;
  };
  const TColorRow ColorRows[] = {
      {LabelColFelt, "LabelColFelt", ShapeFelt, "ShapeFelt", &TGameSettings::ColorFelt},
      {LabelColBoard, "LabelColBoard", ShapeBoard, "ShapeBoard", &TGameSettings::ColorBoard},
      {LabelColBoardBorder, "LabelColBoardBorder", ShapeBoardBorder, "ShapeBoardBorder",
       &TGameSettings::ColorBoardBorder},
      {LabelColLines, "LabelColLines", ShapeLines, "ShapeLines", &TGameSettings::ColorLines},
      {LabelColWhitePiece, "LabelColWhitePiece", ShapeWhitePiece, "ShapeWhitePiece",
       &TGameSettings::ColorWhitePiece},
      {LabelColBlackPiece, "LabelColBlackPiece", ShapeBlackPiece, "ShapeBlackPiece",
       &TGameSettings::ColorBlackPiece},
      {LabelColSelection, "LabelColSelection", ShapeSelection, "ShapeSelection",
       &TGameSettings::ColorSelection},
      {LabelColRemovable, "LabelColRemovable", ShapeRemovable, "ShapeRemovable",
       &TGameSettings::ColorRemovable},
      {LabelColHint, "LabelColHint", ShapeHint, "ShapeHint", &TGameSettings::ColorHint},
  };
  // Each row is 40 pixels tall, with the label 4 pixels below the swatch's top. The ninth row (Row
  // 8) puts the label at y 346 and the swatch at 342 to 366.
  int Row = 0;
  for (const TColorRow &R : ColorRows) {
    R.Label = MakeLabel(TabSheetColors, R.LabelName, 24, 26 + 40 * Row);
    R.Shape = new TShape(TabSheetColors);
    R.Shape->setObjectName(QString::fromLatin1(R.ShapeName));
    R.Shape->setGeometry(220, 22 + 40 * Row, 70, 24);
    R.Shape->OnMouseDown = [this](TShape *ASender) { ShapeColorClick(ASender); };
    // Load and Save walk FSwatches in this order, pairing each swatch with its colour field.
    FSwatches.push_back({R.Shape, R.Setting});
    ++Row;
  }

  // Language.
  FGroupLanguage = new QButtonGroup(this);
  LabelLanguageTitle = MakeLabel(TabSheetLanguage, "LabelLanguageTitle", 16, 20);
  SpeedButtonLangFR = MakeToggle(TabSheetLanguage, "SpeedButtonLangFR", FGroupLanguage, langFR,
                                 {18, 50, 130, 32}, "language-french-filled");
  SpeedButtonLangEN = MakeToggle(TabSheetLanguage, "SpeedButtonLangEN", FGroupLanguage, langEN,
                                 {154, 50, 130, 32}, "language-english-filled");
  SpeedButtonLangDE = MakeToggle(TabSheetLanguage, "SpeedButtonLangDE", FGroupLanguage, langDE,
                                 {290, 50, 130, 32}, "language-deutsch-filled");
  // Matches the constructor's closing ApplyLanguage(langFR), until LoadFromSettings sets the
  // stored language.
  SpeedButtonLangFR->setChecked(true);
  // clicked fires only on user clicks, not on setChecked, so LoadFromSettings relabels by calling
  // ApplyLanguage itself.
  for (QToolButton *B : {SpeedButtonLangFR, SpeedButtonLangEN, SpeedButtonLangDE})
    connect(B, &QToolButton::clicked, this, [this] { SpeedButtonLangClick(); });

  // Advanced: a row of a label, a slider and its value for each tuning value
  // of the settings table, in its order. The longest German labels need more
  // room than the slider leaves at 190 pixels, so the sliders start further
  // right and a label that is still too long for the user's font wraps onto a
  // second line.
  Row = 0;
  // Only entries with a Tuning pointer get a row. Row counts only those, so skipped entries leave
  // no gap. Widget names are built from the stem: for the Find calls below to match, a stem such
  // as WMaterial must yield LabelWMaterial, TrackBarWMaterial and LabelWMaterialValue.
  for (const TSettingInfo &Info : SettingsTable()) {
    if (Info.Tuning == nullptr) continue;
    const std::string Stem = Info.Widget;
    // std::get throws std::bad_variant_access unless a tuning entry's Field holds an int32 member
    // pointer.
    const auto Setting = std::get<std::int32_t TGameSettings::*>(Info.Field);
    // Rows are 46 pixels apart, with the slider at 8, the label at 12 and the value at 20 below
    // Top. Row 6 has Top 276.
    const int Top = 46 * Row;
    QLabel *Label = MakeLabel(TabSheetAdvanced, ("Label" + Stem).c_str(), 16, 12 + Top);
    Label->setWordWrap(true);
    Label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Two lines of text fit in the fixed 188x34 box; SetCaption leaves this size alone because the
    // label wraps.
    Label->resize(188, 34);
    QSlider *Slider =
        MakeSlider(TabSheetAdvanced, ("TrackBar" + Stem).c_str(), {210, 8 + Top, 210, 30}, Setting);
    QLabel *Value = MakeLabel(TabSheetAdvanced, ("Label" + Stem + "Value").c_str(), 430, 20 + Top);
    // Tuning rows follow the difficulty row in FSliders, in table order, which is the order
    // SaveToSettings writes them.
    FSliders.push_back({Slider, Value, Setting});
    // Text is a member pointer into TUIStrings; ApplyLanguage reads S.*Text for each row in the
    // current language.
    FTuningCaptions.push_back({Label, Info.Caption});
    connect(Slider, &QSlider::valueChanged, this,
            [Slider, Value] { SetNumber(Value, Slider->value()); });
    ++Row;
  }
  // The rows' widgets by the names the dialog has always had.
  const auto Find = [this](auto *&AMember, const char *AName) {
    // findChild searches the page's descendants by object name and yields null if no table row
    // produced that name, leaving the member null. remove_reference_t turns the member's type into
    // the plain pointer type that findChild takes.
    AMember = TabSheetAdvanced->findChild<std::remove_reference_t<decltype(AMember)>>(
        QString::fromLatin1(AName));
  };
  Find(LabelWMaterial, "LabelWMaterial");
  Find(LabelWMaterialHand, "LabelWMaterialHand");
  Find(LabelWMobility, "LabelWMobility");
  Find(LabelWMill, "LabelWMill");
  Find(LabelWOpenMill, "LabelWOpenMill");
  Find(LabelWRepetition, "LabelWRepetition");
  Find(LabelWTimeBudget, "LabelWTimeBudget");
  Find(TrackBarWMaterial, "TrackBarWMaterial");
  Find(TrackBarWMaterialHand, "TrackBarWMaterialHand");
  Find(TrackBarWMobility, "TrackBarWMobility");
  Find(TrackBarWMill, "TrackBarWMill");
  Find(TrackBarWOpenMill, "TrackBarWOpenMill");
  Find(TrackBarWRepetition, "TrackBarWRepetition");
  Find(TrackBarWTimeBudget, "TrackBarWTimeBudget");
  Find(LabelWMaterialValue, "LabelWMaterialValue");
  Find(LabelWMaterialHandValue, "LabelWMaterialHandValue");
  Find(LabelWMobilityValue, "LabelWMobilityValue");
  Find(LabelWMillValue, "LabelWMillValue");
  Find(LabelWOpenMillValue, "LabelWOpenMillValue");
  Find(LabelWRepetitionValue, "LabelWRepetitionValue");
  Find(LabelWTimeBudgetValue, "LabelWTimeBudgetValue");

  // Bottom panel: Reset on the left; OK, a spacer and Cancel on the right.
  PanelBottom = new QWidget(this);
  PanelBottom->setObjectName(QStringLiteral("PanelBottom"));
  // 33-pixel buttons plus the 4-pixel top and bottom margins give 41.
  PanelBottom->setFixedHeight(41);
  Layout->addWidget(PanelBottom);
  auto *Buttons = new QHBoxLayout(PanelBottom);
  Buttons->setContentsMargins(4, 4, 4, 4);
  Buttons->setSpacing(0);
  const QSize ButtonIconSize(AIcons24.Size(), AIcons24.Size());
  auto MakeButton = [&](const char *AName, const char *AIcon, int AWidth) {
    auto *B = new QPushButton(PanelBottom);
    B->setObjectName(QString::fromLatin1(AName));
    B->setIcon(AIcons24.Icon(QString::fromLatin1(AIcon)));
    B->setIconSize(ButtonIconSize);
    B->setFixedSize(AWidth, 33);
    // Enter means OK wherever the focus is.
    B->setAutoDefault(false);
    return B;
  };
  ButtonReset = MakeButton("ButtonReset", "command-undo-2", 140);
  // 10 pixels wider than the design's 100, for the German "Abbrechen".
  ButtonOK = MakeButton("ButtonOK", "button-ok", 110);
  ButtonCancel = MakeButton("ButtonCancel", "button-cancel", 110);
  // With autoDefault off on every button, only OK answers Enter, even when another button has
  // focus.
  ButtonOK->setDefault(true);
  Buttons->addWidget(ButtonReset);
  Buttons->addStretch(1);
  Buttons->addWidget(ButtonOK);
  Buttons->addSpacing(16);
  Buttons->addWidget(ButtonCancel);
  connect(ButtonReset, &QPushButton::clicked, this, [this] { ButtonResetClick(); });
  // accept and reject end exec; only Accepted lets Execute write back the settings.
  connect(ButtonOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);

  // Every caption comes from the interface texts, before the first showing too.
  ApplyLanguage(langFR);
}

// Fills every widget from ASettings, opens on the first tab, centres the dialog and runs it
// modally. ASettings is written only on OK. This overload neither sets nor reports the two check
// boxes, which keep their state from the last run.
bool TfrmSettings::Execute(TGameSettings &ASettings) {
  LoadFromSettings(ASettings);
  PageControl1->setCurrentIndex(0);
  CenterOnScreen(this);
  if (exec() != QDialog::Accepted) return false;
  SaveToSettings(ASettings);
  return true;
}

// CheckBoxMasterClick is called directly because toggled does not fire when the box already has
// the requested state.
bool TfrmSettings::Execute(TGameSettings &ASettings, bool &AMaster) {
  CheckBoxMaster->setChecked(AMaster);
  CheckBoxMasterClick();
  if (!Execute(ASettings)) return false;
  AMaster = CheckBoxMaster->isChecked();
  return true;
}

// AMaster and ADrawRules are written only when the dialog is accepted.
bool TfrmSettings::Execute(TGameSettings &ASettings, bool &AMaster, bool &ADrawRules) {
  CheckBoxDrawRules->setChecked(ADrawRules);
  if (!Execute(ASettings, AMaster)) return false;
  ADrawRules = CheckBoxDrawRules->isChecked();
  return true;
}

void TfrmSettings::CheckBoxMasterClick() {
  // The Master has no level: the slider shows the level kept for later.
  const bool Levels = !CheckBoxMaster->isChecked();
  TrackBarDifficulty->setEnabled(Levels);
  LabelDifficultyValue->setEnabled(Levels);
  LabelDifficultyRating->setEnabled(Levels);
}

void TfrmSettings::LoadFromSettings(const TGameSettings &ASettings) {
  // A kind outside the two (a hand-edited store) counts as a person, as it
  // does in the game; OK then stores pkHuman.
  (ASettings.Player1Kind == pkComputer ? SpeedButtonP1Computer : SpeedButtonP1Human)
      ->setChecked(true);
  (ASettings.Player2Kind == pkComputer ? SpeedButtonP2Computer : SpeedButtonP2Human)
      ->setChecked(true);

  // Each label is set after its slider: a value outside the slider's range
  // leaves the slider at its end, and the label still shows the stored number.
  const auto ShowSlider = [&](const TSliderRow &ARow) {
    // setValue clamps to the range and emits valueChanged, which writes the clamped number;
    // SetNumber then overwrites it. A stored 15 with Max 10 shows the slider at 10 and the label
    // at 15. SaveToSettings reads the slider, so OK stores 10.
    ARow.Slider->setValue(ASettings.*ARow.Setting);
    SetNumber(ARow.Value, ASettings.*ARow.Setting);
  };
  // Difficulty first, then the colours, then the advanced tab.
  ShowSlider(FSliders.front());
  ShowLevelRating(ASettings.Difficulty);
  for (const TSwatchRow &Row : FSwatches) Row.Shape->SetBrushColor(ASettings.*Row.Setting);
  // subspan(1) skips the difficulty row, which is already shown.
  for (const TSliderRow &Row : std::span(FSliders).subspan(1)) ShowSlider(Row);

  // Any language value other than English or German shows French, which OK then stores.
  if (ASettings.Language == langEN)
    SpeedButtonLangEN->setChecked(true);
  else if (ASettings.Language == langDE)
    SpeedButtonLangDE->setChecked(true);
  else
    SpeedButtonLangFR->setChecked(true);

  // setChecked does not emit clicked, so the captions are switched here to the stored language.
  ApplyLanguage(ASettings.Language);
}

void TfrmSettings::SaveToSettings(TGameSettings &ASettings) const {
  // The exclusive group keeps exactly one button per row checked, so not-human means computer.
  ASettings.Player1Kind = SpeedButtonP1Human->isChecked() ? pkHuman : pkComputer;
  ASettings.Player2Kind = SpeedButtonP2Human->isChecked() ? pkHuman : pkComputer;
  for (const TSliderRow &Row : FSliders) ASettings.*Row.Setting = Row.Slider->value();
  for (const TSwatchRow &Row : FSwatches) ASettings.*Row.Setting = Row.Shape->BrushColor();
  ASettings.Language = SelectedLanguage();
}

// French is the answer whenever neither English nor German is checked.
TAppLanguage TfrmSettings::SelectedLanguage() const {
  if (SpeedButtonLangEN->isChecked()) return langEN;
  if (SpeedButtonLangDE->isChecked()) return langDE;
  return langFR;
}

// Rewrites every caption from the interface texts and can run any number of times. It runs at
// construction, on each load and on each language click, so the dialog previews a language before
// OK.
void TfrmSettings::ApplyLanguage(TAppLanguage ALang) {
  const TUIStrings S = GetUIStrings(ALang);
  setWindowTitle(ToQString(S.CfgTitle));
  PageControl1->setTabText(PageControl1->indexOf(TabSheetPlayers), ToQString(S.TabPlayers));
  PageControl1->setTabText(PageControl1->indexOf(TabSheetDifficulty), ToQString(S.TabDifficulty));
  PageControl1->setTabText(PageControl1->indexOf(TabSheetColors), ToQString(S.TabColors));
  PageControl1->setTabText(PageControl1->indexOf(TabSheetAdvanced), ToQString(S.TabAdvanced));
  PageControl1->setTabText(PageControl1->indexOf(TabSheetLanguage), ToQString(S.TabLanguage));
  SetCaption(LabelPlayer1, S.LblPlayer1);
  SetCaption(LabelPlayer2, S.LblPlayer2);
  SpeedButtonP1Human->setText(ToQString(S.BtnHuman));
  SpeedButtonP2Human->setText(ToQString(S.BtnHuman));
  SpeedButtonP1Computer->setText(ToQString(S.BtnComputer));
  SpeedButtonP2Computer->setText(ToQString(S.BtnComputer));
  SetCaption(LabelDifficultyTitle, S.LblDifficulty);
  CheckBoxMaster->setText(ToQString(S.ChkMaster));
  CheckBoxMaster->setToolTip(ToQString(S.HintMasterBox));
  LabelDifficultyRating->setToolTip(ToQString(S.HintLevelRating));
  CheckBoxDrawRules->setText(ToQString(S.ChkDrawRules));
  CheckBoxDrawRules->setToolTip(ToQString(S.HintDrawRulesBox));
  SetCaption(LabelColFelt, S.LblColFelt);
  SetCaption(LabelColBoard, S.LblColBoard);
  SetCaption(LabelColBoardBorder, S.LblColBorder);
  SetCaption(LabelColLines, S.LblColLines);
  SetCaption(LabelColWhitePiece, S.LblColWhite);
  SetCaption(LabelColBlackPiece, S.LblColBlack);
  SetCaption(LabelColSelection, S.LblColSelection);
  SetCaption(LabelColRemovable, S.LblColRemovable);
  SetCaption(LabelColHint, S.LblColHint);
  for (const TTuningCaption &Row : FTuningCaptions) SetCaption(Row.Label, S.*Row.Text);
  SetCaption(LabelLanguageTitle, S.LblLanguage);
  SpeedButtonLangFR->setText(ToQString(S.LangFR));
  SpeedButtonLangEN->setText(ToQString(S.LangEN));
  SpeedButtonLangDE->setText(ToQString(S.LangDE));
  ButtonReset->setText(ToQString(S.BtnReset));
  ButtonOK->setText(ToQString(S.BtnOK));
  ButtonCancel->setText(ToQString(S.BtnCancel));
}

void TfrmSettings::SpeedButtonLangClick() { ApplyLanguage(SelectedLanguage()); }

void TfrmSettings::TrackBarDifficultyChange() {
  SetNumber(LabelDifficultyValue, TrackBarDifficulty->value());
  ShowLevelRating(TrackBarDifficulty->value());
}

// When LevelRating has no value for a level, the label is emptied and shrinks to nothing.
void TfrmSettings::ShowLevelRating(std::int32_t ALevel) {
  const std::optional<std::int32_t> Rating = LevelRating(ALevel);
  LabelDifficultyRating->setText(Rating ? QStringLiteral("(\u2248 %1)").arg(*Rating) : QString());
  LabelDifficultyRating->adjustSize();
  // Just right of the number, however wide it is.
  LabelDifficultyRating->move(LabelDifficultyValue->geometry().right() + 7,
                              LabelDifficultyValue->y());
}
// Shows the slider's current value in the label beside it; each of the following handlers does the
// same for its own row.
void TfrmSettings::TrackBarWMaterialChange() {
  SetNumber(LabelWMaterialValue, TrackBarWMaterial->value());
}
void TfrmSettings::TrackBarWMaterialHandChange() {
  SetNumber(LabelWMaterialHandValue, TrackBarWMaterialHand->value());
}
void TfrmSettings::TrackBarWMobilityChange() {
  SetNumber(LabelWMobilityValue, TrackBarWMobility->value());
}
void TfrmSettings::TrackBarWMillChange() { SetNumber(LabelWMillValue, TrackBarWMill->value()); }
void TfrmSettings::TrackBarWOpenMillChange() {
  SetNumber(LabelWOpenMillValue, TrackBarWOpenMill->value());
}
void TfrmSettings::TrackBarWRepetitionChange() {
  SetNumber(LabelWRepetitionValue, TrackBarWRepetition->value());
}
void TfrmSettings::TrackBarWTimeBudgetChange() {
  SetNumber(LabelWTimeBudgetValue, TrackBarWTimeBudget->value());
}

// A custom picker's invalid colour is ignored as well as nullopt, so the swatch changes only on a
// real choice.
void TfrmSettings::ShapeColorClick(TShape *ASender) {
  // The settings object is not touched: the colour reaches it only through OK.
  const TColorPicker &Picker = ColorPicker ? ColorPicker : TColorPicker(&RunColorDialog);
  const std::optional<QColor> Picked = Picker(ColorToQColor(ASender->BrushColor()), this);
  if (Picked && Picked->isValid()) ASender->SetBrushColor(QColorToColor(*Picked));
}

// Only the widgets change. Cancel after Reset leaves the settings as they were, and OK stores the
// defaults.
void TfrmSettings::ButtonResetClick() {
  // The language a first start takes from the desktop, not the stored default.
  TGameSettings Defaults;
  // A default-constructed TGameSettings holds the stored default language, which this overwrites.
  Defaults.Language = DesktopLanguage();
  LoadFromSettings(Defaults);
  // Clearing the box fires toggled, which re-enables the difficulty slider if the Master was on.
  CheckBoxMaster->setChecked(false);
  CheckBoxDrawRules->setChecked(false);
}
