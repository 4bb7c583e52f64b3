/*
 * Runs the dialog that edits a colour scale of twelve colours and the eleven thresholds between
 * them. ColorScales().LegendKind picks the variant: kind 0 edits the elevation scale, kinds 1 and
 * 2 show signal scales, and kind 3 leaves just the legend choice. The constructor builds the
 * widgets and ends in Form_Load, which fills them from the shared colour tables and program
 * settings. Edits stay in the widgets and in Colours until Command2_Click writes them back.
 * Command7_Click encodes the same rows to a file, and Command4_Click loads a file and refills the
 * rows.
 */
#include "pictures/ui/frmColors.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/paths.h"
#include "core/tempfiles.h"
#include "core/messages.h"
#include "core/numbertext.h"
#include "core/usernumberform.h"
#include "core/programsettings.h"
#include "core/rounding.h"
#include "core/texts.h"
#include "core/ui/dialogs.h"
#include "core/ui/inputs.h"
#include "core/ui/translate.h"
#include "core/ui/windowplace.h"
#include "geodesy/geodesystate.h"
#include "pictures/colorscales.h"

namespace pictures {
namespace {

// Why a colour scale is not saved.
// "a value box does not hold a number"
const char kBoxNotANumber[] =
    "06CC06A906CC002006270632002006A90627062F06310647062706CC002006450642062F0627063100200639062F062F00200646062F0627"
    "0631062F";
// one of the thresholds is out of range
const char kThresholdOutOfRange[] =
    "06CC06A906CC002006270632002006220633062A062706460647200C064706270020"
    "062E06270631062C00200627063200200645062D062F0648062F0647002006270633062A";
// "the file cannot be written"
const char kCannotBeWritten[] = "0641062706CC06440020064606480634062A064700200646064506CC200C06340648062F";

// Stored texts of the colour-scale dialog.
const char kCaption[] = "$!0631064606AF00200647062706CC00200631064606AF06CC0646002006A9064506270646";   // rainbow colours
// Most of these go into widgets as stored, before Form_Load runs TranslateForm over the dialog.
// kHeight, kSignal, kFilter and kNotSaved are used later and pass through Text() first.
const char kColour[] = "$!0631064606AF";                    // colour
const char kHeight[] = "06270631062A06410627063900200028006D0029";               // height (m)
const char kSignal[] = "063306CC06AF064606270644";                   // signal
const char kScale[] = "$!0645064206CC06270633";                   // scale
const char kRelative[] = "$!06460633062806CC";                 // relative
const char kAbsolute[] = "$!0645063706440642";                 // absolute
const char kClassed[] = "$!0631064606AF002006370628064206470020062706CC";           // classed colour
const char kShowLegend[] = "$!06460645062706CC063400200627062E062A0635062706310627062A";     // show abbreviations (legend)
const char kPosition[] = "$!064506480642063906CC062A";               // position
// Indexed by legend position, 1 to 4. Entry 0 is never shown, because position 0 in the settings
// means that no legend is drawn.
const char* const kCorners[5] = {"", "$!062806270644062700200686067E", "$!06280627064406270020063106270633062A", "$!067E062706CC06CC064600200686067E", "$!067E062706CC06CC06460020063106270633062A"};
const char kOk[] = "$!062A062706CC06CC062F";                      // OK
const char kCancel[] = "$!0644063A0648";                    // cancel
const char kLoad[] = "$!06280627063106AF06300627063106CC";                 // load
const char kSave[] = "$!0630062E06CC06310647";                    // save
const char kFilter[] = "0641062706CC064400200631064606AF002000280044004100540029";           // colour file (DAT)
// Joins the file path and the reason in Command7_Click's message, so its blanks and colon are part
// of the text.
const char kNotSaved[] = "00200630062E06CC06310647002006460634062F003A0020";           // " was not saved: "

QString Text(const char* hex) { return core::ResolveText(QString::fromLatin1(hex)); }

// A value box's number in the user's form, as ReadBox reads it.
QString Shown(const QString& plain) { return core::UserFormOfPlainNumber(plain); }

// A value box's number ("." or the user's number form, its group separators
// too); false when it holds none. What the locale's own conversion refuses is
// read as every number box of the program reads it: the minus sign the
// Persian and Arabic forms write behind a direction mark ("\u200E\u2212").
bool ReadBox(const QLineEdit* box, double& value) {
  QString t = box->text().trimmed();
  bool ok = false;
  double v = t.toDouble(&ok);
  if (!ok) v = QLocale().toDouble(t, &ok);
  if (!(ok && std::isfinite(v)) && !core::ReadNumberText(t, v)) return false;
  value = v;
  return true;
}

}  // namespace

// The relative (0) or absolute (1) choice, held in a static and so shared by successive dialogs.
// Option2_Click and ShowScaleChoices set it; OK and Save read it instead of asking the radio
// buttons.
int16_t& ColourDialogScaleChoice() {
  static int16_t choice = 0;
  return choice;
}

// minx and maxx are the ends of the range that Option2_Click divides into relative thresholds.
frmColors::frmColors(QWidget* owner, float minx, float maxx) : QDialog(owner), minx_(minx), maxx_(maxx) {
  setObjectName(QStringLiteral("frmColors"));
  setWindowTitle(QString::fromLatin1(kCaption));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  auto* outer = new QHBoxLayout(this);
  auto* rows = new QGridLayout;
  Label7 = new QLabel(QString::fromLatin1(kColour), this);
  Label7->setObjectName(QStringLiteral("Label7"));
  Label1 = new QLabel(this);
  Label1->setObjectName(QStringLiteral("Label1"));
  rows->addWidget(Label7, 0, 0, 1, 2);
  rows->addWidget(Label1, 0, 2);
  for (int i = 0; i < 12; ++i) {
    Command1[i] = new QPushButton(QString::number(i + 1), this);
    Command1[i]->setObjectName(QStringLiteral("Command1"));
    // The twelve buttons share one object name and are told apart by Index. The lambda below
    // captures i by value, so each click reaches its own row.
    Command1[i]->setProperty("Index", i);
    Shape1[i] = new QFrame(this);
    Shape1[i]->setObjectName(QStringLiteral("Shape1"));
    Shape1[i]->setProperty("Index", i);
    Shape1[i]->setFixedSize(40, 16);
    Shape1[i]->setFrameShape(QFrame::Box);
    // ShowColour sets the palette's Window colour, which fills the swatch only while auto fill is
    // on.
    Shape1[i]->setAutoFillBackground(true);
    rows->addWidget(Command1[i], 1 + i, 0);
    rows->addWidget(Shape1[i], 1 + i, 1);
    connect(Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
  }
  Label8 = new QLabel(this);
  Label8->setObjectName(QStringLiteral("Label8"));
  rows->addWidget(Label8, 1, 2);
  for (int i = 0; i < 11; ++i) {
    Text1[i] = new QLineEdit(this);
    Text1[i]->setObjectName(QStringLiteral("Text1"));
    Text1[i]->setProperty("Index", i);
    rows->addWidget(Text1[i], 2 + i, 2);  // value i stands on the row of colour i + 1
    // Connected before Form_Load fills the boxes, so that filling box 0 also writes Label8 through
    // Text1_Change.
    connect(Text1[i], &QLineEdit::textChanged, this, [this, i] { Text1_Change(i); });
    Text1[i]->installEventFilter(this);
  }
  outer->addLayout(rows);

  auto* side = new QVBoxLayout;
  Label2 = new QLabel(this);
  Label2->setObjectName(QStringLiteral("Label2"));
  Label2->setTextFormat(Qt::PlainText);  // it names the colour file
  side->addWidget(Label2);
  Combo1 = new QComboBox(this);
  Combo1->setObjectName(QStringLiteral("Combo1"));
  side->addWidget(Combo1);
  Frame2 = new QGroupBox(QString::fromLatin1(kScale), this);
  Frame2->setObjectName(QStringLiteral("Frame2"));
  auto* scale = new QVBoxLayout(Frame2);
  Option2[0] = new QRadioButton(QString::fromLatin1(kRelative), Frame2);
  Option2[1] = new QRadioButton(QString::fromLatin1(kAbsolute), Frame2);
  for (int i = 0; i < 2; ++i) {
    Option2[i]->setObjectName(QStringLiteral("Option2"));
    Option2[i]->setProperty("Index", i);
    scale->addWidget(Option2[i]);
    // setChecked does not emit clicked, so ShowScaleChoices can show the stored mode without
    // Option2_Click replacing the thresholds.
    connect(Option2[i], &QRadioButton::clicked, this, [this, i] { Option2_Click(i); });
  }
  side->addWidget(Frame2);
  Check4 = new QCheckBox(QString::fromLatin1(kClassed), this);
  Check4->setObjectName(QStringLiteral("Check4"));
  side->addWidget(Check4);
  Check1 = new QCheckBox(QString::fromLatin1(kShowLegend), this);
  Check1->setObjectName(QStringLiteral("Check1"));
  side->addWidget(Check1);
  Frame1 = new QGroupBox(QString::fromLatin1(kPosition), this);
  Frame1->setObjectName(QStringLiteral("Frame1"));
  auto* positions = new QGridLayout(Frame1);
  // Positions 1 to 4 fill a 2 x 2 grid row by row: position 3 lands on row 1, column 0.
  for (int i = 1; i <= 4; ++i) {
    Option1[i] = new QRadioButton(QString::fromLatin1(kCorners[i]), Frame1);
    Option1[i]->setObjectName(QStringLiteral("Option1"));
    Option1[i]->setProperty("Index", i);
    positions->addWidget(Option1[i], (i - 1) / 2, (i - 1) % 2);
  }
  side->addWidget(Frame1);
  Command4 = new QPushButton(QString::fromLatin1(kLoad), this);
  Command4->setObjectName(QStringLiteral("Command4"));
  Command7 = new QPushButton(QString::fromLatin1(kSave), this);
  Command7->setObjectName(QStringLiteral("Command7"));
  Command2 = new QPushButton(QString::fromLatin1(kOk), this);
  Command2->setObjectName(QStringLiteral("Command2"));
  Command2->setDefault(true);
  Command3 = new QPushButton(QString::fromLatin1(kCancel), this);
  Command3->setObjectName(QStringLiteral("Command3"));
  for (QPushButton* b : {Command4, Command7, Command2, Command3}) side->addWidget(b);
  side->addStretch();
  outer->addLayout(side);

  connect(Check1, &QCheckBox::clicked, this, &frmColors::Check1_Click);
  // activated answers the user's choice and not setCurrentIndex, which is why Form_Load calls
  // Combo1_Click itself.
  connect(Combo1, &QComboBox::activated, this, &frmColors::Combo1_Click);
  connect(Command4, &QPushButton::clicked, this, &frmColors::Command4_Click);
  connect(Command7, &QPushButton::clicked, this, &frmColors::Command7_Click);
  connect(Command2, &QPushButton::clicked, this, &frmColors::Command2_Click);
  connect(Command3, &QPushButton::clicked, this, &frmColors::Command3_Click);
  // Must come last: it fills, hides and searches the widgets made above.
  Form_Load();
}

void frmColors::ShowColour(int index) {
  QPalette p = Shape1[index]->palette();
  p.setColor(QPalette::Window, core::FromRgbValue(Colours[index]));
  Shape1[index]->setPalette(p);
}

// Copies the shared scale of the current kind into Colours and the boxes, dropping unsaved edits
// of the rows. Form_Load uses it at the start and Command4_Click after a file was loaded.
// Elevation thresholds stay editable; signal levels are shown in disabled boxes, with their
// colours taken from the program settings.
void frmColors::FillRows() {
  const ColorScaleRecord& scales = ColorScales();
  const core::ProgramSettingsRecord& settings = core::ProgramSettings();
  const int16_t kind = scales.LegendKind;
  if (kind == 0) {
    Colours = scales.ElevationColors;
    for (int i = 0; i < 11; ++i) Text1[i]->setText(Shown(QString::number(scales.ElevationThresholds[i])));
    Label1->setText(Text(kHeight));
  } else {
    // Packs red into the low byte, then green, then blue: red 255, green 128, blue 0 becomes
    // 0x0080FF. Command2_Click unpacks in the same order.
    for (int i = 0; i < 12; ++i)
      Colours[i] = settings.SignalColors[i].red | settings.SignalColors[i].green << 8 |
                   uint32_t(settings.SignalColors[i].blue) << 16;
    const int decimals = scales.SignalScaleUnit == 2 ? 3 : 1;
    for (int i = 0; i < 11; ++i) {
      // All the decimals at any size: six significant digits cut a
      // microvolt level of a thousand or more short of its three.
      Text1[i]->setText(Shown(core::ShortestPointText(scales.SignalScaleValues[i], decimals)));
      Text1[i]->setEnabled(false);
    }
    Label1->setText(kind == 1 ? Text(kSignal) : QStringLiteral("%"));
  }
  for (int i = 0; i < 12; ++i) ShowColour(i);
}

void frmColors::ShowScaleChoices() {
  const ColorScaleRecord& scales = ColorScales();
  // Option2 has elements 0 and 1 only, so another mode must not be used as an index; it leaves the
  // buttons and the stored choice alone.
  if (scales.ColorScaleMode == 0 || scales.ColorScaleMode == 1) {
    Option2[scales.ColorScaleMode]->setChecked(true);
    ColourDialogScaleChoice() = scales.ColorScaleMode;
  }
  Check4->setChecked(scales.ColorScaleClassed != 0);
}

void frmColors::Form_Load() {
  // Runs before the rows are filled, so the numbers and resolved labels set below are not there
  // yet when the captions are translated.
  core::TranslateForm(this);
  const ColorScaleRecord& scales = ColorScales();
  const core::ProgramSettingsRecord& settings = core::ProgramSettings();
  const int16_t kind = scales.LegendKind;
  Combo1->hide();
  if (kind == 0) {
    ShowScaleChoices();
  } else {
    Check4->hide();
    Frame2->hide();
  }
  if (kind != 3) FillRows();
  if (kind == 1) {
    Combo1->show();
    for (int c = 3; c <= 12; ++c) Combo1->addItem(QString::number(c));
    // The list starts at 3 colours, so a stored 7 selects index 4. The clamp keeps a stored count
    // outside 3 to 12 from selecting nothing.
    Combo1->setCurrentIndex(std::clamp<int>(settings.RainbowNbCol, 3, 12) - 3);
    // Replaces the levels FillRows has just written with those for the chosen number of colours,
    // and hides the surplus rows.
    Combo1_Click();
  }
  if (kind == 3) {
    // Kind 3 keeps OK, Cancel and the legend choice. findChildren also returns nested widgets, but
    // hiding the dialog's direct children is enough, as their contents disappear with them.
    for (QWidget* w : findChildren<QWidget*>()) {
      if (w == Command2 || w == Command3 || w == Check1 || w == Frame1 || w->parentWidget() == Frame1) continue;
      if (w->parentWidget() == this) w->hide();
    }
  }
  Check4->setChecked(scales.ColorScaleClassed != 0);
  // The elevation legend and the other legends keep separate positions; Command2_Click makes the
  // same choice when it stores one.
  const int16_t position = kind == 0 ? settings.StratLegend : settings.StratLegendCov;
  Check1->setChecked(position > 0);
  Frame1->setVisible(position > 0);
  // Position 0 is raised to 1, so a corner is already selected when the user ticks Check1 and the
  // frame appears.
  Option1[std::max(1, std::min(4, int(position)))]->setChecked(true);
  const QString file = kind == 0 ? settings.ColorFile : (kind == 3 ? QString() : settings.ColorFile2);
  core::ShowFileNameFitted(Label2, core::GetFileNamePart(file));
}

void frmColors::Check1_Click() { Frame1->setVisible(Check1->isChecked()); }

void frmColors::Command1_Click(int index) {
  // Changes Colours and the swatch alone; the shared tables get the colour on OK.
  Colours[index] = core::PickColor(this, Colours[index]);
  ShowColour(index);
}

void frmColors::Option2_Click(int index) {
  // The absolute scale is fixed: 1, then 100, 200 and so on up to 1000.
  if (index == 1) {
    Text1[0]->setText(Shown(QStringLiteral("1")));
    for (int i = 1; i < 11; ++i) Text1[i]->setText(Shown(QString::number(100 * i)));
  } else {
    // The relative scale puts the thresholds at tenths of the range: from 200 to 1200, box 3 gets
    // 200 + 1000 * 3 / 10 = 500. Halves round to the even number, so 2.5 becomes 2.
    for (int i = 0; i < 11; ++i)
      Text1[i]->setText(Shown(QString::number(core::RoundHalfEven(minx_ + (maxx_ - minx_) * i / 10.0))));
  }
  ColourDialogScaleChoice() = int16_t(index);
}

void frmColors::Combo1_Click() {
  const int c = Combo1->currentIndex() + 3;
  // c colours need c - 1 thresholds between them: with 5 colours n is 4, so boxes 0 to 3 and
  // swatches 0 to 4 stay visible.
  const int n = c - 1;
  const std::array<float, 11>& v = ColorScales().SignalScaleValues;
  // Microvolt levels step by a factor, as the coverage colours step evenly in dB.
  const bool microvolts = ColorScales().SignalScaleUnit == 2;
  // Levels are computed from the stored first and last values, not from the boxes, so repeated
  // changes of the count do not build up rounding errors. Hidden boxes get a text too, because
  // EncodeRows reads all eleven.
  for (int i = 0; i <= 10; ++i) {
    const double value = SignalScaleLevel(v[0], v[10], i, n, microvolts);
    Text1[i]->setText(Shown(core::ShortestPointText(value, 3)));
    Text1[i]->setVisible(i < n);
  }
  for (int i = 0; i < 12; ++i) {
    Shape1[i]->setVisible(i <= n);
    Command1[i]->setVisible(i <= n);
  }
}

void frmColors::Text1_Change(int index) {
  // Label8 stands on the row of the first colour, which has no box of its own, and repeats the
  // first threshold as its upper limit.
  if (index == 0) Label8->setText(QStringLiteral("< ") + Text1[0]->text());
}

bool frmColors::eventFilter(QObject* watched, QEvent* event) {
  // Shift must be the only modifier held. The event still goes on to QDialog's filter, so the box
  // handles the click as usual.
  if (event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->modifiers() == Qt::ShiftModifier)
    for (QLineEdit* box : Text1)
      // A greyed box (the signal scales' values, shown only) still passes
      // its clicks to this filter.
      if (watched == box && box->isEnabled()) {
        geodesy::GeodesyState().ConversionKind = 1;  // height, feet and metres
        core::ShowConversionTool(box);
      }
  return QDialog::eventFilter(watched, event);
}

void frmColors::Command4_Click() {
  const core::ProgramSettingsRecord& settings = core::ProgramSettings();
  const int16_t kind = ColorScales().LegendKind;
  QString start = kind == 0 ? settings.ColorFile : settings.ColorFile2;
  // Without an existing colour file the dialog starts from the *.dat pattern in the program
  // folder.
  if (!QFile::exists(start)) start = QDir(core::ProgramFolder()).filePath(QStringLiteral("*.dat"));
  const QString path = core::PickOpenFile(this, start, Text(kFilter), QStringLiteral("*.dat"),
                                          core::TextState().ProgramTitle, QStringLiteral("dat"));
  if (path.isEmpty()) return;
  QString error;
  if (!LoadColorFile(path, kind, &error)) {  // the rows stay as they were
    // The user chose this file: say which one and what was wrong with it.
    core::ShowMessage(error.isEmpty() ? QDir::toNativeSeparators(path) : error, core::vbExclamation);
    return;
  }
  // Reads the shared tables, so it has to follow a successful load.
  FillRows();
  // The loaded scale's mode and classed flag show too: OK writes the dialog's
  // choices into the tables, and left as they were it would undo them (a
  // loaded absolute scale became relative, its thresholds recomputed).
  if (kind == 0) ShowScaleChoices();
  // FillRows wrote the stored levels into all eleven boxes; this spreads them over the chosen
  // number of colours again.
  if (kind == 1) Combo1_Click();
  core::ShowFileNameFitted(Label2, core::GetFileNamePart(path));
}

bool frmColors::ThresholdsFitTheFile() const {
  // The file holds 16-bit whole numbers, and its reader refuses others: an
  // elevation threshold beyond them would make a file the program cannot
  // load again.
  for (const QLineEdit* box : Text1) {
    double v = 0;
    if (!ReadBox(box, v)) return false;
    // The rounded value is tested, not the typed one: 32767.4 rounds to 32767 and fits, 32767.5
    // rounds to the even 32768 and does not, while -32768.5 rounds to -32768 and fits.
    const double r = core::RoundHalfEvenReal(v);
    if (!(r >= INT16_MIN && r <= INT16_MAX)) return false;
  }
  return true;
}

// Builds the file text as 27 lines: the heading, the scale choice, the classed flag, eleven
// thresholds, twelve colours and the legend position. The order is fixed, since no line carries a
// name.
bool frmColors::EncodeRows(QByteArray& out) const {
  std::array<double, 11> values{};
  // The boxes are all read before anything is written, so out is untouched when one of them holds
  // no number.
  for (int i = 0; i < 11; ++i)
    if (!ReadBox(Text1[i], values[i])) return false;
  out = "Color File\r\n";
  out += QByteArray::number(ColourDialogScaleChoice()) + "\r\n";
  out += QByteArray(Check4->isChecked() ? "1" : "0") + "\r\n";
  // The shortest decimal text of each number, "." as decimal point.
  for (double v : values) out += QByteArray::number(v, 'g', QLocale::FloatingPointShortest) + "\r\n";
  // Six hexadecimal digits with red in the last two: pure red, 0x0000FF, becomes "0000FF" once the
  // zeros are padded on.
  for (uint32_t c : Colours) out += QByteArray::number(c, 16).toUpper().rightJustified(6, '0') + "\r\n";
  // Stays 0 when Check1 is off, even though a corner is still selected in the hidden frame.
  int position = 0;
  if (Check1->isChecked())
    for (int i = 1; i <= 4; ++i)
      if (Option1[i]->isChecked()) position = i;
  out += QByteArray::number(position) + "\r\n";
  return true;
}

void frmColors::Command7_Click() {
  core::ProgramSettingsRecord& settings = core::ProgramSettings();
  const int16_t kind = ColorScales().LegendKind;
  const QString start = kind == 0 ? settings.ColorFile : settings.ColorFile2;
  const QString path = core::PickSaveFile(this, start, Text(kFilter), QStringLiteral("*.dat"),
                                          core::TextState().ProgramTitle, QStringLiteral("dat"));
  if (path.isEmpty()) return;
  QByteArray bytes;
  QString error;
  // The checks run in order, and the file is written only when they pass. The 16-bit range matters
  // to the elevation scale alone, as signal levels may have decimals. An error left non-empty by
  // this chain is what brings up the message below.
  if (!EncodeRows(bytes)) {
    error = core::ResolveText(kBoxNotANumber);
  } else if (kind == 0 && !ThresholdsFitTheFile()) {
    error = core::ResolveText(kThresholdOutOfRange);
  } else if (core::WriteFileAtomically(path, bytes, &error)) {
    (kind == 0 ? settings.ColorFile : settings.ColorFile2) = path;
    // The path becomes the remembered colour file only after the write succeeded; clearing error
    // keeps the message from showing.
    error.clear();
  } else if (error.isEmpty()) {
    // Gives the message a reason when the failed write supplied none.
    error = core::ResolveText(kCannotBeWritten);
  } else if (const QString named = path + QStringLiteral(": "); error.startsWith(named)) {
    error = error.mid(named.size());  // the reason alone: the message names the file first
  }
  if (!error.isEmpty())
    core::ShowMessage(QDir::toNativeSeparators(path) + Text(kNotSaved) + error, core::vbCritical);
  core::ShowFileNameFitted(Label2, core::GetFileNamePart(path));
}

// Stores the dialog's choices by kind: elevation colours, thresholds and mode go to the scale
// tables, signal colours to the program settings. For kind 3 only the legend position is stored,
// since its rows were never filled.
void frmColors::Command2_Click() {
  ColorScaleRecord& scales = ColorScales();
  core::ProgramSettingsRecord& settings = core::ProgramSettings();
  const int16_t kind = scales.LegendKind;
  if (kind == 0) {
    scales.ColorScaleMode = ColourDialogScaleChoice();
    scales.ColorScaleClassed = Check4->isChecked() ? 1 : 0;
  }
  // 0 stores "no legend"; the corner counts only while Check1 is ticked.
  int16_t position = 0;
  if (Check1->isChecked())
    for (int i = 1; i <= 4; ++i)
      if (Option1[i]->isChecked()) position = int16_t(i);
  (kind == 0 ? settings.StratLegend : settings.StratLegendCov) = position;
  if (kind == 0) {
    scales.ElevationColors = Colours;
    for (int i = 0; i < 11; ++i) {
      double v = 0;
      // The limits are those of values that round half to even into 16 bits: -32768.5 gives
      // -32768, while 32767.5 would give 32768. A box that fails the test leaves its threshold as
      // it was.
      if (ReadBox(Text1[i], v) && v >= -32768.5 && v < 32767.5) scales.ElevationThresholds[i] = core::RoundHalfEven16(v);
    }
  } else if (kind == 1 || kind == 2) {
    // The reverse of Form_Load's index: entry 4 of the list stores 7 colours.
    if (kind == 1) settings.RainbowNbCol = int16_t(Combo1->currentIndex() + 3);
    // Takes the bytes apart again, low byte first: 0x0080FF gives red 255, green 128, blue 0.
    for (int i = 0; i < 12; ++i)
      settings.SignalColors[i] = core::RgbColor{uint8_t(Colours[i] & 255), uint8_t((Colours[i] >> 8) & 255),
                                                uint8_t((Colours[i] >> 16) & 255)};
  }
  accept();
}

// Writes nothing back: edited rows were held only in the widgets and in Colours.
void frmColors::Command3_Click() { reject(); }

}  // namespace pictures
