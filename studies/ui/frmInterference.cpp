/*
 * Collects the choices for a radio interference study of a wanted transmitter, an interferer and a
 * mobile unit, and then runs it on the current map picture. Choosing units in Combo1 finds the
 * nets common to all three, and those fill Combo6; without one, Draw is disabled. Several handlers
 * write to the network and study state as the user types, while Command2_Click stores the rest and
 * packs everything into an InterferenceRequest. ShowInterferenceCoverage copies that request out,
 * lets the dialog go and hands it to RunInterferenceFromDialog, which checks it and starts the
 * job. Rows in the unit lists are unit numbers less 1.
 */
#include "studies/ui/frmInterference.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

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
#include "pictures/overlaywindow.h"
#include "studies/combinedialog.h"
#include "studies/studysettings.h"
#include "studies/interference.h"
#include "studies/interferencedialog.h"
#include "network/netfrequency.h"
#include "studies/ports.h"
#include "studies/picturechecks.h"
#include "studies/studystate.h"
#include "studies/ui/studyrun.h"

namespace studies {

namespace {

// Stored texts of the dialog.
const char kCaption[] = "$!067E0648063406340020063306CC06AF0646062706440020062A062F0627062E0644002006310627062F06CC064806CC06CC";  // radio interference signal coverage
// Texts beginning with "$!" are put on the controls as they stand and left for TranslateForm in
// Form_Load. Those without it go through core::ResolveText where they are used, since they are set
// after that pass or outside the form.
const char kCriteria[] = "$!062A062E064506CC06460020067E064806340634002006280631002006270633062706330020064606330628062A00200053002F004900200020064506480631062F0020064606CC06270632002006CC06270020064506CC0632062706460020062A0627062E06CC063100200642062706280644002006420628064806440020";  // coverage estimate from the required S/I or the acceptable delay
const char kMinimumSignal[] = "$!062D062F0627064206440020063306CC06AF06460627064400200028003E0020003D0029";  // minimum signal (>=)
const char kKeepWhat[] = "067E0648063406340020062A062F0627062E0644";  // interference coverage
const char kMinimumSI[] = "$!062D062F062706420644002000530020002F0020004900200028006400420029";  // minimum S/I (dB)
const char kCellSize[] = "$!0627062806390627062F0020062A0631063306CC0645002000280070006900780065006C0029";  // drawing size (pixel)
const char kMaxDelay[] = "$!062D062F062706A9062B06310020062A0627062E06CC06310020002800530029";  // maximum delay (S)
const char kColour[] = "$!0631064606AF";  // colour
const char kSIReceived[] = "$!064506CC06320627064600200053002F0049002006440627063206450020062F063106CC06270641062A002006AF0631062F06CC062F";  // required S/I received
const char kSINotReceived[] = "$!064506CC06320627064600200053002F0049002006440627063206450020062F063106CC06270641062A0020064606AF0631062F06CC062F";  // required S/I not received
const char kWithinDelay[] = "$!064606330628062A00200053002F00490020062F063106CC06270641062A0020064606AF0631062F06CC062F00200627064506270020062F063100200645062D062F0648062F06470020062A0627062E06CC06310020064206270628064400200642062806480644002006270633062A";  // S/I not received but within the acceptable delay
const char kNoColour[] = "$!0628062F0648064600200631064606AF";  // no colour
const char kBelowMinimum[] = "$!062D062F0627064206440020062A0648062706460020063306CC06AF064606270644002006420627062806440020062F063106CC06270641062A00200646064506CC0020062806270634062F";  // the minimum signal power is not received
const char kTimeDelay[] = "$!062A0627062E06CC06310020063206450627064606CC";  // time delay
const char kWanted[] = "062E064806270633062A0647";  // wanted
const char kInterferer[] = "0627062E062A064406270644002006A906460646062F0647";  // interferer
const char kTransmitterUnit[] = "$!06480627062D062F0020064106310633062A0646062F0647";  // transmitter unit
const char kAntennaPattern[] = "$!0627064406AF064806CC002006220646062A0646";  // antenna pattern
const char kDirection[] = "$!063106270633062A0627";  // direction
const char kElevationAngle[] = "$!06320627064806CC0647002006270631062A064106270639";  // elevation angle
const char kDrawPattern[] = "$!06310633064500200627064406AF0648";  // draw pattern
const char kViewPattern[] = "$!0645063406270647062F064700200627064406AF0648";  // view pattern
const char kPropagationTime[] = "$!0632064506270646002006270646062A0634062706310020063306CC06AF0646062706440020002800530029";  // signal propagation time (S)
const char kPropagationTime2[] = "$!0632064506270646002006270646062A0634062706310020063306CC06AF064606270644002800530029";  // signal propagation time (S)
const char kMobile[] = "$!063306CC06270631";  // mobile
const char kMobileReceiver[] = "$!06480627062D062F002006AF06CC06310646062F064700200645062A062D063106A9";  // mobile receiving unit
const char kInNetwork[] = "$!062F063100200634062806A90647";  // in network
const char kNetworkAntennas[] = "$!06270633062A06410627062F06470020062706320020062A0646063806CC06450627062A002006220646062A064600200634062806A906470020";  // use network antenna settings
const char kDrawBackground[] = "$!0631063306450020067E063300200632064506CC06460647";  // draw background
const char kSmall[] = "$!06A90648068606A9";  // small
const char kUniform[] = "$!06CC06A9067E0627063106860647";  // uniform
const char kMethod[] = "$!063106480634";  // method
const char kWholePicture[] = "$!0647064506470020063906A90633";  // whole picture
const char kSelection[] = "$!06270646062A062E06270628";  // selection
const char kDraw[] = "$!062A0631063306CC0645";  // draw
const char kCancel[] = "$!0644063A0648";  // cancel
const char kSwap[] = "$!062C06270628062C062706CC06CC";  // swap
const char kCommonNetworks[] = "00200634062806A906470020063906450648064506CC";  //  common network(s)
const char kNoCommonNetwork[] = "0639062F064500200634062806A906470020063906450648064506CC";  // no common network

// Gives the stored form, not readable words: a caption set with it needs the TranslateForm pass
// that follows. A text set later has to use core::ResolveText instead.
QString Stored(const char* hex) { return QString::fromLatin1(hex); }

double Val(const QLineEdit* box) { return core::TypedBoxNumber(box->text()); }

template <typename T>
T* Named(T* control, const char* name) {
  control->setObjectName(QString::fromLatin1(name));
  return control;
}

// The swatch label itself holds the chosen colour, in a dynamic property, until Draw reads it. A
// label without the property would give 0.
int32_t SwatchColour(const QLabel* swatch) { return swatch->property("colour").toInt(); }

// Property and background are set together, so that the colour Draw stores is the one the user
// sees. Change a swatch only through this function.
void ShowColour(QLabel* swatch, int32_t colour) {
  swatch->setProperty("colour", colour);
  const core::RgbColor c = FromColorValue(colour);
  swatch->setStyleSheet(QStringLiteral("background-color: rgb(%1,%2,%3); border: 1px solid black;")
                            .arg(c.red)
                            .arg(c.green)
                            .arg(c.blue));
}

// A setting that does not read as a number gives the fallback, also where the failed read has
// altered v. The result is single precision, which still holds whole numbers up to 16777216
// exactly, enough for the colours.
float SettingNumber(const char* key, float fallback) {
  double v = fallback;
  if (!core::ReadNumberText(StudySetting(key), v))
    v = fallback;
  return static_cast<float>(v);
}

// Access by unit number that never leaves the vector. For a number out of range the caller's spare
// is returned, so a read gives the spare's value and a write is lost. The reference is good only
// while the vector keeps its size and the spare lives.
template <class T>
T& Element(std::vector<T>& v, int16_t u, T& spare) {
  return u >= 0 && static_cast<size_t>(u) < v.size() ? v[static_cast<size_t>(u)] : spare;
}

// Shift + mouse release over an angle box opens the conversion tool.
class AngleBoxFilter : public QObject {
 public:
  using QObject::QObject;
  // The cast is valid because the constructor installs the filter on line edits only. Returning
  // false lets the box handle the mouse release as usual.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonRelease &&
        (static_cast<QMouseEvent*>(event)->modifiers() & Qt::ShiftModifier)) {
      geodesy::GeodesyState().ConversionKind = 2;
      core::ShowConversionTool(static_cast<QLineEdit*>(watched));
    }
    return false;
  }
};

}  // namespace

// Builds the controls, connects them and only then calls Form_Load, so that the values loaded
// there pass through the same handlers as the user's own choices.
frmInterference::frmInterference(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("frmInterference"));
  setWindowTitle(Stored(kCaption));
  auto* top = new QGridLayout(this);
  top->setSizeConstraint(QLayout::SetFixedSize);

  // The criteria and the colours.
  Frame4 = Named(new QGroupBox(Stored(kCriteria), this), "Frame4");
  auto* criteria = new QGridLayout(Frame4);
  Label11 = Named(new QLabel(Stored(kMinimumSignal), Frame4), "Label11");
  Text1 = Named(new QLineEdit(Frame4), "Text1");
  criteria->addWidget(Label11, 0, 0);
  criteria->addWidget(Text1, 0, 1);
  const char* unitNames[4] = {"Option1_0", "Option1_1", "Option1_2", "Option1_3"};
  auto* units = new QHBoxLayout;
  for (int k = 0; k < 4; ++k) {
    // Radio buttons exclude each other within one parent. These four belong to Frame4 and the two
    // of the method to Frame3, so the groups do not disturb each other.
    Option1[size_t(k)] = Named(new QRadioButton(Frame4), unitNames[k]);
    units->addWidget(Option1[size_t(k)]);
  }
  // The other two units contain the microvolt sign, which Form_Load takes from the program's
  // texts.
  Option1[0]->setText(QStringLiteral("S-Unit"));
  Option1[1]->setText(QStringLiteral("dBm"));
  criteria->addLayout(units, 1, 0, 1, 3);
  Label14 = Named(new QLabel(Stored(kMinimumSI), Frame4), "Label14");
  Text2 = Named(new QLineEdit(Frame4), "Text2");
  Label6 = Named(new QLabel(Stored(kCellSize), Frame4), "Label6");
  Text3 = Named(new QLineEdit(Frame4), "Text3");
  Label8 = Named(new QLabel(Stored(kMaxDelay), Frame4), "Label8");
  Text6 = Named(new QLineEdit(Frame4), "Text6");
  Check3 = Named(new QCheckBox(Stored(kTimeDelay), Frame4), "Check3");
  criteria->addWidget(Label14, 2, 0);
  criteria->addWidget(Text2, 2, 1);
  criteria->addWidget(Label6, 3, 0);
  criteria->addWidget(Text3, 3, 1);
  criteria->addWidget(Check3, 4, 0);
  criteria->addWidget(Label8, 5, 0);
  criteria->addWidget(Text6, 5, 1);
  const char* swatchNames[3] = {"Shape1_0", "Shape1_1", "Shape1_2"};
  const char* buttonNames[3] = {"Command1_0", "Command1_1", "Command1_2"};
  Label19 = Named(new QLabel(Stored(kSIReceived), Frame4), "Label19");
  Label2 = Named(new QLabel(Stored(kSINotReceived), Frame4), "Label2");
  Label3 = Named(new QLabel(Stored(kWithinDelay), Frame4), "Label3");
  QLabel* legends[3] = {Label19, Label2, Label3};
  // One index ties together a colour's button, swatch and legend, and Command1_Click receives it:
  // 0 is S/I received, 1 not received, 2 not received but within the delay. The grid rows are 6 to
  // 8.
  for (int k = 0; k < 3; ++k) {
    Command1[size_t(k)] = Named(new QPushButton(Stored(kColour), Frame4), buttonNames[k]);
    Shape1[size_t(k)] = Named(new QLabel(Frame4), swatchNames[k]);
    Shape1[size_t(k)]->setFixedSize(24, 16);
    criteria->addWidget(Command1[size_t(k)], 6 + k, 0);
    criteria->addWidget(Shape1[size_t(k)], 6 + k, 1);
    criteria->addWidget(legends[k], 6 + k, 2);
  }
  Label17 = Named(new QLabel(Stored(kNoColour), Frame4), "Label17");
  Label15 = Named(new QLabel(Stored(kBelowMinimum), Frame4), "Label15");
  criteria->addWidget(Label17, 9, 0, 1, 2);
  criteria->addWidget(Label15, 9, 2);
  top->addWidget(Frame4, 0, 0, 2, 1);

  // The two transmitters.
  auto transmitter = [this](QGroupBox*& frame, const char* frameName, QLabel*& unitLabel, const char* unitLabelName,
                            int combo, QLabel*& patternLabel, const char* patternLabelName, QComboBox*& pattern,
                            const char* patternName, QLabel*& azLabel, const char* azLabelName, QLineEdit*& az,
                            const char* azName, QLabel*& tiltLabel, const char* tiltLabelName, QLineEdit*& tilt,
                            const char* tiltName, QCheckBox*& draw, const char* drawName, QPushButton*& view,
                            const char* viewName, QLabel*& timeLabel, const char* timeLabelName, QLineEdit*& time,
                            const char* timeName, const char* timeText) {
    // The pointers arrive by reference, so this block creates the controls and sets the dialog's
    // members for either transmitter. The combo index, 0 or 1, is also the end's place in Combo1.
    frame = Named(new QGroupBox(this), frameName);
    auto* g = new QGridLayout(frame);
    unitLabel = Named(new QLabel(Stored(kTransmitterUnit), frame), unitLabelName);
    Combo1[size_t(combo)] = Named(new QComboBox(frame), combo == 0 ? "Combo1_0" : "Combo1_1");
    patternLabel = Named(new QLabel(Stored(kAntennaPattern), frame), patternLabelName);
    pattern = Named(new QComboBox(frame), patternName);
    azLabel = Named(new QLabel(frame), azLabelName);
    az = Named(new QLineEdit(frame), azName);
    tiltLabel = Named(new QLabel(frame), tiltLabelName);
    tilt = Named(new QLineEdit(frame), tiltName);
    draw = Named(new QCheckBox(Stored(kDrawPattern), frame), drawName);
    view = Named(new QPushButton(Stored(kViewPattern), frame), viewName);
    timeLabel = Named(new QLabel(Stored(timeText), frame), timeLabelName);
    time = Named(new QLineEdit(frame), timeName);
    g->addWidget(unitLabel, 0, 0);
    g->addWidget(Combo1[size_t(combo)], 0, 1);
    g->addWidget(patternLabel, 1, 0);
    g->addWidget(pattern, 1, 1);
    g->addWidget(azLabel, 2, 0);
    g->addWidget(az, 2, 1);
    g->addWidget(tiltLabel, 3, 0);
    g->addWidget(tilt, 3, 1);
    g->addWidget(draw, 4, 0);
    g->addWidget(view, 4, 1);
    g->addWidget(timeLabel, 5, 0);
    g->addWidget(time, 5, 1);
  };
  transmitter(Frame2, "Frame2", Label4, "Label4", 0, Label10, "Label10", Combo4, "Combo4", Label5, "Label5", Text4,
              "Text4", Label22, "Label22", Text10, "Text10", Check1, "Check1", Command4, "Command4", Label18, "Label18",
              Text7, "Text7", kPropagationTime);
  transmitter(Frame5, "Frame5", Label9, "Label9", 1, Label13, "Label13", Combo5, "Combo5", Label12, "Label12", Text5,
              "Text5", Label21, "Label21", Text9, "Text9", Check2, "Check2", Command5, "Command5", Label20, "Label20",
              Text8, "Text8", kPropagationTime2);
  // Only the second frame's angle labels get a stored text. Form_Load copies them to the first
  // frame once they are translated and carry the degree sign.
  Label12->setText(Stored(kDirection));
  Label21->setText(Stored(kElevationAngle));
  top->addWidget(Frame2, 0, 1);
  top->addWidget(Frame5, 1, 1);

  // The mobile unit, its net and the options.
  Frame6 = Named(new QGroupBox(Stored(kMobile), this), "Frame6");
  auto* mobile = new QGridLayout(Frame6);
  Label16 = Named(new QLabel(Stored(kMobileReceiver), Frame6), "Label16");
  Combo1[2] = Named(new QComboBox(Frame6), "Combo1_2");
  Label7 = Named(new QLabel(Stored(kInNetwork), Frame6), "Label7");
  Combo6 = Named(new QComboBox(Frame6), "Combo6");
  Label1 = Named(new QLabel(Frame6), "Label1");
  Label1->setStyleSheet(QStringLiteral("color: blue;"));
  mobile->addWidget(Label16, 0, 0);
  mobile->addWidget(Combo1[2], 0, 1);
  mobile->addWidget(Label7, 1, 0);
  mobile->addWidget(Combo6, 1, 1);
  mobile->addWidget(Label1, 2, 0, 1, 2);
  top->addWidget(Frame6, 2, 1);
  auto* options = new QVBoxLayout;
  Check8 = Named(new QCheckBox(Stored(kNetworkAntennas), this), "Check8");
  Check6 = Named(new QCheckBox(Stored(kDrawBackground), this), "Check6");
  Check7 = Named(new QCheckBox(Stored(kSmall), this), "Check7");
  Check4 = Named(new QCheckBox(Stored(kUniform), this), "Check4");
  for (QCheckBox* c : {Check8, Check6, Check7, Check4}) options->addWidget(c);
  Frame3 = Named(new QGroupBox(Stored(kMethod), this), "Frame3");
  auto* method = new QVBoxLayout(Frame3);
  Option3[0] = Named(new QRadioButton(Stored(kWholePicture), Frame3), "Option3_0");
  Option3[1] = Named(new QRadioButton(Stored(kSelection), Frame3), "Option3_1");
  // Set before the handlers are connected, so Option3_Click does not run here and the study state
  // is not touched.
  Option3[0]->setChecked(true);
  // Form_Load enables the choice when a selection is shown on the map.
  Option3[1]->setEnabled(false);
  method->addWidget(Option3[0]);
  method->addWidget(Option3[1]);
  options->addWidget(Frame3);
  top->addLayout(options, 2, 0);
  auto* buttons = new QHBoxLayout;
  Command2 = Named(new QPushButton(Stored(kDraw), this), "Command2");
  Command3 = Named(new QPushButton(Stored(kCancel), this), "Command3");
  Command6 = Named(new QPushButton(Stored(kSwap), this), "Command6");
  Command2->setDefault(true);
  for (QPushButton* b : {Command2, Command3, Command6}) buttons->addWidget(b);
  top->addLayout(buttons, 3, 0, 1, 2);

  // Handlers.
  connect(Check1, &QCheckBox::clicked, this, &frmInterference::Check1_Click);
  // Check1 and Check2 react to clicked, which setChecked does not send, because Combo1_Click ticks
  // them to show a unit's stored flag. The others react to toggled, and Form_Load relies on that
  // to run their handlers.
  connect(Check2, &QCheckBox::clicked, this, &frmInterference::Check2_Click);
  connect(Check3, &QCheckBox::toggled, this, &frmInterference::Check3_Click);
  connect(Check4, &QCheckBox::toggled, this, &frmInterference::Check4_Click);
  connect(Check6, &QCheckBox::toggled, this, &frmInterference::Check6_Click);
  connect(Check7, &QCheckBox::toggled, this, &frmInterference::Check7_Click);
  connect(Check8, &QCheckBox::toggled, this, &frmInterference::Check8_Click);
  // One handler serves the three unit lists, because the common nets depend on all of them
  // together.
  for (int k = 0; k < 3; ++k) {
    connect(Combo1[size_t(k)], &QComboBox::currentIndexChanged, this, &frmInterference::Combo1_Click);
    connect(Command1[size_t(k)], &QPushButton::clicked, this, [this, k] { Command1_Click(k); });
  }
  connect(Combo4, &QComboBox::currentIndexChanged, this, &frmInterference::Combo4_Click);
  connect(Combo5, &QComboBox::currentIndexChanged, this, &frmInterference::Combo5_Click);
  connect(Combo6, &QComboBox::currentIndexChanged, this, &frmInterference::Combo6_Click);
  connect(Command2, &QPushButton::clicked, this, &frmInterference::Command2_Click);
  // Cancel closes without storing the threshold, colours, units or delay. What the handlers have
  // already written, such as antenna angles, options and the minimum S/I, stays.
  connect(Command3, &QPushButton::clicked, this, &QDialog::reject);
  connect(Command4, &QPushButton::clicked, this, &frmInterference::Command4_Click);
  connect(Command5, &QPushButton::clicked, this, &frmInterference::Command5_Click);
  connect(Command6, &QPushButton::clicked, this, &frmInterference::Command6_Click);
  for (int k = 0; k < 4; ++k)
    connect(Option1[size_t(k)], &QRadioButton::toggled, this, [this, k](bool on) {
      // A change of choice sends toggled twice, once from the button going off and once from the
      // one going on. Only the second may act.
      if (on) Option1_Click(k);
    });
  for (int k = 0; k < 2; ++k)
    connect(Option3[size_t(k)], &QRadioButton::toggled, this, [this, k](bool on) {
      if (on) Option3_Click(k);
    });
  connect(Text1, &QLineEdit::textChanged, this, &frmInterference::Text1_Change);
  connect(Text2, &QLineEdit::textChanged, this, &frmInterference::Text2_Change);
  connect(Text3, &QLineEdit::textChanged, this, &frmInterference::Text3_Change);
  connect(Text4, &QLineEdit::textChanged, this, &frmInterference::Text4_Change);
  connect(Text5, &QLineEdit::textChanged, this, &frmInterference::Text5_Change);
  connect(Text9, &QLineEdit::textChanged, this, &frmInterference::Text9_Change);
  connect(Text10, &QLineEdit::textChanged, this, &frmInterference::Text10_Change);
  auto* angles = new AngleBoxFilter(this);
  for (QLineEdit* box : {Text4, Text10, Text5, Text9}) box->installEventFilter(angles);

  // Last, because the loading depends on the connections made above.
  Form_Load();
}

// Fills the form from the settings and the project. The order matters: captions before suffixes,
// lists before selections, units and nets before the option for network antennas, and the settings
// watch at the very end.
void frmInterference::Form_Load() {
  core::TranslateForm(this);
  const core::TextStateRecord& texts = core::TextState();
  // The sign falls back to a micro sign and V when the texts have none; the same string then makes
  // up the fourth unit, the field strength per metre.
  const QString uv = texts.MicrovoltUnit.isEmpty() ? QString(QChar(0xB5)) + QChar('V') : texts.MicrovoltUnit;
  Option1[2]->setText(uv);
  Option1[3]->setText(QStringLiteral("dB") + uv + QStringLiteral("/m"));
  const QString degree = QStringLiteral(" (") + (texts.DegreeSign.isEmpty() ? QString(QChar(0xB0)) : texts.DegreeSign) +
                         QStringLiteral(")");
  Label12->setText(Label12->text() + degree);
  Label21->setText(Label21->text() + degree);
  // Copied after the suffix is added, so both transmitters show the same translated caption with
  // its degree sign.
  Label5->setText(Label12->text());
  Label22->setText(Label21->text());

  // The eight settings, as stored.
  StudyStateRecord& s = StudyState();
  network::NetworkStateRecord& net = network::NetworkState();
  s.StudyLowThreshold = SettingNumber("CovLow", -107);
  // Unit numbers are whole, so a stored 2.6 becomes 3 instead of being cut to 2.
  s.InterferingUnit = static_cast<int16_t>(core::RoundHalfEven(SettingNumber("IntfUnit", 3)));
  s.StudyMinSI = SettingNumber("IntfSI", 10);
  s.MaxDelay = SettingNumber("IntfAD", 0);
  s.InterferenceColor = static_cast<int32_t>(SettingNumber("IntfColor", 255));
  s.DelayWindowColor = static_cast<int32_t>(SettingNumber("IntfADcol", 65535));
  s.TimeOffset1 = SettingNumber("IntfTO1", 0);
  s.TimeOffset2 = SettingNumber("IntfTO2", 0);

  // A kept mode outside the four buttons is brought to the nearest one, as it indexes Option1 on
  // the next line.
  const int unit = std::clamp<int>(net.CoverageSettings.ThresholdMode, 0, 3);
  Option1[size_t(unit)]->setChecked(true);
  Option1_Click(unit);  // also when it was checked already

  {
    // The first item added to an empty list becomes current and would send a signal. Without the
    // blockers the handlers would run on lists that are only partly filled.
    const QSignalBlocker b0(Combo1[0]), b1(Combo1[1]), b2(Combo1[2]), b6(Combo6), b4(Combo4), b5(Combo5);
    for (int16_t u = 1; u <= net.UnitCount; ++u)
      for (QComboBox* c : Combo1) c->addItem(net.Units[size_t(u)].Name.trimmed());
    for (int16_t n = 1; n <= net.NetCount; ++n) Combo6->addItem(net.Nets[size_t(n)].Name.trimmed());
    const QStringList patterns = network::AntennaFileList();
    Combo4->addItems(patterns);
    Combo5->addItems(patterns);
  }
  // Each selection runs the unit choice; an index beyond a list leaves it without one.
  const int16_t chosen[3] = {net.StudyTxUnit, s.InterferingUnit, net.StudyRxUnit};
  for (int k = 0; k < 3; ++k) {
    // Unit 3 is row 2, and a kept 0 falls on the first row. The three numbers were copied
    // beforehand, and the handler does not write them back, so selecting one unit cannot disturb
    // the next.
    const int index = std::max(0, chosen[k] - 1);
    if (index < Combo1[size_t(k)]->count()) Combo1[size_t(k)]->setCurrentIndex(index);
    // Called even if the row was current already, since setCurrentIndex then sends no signal.
    // Antennas are not loaded from the net in this loop, because Check8 is still unticked.
    Combo1_Click();
  }

  core::SetTextSelectAll(std::clamp(s.StudyMinSI, -50.0f, 50.0f), Text2);
  core::SetTextSelectAll(StudyCellSize(), Text3);
  ShowColour(Shape1[0], net.CoverageSettings.AreaColor);
  ShowColour(Shape1[1], s.InterferenceColor);
  ShowColour(Shape1[2], s.DelayWindowColor);
  // Ticking the selection button runs Option3_Click, which sets StudyInSelection to 1. With no
  // selection shown the flag is cleared here, since no button changes.
  if (CurrentSelection().Shown) {
    Option3[1]->setEnabled(true);
    Option3[1]->setChecked(true);
  } else {
    s.StudyInSelection = 0;
  }
  core::SetTextSelectAll(s.MaxDelay, Text6);
  core::SetTextSelectAll(s.TimeOffset1, Text7);
  core::SetTextSelectAll(s.TimeOffset2, Text8);
  // A stored delay of 0 means the delay study is off. The direct call that follows is needed
  // because an unticked box set to unticked sends no toggled, and the delay controls would stay
  // visible.
  Check3->setChecked(s.MaxDelay > 0);
  Check3_Click();
  // Read once before the boxes are set: each box that changes writes its own option back through
  // SetOption, and the copy keeps the later tests independent of that.
  const int16_t word = StudyOptions();
  Check6->setChecked(!(word & StudyOptionBits::NoPatternBackground));
  Check7->setChecked((word & StudyOptionBits::SmallPattern) != 0);
  // Ticking this one runs Check8_Click, which disables the antenna boxes and loads the antennas of
  // the net chosen above.
  Check8->setChecked((word & StudyOptionBits::UseNetworkAntennas) != 0);
  Check4->setChecked((word & StudyOptionBits::Uniform) != 0);
  // Everything the load itself altered is now part of the reference state, so done() marks only
  // later changes.
  keptSettings_.Take();
}

// Draw and Cancel both end here. Cancel needs the check too, because the handlers may already have
// changed project values.
void frmInterference::done(int result) {
  // Settings the project file keeps, written by this dialog.
  keptSettings_.MarkIfChanged();
  QDialog::done(result);
}

// Gives the 1-based number that indexes net.Units. With no row chosen the index is -1 and the
// result 0.
int16_t frmInterference::Unit(int k) const { return static_cast<int16_t>(Combo1[size_t(k)]->currentIndex() + 1); }

int16_t frmInterference::ThresholdUnitChosen() const {
  for (int k = 0; k < 4; ++k)
    if (Option1[size_t(k)]->isChecked()) return static_cast<int16_t>(k);
  return kDbm;
}

// Rebuilds everything that depends on the three units: the common nets, the two pattern ticks, the
// Draw button and the antennas shown. It runs for a change in any of the lists and may run twice
// for one change without harm.
void frmInterference::Combo1_Click() {
  network::NetworkStateRecord& net = network::NetworkState();
  int selected = 0;
  CommonNetList = CommonNetsOfThree(net, Unit(0), Unit(1), Unit(2), net.StudyNet, selected);
  {
    // Emptying and refilling would send Combo6_Click with passing indexes, and with Check8 ticked
    // each of them would load antennas. The intended row is set after the blocker has gone.
    const QSignalBlocker b(Combo6);
    Combo6->clear();
    for (int16_t n : CommonNetList) Combo6->addItem(net.Nets[size_t(n)].Name.trimmed());
  }
  // With the same unit at both ends the ticks are left alone. That state also occurs for a moment
  // during a swap.
  if (net.IsUnit(Unit(0)) && net.IsUnit(Unit(1)) && Unit(0) != Unit(1)) {
    int16_t spare = 0;
    const QSignalBlocker b1(Check1), b2(Check2);
    Check1->setChecked(Element(net.StudyUnitFlags, Unit(0), spare) & 2);
    Check2->setChecked(Element(net.StudyUnitFlags, Unit(1), spare) & 2);
  }
  if (!CommonNetList.empty()) {
    Label1->setText(QString::number(CommonNetList.size()) + core::ResolveText(kCommonNetworks));
    Combo6->setCurrentIndex(selected);
    // Explicit, because the row may already be the current one after the refill. When
    // setCurrentIndex does change it, the handler simply runs a second time.
    Combo6_Click();
    Command2->setEnabled(true);
  } else {
    Label1->setText(core::ResolveText(kNoCommonNetwork));
    // Draw needs a net that holds all three units; Command2_Click repeats the test on an empty
    // Combo6.
    Command2->setEnabled(false);
  }
  ShowInterferenceAntennas();
}

void frmInterference::Combo6_Click() {
  // With the box unticked the antennas are the user's own choice, and changing the net must not
  // overwrite them.
  if (Check8->isChecked()) LoadInterferenceAntennas();
}

void frmInterference::LoadInterferenceAntennas() {
  const int index = Combo6->currentIndex();
  // Rows of Combo6 are places in CommonNetList, not net numbers: with the list 2, 5 the second row
  // means net 5. An empty list gives index -1 and nothing is loaded.
  if (index < 0 || static_cast<size_t>(index) >= CommonNetList.size()) return;
  LoadNetworkAntennas(network::NetworkState(), CommonNetList[size_t(index)]);
  ShowInterferenceAntennas();
}

void frmInterference::ShowInterferenceAntennas() {
  network::NetworkStateRecord& net = network::NetworkState();
  auto show = [&](int16_t u, QComboBox* list, QLineEdit* azimuth, QLineEdit* tilt) {
    if (!net.IsUnit(u) || size_t(u) >= net.StudyAntennaFile.size()) return;
    QStringList entries;
    for (int i = 0; i < list->count(); ++i) entries << list->itemText(i);
    // This has to be a copy. Selecting the entry below runs PatternChosen, which overwrites the
    // unit's stored file name, and the comparison after it needs the name from before.
    const QString file = net.StudyAntennaFile[size_t(u)];
    const int entry = PatternEntryOf(entries, file);
    list->setCurrentIndex(entry);
    // Entry 0 can mean either the first file or no match, so it is accepted only if its name
    // equals the stored one, ignoring case. Without a match the angle boxes keep their text.
    if (entry > 0 || (!entries.isEmpty() && entries[0].toLower() == file.toLower())) {
      // Each new text runs its box's change handler, which writes the value to the same unit's
      // element; the unit must therefore be chosen before the angles are shown.
      core::SetTextSelectAll(net.StudyAntennaAzimuth[size_t(u)], azimuth);
      core::SetTextSelectAll(net.StudyAntennaElevation[size_t(u)], tilt);
    }
  };
  show(Unit(0), Combo4, Text4, Text10);
  show(Unit(1), Combo5, Text5, Text9);
}

// Shared by both ends. It stores the pattern under the unit and shows the direction and elevation
// boxes only for a pattern that PatternShowsDirection accepts. A unit number outside the list
// changes nothing but the visibility.
void frmInterference::PatternChosen(int16_t unit, QComboBox* pattern, QLineEdit* azimuth, QLineEdit* tilt,
                                    QLabel* azimuthLabel, QLabel* tiltLabel) {
  network::NetworkStateRecord& net = network::NetworkState();
  const QString text = pattern->currentText();
  if (net.IsUnit(unit) && size_t(unit) < net.StudyAntennaFile.size() && net.StudyAntennaFile[size_t(unit)] != text)
    net.StudyAntennaFile[size_t(unit)] = text;
  const bool shown = PatternShowsDirection(text);
  for (QWidget* w : {static_cast<QWidget*>(azimuth), static_cast<QWidget*>(tilt), static_cast<QWidget*>(azimuthLabel),
                     static_cast<QWidget*>(tiltLabel)})
    w->setVisible(shown);
}

void frmInterference::Combo4_Click() { PatternChosen(Unit(0), Combo4, Text4, Text10, Label5, Label22); }
void frmInterference::Combo5_Click() { PatternChosen(Unit(1), Combo5, Text5, Text9, Label12, Label21); }

void frmInterference::Check1_Click() {
  network::NetworkStateRecord& net = network::NetworkState();
  int16_t spare = 0;
  int16_t& flags = Element(net.StudyUnitFlags, Unit(0), spare);
  // Bit value 2 is the draw-pattern flag that Combo1_Click reads back. Ticking turns 5 into 7, and
  // unticking turns 7 into 5 through the mask 253. With no unit chosen, 0, the range check in
  // Element alone decides which element is written.
  flags = static_cast<int16_t>(Check1->isChecked() ? (flags | 2) : (flags & 253));
}

void frmInterference::Check2_Click() {
  network::NetworkStateRecord& net = network::NetworkState();
  int16_t spare = 0;
  // The reference leads into the project's own flags, so the tick is stored at once and does not
  // wait for Draw.
  int16_t& flags = Element(net.StudyUnitFlags, Unit(1), spare);
  flags = static_cast<int16_t>(Check2->isChecked() ? (flags | 2) : (flags & 253));
}

// Switches between two views of the dialog. With a delay the two ends are equal transmitters,
// numbered 1 and 2, with their own time offsets and no swap; without it they are the wanted one
// and the interferer.
void frmInterference::Check3_Click() {
  const bool delay = Check3->isChecked();
  Command6->setVisible(!delay);
  Label8->setVisible(delay);
  for (QWidget* w : {static_cast<QWidget*>(Text6), static_cast<QWidget*>(Label3), static_cast<QWidget*>(Shape1[2]),
                     static_cast<QWidget*>(Command1[2]), static_cast<QWidget*>(Text7), static_cast<QWidget*>(Text8),
                     static_cast<QWidget*>(Label18), static_cast<QWidget*>(Label20)})
    w->setVisible(delay);
  // These titles change while the dialog is open, after TranslateForm has run, so they are
  // resolved here.
  Frame2->setTitle(delay ? QStringLiteral("TX # 1") : core::ResolveText(kWanted));
  Frame5->setTitle(delay ? QStringLiteral("TX # 2") : core::ResolveText(kInterferer));
  // The delay boxes make the dialog larger: it stays on the screen with Draw.
  core::KeepShownDialogOnScreen(this);
}

void frmInterference::Check4_Click() { SetOption(StudyOptionBits::Uniform, Check4->isChecked()); }
// The box says the background is drawn and the option bit says it is not, hence the inversion here
// and in Form_Load.
void frmInterference::Check6_Click() { SetOption(StudyOptionBits::NoPatternBackground, !Check6->isChecked()); }
void frmInterference::Check7_Click() { SetOption(StudyOptionBits::SmallPattern, Check7->isChecked()); }

void frmInterference::Check8_Click() {
  // With the network's antennas in use the pattern and angle boxes are only a display, so they are
  // disabled.
  const bool own = !Check8->isChecked();
  for (QWidget* w : {static_cast<QWidget*>(Combo4), static_cast<QWidget*>(Combo5), static_cast<QWidget*>(Text4),
                     static_cast<QWidget*>(Text10), static_cast<QWidget*>(Text5), static_cast<QWidget*>(Text9)})
    w->setEnabled(own);
  SetOption(StudyOptionBits::UseNetworkAntennas, Check8->isChecked());
  // Loads the net's antennas at once when the box has just been ticked. After unticking,
  // Combo6_Click does nothing and the values last loaded remain as a starting point.
  Combo6_Click();
}

void frmInterference::Command1_Click(int index) {
  QLabel* swatch = Shape1[size_t(index)];
  // Only the swatch changes; the study state receives the colour at Draw, so Cancel leaves it as
  // it was.
  ShowColour(swatch, static_cast<int32_t>(core::PickColor(this, static_cast<uint32_t>(SwatchColour(swatch)))));
}

void frmInterference::Option1_Click(int index) {
  // The text is made from the stored threshold for the new unit, not from what is typed in the
  // box, so a number typed but not yet drawn with is replaced.
  core::SetTextSelectAll(
      core::UserFormOfPlainNumber(InterferenceThresholdText(static_cast<int16_t>(index), StudyState().StudyLowThreshold)),
      Text1);  // in the user's number form, as the box reads it
}

void frmInterference::Option3_Click(int index) { StudyState().StudyInSelection = index == 1 ? 1 : 0; }

void frmInterference::Text1_Change() {
  // The limits depend on the unit chosen. The result is not kept here: Command2_Click reads the
  // box for itself through InterferenceLowAtDraw.
  const auto [lo, hi] = InterferenceThresholdRange(ThresholdUnitChosen());
  core::ReadTextBoxInRange(lo, hi, Text1);
}

void frmInterference::Text2_Change() {
  StudyState().StudyMinSI = static_cast<float>(core::ReadTextBoxInRange(-500, 500, Text2));
}

void frmInterference::Text3_Change() {
  // The cell size belongs to the program settings, not to the project. It is a whole number of
  // pixels from 1 to 50, with halves rounded to the even side, so 2.5 gives 2.
  core::ProgramSettings().CombSize = static_cast<int16_t>(core::RoundHalfEven(core::ReadTextBoxInRange(1, 50, Text3)));
}

void frmInterference::Text4_Change() {
  float spare = 0;
  // The value goes straight to the wanted unit's element, so it is still there when the user picks
  // another unit and comes back. The upper limit of 359.999 keeps 360 from standing beside 0 for
  // the same direction.
  Element(network::NetworkState().StudyAntennaAzimuth, Unit(0), spare) =
      static_cast<float>(core::ReadTextBoxInRange(0, 359.999, Text4));
}
void frmInterference::Text5_Change() {
  float spare = 0;
  Element(network::NetworkState().StudyAntennaAzimuth, Unit(1), spare) =
      static_cast<float>(core::ReadTextBoxInRange(0, 359.999, Text5));
}
void frmInterference::Text10_Change() {
  float spare = 0;
  Element(network::NetworkState().StudyAntennaElevation, Unit(0), spare) =
      static_cast<float>(core::ReadTextBoxInRange(-90, 90, Text10));
}
void frmInterference::Text9_Change() {
  float spare = 0;
  // The tilt of the interferer, from straight down at -90 to straight up at 90, stored under the
  // unit now chosen in the second list.
  Element(network::NetworkState().StudyAntennaElevation, Unit(1), spare) =
      static_cast<float>(core::ReadTextBoxInRange(-90, 90, Text9));
}

void frmInterference::Command6_Click() {
  // Both rows are read before either is set. Each change runs Combo1_Click; after the first, both
  // lists show the same unit, and the second brings ticks and antennas to their final state.
  const int a = Combo1[0]->currentIndex(), b = Combo1[1]->currentIndex();
  Combo1[0]->setCurrentIndex(b);
  Combo1[1]->setCurrentIndex(a);
}

// The viewer is handed the end's azimuth; the polar coverage's azimuth,
// which the project keeps, stays as it was.
void frmInterference::ViewPattern(int16_t unit, QLineEdit* azimuth, QLineEdit* tilt, QComboBox* pattern) {
  const network::NetworkStateRecord& net = network::NetworkState();
  network::PatternViewRequest request;
  request.AntennaFile = pattern->currentText().toLower();
  // The request takes the boxes as they stand, limited to 0 to 360 and -90 to 90, so the pattern
  // can be viewed without drawing first.
  request.Azimuth = static_cast<float>(std::clamp(Val(azimuth), 0.0, 360.0));
  request.Elevation = static_cast<float>(std::clamp(Val(tilt), -90.0, 90.0));
  // The gain shown is the system's in the net of the last study.
  const int16_t system = net.UnitSystemIndex.Get(net.StudyNet, unit);
  // The gain comes from the system that the unit uses in StudyNet, which changes only at Draw, not
  // with Combo6. Without such a system the gain is 0.
  request.Gain = net.IsSystem(system) ? net.Systems[size_t(system)].AntennaGain : 0;
  request.Mode = -2;
  network::NetworkPorts().ShowPatternViewer(this, request);
}

void frmInterference::Command4_Click() { ViewPattern(Unit(0), Text4, Text10, Combo4); }
void frmInterference::Command5_Click() { ViewPattern(Unit(1), Text5, Text9, Combo5); }

// Stores the choices in the project, the study state and the settings, then fills the request from
// them and closes the dialog. The request has to come last, since it repeats the values as they
// were finally stored.
void frmInterference::Command2_Click() {
  if (Combo6->count() == 0) return;
  network::NetworkStateRecord& net = network::NetworkState();
  StudyStateRecord& s = StudyState();
  const int16_t unit = ThresholdUnitChosen();
  net.CoverageSettings.ThresholdMode = unit;
  // The present threshold goes in along with the text, as the value to start from, and the result
  // replaces it in the study state.
  s.StudyLowThreshold = InterferenceLowAtDraw(unit, Text1->text().trimmed(), s.StudyLowThreshold);
  const int32_t areaColour = SwatchColour(Shape1[0]);
  // The project keeps what KeptAreaColor returns, while the request below uses the swatch's own
  // colour. The two can differ, so they are not interchangeable.
  net.CoverageSettings.AreaColor = KeptAreaColor(areaColour, net.CoverageSettings.AreaColor);
  s.InterferenceColor = SwatchColour(Shape1[1]);
  s.DelayWindowColor = SwatchColour(Shape1[2]);
  net.StudyTxUnit = Unit(0);
  net.StudyRxUnit = Unit(2);
  s.InterferingUnit = Unit(1);
  const int index = Combo6->currentIndex();
  // StudyNet gets the net number behind the row. The range check leaves the earlier net in place
  // when no row is chosen.
  if (index >= 0 && static_cast<size_t>(index) < CommonNetList.size()) net.StudyNet = CommonNetList[size_t(index)];
  if (!Check3->isChecked()) {
    // A limit of 0 is how the study and the next Form_Load know that delay is off. The two time
    // offsets are left as they were.
    s.MaxDelay = 0;
  } else {
    auto read = [](QLineEdit* box, float& value) {
      // Text that is not a number leaves the old value, and a negative one becomes 0: -3 is stored
      // as 0, while an empty box changes nothing.
      double v = 0;
      if (core::ReadNumberText(box->text().trimmed(), v)) value = static_cast<float>(std::max(0.0, v));
    };
    read(Text6, s.MaxDelay);
    read(Text7, s.TimeOffset1);
    read(Text8, s.TimeOffset2);
  }
  // Whole numbers (the unit, the colours up to 16777215) with all their
  // digits, single-precision values with their own 7: a colour written in
  // six digits came back as another.
  auto save = [](const char* key, float v) { SaveStudySetting(key, QString::number(double(v), 'g', 7)); };
  auto saveWhole = [](const char* key, int32_t v) { SaveStudySetting(key, QString::number(v)); };
  // The minimum signal in the shortest text that reads back as the same
  // single, as the coverage dialog writes the same key: a microvolt threshold
  // is kept in dBm, and in seven digits it came back as another (40.12 as 40.1199).
  SaveStudySetting("CovLow", core::ShortestSingleText(s.StudyLowThreshold));
  saveWhole("IntfUnit", s.InterferingUnit);
  saveWhole("IntfColor", s.InterferenceColor);
  save("IntfSI", s.StudyMinSI);
  save("IntfAD", s.MaxDelay);
  saveWhole("IntfADcol", s.DelayWindowColor);
  save("IntfTO1", s.TimeOffset1);
  save("IntfTO2", s.TimeOffset2);
  // The run's request: the dialog's choices.
  InterferenceRequest& r = request_;
  // Starts from a fresh request, so that nothing of an earlier one is carried along in a field not
  // set below.
  r = InterferenceRequest{};
  r.wanted = Unit(0);
  r.interferer = Unit(1);
  r.mobile = Unit(2);
  r.net = net.StudyNet;
  r.thresholdUnit = unit;
  r.low = s.StudyLowThreshold;
  r.high = s.StudyHighThreshold;
  r.minSI = s.StudyMinSI;
  r.areaColor = areaColour;
  r.interferenceColor = s.InterferenceColor;
  r.delayColor = s.DelayWindowColor;
  r.maxDelay = s.MaxDelay;
  r.timeOffset1 = s.TimeOffset1;
  r.timeOffset2 = s.TimeOffset2;
  r.cellSize = StudyCellSize();
  r.inSelection = s.StudyInSelection != 0;
  r.options = StudyOptions();
  // Set before accept(), which ends the dialog's loop; the caller tells Draw from Cancel by this
  // flag.
  drawRequested_ = true;
  accept();
}

void ShowInterferenceCoverage(QWidget* owner) {
  if (RefuseStudyOverNoTerrain(false)) return;
  // Needs a map picture to draw on; without one the dialog is not opened.
  if (!TakeActiveMapPicture()) return;
  bool draw = false;
  InterferenceRequest request;
  {
    frmInterference dialog(owner);
    // Kept inside the screen: on a screen lower than the dialog (1024 x 600)
    // its controls scroll, so Draw and Cancel stay in reach.
    core::CentreDialogOverOwner(&dialog, owner);
    dialog.exec();
    // The flag and the request are copied out while the dialog exists. The run starts after the
    // block, when the dialog has been destroyed and no longer covers the map.
    draw = dialog.DrawRequested();
    request = dialog.Request();
  }
  if (draw) RunInterferenceFromDialog(request);
}

InterferenceRunResult RunInterferenceFromDialog(InterferenceRequest request) {
  InterferenceRunResult result;
  // Each refusal returns the untouched result and leaves LastInterferenceRun() as it was after the
  // previous study.
  if (!network::CheckStudyNetFrequency(request.net)) return result;
  // Both transmitters are sampled from the elevation grid.
  const network::NetworkStateRecord& net = network::NetworkState();
  for (const int16_t u : {request.wanted, request.interferer}) {
    // A number that is no unit is passed over here and left to the later check,
    // CanRunInterferenceCoverage, which is given the whole request.
    if (!net.IsUnit(u)) continue;
    const network::UnitRecord& unit = net.Units[static_cast<size_t>(u)];
    if (SayIfOffTheMap(unit.Name, unit.Longitude, unit.Latitude, true)) return result;
  }
  StudyWindowRun how;
  how.keepWhat = core::ResolveText(kKeepWhat);
  // Evaluated by the study run, not here, so the test sees the request as it stands at that
  // moment, including a selection filled in by then.
  how.ready = [&](pictures::Picture&) { return CanRunInterferenceCoverage(request); };
  // Points into this function's own copy of the request, which is why the parameter is taken by
  // value and has to outlive the run. Without the pointer the whole picture is studied.
  if (request.inSelection) how.selection = &request.selection;
  // The job puts its outcome into the local result through the capture and reports only success or
  // failure to the runner. The run must be over when this call returns, as the lines below read
  // the result.
  RunStudyOnCurrentPicture(how, [&](pictures::Picture& picture, core::JobSink& sink) {
    result = RunInterferenceCoverage(request, picture, sink);
    return result.ok;
  });
  // Links the model refused read as unreached cells: the status line says
  // how many were not computed, once the job has ended.
  if (result.ok) ShowStudyOutcome(0, result.linksRefused);
  // Recorded for failed runs too, once the run has been started; ok tells them apart.
  LastInterferenceRun() = result;
  return result;
}

}  // namespace studies
