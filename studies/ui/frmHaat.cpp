/*
 * Takes a centre, an antenna height and a sampling pattern of radials and points, then has the
 * height above average terrain worked out, written as a report and opened. Form_Load fills the
 * boxes from the network state and the saved settings, the two preset buttons overwrite the four
 * sampling boxes, and Text_Change reads the boxes into the request on each edit. Command1_Click
 * adds the centre's position, saves the sampling values and closes the window; ShowHaat then
 * writes the report from a copy of the request.
 */
#include "studies/ui/frmHaat.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>

#include "core/messages.h"
#include "core/numbertext.h"
#include "core/rounding.h"
#include "core/settings.h"
#include "core/texts.h"
#include "core/storednumbers.h"
#include "core/ui/inputs.h"
#include "core/ui/translate.h"
#include "network/networkstate.h"
#include "platform/starter.h"
#include "studies/observer.h"
#include "studies/picturechecks.h"
#include "studies/studysettings.h"
#include "studies/ui/dialogparts.h"

namespace studies {

namespace {

using namespace dialogparts;

// Stored texts of the window.
const char kCaption[] =
    "06270631062A06410627063900200628062706440627062A063100200627063200200632064506CC06460020062806470020063706480631"
    "00200645062A064806330637";  // height above average terrain
const char kCentre[] = "0645063106A90632";  // centre
const char kAntennaHeight[] =
    "06270631062A064106270639002006220646062A06460020002006270632002006330637062D00200632064506CC064600200028006D0029";  // antenna height above ground (m)
const char kAzimuthStep[] = "06AF062706450020063106270633062A0627";                          // azimuth step
const char kDistanceStep[] = "06AF0627064500200641062706350644064700200028006B006D0029";     // distance step (km)
const char kPoints[] = "062A0639062F0627062F002006460642062706370020062F063100200647063100200634063906270639";  // points per radial
const char kStart[] = "06340631064806390020062F063100200641062706350644064700200028006B006D0029";  // start at distance (km)
const char kAmerican[] = "067E06CC06340020064106310636002006220645063106CC06A9062706CC06CC";  // American default
const char kEuropean[] = "067E06CC063400200641063106360020062706310648067E062706CC06CC";      // European default
const char kCompute[] = "0645062D0627063306280647";                                           // compute
const char kCancel[] = "0644063A0648";                                                         // cancel

// The boxes' ranges.
struct Range {
  // Both ends are passed on as the limits of a box.
  double lo, hi;
};
// The limits are in the units of the labels: metres for the height, degrees for the azimuth step,
// kilometres for the distance step and the start, and a plain count for the points.
constexpr Range kHeight{0, 100000}, kAzimuth{1, 90}, kDistance{0.1, 100}, kCount{1, 500}, kStartRange{0.1, 500};

QString UserNumber(double v) { return core::UserNumberText(v, 7); }

const char kReportIsIn[] =
    "06AF06320627063106340020062F06310020062706CC06460020067E063106480646062F0647002006270633062A003A0020";  // the report is in this file:

}  // namespace

// Lays out the controls and connects them; the values come in Form_Load.
frmHaat::frmHaat(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("frmHaat"));
  setWindowTitle(Stored(kCaption));
  auto* top = new QGridLayout(this);
  top->setSizeConstraint(QLayout::SetFixedSize);
  int row = 0;
  // Adds one line of label and field and moves row on. After the six calls row is 6, which puts
  // the presets in grid row 6 and the other two buttons in row 7.
  auto add = [&](QLabel*& label, const char* hex, const char* labelName, QWidget* field) {
    label = Named(new QLabel(Stored(hex), this), QString::fromLatin1(labelName));
    top->addWidget(label, row, 0);
    top->addWidget(field, row, 1);
    ++row;
  };
  Combo1 = Named(new QComboBox(this), QStringLiteral("Combo1"));
  add(Label1, kCentre, "Label1", Combo1);
  Text1 = Named(new QLineEdit(this), QStringLiteral("Text1"));
  add(Label3, kAntennaHeight, "Label3", Text1);
  Text2 = Named(new QLineEdit(this), QStringLiteral("Text2"));
  add(Label2, kAzimuthStep, "Label2", Text2);
  Text3 = Named(new QLineEdit(this), QStringLiteral("Text3"));
  add(Label4, kDistanceStep, "Label4", Text3);
  Text4 = Named(new QLineEdit(this), QStringLiteral("Text4"));
  add(Label5, kPoints, "Label5", Text4);
  Text5 = Named(new QLineEdit(this), QStringLiteral("Text5"));
  add(Label6, kStart, "Label6", Text5);
  Command3 = Named(new QPushButton(Stored(kAmerican), this), QStringLiteral("Command3"));
  Command4 = Named(new QPushButton(Stored(kEuropean), this), QStringLiteral("Command4"));
  Command1 = Named(new QPushButton(Stored(kCompute), this), QStringLiteral("Command1"));
  Command1->setDefault(true);
  Command2 = Named(new QPushButton(Stored(kCancel), this), QStringLiteral("Command2"));
  top->addWidget(Command3, row, 0);
  top->addWidget(Command4, row, 1);
  top->addWidget(Command1, row + 1, 0);
  top->addWidget(Command2, row + 1, 1);

  for (QLineEdit* b : {Text1, Text2, Text3, Text4, Text5}) connect(b, &QLineEdit::textChanged, this, &frmHaat::Text_Change);
  connect(Command3, &QPushButton::clicked, this, &frmHaat::Command3_Click);
  connect(Command4, &QPushButton::clicked, this, &frmHaat::Command4_Click);
  connect(Command1, &QPushButton::clicked, this, &frmHaat::Command1_Click);
  connect(Command2, &QPushButton::clicked, this, &QDialog::reject);
  // The callback answers by box: 1 for the antenna height, 2 for the azimuth step and 0 for the
  // two distances. Text4 gets no filter, as a number of points has no unit to convert.
  auto* conversion = new ConversionFilter(this, [this](QLineEdit* b) -> int16_t {
    if (b == Text1) return 1;
    if (b == Text2) return 2;
    return 0;
  });
  for (QLineEdit* b : {Text1, Text2, Text3, Text5}) b->installEventFilter(conversion);
}

// Loads on the first show only, so a later show keeps the user's entries and the label gets its
// degree sign once.
void frmHaat::showEvent(QShowEvent* event) {
  if (!loaded_) Form_Load();
  QDialog::showEvent(event);
}

void frmHaat::Form_Load() {
  loaded_ = true;
  network::NetworkStateRecord& net = network::NetworkState();
  core::TranslateForm(this);
  Label2->setText(Label2->text() + QStringLiteral(" (") + core::TextState().DegreeSign + QStringLiteral(")"));
  Combo1->clear();
  for (int u = 1; u <= net.UnitCount; ++u) Combo1->addItem(net.Units[static_cast<size_t>(u)].Name.trimmed());
  // The cursor follows the last unit and so has the number UnitCount + 1: with four units it is
  // entry 4, number 5.
  Combo1->addItem(QStringLiteral("Cursor"));
  // A current unit that does not exist is replaced by the cursor in the network state itself, not
  // just in the list, so the change remains after Cancel.
  if (!net.IsUnit(net.CurrentUnit)) net.CurrentUnit = static_cast<int16_t>(net.UnitCount + 1);
  Combo1->setCurrentIndex(net.CurrentUnit - 1);
  // Each setText that changes a box runs Text_Change over all five, some of them still unfilled.
  // The request's early values don't matter, because later calls overwrite them.
  Text1->setText(UserNumber(net.CoverageSettings.SensorHeight));
  // The settings keep the point; each box shows its number in the user's form.
  Text2->setText(core::UserFormOfStoredNumber(StudySetting("HaatAzt")));
  Text3->setText(core::UserFormOfStoredNumber(StudySetting("HaatDis")));
  Text4->setText(core::UserFormOfStoredNumber(StudySetting("HaatNbr")));
  Text5->setText(core::UserFormOfStoredNumber(StudySetting("HaatMin")));
  tselect();
}

void frmHaat::Text_Change() {
  antennaHeight_ = static_cast<float>(core::ReadTextBoxInRange(kHeight.lo, kHeight.hi, Text1));
  request_.azimuthStep = static_cast<float>(core::ReadTextBoxInRange(kAzimuth.lo, kAzimuth.hi, Text2));
  request_.distanceStep = static_cast<float>(core::ReadTextBoxInRange(kDistance.lo, kDistance.hi, Text3));
  request_.points = static_cast<int16_t>(core::RoundHalfEven(core::ReadTextBoxInRange(kCount.lo, kCount.hi, Text4)));
  request_.startDistance = static_cast<float>(core::ReadTextBoxInRange(kStartRange.lo, kStartRange.hi, Text5));
}

// Text1 is left out, since the antenna height belongs to neither preset.
void frmHaat::tselect() {
  for (QLineEdit* b : {Text2, Text3, Text4, Text5}) core::SetTextSelectAll(b->text(), b);
}

// A step of 45 degrees gives 8 radials. The 51 points, 0.26 km apart, span 50 steps or 13 km,
// which from 3 km reaches 16 km. The numbers go in through UserNumber because the boxes are read
// in the user's number form.
void frmHaat::Command3_Click() {
  Text2->setText(UserNumber(45));
  Text3->setText(UserNumber(0.26));
  Text4->setText(UserNumber(51));
  Text5->setText(UserNumber(3));
  tselect();
}

// A step of 10 degrees gives 36 radials. Five points 3 km apart span 12 km, which from 3 km
// reaches 15 km.
void frmHaat::Command4_Click() {
  Text2->setText(UserNumber(10));
  Text3->setText(UserNumber(3));
  Text4->setText(UserNumber(5));
  // The start equals the distance step here, so the text is copied.
  Text5->setText(Text3->text());
  tselect();
}

void frmHaat::Command1_Click() {
  network::NetworkStateRecord& net = network::NetworkState();
  // The entry chosen becomes the program's current unit, the cursor included, and stays so after
  // the window closes.
  net.CurrentUnit = static_cast<int16_t>(Combo1->currentIndex() + 1);
  // Reads the boxes once more, so the request is complete even if no box was edited.
  Text_Change();
  // Gives the position and ground height for a unit or for the cursor. The antenna height is taken
  // from the box instead, and goes only into the request, leaving SensorHeight in the coverage
  // settings unchanged.
  const StudyObserver centre = StudyObserverOf(net.CurrentUnit);
  request_.latitude = centre.latitude;
  request_.longitude = centre.longitude;
  request_.groundElevation = centre.groundElevation;
  request_.antennaHeight = antennaHeight_;
  // In the plain form, which reads the same under every locale: in the
  // user's form, a step of 0,26 km saved under a decimal-comma locale was
  // read as 0 (then 0.1) under one with the point.
  SaveStudySetting("HaatAzt", core::ShortestSingleText(request_.azimuthStep));
  SaveStudySetting("HaatDis", core::ShortestSingleText(request_.distanceStep));
  SaveStudySetting("HaatNbr", QString::number(request_.points));
  SaveStudySetting("HaatMin", core::ShortestSingleText(request_.startDistance));
  // Set only on this path, so Cancel and the close button leave it false and ShowHaat stops there.
  compute_ = true;
  accept();
}

void ShowHaat(QWidget* owner) {
  // The ground heights come from the elevation files when the program reads those.
  if (RefuseStudyOverNoTerrain(true)) return;
  HaatRequest request;
  {
    frmHaat window(owner);
    window.exec();
    if (!window.ComputeRequested()) return;
    // Copied by value, because the window and its own request are gone after this block.
    request = window.Request();
  }
  // The report is opened only when it was written, so a failure doesn't bring up an older one.
  if (WriteHaatReport(request)) OpenHaatReport();
}

// Needs no request: it asks HaatReportPath for the place and opens what is there, so the report
// must have been written before.
void OpenHaatReport() {
  const QString path = HaatReportPath();
  // Where no viewer starts, the user is told where the report is.
  platform::OpenWithDesktopOrSayWhere(path, core::ResolveText(kReportIsIn));
}

}  // namespace studies
