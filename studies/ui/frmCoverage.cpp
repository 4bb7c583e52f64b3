/*
 * Collects the choices for a polar coverage study in a modal dialog, keeps them in the shared
 * network and study state, and runs the study once the dialog has closed. ShowPolarCoverage drives
 * it: Form_Load fills the controls on first show, the handlers keep controls and shared state in
 * step, and Command1_Click turns the final values into a PolarRequest. That request is copied out
 * before the dialog is destroyed, and RunPolarFromDialog then draws, logs and offers the data
 * table. Several handlers write to the shared state at once, so Cancel does not undo those
 * choices. Setting a control from code fires the same handlers, so the order of steps in Form_Load
 * matters.
 */
#include "studies/ui/frmCoverage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QScreen>
#include <QSizePolicy>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

#include "core/messages.h"
#include "core/numbertext.h"
#include "core/usernumberform.h"
#include "core/rounding.h"
#include "core/settings.h"
#include "core/texts.h"
#include "core/ui/dialogs.h"
#include "core/ui/inputs.h"
#include "core/ui/translate.h"
#include "core/ui/windowplace.h"
#include "geodesy/geodesystate.h"
#include "network/antenna.h"
#include "network/keptsettings.h"
#include "network/networkstate.h"
#include "network/ports.h"
#include "network/unitvalues.h"
#include "radiolink/linkbudget.h"
#include "radiolink/linkstate.h"
#include "studies/coveragelog.h"
#include "studies/levels.h"
#include "studies/studysettings.h"
#include "studies/picturechecks.h"
#include "studies/polarcoverage.h"
#include "studies/polardialog.h"
#include "network/netfrequency.h"
#include "studies/ports.h"
#include "studies/studystate.h"
#include "studies/studytarget.h"
#include "studies/ui/studyrun.h"

namespace studies {

namespace {

// Stored texts of the dialog.
const char kCaption[] = "$!067E064806340634002006310627062F06CC064806CC06CC002006420637062806CC00200645064606410631062F0020";  // single polar radio coverage
const char kCentreUnit[] = "$!06480627062D062F00200645063106A9063206CC";      // centre unit
const char kMobileUnit[] = "$!06480627062D062F0020063306CC06270631";          // mobile unit
const char kNetwork[] = "$!0634062806A90647";                                 // network
const char kDraw[] = "$!062A0631063306CC0645";                                // draw
const char kCancel[] = "$!0644063A0648";                                      // cancel
const char kLinkDirection[] = "$!063106270633062A062706CC0020067E06CC06480646062F";  // link direction
const char kCentreTransmits[] =  // centre transmitter, mobile receiver
    "$!0645063106A906320020064106310633062A0646062F0647002006480020063306CC0633062A064500200645062A062D063106A9002006AF"
    "06CC06310646062F0647";
const char kCentreReceives[] =  // centre receiver, mobile transmitter
    "$!0645063106A9063206AF06CC06310646062F0647002006480020063306CC0633062A064500200645062A062D063106A900200641063106"
    "33062A0646062F0647";
const char kWorstCase[] = "$!0628062F062A063106CC06460020062D06270644062A";   // worst case
const char kRadialRange[] = "$!0645062D062F0648062F06470020063406390627063906CC00200028006B006D0029";  // radial range (km)
const char kMinimum[] = "$!062D062F0020062706420644";                         // minimum
const char kMaximum[] = "$!062D062F062706A9062B0631";                         // maximum
const char kAzimuthRange[] = "$!0645062D062F0648062F06470020063106270633062A0627";  // azimuth range
const char kStep[] = "$!06AF06270645";                                         // step
const char kStyle[] = "$!06370631062D";                                        // style
const char kContour[] = "$!06450646062D064606CC0020062A063106270632";          // contour
const char kColour[] = "$!0631064606AF";                                       // colour
const char kFillArea[] = "$!067E0631002006A90631062F0646002006450646063706420647";  // fill area
const char kUniform[] = "$!06CC06A9067E0627063106860647";                      // uniform
const char kNetworkModelText[] = "$!0645062F064400200634062806A90647";             // network model
const char kRainbow[] = "$!0631064606AF06CC0646002006A9064506270646";          // rainbow
const char kGraded[] = "$!062A06CC063106AF06CC";                               // graded colours
const char kThreshold[] = "$!06220633062A062706460647";                        // threshold
const char kAutomatic[] = "$!062A0646063806CC06450020062E0648062F06A906270631";  // automatic setting
const char kFrom[] = "$!06270632";                                             // from
const char kTo[] = "$!06280647";                                               // to
const char kAntennaPattern[] = "$!0627064406AF064806CC002006220646062A0646";   // antenna pattern
const char kNetworkAntennas[] =  // use network antenna settings
    "$!06270633062A06410627062F06470020062706320020062A0646063806CC06450627062A002006220646062A064600200634062806A9"
    "06470020";
const char kAzimuth[] = "$!063106270633062A0627";                              // azimuth
const char kElevationAngle[] = "$!06320627064806CC0647002006270631062A064106270639";  // elevation angle
const char kViewPattern[] = "$!0645063406270647062F064700200627064406AF0648";  // view pattern
const char kDrawPattern[] = "$!062A0631063306CC0645";                          // draw
const char kBackground[] = "$!0631063306450020067E063300200632064506CC06460647";  // draw background
const char kSmall[] = "$!06A90648068606A9";                                    // small
const char kSaveData[] = "$!0630062E06CC063106470020062706370644062706390627062A0020067E064806340634";  // save coverage data
// This text and the run's texts below carry no "$!" prefix. They go through core::ResolveText
// where they are used, while the prefixed ones are put on the controls raw and left to
// TranslateForm in Form_Load.
const char kNoCommonNet[] = "0639062F064500200648062C0648062F00200634062806A90647002006A9064406CC";  // no common network
// The run's texts.
const char kKeepWhat[] = "067E064806340634";  // coverage
const char kSaveDataTitle[] = "0630062E06CC063106470020062706370644062706390627062A0020067E064806340634";  // save coverage data
const char kTooManyRadials[] =
    "062C062F064806440020067E0648063406340020064106420637002006280631062706CC0020062D062F062706A9062B063100200033"
    "003600310020063406390627063900200630062E06CC063106470020064506CC002006340648062F";  // table only up to 361 radials

// Nothing is decoded here: a control holds the raw stored text until Form_Load runs TranslateForm
// over the form.
QString Stored(const char* hex) { return QString::fromLatin1(hex); }

// Reads what is typed at this moment and applies no range, so a caller that needs limits must
// clamp the result itself, as Command1_Click does for the ranges.
double Val(const QLineEdit* box) { return core::TypedBoxNumber(box->text()); }

// Hands the same pointer back, so a control can be created, named and assigned to its member in
// one expression.
template <typename T>
T* Named(T* control, const char* name) {
  control->setObjectName(QString::fromLatin1(name));
  return control;
}

// The weight set here is more than looks for Check1[1]: ContourBold reads it back as the contour
// style.
void SetBold(QWidget* w, bool bold) {
  QFont f = w->font();
  f.setBold(bold);
  w->setFont(f);
}

}  // namespace

// Only builds and wires the controls; no state is read until Form_Load. The connections come after
// every group is built, because handlers such as UpdatePlotStyleControls touch controls from
// several groups and need them all to exist.
frmCoverage::frmCoverage(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("frmCoverage"));
  setWindowTitle(Stored(kCaption));
  auto* top = new QGridLayout(this);
  // A fixed-size dialog at its natural size (a wrapped label would otherwise
  // let it take most of the screen's width).
  top->setSizeConstraint(QLayout::SetFixedSize);

  // Units and net.
  Label4 = Named(new QLabel(Stored(kCentreUnit), this), "Label4");
  Label5 = Named(new QLabel(Stored(kMobileUnit), this), "Label5");
  Label6 = Named(new QLabel(Stored(kNetwork), this), "Label6");
  Combo2[0] = Named(new QComboBox(this), "Combo2_0");
  Combo2[1] = Named(new QComboBox(this), "Combo2_1");
  Combo3 = Named(new QComboBox(this), "Combo3");
  top->addWidget(Label4, 0, 0);
  top->addWidget(Combo2[0], 0, 1);
  top->addWidget(Label5, 1, 0);
  top->addWidget(Combo2[1], 1, 1);
  top->addWidget(Label6, 2, 0);
  top->addWidget(Combo3, 2, 1);

  // Link direction.
  Frame6 = Named(new QGroupBox(Stored(kLinkDirection), this), "Frame6");
  // The three directions side by side: the dialog must fit a screen 768
  // pixels high.
  auto* f6 = new QHBoxLayout(Frame6);
  // The position in this array is the direction number: Command1_Click stores the checked index in
  // CoverageDirection and SaveSettings writes it as CovDir. Reordering the entries would give
  // settings already saved another meaning.
  const char* directions[3] = {kCentreTransmits, kCentreReceives, kWorstCase};
  for (int k = 0; k < 3; ++k) {
    Option2[size_t(k)] = new QRadioButton(Stored(directions[k]), Frame6);
    Option2[size_t(k)]->setObjectName(QStringLiteral("Option2_%1").arg(k));
    f6->addWidget(Option2[size_t(k)]);
  }
  top->addWidget(Frame6, 3, 0, 1, 2);

  // Radial and azimuth ranges.
  Frame5 = Named(new QGroupBox(Stored(kRadialRange), this), "Frame5");
  auto* f5 = new QGridLayout(Frame5);
  Label3 = Named(new QLabel(Stored(kMinimum), Frame5), "Label3");
  Label2 = Named(new QLabel(Stored(kMaximum), Frame5), "Label2");
  Text8 = Named(new QLineEdit(Frame5), "Text8");
  Text5 = Named(new QLineEdit(Frame5), "Text5");
  f5->addWidget(Label3, 0, 0);
  f5->addWidget(Text8, 0, 1);
  f5->addWidget(Label2, 1, 0);
  f5->addWidget(Text5, 1, 1);
  top->addWidget(Frame5, 4, 0);
  Frame3 = Named(new QGroupBox(Stored(kAzimuthRange), this), "Frame3");
  auto* f3 = new QGridLayout(Frame3);
  Label7 = Named(new QLabel(Stored(kMinimum), Frame3), "Label7");
  Label8 = Named(new QLabel(Stored(kMaximum), Frame3), "Label8");
  Label9 = Named(new QLabel(Stored(kStep), Frame3), "Label9");
  Text1 = Named(new QLineEdit(Frame3), "Text1");
  Text2 = Named(new QLineEdit(Frame3), "Text2");
  Text3 = Named(new QLineEdit(Frame3), "Text3");
  f3->addWidget(Label7, 0, 0);
  f3->addWidget(Text1, 0, 1);
  f3->addWidget(Label8, 1, 0);
  f3->addWidget(Text2, 1, 1);
  f3->addWidget(Label9, 2, 0);
  f3->addWidget(Text3, 2, 1);
  top->addWidget(Frame3, 4, 1);

  // Style.
  Frame2 = Named(new QGroupBox(Stored(kStyle), this), "Frame2_1");
  auto* f2 = new QGridLayout(Frame2);
  // Entry 0 is a filler. The boxes are used from 1 to 4, so that k is the same number in the
  // array, the object name and the handler.
  const char* checks[5] = {nullptr, kContour, kFillArea, kUniform, kGraded};
  for (int k = 1; k <= 4; ++k) {
    Check1[size_t(k)] = new QCheckBox(Stored(checks[k]), Frame2);
    Check1[size_t(k)]->setObjectName(QStringLiteral("Check1_%1").arg(k));
  }
  // Index 1 picks the contour colour and index 2 the fill colour, matching the check box in the
  // same row.
  for (int k = 1; k <= 2; ++k) {
    Command2[size_t(k)] = new QPushButton(Stored(kColour), Frame2);
    Command2[size_t(k)]->setObjectName(QStringLiteral("Command2_%1").arg(k));
  }
  Command4 = Named(new QPushButton(QStringLiteral("B"), Frame2), "Command4");
  Command4->setMaximumWidth(24);
  Check10 = Named(new QCheckBox(Stored(kNetworkModelText), Frame2), "Check10");
  Check3 = Named(new QCheckBox(Stored(kRainbow), Frame2), "Check3");
  Check9 = Named(new QCheckBox(QStringLiteral("Complete.wav"), Frame2), "Check9");
  Picture1 = Named(new QLabel(Frame2), "Picture1");
  // The size must stay equal to w in DrawCov, which paints an image of 73 by 73 pixels for this
  // label.
  Picture1->setFixedSize(73, 73);
  // Each colour button beside its box, the other boxes in two columns, the
  // sample picture at the end of the first rows.
  f2->addWidget(Check1[1], 0, 0);
  f2->addWidget(Command2[1], 0, 1);
  f2->addWidget(Command4, 0, 2);
  f2->addWidget(Check1[2], 1, 0);
  f2->addWidget(Command2[2], 1, 1);
  f2->addWidget(Check1[3], 2, 0);
  f2->addWidget(Check10, 2, 1, 1, 2);
  f2->addWidget(Check3, 3, 0);
  f2->addWidget(Check1[4], 3, 1, 1, 2);
  f2->addWidget(Check9, 4, 0);
  f2->addWidget(Picture1, 0, 3, 4, 1);
  top->addWidget(Frame2, 5, 0);

  // Thresholds.
  Frame1 = Named(new QGroupBox(Stored(kThreshold), this), "Frame1");
  auto* f1 = new QGridLayout(Frame1);
  // The last two captions stay blank here because Form_Load builds them from the microvolt unit of
  // the loaded texts. The index of a button is also the value kept in ThresholdMode.
  const QString units[4] = {QStringLiteral("S-Unit"), QStringLiteral("dBm"), QString(), QString()};
  for (int k = 0; k < 4; ++k) {
    Option1[size_t(k)] = new QRadioButton(units[k], Frame1);
    Option1[size_t(k)]->setObjectName(QStringLiteral("Option1_%1").arg(k));
    // Fills a grid of two by two: k = 2 goes to row 1, column 0, and k = 3 to row 1, column 1.
    f1->addWidget(Option1[size_t(k)], k / 2, k % 2);
  }
  Check5 = Named(new QCheckBox(Stored(kAutomatic), Frame1), "Check5");
  Label11 = Named(new QLabel(Stored(kFrom), Frame1), "Label11");
  Label12 = Named(new QLabel(Stored(kTo), Frame1), "Label12");
  Text6 = Named(new QLineEdit(Frame1), "Text6");
  Text7 = Named(new QLineEdit(Frame1), "Text7");
  Text7->setEnabled(false);
  Check2 = Named(new QCheckBox(Frame1), "Check2");
  f1->addWidget(Check5, 2, 0, 1, 2);
  f1->addWidget(Label11, 3, 0);
  f1->addWidget(Text6, 3, 1);
  f1->addWidget(Label12, 4, 0);
  f1->addWidget(Text7, 4, 1);
  f1->addWidget(Check2, 4, 2);
  top->addWidget(Frame1, 5, 1);

  // Antenna.
  Frame4 = Named(new QGroupBox(Stored(kAntennaPattern), this), "Frame4");
  auto* f4 = new QGridLayout(Frame4);
  Check8 = Named(new QCheckBox(Stored(kNetworkAntennas), Frame4), "Check8");
  Combo1 = Named(new QComboBox(Frame4), "Combo1");
  Label1 = Named(new QLabel(Stored(kAzimuth), Frame4), "Label1");
  Label10 = Named(new QLabel(Stored(kElevationAngle), Frame4), "Label10");
  Text4 = Named(new QLineEdit(Frame4), "Text4");
  Text9 = Named(new QLineEdit(Frame4), "Text9");
  Command5 = Named(new QPushButton(Stored(kViewPattern), Frame4), "Command5");
  Check4 = Named(new QCheckBox(Stored(kDrawPattern), Frame4), "Check4");
  Check6 = Named(new QCheckBox(Stored(kBackground), Frame4), "Check6");
  Check7 = Named(new QCheckBox(Stored(kSmall), Frame4), "Check7");
  f4->addWidget(Check8, 0, 0, 1, 3);
  f4->addWidget(Combo1, 1, 0, 1, 2);
  f4->addWidget(Command5, 1, 2);
  f4->addWidget(Label1, 2, 0);
  f4->addWidget(Text4, 2, 1);
  f4->addWidget(Label10, 3, 0);
  f4->addWidget(Text9, 3, 1);
  f4->addWidget(Check4, 4, 0);
  f4->addWidget(Check6, 4, 1);
  f4->addWidget(Check7, 4, 2);
  // An omnidirectional pattern hides the pointing boxes; their rows keep
  // their room, so the pattern options below them stay where they are.
  for (QWidget* pointing : {static_cast<QWidget*>(Label1), static_cast<QWidget*>(Text4),
                            static_cast<QWidget*>(Label10), static_cast<QWidget*>(Text9)}) {
    QSizePolicy policy = pointing->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    pointing->setSizePolicy(policy);
  }
  // Beside the ranges and styles, in a column of its own: below them the
  // dialog was too tall for a screen 768 pixels high with a taskbar.
  top->addWidget(Frame4, 3, 2, 3, 1, Qt::AlignTop);

  Check11 = Named(new QCheckBox(Stored(kSaveData), this), "Check11");
  // Hidden until AzimuthText_Change finds that the azimuth window and step give few enough radials
  // for a table.
  Check11->setVisible(false);
  top->addWidget(Check11, 7, 0, 1, 3);
  auto* buttons = new QHBoxLayout;
  Command1 = Named(new QPushButton(Stored(kDraw), this), "Command1");
  Command1->setDefault(true);
  Command3 = Named(new QPushButton(Stored(kCancel), this), "Command3");
  buttons->addWidget(Command1);
  buttons->addWidget(Command3);
  top->addLayout(buttons, 8, 0, 1, 3);

  // Handlers: a value set from code runs them as a user's change does.
  for (int k = 0; k < 4; ++k)
    connect(Option1[size_t(k)], &QRadioButton::toggled, this, [this, k](bool on) {
      // A change of unit toggles two buttons, the old one off and the new one on. Passing on only
      // the second runs Option1_Click once per change, with the new unit already checked.
      if (on) Option1_Click(k);
    });
  for (int k = 1; k <= 4; ++k) connect(Check1[size_t(k)], &QCheckBox::toggled, this, [this, k] { Check1_Click(k); });
  connect(Check2, &QCheckBox::toggled, this, &frmCoverage::Check2_Click);
  connect(Check3, &QCheckBox::toggled, this, &frmCoverage::Check3_Click);
  connect(Check4, &QCheckBox::toggled, this, &frmCoverage::Check4_Click);
  connect(Check5, &QCheckBox::toggled, this, &frmCoverage::Check5_Click);
  connect(Check6, &QCheckBox::toggled, this, &frmCoverage::Check6_Click);
  connect(Check7, &QCheckBox::toggled, this, &frmCoverage::Check7_Click);
  connect(Check8, &QCheckBox::toggled, this, &frmCoverage::Check8_Click);
  connect(Check9, &QCheckBox::toggled, this, &frmCoverage::Check9_Click);
  connect(Check10, &QCheckBox::toggled, this, &frmCoverage::Check10_Click);
  connect(Check11, &QCheckBox::toggled, this, &frmCoverage::Check11_Click);
  connect(Combo1, &QComboBox::currentIndexChanged, this, &frmCoverage::Combo1_Click);
  connect(Command5, &QPushButton::clicked, this, &frmCoverage::Command5_Click);
  for (int k = 0; k < 2; ++k)
    connect(Combo2[size_t(k)], &QComboBox::currentIndexChanged, this, [this, k] { Combo2_Click(k); });
  connect(Combo3, &QComboBox::currentIndexChanged, this, &frmCoverage::Combo3_Click);
  connect(Command1, &QPushButton::clicked, this, &frmCoverage::Command1_Click);
  for (int k = 1; k <= 2; ++k) connect(Command2[size_t(k)], &QPushButton::clicked, this, [this, k] { Command2_Click(k); });
  connect(Command3, &QPushButton::clicked, this, &frmCoverage::Command3_Click);
  connect(Command4, &QPushButton::clicked, this, &frmCoverage::Command4_Click);
  // The three boxes share one handler because the number of radials depends on all of them
  // together.
  for (QLineEdit* box : {Text1, Text2, Text3}) connect(box, &QLineEdit::textChanged, this, &frmCoverage::AzimuthText_Change);
  for (QLineEdit* box : {Text5, Text8}) connect(box, &QLineEdit::textChanged, this, &frmCoverage::RangeText_Change);
  for (QLineEdit* box : {Text6, Text7}) connect(box, &QLineEdit::textChanged, this, &frmCoverage::ThresholdText_Change);
  connect(Text4, &QLineEdit::textChanged, this, &frmCoverage::Text4_Change);
  connect(Text9, &QLineEdit::textChanged, this, &frmCoverage::Text9_Change);
  // The threshold boxes Text6 and Text7 are not watched, so Shift with a mouse release keeps its
  // normal effect there.
  for (QLineEdit* box : {Text1, Text2, Text3, Text4, Text5, Text8, Text9}) box->installEventFilter(this);
}

// A dialog can get more than one show event, for example when it is hidden and shown again. The
// flag keeps a later one from loading the stored values over what the user has chosen.
void frmCoverage::showEvent(QShowEvent* event) {
  if (!loaded_) {
    Form_Load();
    // Laid out with what it shows and kept inside the screen: on a screen
    // lower than the dialog (1024 x 600) its controls scroll, so Draw and
    // Cancel stay in reach.
    core::CentreDialogOverOwner(this, parentWidget());
  }
  QDialog::showEvent(event);
}

bool frmCoverage::eventFilter(QObject* watched, QEvent* event) {
  // Shift and a mouse release over a number box open the conversion tool.
  if (event->type() == QEvent::MouseButtonRelease &&
      (static_cast<QMouseEvent*>(event)->modifiers() & Qt::ShiftModifier)) {
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (box) {
      // The two range boxes, in kilometres, select kind 0; the other watched boxes all hold angles
      // and select kind 2. The kind is stored before the tool is opened on the box.
      geodesy::GeodesyState().ConversionKind = (box == Text5 || box == Text8) ? 0 : 2;
      core::ShowConversionTool(box);
      // Swallows the release, so the line edit does not handle it as well.
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// The bold font of the contour check box is itself the stored state; there is no separate field.
// Plain becomes contour style 1 and bold style 2 in Command1_Click, so changing this font for
// looks would change the drawn contour.
bool frmCoverage::ContourBold() const { return Check1[1]->font().bold(); }

// Gives the index of the checked unit, or -1 when none is checked. Callers must replace the -1
// before using it: two of them fall back to kSUnit, and Command1_Click to 0.
int16_t frmCoverage::SelectedUnit() const {
  for (int k = 0; k < 4; ++k)
    if (Option1[size_t(k)]->isChecked()) return static_cast<int16_t>(k);
  return -1;
}

// The handlers are already connected, so a setChecked or setText below can run one and write to
// the shared state. A stored value therefore has to be read before the control whose handler
// overwrites it is touched.
void frmCoverage::Form_Load() {
  // done tests this flag too: a dialog that was never loaded must not write its settings over the
  // saved ones.
  loaded_ = true;
  network::NetworkStateRecord& net = network::NetworkState();
  StudyStateRecord& study = StudyState();
  // 1. Texts.
  core::TranslateForm(this);
  const core::TextStateRecord& texts = core::TextState();
  // Falls back to the plain degree character when the loaded texts have no sign of their own.
  const QString degree = QStringLiteral(" (") + (texts.DegreeSign.isEmpty() ? QString(QChar(0xB0)) : texts.DegreeSign) +
                         QStringLiteral(")");
  // The suffixes are added after TranslateForm. Added earlier, they would have become part of the
  // stored text it has to read.
  Check11->setText(Check11->text() + QStringLiteral(" (TXT)"));
  Frame3->setTitle(Frame3->title() + degree);
  Label1->setText(Label1->text() + degree);
  Label10->setText(Label10->text() + degree);
  // The same unit text serves both remaining thresholds: alone for button 2, and between "dB" and
  // "/m" for button 3.
  const QString uv = texts.MicrovoltUnit.isEmpty() ? QString(QChar(0xB5)) + QChar('V') : texts.MicrovoltUnit;
  Option1[2]->setText(uv);
  Option1[3]->setText(QStringLiteral("dB") + uv + QStringLiteral("/m"));
  // 2. Units.
  for (QComboBox* combo : Combo2) {
    // The first item added to an empty combo box becomes current. Blocking the signal keeps
    // Combo2_Click from running while the patterns and nets are not loaded yet. Units count from
    // 1, so row 0 holds unit 1.
    const QSignalBlocker block(combo);
    for (int16_t u = 1; u <= net.UnitCount; ++u) combo->addItem(net.Units[size_t(u)].Name.trimmed());
  }
  // 3. Patterns. The remembered file is read before entry 0 is selected: the
  // list's click stores the file it shows.
  const QString wanted = net.CoverageSettings.AntennaFile.trimmed().toLower();
  {
    const QSignalBlocker block(Combo1);
    Combo1->addItems(network::AntennaFileList());
  }
  // Filling the list with signals blocked has already made row 0 current, so setting 0 alone would
  // emit nothing. Going through -1 forces a change, and Combo1_Click stores the file shown and
  // shows or hides the pointing boxes.
  Combo1->setCurrentIndex(-1);
  Combo1->setCurrentIndex(0);
  // Runs from the last row to the first without stopping, so the first of several equal names ends
  // up selected. If the remembered file is not in the list, row 0 stays selected and its file is
  // now the stored one.
  for (int k = Combo1->count() - 1; k >= 0; --k)
    if (Combo1->itemText(k).toLower() == wanted) Combo1->setCurrentIndex(k);
  // An omnidirectional pattern has no pointing and its boxes are hidden, so angles left from
  // another pattern are cleared before they reach the boxes.
  if (wanted == QLatin1String("omni.ant")) {
    net.CoverageAntennaTilt = 0;
    net.CoverageSettings.AntennaAzimuth = 0;
  }
  core::SetTextSelectAll(net.CoverageSettings.AntennaAzimuth, Text4);
  core::SetTextSelectAll(net.CoverageAntennaTilt, Text9);
  // 4. The six settings.
  auto number = [](const char* key) { return core::LeadingNumber(StudySetting(key)); };
  study.StudyLowThreshold = static_cast<float>(number("CovLow"));
  study.StudyHighThreshold = static_cast<float>(number("CovHigh"));
  // The value indexes Option2 a few lines below, so it must lie in 0 to 2: a stored 7 becomes 2
  // and a stored -1 becomes 0.
  study.CoverageDirection = static_cast<uint8_t>(std::clamp(core::RoundHalfEven(number("CovDir")), 0, 2));
  // Held to 16 bits rather than wrapped: a hand-edited 65536 is a tick, not 0.
  study.CoverageDrawPattern = core::RoundHalfEven16(number("CovAntDraw"));
  study.CoverageAntennaIndex = core::RoundHalfEven16(number("CovIndex"));
  study.CoverageAutoSet = core::RoundHalfEven16(number("CovAutoset"));
  Check5->setChecked(study.CoverageAutoSet != 0);
  // Called directly because setChecked emits nothing when the box already has that state, as it
  // does for a stored 0. The handler also reduces the stored number to 0 or 1.
  Check5_Click();
  Option2[study.CoverageDirection]->setChecked(true);
  Check4->setChecked(study.CoverageDrawPattern != 0);
  // 5. Option boxes.
  Check11->setChecked(HasOption(StudyOptionBits::SaveData));
  // The bit records that the background is left out, so the box is ticked when the bit is clear.
  // Check6_Click turns it round again when storing.
  Check6->setChecked(!HasOption(StudyOptionBits::NoPatternBackground));
  Check7->setChecked(HasOption(StudyOptionBits::SmallPattern));
  Check2->setChecked(HasOption(StudyOptionBits::ThresholdRule));
  // UpdatePlotStyleControls disables Check10 for this unit. Clearing the option before the box is
  // filled keeps it from standing ticked while the user cannot untick it.
  if (net.CoverageSettings.ThresholdMode == kDbMicrovoltPerMetre) SetOption(StudyOptionBits::NetworkModelColors, false);
  Check10->setChecked(HasOption(StudyOptionBits::NetworkModelColors));
  // 6. The threshold unit (its click fills the boxes).
  const int unit = std::min(3, std::max<int>(0, net.CoverageSettings.ThresholdMode));
  // A button that is already checked emits no signal, so its handler is called by hand; otherwise
  // setChecked runs it. Either way the boxes are filled once.
  if (Option1[size_t(unit)]->isChecked()) Option1_Click(unit);
  else Option1[size_t(unit)]->setChecked(true);
  // 7. Contour and fill.
  Check1[1]->setChecked(net.CoverageSettings.Contour > 0);
  // A stored value above 1 means a bold contour. Command4_Click flips the weight, so this relies
  // on the box still being plain and must not run twice.
  if (net.CoverageSettings.Contour > 1) Command4_Click();
  // AreaStyle is a set of bits, one for each of these three boxes; Command1_Click puts it together
  // again the same way.
  Check1[2]->setChecked((net.CoverageSettings.AreaStyle & kAreaFill) != 0);
  Check1[3]->setChecked((net.CoverageSettings.AreaStyle & kAreaUniform) != 0);
  Check1[4]->setChecked((net.CoverageSettings.AreaStyle & kAreaGraded) != 0);
  // 8. Ranges.
  const network::CoverageSettingsRecord& c = net.CoverageSettings;
  // Stored ranges are limited before they are shown: an azimuth of 400 appears as 360 and one of
  // -5 as 0.
  core::SetTextSelectAll(std::min(360.0f, std::max(0.0f, c.AzimuthMin)), Text1);
  core::SetTextSelectAll(std::min(360.0f, std::max(0.0f, c.AzimuthMax)), Text2);
  // The lower limit of 0.01 keeps a stored step of 0 from reaching the division in
  // AzimuthText_Change.
  core::SetTextSelectAll(std::min(45.0f, std::max(0.01f, c.AzimuthStep)), Text3);
  // The maximum goes in first. When the minimum then changes and RangeText_Change runs, the limit
  // for Text8 comes from the stored maximum and not from an empty box.
  core::SetTextSelectAll(c.MaxRange, Text5);
  core::SetTextSelectAll(c.MinRange, Text8);
  // 9. Colours.
  ContourColour = c.ContourColor;
  // Both colours live in members while the dialog is open and reach the shared state only in
  // Command1_Click, so a colour picked for a contour or a single fill is dropped on Cancel.
  FillColour = study.CombineColor;
  // An area colour of 0 stands for the colour table, which is the state Check3 shows;
  // Command1_Click writes the 0 back when it is ticked.
  Check3->setChecked(c.AreaColor == 0);
  // 10. Units (their click fills the net list).
  Combo2[0]->setCurrentIndex(std::max(0, net.StudyTxUnit - 1));
  Combo2[1]->setCurrentIndex(std::max(0, net.StudyRxUnit - 1));
  // If both units were already at their row, the two lines above emitted nothing and the net list
  // would still be empty. The call fills it whatever the rows are.
  Combo2_Click(0);
  // 11. Network antennas, completion sound, plot style and azimuth.
  Check8->setChecked(HasOption(StudyOptionBits::UseNetworkAntennas));
  Check9->setChecked(HasOption(StudyOptionBits::CompletionSound));
  // Brings the controls into line once more, since boxes that were already in their stored state
  // ran no handler above.
  UpdatePlotStyleControls();
  AzimuthText_Change();
  // Taken once the loading above has settled the shared state, because done later asks this object
  // whether anything changed.
  keptSettings_.Take();
  if (parentWidget()) {
    // Centred on the main window once the layout has given the dialog its
    // size, and kept on the screen.
    adjustSize();
    QRect r = rect();
    r.moveCenter(parentWidget()->window()->geometry().center());
    if (const QScreen* screen = parentWidget()->window()->screen()) {
      const QRect area = screen->availableGeometry();
      // QRect::right() is the last pixel inside, hence the + 1. On an area from 0 to 1023 a dialog
      // 400 wide may start at 624 at most, so a left edge of 700 moves to 624. The outer max wins
      // for a dialog wider than the screen, which keeps its left edge in view.
      r.moveLeft(std::max(area.left(), std::min(r.left(), area.right() + 1 - r.width())));
      r.moveTop(std::max(area.top(), std::min(r.top(), area.bottom() + 1 - r.height())));
    }
    move(r.topLeft());
  }
}

// Works out from the ticks which controls are usable, without changing a tick. The lines form a
// chain, since later ones read the enabled state that earlier ones have just set, so their order
// has to stay.
void frmCoverage::UpdatePlotStyleControls() {
  Command2[1]->setEnabled(Check1[1]->isChecked());
  Command2[2]->setEnabled(Check1[2]->isChecked());
  // The sample reads the enabled state of the two colour buttons to decide on fill and outline, so
  // it is drawn only after both are set.
  DrawCov();
  Check1[3]->setEnabled(Check1[2]->isChecked());
  // Network model colours need a filled area and are not offered with the fourth unit. They in
  // turn rule out the colour table on the next line, and grading needs the colour table.
  Check10->setEnabled(Check1[3]->isEnabled() && !Option1[3]->isChecked());
  Check3->setEnabled(Check1[3]->isEnabled() && !Check10->isChecked());
  Check1[4]->setEnabled(Check3->isChecked() && Check1[3]->isEnabled() && Check3->isEnabled());
  // The automatic setting is offered only for the second and third unit.
  Check5->setEnabled(Option1[1]->isChecked() || Option1[2]->isChecked());
  const bool any = Check1[1]->isChecked() || Check1[2]->isChecked();
  // The lower box is open when a contour or fill is drawn and the automatic setting is off. The
  // upper box also needs Check2 or Check3 ticked.
  Text6->setEnabled(!Check5->isChecked() && any);
  Text7->setEnabled(!Check5->isChecked() && any && (Check2->isChecked() || Check3->isChecked()));
  Check6->setEnabled(Check4->isChecked());
  Check7->setEnabled(Check4->isChecked());
  // The hidden threshold boxes keep their texts, and Command1_Click still reads them.
  Frame1->setVisible(!Check10->isChecked());
  Command4->setVisible(Command2[1]->isEnabled());
}

// Fills both boxes from the stored thresholds converted to the new unit, not from what is typed.
// Values typed since the dialog opened are therefore replaced when the unit changes, because only
// Draw stores them.
void frmCoverage::Option1_Click(int index) {
  UpdatePlotStyleControls();
  const StudyStateRecord& study = StudyState();
  const auto texts = ThresholdTexts(static_cast<int16_t>(index), study.StudyLowThreshold, study.StudyHighThreshold);
  {
    // Each box is checked against the other. Without the blockers the first setText would compare
    // a number in the new unit with one still in the old unit; the check runs once below, when
    // both match.
    const QSignalBlocker a(Text6), b(Text7);
    core::SetTextSelectAll(core::UserFormOfPlainNumber(texts.first), Text6);  // as the boxes read them
    core::SetTextSelectAll(core::UserFormOfPlainNumber(texts.second), Text7);
  }
  ThresholdText_Change();
}

// The index is not needed, since UpdatePlotStyleControls reads all the boxes again.
void frmCoverage::Check1_Click(int) { UpdatePlotStyleControls(); }
void frmCoverage::Check3_Click() { UpdatePlotStyleControls(); }
void frmCoverage::Check4_Click() { UpdatePlotStyleControls(); }

void frmCoverage::Check2_Click() {
  SetOption(StudyOptionBits::ThresholdRule, Check2->isChecked());
  UpdatePlotStyleControls();
}

void frmCoverage::Check5_Click() {
  // Stored at once and not on Draw, so the choice is saved as CovAutoset even when the dialog is
  // cancelled.
  StudyState().CoverageAutoSet = Check5->isChecked() ? 1 : 0;
  UpdatePlotStyleControls();
}

void frmCoverage::Check6_Click() { SetOption(StudyOptionBits::NoPatternBackground, !Check6->isChecked()); }
void frmCoverage::Check7_Click() { SetOption(StudyOptionBits::SmallPattern, Check7->isChecked()); }

// Ticked, the pattern and pointing come from the network and the controls are locked. Unticked,
// LoadCentreAntennaSettings reads the controls instead, so the network values last shown become
// the starting point for the user's own.
void frmCoverage::Check8_Click() {
  const bool own = !Check8->isChecked();
  Combo1->setEnabled(own);
  Text4->setEnabled(own);
  Text9->setEnabled(own);
  SetOption(StudyOptionBits::UseNetworkAntennas, Check8->isChecked());
  LoadCentreAntennaSettings();
}

void frmCoverage::Check9_Click() { SetOption(StudyOptionBits::CompletionSound, Check9->isChecked()); }

void frmCoverage::Check10_Click() {
  SetOption(StudyOptionBits::NetworkModelColors, Check10->isChecked());
  UpdatePlotStyleControls();
}

void frmCoverage::Check11_Click() { SetOption(StudyOptionBits::SaveData, Check11->isChecked()); }

// The file is stored in lower case, as the comparisons with "omni.ant" and the remembered name
// expect. Hiding the pointing boxes leaves their numbers as they are.
void frmCoverage::Combo1_Click() {
  const QString file = Combo1->currentText().toLower();
  network::NetworkState().CoverageSettings.AntennaFile = file;
  const bool directional = file != QLatin1String("omni.ant");
  Text4->setVisible(directional);
  Text9->setVisible(directional);
  Label1->setVisible(directional);
  Label10->setVisible(directional);
}

// The pattern file, gain, pointing azimuth and tilt the dialog keeps, without
// a marked direction.
void frmCoverage::Command5_Click() {
  const network::NetworkStateRecord& net = network::NetworkState();
  network::PatternViewRequest request;
  request.AntennaFile = net.CoverageSettings.AntennaFile;
  // ViewGain has a value only after LoadCentreAntennaSettings has taken a gain from a system of
  // the network. Until then the gain in the shared link state is shown.
  request.Gain = ViewGain.value_or(radiolink::LinkState().LinkGainA);
  request.Azimuth = net.CoverageSettings.AntennaAzimuth;
  request.Elevation = net.CoverageAntennaTilt;
  request.Mode = -2;
  network::NetworkPorts().ShowPatternViewer(this, request);
}

// Runs for either unit and reads both, since the nets offered are those the two have in common.
void frmCoverage::Combo2_Click(int) {
  const network::NetworkStateRecord& net = network::NetworkState();
  // An empty list has row -1 and gives unit 0, which LoadCentreAntennaSettings and Command1_Click
  // both refuse.
  CentreUnit = static_cast<int16_t>(Combo2[0]->currentIndex() + 1);
  MobileUnit = static_cast<int16_t>(Combo2[1]->currentIndex() + 1);
  int selected = 0;
  ListedNets = CommonNets(net, CentreUnit, MobileUnit, net.StudyNet, selected);
  // Clearing and filling would otherwise run Combo3_Click on a half-built list. The antenna
  // settings are loaded once at the end instead.
  const QSignalBlocker block(Combo3);
  Combo3->clear();
  for (int16_t n : ListedNets) Combo3->addItem(net.Nets[size_t(n)].Name);
  // This row is only a message with no net behind it. ListedNets stays empty, so the size checks
  // elsewhere reject the row, and Draw is disabled.
  if (ListedNets.empty()) Combo3->addItem(core::ResolveText(kNoCommonNet));
  Combo3->setCurrentIndex(ListedNets.empty() ? 0 : selected);
  Command1->setEnabled(!ListedNets.empty());
  LoadCentreAntennaSettings();
}

void frmCoverage::Combo3_Click() { LoadCentreAntennaSettings(); }

// Works in two directions: with Check8 ticked it copies the network's antenna into the settings
// and the boxes, otherwise it copies the boxes into the settings.
void frmCoverage::LoadCentreAntennaSettings() {
  network::NetworkStateRecord& net = network::NetworkState();
  const int k = Combo3->currentIndex();
  // Comparing the row with the size of ListedNets also catches the message row shown when there is
  // no common net.
  if (CentreUnit < 1 || k < 0 || size_t(k) >= ListedNets.size()) return;
  const int16_t n = ListedNets[size_t(k)];
  if (Check8->isChecked()) {
    // The unit may have no valid system in this net, so each use of the index below is guarded by
    // IsSystem. Without a system the file is empty and the gain is left alone.
    const int16_t system = net.UnitSystemIndex.Get(n, CentreUnit);
    const QString file = net.IsSystem(system) ? net.SystemAntennaType[size_t(system)].trimmed().toLower() : QString();
    net.CoverageSettings.AntennaFile = file;
    if (net.IsSystem(system)) ViewGain = radiolink::LinkState().LinkGainA = net.Systems[size_t(system)].AntennaGain;
    // An aim at no unit of the table, or one that cannot be computed, points at 0.
    const network::AntennaPointing p = network::GetUnitAntennaPointing(net, n, CentreUnit);
    // A computed aim is rounded to a tenth of a degree: 123.456 becomes 1234.56, then 1235, then
    // 123.5. A pointing that is not aimed is taken unrounded.
    net.CoverageSettings.AntennaAzimuth =
        static_cast<float>(p.Aimed ? core::RoundHalfEvenReal(p.Azimuth * 10) / 10 : p.Azimuth);
    net.CoverageAntennaTilt = static_cast<float>(p.Elevation);
    {
      // With signals blocked, the change handlers do not read the numbers back from the boxes and
      // store them a second time.
      const QSignalBlocker a(Text4), b(Text9);
      core::SetTextSelectAll(net.CoverageSettings.AntennaAzimuth, Text4);
      core::SetTextSelectAll(net.CoverageAntennaTilt, Text9);
    }
    if (!file.isEmpty() && file != QLatin1String("omni.ant")) {
      // The loop does not stop at a match, so the last of several equal names would be the one
      // shown.
      for (int i = 0; i < Combo1->count(); ++i)
        if (Combo1->itemText(i).toLower() == file) {
          const QSignalBlocker block(Combo1);
          Combo1->setCurrentIndex(i);
        }
    } else {
      const QSignalBlocker block(Combo1);
      Combo1->setCurrentIndex(0);
    }
  } else {
    if (Combo1->currentIndex() < 0) Combo1->setCurrentIndex(0);
    net.CoverageSettings.AntennaFile = Combo1->currentText();
    net.CoverageAntennaTilt = static_cast<float>(core::ReadTextBoxInRange(-90, 90, Text9));
    // The upper limit stays just below 360, which is the same direction as 0.
    net.CoverageSettings.AntennaAzimuth = static_cast<float>(core::ReadTextBoxInRange(0, 359.999, Text4));
  }
}

void frmCoverage::AzimuthText_Change() {
  const double lo = core::ReadTextBoxInRange(0, 360, Text1);
  const double hi = core::ReadTextBoxInRange(0, 360, Text2);
  const double step = core::ReadTextBoxInRange(0.01, 45, Text3);
  // A window through north (the last azimuth below the first) runs on past
  // 360, as the study counts its radials: the table is offered only while
  // the study would write it.
  const double span = hi >= lo ? hi - lo : hi + 360 - lo;
  // A window with both ends drawn has one radial more than it has steps. From 0 to 360 by 1 is 360
  // steps and 361 radials, just allowed; by 0.5 it is 720 steps and the box is hidden. From 350 to
  // 10 by 1 the span is 20, so it is shown. Testing the step first avoids a division by zero.
  Check11->setVisible(step > 0 && span / step <= 360);
}

// Each box is limited by the other with a gap of 0.001 km, so the minimum stays below the maximum:
// with a maximum of 50 the minimum may be 0.001 to 49.999. The results are not used here; the
// calls are made for their effect on the boxes.
void frmCoverage::RangeText_Change() {
  core::ReadTextBoxInRange(0.001, Val(Text5) - 0.001, Text8);
  core::ReadTextBoxInRange(Val(Text8) + 0.001, 1000, Text5);
}

void frmCoverage::ThresholdText_Change() {
  int16_t unit = SelectedUnit();
  if (unit < 0) unit = kSUnit;
  const auto from = ThresholdBoxRange(unit, true, Val(Text7));
  core::ReadTextBoxInRange(from.first, from.second, Text6);
  // Text6 is read again at this point, so the upper box is judged against the lower one as the
  // first check left it.
  const auto to = ThresholdBoxRange(unit, false, Val(Text6));
  core::ReadTextBoxInRange(to.first, to.second, Text7);
}

// Stores the azimuth at each change of the text, so the pattern viewer opens with what is typed,
// and Cancel does not take it back.
void frmCoverage::Text4_Change() {
  network::NetworkState().CoverageSettings.AntennaAzimuth =
      static_cast<float>(core::ReadTextBoxInRange(0, 359.999, Text4));
}

void frmCoverage::Text9_Change() {
  network::NetworkState().CoverageAntennaTilt = static_cast<float>(core::ReadTextBoxInRange(-90, 90, Text9));
}

// Each return before accept leaves the dialog open. What was stored up to that point, such as the
// units and the net, stays in the shared state.
void frmCoverage::Command1_Click() {
  network::NetworkStateRecord& net = network::NetworkState();
  StudyStateRecord& study = StudyState();
  // 1. and 2.
  const int k = Combo3->currentIndex();
  // Repeats the checks behind the Draw button and also refuses one unit at both ends, which the
  // unit lists allow.
  if (k < 0 || size_t(k) >= ListedNets.size() || CentreUnit < 1 || MobileUnit < 1 || CentreUnit == MobileUnit) return;
  net.StudyTxUnit = CentreUnit;
  net.StudyRxUnit = MobileUnit;
  net.StudyNet = ListedNets[size_t(k)];
  if (net.StudyNet <= 0) return;
  // 3. to 5.
  const double from = Val(Text6), to = Val(Text7);
  for (int d = 0; d < 3; ++d)
    if (Option2[size_t(d)]->isChecked()) study.CoverageDirection = static_cast<uint8_t>(d);
  int16_t tx = net.StudyTxUnit, rx = net.StudyRxUnit, n = net.StudyNet;
  radiolink::SetupLinkModel(tx, rx, n);
  // The run takes this budget with its request: it is computed once.
  const radiolink::LinkStateRecord link = radiolink::LinkState();
  // The choice between the two directions uses the allowed losses both ways, which come from the
  // budget SetupLinkModel has just filled. It cannot move above that call.
  const bool centreReceives =
      CentreReceivesFor(study.CoverageDirection, link.NominalAllowedLossAB, link.NominalAllowedLossBA);
  const int16_t receiver = centreReceives ? CentreUnit : MobileUnit;
  const int16_t system = net.UnitSystemIndex.Get(n, receiver);
  // A receiver without a system in this net is given -107.0 as its threshold, so ThresholdsAtDraw
  // has a number to work with in any case.
  const double rxThr = net.IsSystem(system) ? net.Systems[size_t(system)].RxThreshold : -107.0;
  study.CentreReceives = centreReceives ? 1 : 0;
  // 6. to 9.
  study.CoverageDrawPattern = Check4->isChecked() ? 1 : 0;
  study.CoverageAntennaIndex = static_cast<int16_t>(Combo1->currentIndex());
  network::CoverageSettingsRecord& c = net.CoverageSettings;
  // 0 is no contour, 1 a plain one and 2 a bold one, the values Form_Load reads back.
  c.Contour = !Check1[1]->isChecked() ? 0 : (ContourBold() ? 2 : 1);
  c.ContourColor = ContourColour;
  c.AreaStyle = static_cast<int16_t>((Check1[2]->isChecked() ? kAreaFill : 0) |
                                     (Check1[3]->isChecked() ? kAreaUniform : 0) |
                                     (Check1[4]->isChecked() ? kAreaGraded : 0));
  const int16_t unit = std::max<int16_t>(0, SelectedUnit());
  c.ThresholdMode = unit;
  if (!Check3->isChecked()) {
    // Form_Load takes an AreaColor of 0 as the colour table and restores the fill colour from
    // CombineColor. The picked colour is therefore kept there unchanged.
    c.AreaColor = SingleAreaColor(FillColour);
    study.CombineColor = FillColour;
    SignalColorMode() = kSingleColor;
  } else {
    c.AreaColor = 0;
    SignalColorMode() = kColorTable;
  }
  // 10. Nothing to draw: the dialog stays open.
  if (!Check1[2]->isChecked() && !Check1[1]->isChecked()) return;
  // Thresholds that leave no level to draw would run the whole study for an
  // empty picture, offer to keep it and say it completed: Draw is refused
  // naming both boxes, and the dialog stays open on the upper one. The two
  // margins are taken as the study takes them.
  const DrawThresholds t = ThresholdsAtDraw(unit, from, to, study.CoverageAutoSet != 0, rxThr);
  {
    float terms[6];
    // A term that GetEndLevelTerms leaves unset stays NaN. The isfinite test then skips the
    // refusal and lets the study run, rather than judging by a leftover number.
    std::fill(std::begin(terms), std::end(terms), std::numeric_limits<float>::quiet_NaN());
    // Uses the new thresholds from t, while the stored ones are set only further down, so a
    // refused Draw leaves them as they were. The area colour and the centre's role must already be
    // set, as they are passed here.
    radiolink::GetEndLevelTerms(terms, tx, rx, n, unit, c.AreaColor, study.CentreReceives, t.storedLow, t.storedHigh,
                                static_cast<float>(link.ModelRecord.FrequencyMHz));
    if (std::isfinite(terms[4]) && std::isfinite(terms[5]) &&
        PolarThresholdsLeaveNothing(c, Check4->isChecked(), Check10->isChecked(), Check2->isChecked(), terms[4],
                                    terms[5])) {
      SayThresholdsLeaveNothing(Label11->text(), Text6->text(), Label12->text(), Text7->text());
      Text7->setFocus();
      return;
    }
  }
  // 11. Ranges.
  c.AzimuthMin = static_cast<float>(std::max(0.0, std::min(360.0, Val(Text1))));
  // The boxes may hold any text at this moment, so the limits are applied again to the values that
  // go into the study.
  c.AzimuthMax = static_cast<float>(std::max(0.0, std::min(360.0, Val(Text2))));
  c.AzimuthStep = static_cast<float>(std::max(0.01, std::min(45.0, Val(Text3))));
  c.MaxRange = static_cast<float>(std::max(0.01, std::min(1000.0, Val(Text5))));
  // Limited by the maximum just stored, so the order of these two lines matters: with a maximum of
  // 20 and a typed minimum of 50, the minimum becomes 20.
  c.MinRange = static_cast<float>(std::max(0.001, std::min(static_cast<double>(c.MaxRange), Val(Text8))));
  // 12. and 13. Thresholds and legend values.
  study.StudyLowThreshold = t.storedLow;
  study.StudyHighThreshold = t.storedHigh;
  // Only the colour table needs new legend values; with a single colour the shared legend is left
  // as it was.
  if (c.AreaColor == 0) {
    SignalLegendValues() = LegendValues(t.legendFrom, t.legendTo, unit);
    SignalLegendUnit() = unit;
  }
  // 14. The centre's study antenna.
  c.AntennaFile = Combo1->currentText().toLower();
  // The second test guards the arrays indexed by unit, which are written at this position next.
  // The azimuth and tilt were put in the settings earlier, by the text handlers or from the
  // network.
  if (net.IsUnit(CentreUnit) && size_t(CentreUnit) < net.StudyAntennaFile.size()) {
    net.StudyAntennaFile[size_t(CentreUnit)] = c.AntennaFile.trimmed();
    net.StudyAntennaAzimuth[size_t(CentreUnit)] = c.AntennaAzimuth;
    net.StudyAntennaElevation[size_t(CentreUnit)] = net.CoverageAntennaTilt;
  }
  // 15. The run's request: the dialog's choices, and the link budget computed above.
  PolarRequest& r = request_;
  // Starts from a fresh request, so a field not set below has its default value.
  r = PolarRequest{};
  r.centreUnit = CentreUnit;
  r.mobileUnit = MobileUnit;
  r.net = net.StudyNet;
  // Copies the whole settings record, so it must come after the last change to c above.
  r.coverage = c;
  r.antennaTilt = net.CoverageAntennaTilt;
  r.linkStyleBytes = net.LinkStyleBytes;
  r.direction = study.CoverageDirection;
  r.lowThreshold = t.storedLow;
  r.highThreshold = t.storedHigh;
  r.drawPattern = Check4->isChecked();
  r.networkModelColors = Check10->isChecked();
  r.thresholdRule = Check2->isChecked();
  r.saveData = Check11->isChecked();
  r.patternBackground = Check6->isChecked();
  r.largePattern = !Check7->isChecked();
  r.colorTable = SignalColorTable();
  r.colorCount = SignalColorCount();
  r.colorMode = Check3->isChecked() ? kColorTable : kSingleColor;
  r.link = link;
  // ShowPolarCoverage goes by this flag and not by the result of exec. It is set only here, when
  // the request is complete.
  drawRequested_ = true;
  accept();
}

void frmCoverage::Command2_Click(int index) {
  if (index == 1) {
    ContourColour = static_cast<int32_t>(core::PickColor(this, static_cast<uint32_t>(ContourColour)));
  } else if (Check10->isChecked() || Check3->isChecked()) {
    // With the colour table or the network model there is no single fill colour to pick, so the
    // window for the signal colours opens instead. The legend, its unit and the colour mode are
    // put in the shared state before it opens.
    int16_t unit = SelectedUnit();
    if (unit < 0) unit = kSUnit;
    SignalLegendValues() = LegendValues(Val(Text6), Val(Text7), unit, false);
    SignalLegendUnit() = unit;
    SignalColorMode() = Check10->isChecked() ? kNetworkModel : kColorTable;
    StudyPorts().ShowSignalColorsWindow(Check10->isChecked() ? Check10->text() : QString());
  } else {
    FillColour = static_cast<int32_t>(core::PickColor(this, static_cast<uint32_t>(FillColour)));
  }
  // The colours may have changed in any of the branches, so the sample is painted again.
  DrawCov();
}

void frmCoverage::Command3_Click() { reject(); }

// The button takes the weight the box had before, so it shows the style the next click would
// bring: with a bold contour the B is plain, and the other way round.
void frmCoverage::Command4_Click() {
  const bool wasBold = ContourBold();
  SetBold(Command4, wasBold);
  SetBold(Check1[1], !wasBold);
}

// Paints a made-up coverage area with the current styles and colours. Its outline is random and
// differs at each call; no study data goes into it.
void frmCoverage::DrawCov() {
  const int w = 73;
  preview_ = QImage(w, w, QImage::Format_RGB32);
  preview_.fill(Qt::white);
  std::array<double, 72> radius{};
  // Each of the 72 directions gets a radius from 36.5 up to just under 73, one to two times half
  // the width.
  for (double& r : radius) r = (1 + QRandomGenerator::global()->generateDouble()) * w / 2;
  // Gives the point on ring e at 5 degrees times b; larger e lies further in. Ring 1 is 12/24 of
  // the radius, 18.25 to 36.5 pixels, so the contour just stays within the picture. Ring 12 is
  // 1/24, about 1.5 to 3 pixels. Taking b modulo 72 makes step 72 meet step 0 again.
  auto ring = [&](int e, int b) {
    const double a = 5.0 * (b % 72) * M_PI / 180;
    const double r = (13 - e) * radius[size_t(b % 72)] / 24;
    return QPoint(core::RoundHalfEven(w / 2.0 + r * std::cos(a)), core::RoundHalfEven(w / 2.0 + r * std::sin(a)));
  };
  QPainter p(&preview_);
  p.setPen(Qt::NoPen);
  if (Command2[2]->isEnabled()) {
    // Without the uniform tick each colour is combined bit by bit with what lies under it. On the
    // white ground, where all bits are set, this gives the colour itself.
    if (!Check1[3]->isChecked()) p.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
    const std::array<int32_t, 12> table = SignalColorTable();
    for (int c = 0; c <= 11; ++c) {
      int32_t colour;
      // The network model uses one colour for the outermost band, a second for the next five and a
      // third for the six inside. A colour table with fewer than 12 entries repeats its last one:
      // with 8 colours, bands 7 to 11 all use entry 7.
      if (Check10->isChecked()) colour = c == 0 ? 0x0000FF : (c <= 5 ? 0x00FFFF : 0x00FF00);
      else if (Check3->isChecked()) colour = table[size_t(std::min<int>(SignalColorCount() - 1, c))];
      else colour = FillColour;
      p.setBrush(core::FromRgbValue(static_cast<uint32_t>(colour)));
      for (int b = 0; b < 72; ++b) {
        // The band lies between ring c and ring c + 1, which is why the rings run to 12 for bands
        // 0 to 11.
        const QPoint band[4] = {ring(c, b), ring(c, b + 1), ring(c + 1, b + 1), ring(c + 1, b)};
        p.drawPolygon(band, 4);
      }
    }
    // Back to normal painting, or the contour colour would be combined with the fill beneath it.
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  }
  if (Command2[1]->isEnabled()) {
    p.setBrush(Qt::NoBrush);
    p.setPen(core::FromRgbValue(static_cast<uint32_t>(ContourColour)));
    QPolygon outline;
    // Goes to 72 inclusive, which repeats the first point and closes the line.
    for (int b = 0; b <= 72; ++b) outline << ring(1, b);
    p.drawPolyline(outline);
  }
  // The painter has to let go of the image before it is turned into a pixmap.
  p.end();
  Picture1->setPixmap(QPixmap::fromImage(preview_));
}

void frmCoverage::SaveSettings() {
  // Writes once for each dialog, even if done is called again.
  if (saved_) return;
  saved_ = true;
  const StudyStateRecord& s = StudyState();
  // The thresholds in the shortest text that reads back as the same single: a
  // microvolt threshold is kept in dBm, and in six or seven digits it came
  // back in the next dialog as another (1.2 as 1.2001, 40.12 as 40.1199).
  SaveStudySetting("CovLow", core::ShortestSingleText(s.StudyLowThreshold));
  SaveStudySetting("CovHigh", core::ShortestSingleText(s.StudyHighThreshold));
  SaveStudySetting("CovDir", QString::number(s.CoverageDirection));
  SaveStudySetting("CovAntDraw", QString::number(s.CoverageDrawPattern));
  SaveStudySetting("CovIndex", QString::number(s.CoverageAntennaIndex));
  SaveStudySetting("CovAutoset", QString::number(s.CoverageAutoSet));
}

// Draw, Cancel and closing the window all end here, so the settings are saved whichever way the
// dialog is left.
void frmCoverage::done(int result) {
  if (loaded_) SaveSettings();
  // The pattern (written as it is chosen) and what Draw wrote are kept in the
  // project file.
  keptSettings_.MarkIfChanged();
  QDialog::done(result);
}

void ShowPolarCoverage(QWidget* owner) {
  // Both checks come before the dialog, so the user is not asked for choices that could not be
  // drawn.
  if (RefuseStudyOverNoTerrain(false)) return;
  if (!CheckSourcePicture2D()) return;
  bool draw = false;
  PolarRequest request;
  {
    // The inner block destroys the dialog before the run starts, so the flag and the request are
    // copied out of it first.
    frmCoverage dialog(owner);
    dialog.exec();
    draw = dialog.DrawRequested();
    request = dialog.Request();
  }
  if (draw) RunPolarFromDialog(request);
}

// A refusal before the run returns an empty result and leaves LastPolarRun as it was.
PolarResult RunPolarFromDialog(const PolarRequest& request) {
  PolarResult result;
  if (!network::CheckStudyNetFrequency(request.net)) return result;
  const network::NetworkStateRecord& units = network::NetworkState();
  // Units are looked up again by number, and the position test is made only for a valid one, since
  // the number indexes the table.
  if (units.IsUnit(request.centreUnit)) {
    const network::UnitRecord& centre = units.Units[static_cast<size_t>(request.centreUnit)];
    if (SayIfOffTheMap(centre.Name, centre.Longitude, centre.Latitude)) return result;
  }
  StudyWindowRun how;
  how.keepWhat = core::ResolveText(kKeepWhat);
  how.completionSound = true;
  how.ready = [&](pictures::Picture& picture) { return CanRunPolarCoverage(request, picture); };
  // The job fills result through the captured reference. If the job is not run, result keeps its
  // defaults and the steps that follow have no area to report.
  RunStudyOnCurrentPicture(how, [&](pictures::Picture& picture, core::JobSink& sink) {
    result = RunPolarCoverage(request, picture, sink);
    // The centre's role stays for the windows that show it.
    StudyState().CentreReceives = result.centreReceives;
    return result.drawn;
  });
  // The log, the area on the status line and the table, once the job ended.
  if (result.ok && result.areaKm2 > 0) {
    network::NetworkStateRecord& net = network::NetworkState();
    AppendCoverageLog(PolarCoverageLogText(result.centreName, result.areaKm2, CurrentPictureCaption()));
    ShowStudyOutcome(result.areaKm2, result.radialsRefused);
    // Rows are present when the study made a table. If they are absent although the user asked for
    // one, the message about too many radials is shown instead.
    if (result.exportRows) {
      const QString initial =
          net.StudyDataFileName.isEmpty() ? QStringLiteral("CoverageData.txt") : net.StudyDataFileName;
      const QByteArray table = PolarTable(result);
      const QString path = SaveStudyTable(initial, core::ResolveText(kSaveDataTitle), table);
      // With an empty path nothing was saved, so the remembered file name stays and the result
      // carries no table.
      if (!path.isEmpty()) {
        net.StudyDataFileName = path;
        result.table = table;
      }
    } else if (request.saveData) {
      core::ShowMessage(core::ResolveText(kTooManyRadials), core::vbInformation);
    }
  }
  // Radials the model refused are blank, as no coverage: the status line
  // says how many were not computed.
  if (result.ok && result.areaKm2 <= 0) ShowStudyOutcome(0, result.radialsRefused);
  // Stored last, so that the kept result includes the table saved above. A run that drew nothing
  // also replaces the previous one.
  LastPolarRun() = result;
  return result;
}

}  // namespace studies
