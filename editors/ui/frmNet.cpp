/*
 * Builds and runs the modal five-page dialog that edits nets, unit membership, radio systems and
 * the drawing style of links. Construction goes Build, Connect, Load: the widgets must exist
 * before they are connected, and Load relies on the connected rules while it fills the boxes. Most
 * edits go straight into the shared network state, because a box's change rule reads the text,
 * checks its range and stores the number. Showing a record runs those same rules, so code that
 * must not store writes quietly, with signals blocked. Cancel and Escape put back the backup taken
 * in Load; OK adds the style page; the close box keeps the edits without it.
 */
#include "editors/ui/frmNet.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "core/guard.h"
#include "core/jobs.h"
#include "core/messages.h"
#include "core/programsettings.h"
#include "core/settings.h"
#include "core/texts.h"
#include "core/ui/bidi.h"
#include "core/ui/inputs.h"
#include "core/ui/keypreview.h"
#include "core/ui/windowplace.h"
#include "editors/editorsettings.h"
#include "editors/radiosyslibrary.h"
#include "editors/ui/showpatternviewer.h"
#include "geodesy/conversion.h"
#include "geodesy/geodesystate.h"
#include "network/antenna.h"
#include "network/netparamtexts.h"
#include "network/networkmodel.h"
#include "network/networkstate.h"
#include "network/unitvalues.h"
#include "pictures/overlaywindow.h"
#include "radiolink/linkstate.h"
#include "radiolink/topologyroles.h"
#include "terrain/terrainstate.h"

namespace editors {
namespace {

// Stored texts of the dialog.
const char kCaption[] = "062E06480627063500200634062806A90647";  // network properties
const char kPageParameters[] = "067E0627063106270645062A063106470627";  // parameters
const char kPageTopology[] = "06220631062706CC063400200634062806A90647";  // network arrangement
const char kPageMembership[] = "06390636064806CC062A";  // membership
const char kPageSystem[] = "063306CC0633062A0645";  // system
const char kPageMethod[] = "063106480634";  // method
const char kOk[] = "062A062706CC06CC062F";  // OK
const char kCancel[] = "0644063A0648";  // cancel
const char kCopyNet[] = "06A9067E06CC00200634062806A90647";  // copy network
const char kPasteNet[] = "06860633062806270646062F064600200634062806A90647";  // paste network
const char kDefaults[] = "067E0627063106270645062A06310647062706CC0020067E06CC06340020064106310636";  // default parameters
const char kAllNets[] = "064406CC0633062A0020062A06450627064500200634062806A90647002006470627";  // list of all networks
const char kAllSystems[] = "064406CC0633062A0020062A0645062706450020063306CC0633062A0645002006470627";  // list of all systems
const char kNetName[] = "06460627064500200634062806A90647";  // net name
const char kUpTo30[] = "062D062F062706A9062B06310020003300300020062D06310641";  // up to 30 characters
const char kMinFreq[] = "06A90645062A063106CC064600200641063106A906270646063300200028004D0048007A0029";  // lowest frequency (MHz)
const char kMaxFreq[] = "062806CC0634062A063106CC064600200641063106A906270646063300200028004D0048007A0029";  // highest frequency (MHz)
const char kFreqTip[] = "003200300020062A06270020003200300030003000300020064506AF062706470631062A0632";  // 20 to 20 000 MHz
const char kPolarisation[] = "067E06440627063106CC06320627063306CC06480646";  // polarisation
const char kVariability[] = "0646064806390020062A063A06CC06CC0631067E063006CC063106CC";  // variability mode
const char kTimePercent[] = "002500200632064506270646";  // % of time
const char kLocationPercent[] = "00250020064506A906270646";  // % of locations
const char kSituationPercent[] = "00250020064506480642063906CC062A";  // % of situations
const char kPercentTip[] = "0030002E0030003000310020062A0627002000390039002E00390039003900200025";  // 0.001 to 99.999 %
const char kOtherSources[] = "0633062706CC06310020064506460627062806390020062A0636063906CC0641";  // other attenuation sources
const char kCity[] = "063406470631";  // city
const char kForest[] = "062C064606AF0644";  // forest
const char kShareTip[] = "00300020062A0627002000310030003000200025";  // 0 to 100 %
const char kRefractivity[] = "0636063106CC06280020063406A90633062A002006330637062D06CC00200028004E0029";  // surface refractivity (N-units)
const char kRefractivityTip[] = "0032003500300020062A06270020003400300030";  // 250 to 400 N-units
const char kConductivity[] = "0631063306270646062706CC06CC00200632064506CC0646002000280053002F006D0029";  // ground conductivity (S/m)
const char kConductivityTip[] = "0030002E003000300035002006280631062706CC00200632064506CC064600200645062A064806330637";  // 0.005 for average ground
const char kPermittivity[] = "0636063106CC06280020062F06CC00200627064406A9062A063106CC06A900200632064506CC0646";  // relative ground permittivity
const char kPermittivityTip[] = "00310035002006280631062706CC00200632064506CC064600200645062A064806330637";  // 15 for average ground
const char kClimate[] = "06270642064406CC0645";  // climate
const char kVisible[] = "064206270628064400200631064806CC062A";  // visible
const char kVoiceNet[] = "0634062806A90647002006270646062A06420627064400200635062F062700200028063306CC0633062A064500200645063106A9063206CC0020002F0020063206CC06310634062806A906470020002F0020067E062E063400200645062C062F062F0029";  // voice transmission net
const char kStarNet[] = "0634062806A906470020062F0627062F0647060C002006220631062706CC063400200633062A06270631064700200028004D006100730074006500720020002F00200053006C0061007600650029";  // data net, star
const char kClusterNet[] = "0634062806A906470020062F0627062F0647060C0020062E06480634064700200028004E006F00640065002F005400650072006D0069006E0061006C0029";  // data net, cluster
const char kMaxRelays[] = "062D062F062706A9062B06310020062A0639062F0627062F00200645062C062706320020062706CC0633062A06AF0627064700200647062706CC0020067E062E063400200645062C062F062F";  // maximum number of rebroadcast stations
const char kRelaysTip[] = "00300020062A0627002000320030";  // 0 to 20
const char kMasterRule[] = "062706AF06310020062706CC0633062A06AF0627064706CC00200628064700200639064606480627064600200645063106A90632002006270646062A062E06270628002006340648062F060C0020064706450647002006480627062D062F0647062706CC0020062F06CC06AF06310020062A0627062806390020064506CC063406480646062F";  // master rule
const char kSlaveRule[] = "06480627062D062F0647062706CC0020062A06270628063900200628062706CC062F002006270632002006220646062A06460020062C0647062A0020062F06270631002006280647002006330645062A0020062706CC0633062A06AF06270647002006270635064406CC002006270633062A06410627062F0647002006A906460646062F";  // slave antenna rule
const char kAllUnits[] = "064406CC0633062A0020062A064506270645002006480627062D062F06470627";  // list of all units
const char kRoleSpace[] = "0646064206340020";  // role 
const char kMemberSpace[] = "0639063606480020";  // member 
const char kNotMember[] = "0639062F0645002006390636064806CC062A";  // not a member
const char kInactive[] = "0028063A06CC0631002006410639062706440029";  // (inactive)
const char kSystemLabel[] = "063306CC0633062A0645";  // system
const char kAntennaHeight[] = "06270631062A064106270639002006220646062A064600200028004D0029";  // antenna height (m)
const char kHeightSystem[] = "063306CC0633062A0645";  // system
const char kHeightOther[] = "062F06CC06AF0631";  // other
const char kHeightTip[] = "0030002E00350020062A06270020003200390039003900200645062A0631";  // 0.5 to 2999 m
const char kDirection[] = "062C0647062A002006220646062A0646";  // antenna direction
const char kFixed[] = "062B06270628062A";  // fixed
const char kAzimuth[] = "06330645062A";  // azimuth
const char kAzimuthTip[] = "00300020062A06270020003300350039002E0039";  // 0 to 359.9
const char kElevationAngle[] = "06320627064806CC0647002006270631062A064106270639";  // elevation angle
const char kElevationTip[] = "002D003900300020062A0627002000390030";  // -90 to 90
const char kViewPattern[] = "06460645062706CC063400200627064406AF0648";  // view pattern
const char kView[] = "06460645062706CC0634";  // view
const char kSystemName[] = "0646062706450020063306CC0633062A0645";  // system name
const char kTxPower[] = "062A0648062706460020064106310633062A0646062F06470020002806480627062A0029";  // transmitter power (W)
const char kThreshold[] = "06220633062A062706460647002006AF06CC06310646062F0647";  // receiver threshold
const char kLineLoss[] = "062A064406410627062A0020062E063700200028006400420029";  // line loss (dB)
const char kLineLossNote[] = "06A9062706280644060C00200645062D0641063806470020064800200627062A0635062706440627062A";  // cable, housing and connector
const char kAntennaType[] = "064606480639002006220646062A0646";  // antenna type
const char kGain[] = "0628064706310647002006220646062A0646002000280064004200690029";  // antenna gain (dBi)
const char kHeight[] = "06270631062A064106270639002006220646062A0646002000280645062A06310029";  // antenna height (m)
const char kHeightNote[] = "0628062706440627062A0631002006270632002006330637062D00200632064506CC0646";  // above ground level
const char kCableLoss[] = "062A064406410627062A0020062706360627064106CC002006A90627062806440020002800640042002F006D0029";  // extra cable loss (dB/m)
const char kCableLossNote[] = "062706AF0631002006270631062A064106270639002006220646062A064600200645062A064106270648062A0020062806270634062F";  // if the antenna height differs
const char kAddTo[] = "06270636062706410647002006A90631062F064600200628064700200072006100640069006F007300790073002E006400610074";  // add to radiosys.dat
const char kRemoveFrom[] = "062D0630064100200627063200200072006100640069006F007300790073002E006400610074";  // remove from radiosys.dat
const char kChooseFrom[] = "06270646062A062E0627062800200627063200200052006100640069006F007300790073002E006400610074";  // choose from Radiosys.dat
const char kLibrary[] = "06A9062A06270628062E062706460647";  // library
const char kPropagationModel[] = "0645062F0644002006270646062A063406270631";  // propagation model
const char kTwoRay[] = "06270633062A06410627062F064700200627063200200645062F06440020062F06480020067E0631062A0648002006280631062706CC002006270646062A0634062706310020062F06310020062E06370020062F06CC062F";  // use the two-ray model for line-of-sight propagation
const char kNormal[] = "06390627062F06CC";  // normal
const char kInterference[] = "062A062F0627062E0644";  // interference
const char kGreenLine[] = "06310633064500200645063306CC06310020064406CC064606A90020062806270020062E063700200633062806320020062706AF06310020064606330628062A0020062F063106CC06270641062A06CC0020062806470020006400420020062806CC0634062A06310020062806270634062F002006270632";  // draw green if the received ratio in dB exceeds
const char kYellowLine[] = "06310633064500200645063306CC06310020064406CC064606A90020062806270020062E0637002006320631062F0020062706AF06310020064606330628062A0020062F063106CC06270641062A06CC0020062806470020006400420020062806CC0634062A06310020062806270634062F002006270632";  // draw yellow if the received ratio in dB exceeds
const char kRedLine[] = "06310633064500200633062706CC06310020062E06370648063700200628062700200631064606AF00200642063106450632";  // draw the other lines red
const char kDarkBackground[] = "0631063306450020062E06370648063700200628062700200632064506CC064606470020062A06CC06310647";  // draw the lines with a dark background
const char kNote1[] = "062A0648062C06470020062F06270634062A0647002006280627063406CC062F002006A906470020062706AF0631002006220631062706CC063400200634062806A906470020062E0648063406470020062706CC0020062806270634062F002006480020062A0639062F0627062F002006AF063106470020062806CC0634002006270632002000300020062806270634062F0020";  // note, first part
const char kNote2[] = "067E06330020062706320020062706CC064600200631064606AF002006320631062F002006270633062A06410627062F064700200646064506CC06AF0631062F062F00200648002006220633062A062706460647002006AF06CC06310646062F06AF06CC002006280631062706CC00200631064606AF00200647062706CC002006330628063200200648002006420631064506320020062F0631002006330637062D00200635064106310020062A0646063806CC06450020064506CC06340648062F";  // note, second part

QString R(const char* hex) { return core::ResolveText(hex); }

// Hands out the one shared network state by reference. A handler that writes through it changes
// the live network at once, before OK is pressed, which is why Cancel needs a backup to go back
// to.
network::NetworkStateRecord& Model() { return network::NetworkState(); }

// Writes a box from code and runs its change rule once, as typing would
// (Qt would stay silent when the text does not change).
void SetBox(QLineEdit* box, const QVariant& value) {
  {
    const QSignalBlocker block(box);
    core::SetTextSelectAll(value, box);
  }
  // The blocker's scope has to end before this line, since a signal emitted while it lived would
  // be swallowed and the rule would not run at all.
  Q_EMIT box->textChanged(box->text());
}

// Writes a box from code without running its rule.
void SetBoxQuietly(QLineEdit* box, const QString& text) {
  const QSignalBlocker block(box);
  core::SetTextSelectAll(text, box);
}

// Selects an entry without running the combo box's own rule, which for Combo3 and Combo5 would
// store into the network. An index outside the list selects nothing: with three entries, both 3
// and -7 end as -1.
void ChooseQuietly(QComboBox* combo, int index) {
  const QSignalBlocker block(combo);
  combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
}

// In a pair of boxes for one quantity in two units, one box goes through the range check. The
// other takes over its text colour here, after the check, so that the two do not disagree on
// whether the value is accepted.
void CopyTextColour(QLineEdit* from, QLineEdit* to) {
  QPalette p = to->palette();
  p.setColor(QPalette::Text, from->palette().color(QPalette::Text));
  to->setPalette(p);
}

void SetBackground(QLineEdit* box, const QColor& colour) {
  QPalette p = box->palette();
  p.setColor(QPalette::Base, colour);
  box->setPalette(p);
}

// Creates a named edit box; without a tip it gets no tooltip. No range is attached here: the
// limits stand in the rules that Connect installs, so a changed limit has to be changed there and
// in the tooltip text.
QLineEdit* Box(QWidget* parent, const char* name, const char* tip = nullptr) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(QString::fromLatin1(name));
  if (tip) box->setToolTip(R(tip));
  return box;
}

QLabel* Caption(QWidget* parent, const char* name, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  return label;
}

QLabel* BlueNote(QWidget* parent, const char* name, const char* hex) {
  QLabel* label = Caption(parent, name, R(hex));
  label->setStyleSheet(QStringLiteral("color: rgb(0, 0, 255);"));
  return label;
}

// Names a widget and returns it with its own type, so that creating, naming and assigning fit in
// one expression. The names are more than labels: the style sheet that colours Frame1's title
// finds the frame by its object name.
template <typename T>
T* Named(T* w, const QString& name) {
  w->setObjectName(name);
  return w;
}

// Builds the object name of an array element, with the index in round brackets: Indexed("Option1",
// 0) gives "Option1(0)".
QString Indexed(const char* name, int index) { return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index); }

}  // namespace

frmNet::frmNet(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("frmNet"));
  setWindowTitle(R(kCaption));
  // The title bar carries a close button and no other. That button ends in closeEvent, which keeps
  // the edits, and so it differs from the Cancel button.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setModal(true);
  Build();
  Connect();
  Load();
}

// Creates and lays out the widgets without connecting a signal. Presets made here, such as the
// tick in Check1 or the "1" in Text11, therefore reach no rule and change nothing in the network.
void frmNet::Build() {
  auto* outer = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  Command2 = Named(new QPushButton(R(kDefaults), this), QStringLiteral("Command2"));
  Command5 = Named(new QPushButton(R(kCopyNet), this), QStringLiteral("Command5"));
  Command6 = Named(new QPushButton(R(kPasteNet), this), QStringLiteral("Command6"));
  Command3 = Named(new QPushButton(R(kCancel), this), QStringLiteral("Command3"));
  Command1 = Named(new QPushButton(R(kOk), this), QStringLiteral("Command1"));
  Command1->setDefault(true);
  Command1->setAutoDefault(true);
  for (QPushButton* b : {Command2, Command5, Command6}) top->addWidget(b);
  top->addStretch();
  top->addWidget(Command3);
  top->addWidget(Command1);
  outer->addLayout(top);

  auto* tabs = new QHBoxLayout;
  const char* pageCaptions[5] = {kPageParameters, kPageTopology, kPageMembership, kPageSystem, kPageMethod};
  for (int i = 0; i < 5; ++i) {
    Command4[size_t(i)] = Named(new QPushButton(R(pageCaptions[i]), this), Indexed("Command4", i));
    // A push button in a dialog takes over Enter while it has the focus. Switched off here, so
    // that Enter on a page button still presses OK, the default button.
    Command4[size_t(i)]->setAutoDefault(false);
    tabs->addWidget(Command4[size_t(i)]);
  }
  outer->addLayout(tabs);

  auto* body = new QHBoxLayout;
  auto* lists = new QVBoxLayout;
  Label13 = Caption(this, "Label13", R(kAllNets));
  List1 = Named(new QListWidget(this), QStringLiteral("List1"));
  Label12 = Caption(this, "Label12", R(kAllSystems));
  List5 = Named(new QListWidget(this), QStringLiteral("List5"));
  for (QWidget* w : {static_cast<QWidget*>(Label13), static_cast<QWidget*>(List1), static_cast<QWidget*>(Label12),
                     static_cast<QWidget*>(List5)})
    lists->addWidget(w);
  List1->setFixedWidth(200);
  List5->setFixedWidth(200);
  body->addLayout(lists);
  Pages = Named(new QStackedWidget(this), QStringLiteral("Shape1"));
  body->addWidget(Pages, 1);
  outer->addLayout(body, 1);
  // Page i belongs to button Command4(i). Command4_Click uses one index for both, and page_ is
  // compared with fixed numbers (2 is membership, 3 is systems), so the order of the pages cannot
  // be changed in this loop alone.
  for (int i = 0; i < 5; ++i) {
    tabframe[size_t(i)] = Named(new QWidget(Pages), Indexed("tabframe", i));
    Pages->addWidget(tabframe[size_t(i)]);
  }

  // Parameters page.
  {
    QWidget* p = tabframe[0];
    auto* g = new QGridLayout(p);
    Text1 = Box(p, "Text1", kUpTo30);
    Text1->setMaxLength(network::kNetNameWidth);
    Text2 = Box(p, "Text2", kFreqTip);
    Text3 = Box(p, "Text3", kFreqTip);
    Text7 = Box(p, "Text7", kRefractivityTip);
    Text8 = Box(p, "Text8", kConductivityTip);
    Text9 = Box(p, "Text9", kPermittivityTip);
    int row = 0;
    const std::pair<const char*, QLineEdit*> left[] = {{kNetName, Text1}, {kMinFreq, Text2}, {kMaxFreq, Text3},
                                                        {kRefractivity, Text7}, {kConductivity, Text8},
                                                        {kPermittivity, Text9}};
    const char* leftNames[] = {"Label1", "Label2", "Label3", "Label4", "Label5", "Label6"};
    for (size_t k = 0; k < 6; ++k) {
      g->addWidget(Caption(p, leftNames[k], R(left[k].first)), row, 0);
      g->addWidget(left[k].second, row++, 1);
    }
    Frame3 = Named(new QGroupBox(R(kPolarisation), p), QStringLiteral("Frame3"));
    auto* f3 = new QVBoxLayout(Frame3);
    group1_ = new QButtonGroup(this);
    // Runs backwards to put option 1 above option 0. The button ids stay 0 and 1, because the id
    // is the number stored as the net's polarisation.
    for (int k = 1; k >= 0; --k) {
      Option1[size_t(k)] = Named(new QRadioButton(network::PolarizationCaption(k), Frame3), Indexed("Option1", k));
      group1_->addButton(Option1[size_t(k)], k);
      f3->addWidget(Option1[size_t(k)]);
    }
    g->addWidget(Frame3, row++, 0, 1, 2);

    Frame4 = Named(new QGroupBox(R(kVariability), p), QStringLiteral("Frame4"));
    auto* f4 = new QGridLayout(Frame4);
    group2_ = new QButtonGroup(this);
    for (int k = 0; k < 4; ++k) {
      Option2[size_t(k)] = Named(new QRadioButton(network::VariabilityCaption(k), Frame4), Indexed("Option2", k));
      group2_->addButton(Option2[size_t(k)], k);
      f4->addWidget(Option2[size_t(k)], k, 0);
    }
    Text4 = Box(Frame4, "Text4", kPercentTip);
    Text5 = Box(Frame4, "Text5", kPercentTip);
    Text6 = Box(Frame4, "Text6", kPercentTip);
    f4->addWidget(Caption(Frame4, "Label31", R(kTimePercent)), 0, 1);
    f4->addWidget(Text4, 0, 2);
    f4->addWidget(Caption(Frame4, "Label32", R(kLocationPercent)), 1, 1);
    f4->addWidget(Text5, 1, 2);
    f4->addWidget(Caption(Frame4, "Label33", R(kSituationPercent)), 2, 1);
    f4->addWidget(Text6, 2, 2);
    g->addWidget(Frame4, 0, 2, 4, 2);

    Frame7 = Named(new QGroupBox(R(kOtherSources), p), QStringLiteral("Frame7"));
    auto* f7 = new QHBoxLayout(Frame7);
    group7_ = new QButtonGroup(this);
    Option7[1] = Named(new QRadioButton(R(kCity), Frame7), Indexed("Option7", 1));
    Option7[2] = Named(new QRadioButton(R(kForest), Frame7), Indexed("Option7", 2));
    // The ids begin at 1 because 0 means that neither source is selected, as the rule of Text20
    // uses it. Option7[0] is not created, so nothing may index it.
    group7_->addButton(Option7[1], 1);
    group7_->addButton(Option7[2], 2);
    Text20 = Box(Frame7, "Text20", kShareTip);
    f7->addWidget(Option7[1]);
    f7->addWidget(Option7[2]);
    f7->addWidget(Caption(Frame7, "Label28", QStringLiteral("%")));
    f7->addWidget(Text20);
    g->addWidget(Frame7, 4, 2, 1, 2);

    Frame5 = Named(new QGroupBox(R(kClimate), p), QStringLiteral("Frame5"));
    auto* f5 = new QVBoxLayout(Frame5);
    group3_ = new QButtonGroup(this);
    // Ids run from 1 to 7, as the climate is stored. Option3[0] is not created; updatefields
    // clamps the stored number to this range before it selects a button.
    for (int k = 1; k <= 7; ++k) {
      Option3[size_t(k)] = Named(new QRadioButton(network::ClimateCaption(k), Frame5), Indexed("Option3", k));
      group3_->addButton(Option3[size_t(k)], k);
      f5->addWidget(Option3[size_t(k)]);
    }
    // The counter stands at 7 here: six captioned boxes took rows 0 to 5 and the polarisation
    // frame row 6. The climate frame thus starts at row 5 and spans seven rows, which gives its
    // seven options room below the left column.
    g->addWidget(Frame5, 5, 2, row, 2);
  }

  // Topology page.
  {
    QWidget* p = tabframe[1];
    auto* v = new QVBoxLayout(p);
    Check1 = Named(new QCheckBox(R(kVisible), p), QStringLiteral("Check1"));
    Check1->setChecked(true);
    v->addWidget(Check1);
    group4_ = new QButtonGroup(this);
    const char* names[3] = {kVoiceNet, kStarNet, kClusterNet};
    for (int k = 0; k < 3; ++k) {
      Option4[size_t(k)] = Named(new QRadioButton(R(names[k]), p), Indexed("Option4", k));
      group4_->addButton(Option4[size_t(k)], k);
      v->addWidget(Option4[size_t(k)]);
    }
    auto* relays = new QHBoxLayout;
    Label14 = Caption(p, "Label14", R(kMaxRelays));
    Text11 = Box(p, "Text11", kRelaysTip);
    Text11->setText(QStringLiteral("1"));
    relays->addWidget(Label14);
    relays->addWidget(Text11);
    v->addLayout(relays);
    Check2 = Named(new QCheckBox(R(kMasterRule), p), QStringLiteral("Check2"));
    Check6 = Named(new QCheckBox(R(kSlaveRule), p), QStringLiteral("Check6"));
    // Both star rules start hidden. The handler of group4_ shows them for option 1, and shows
    // Label14 with Text11 for option 2.
    Check2->setVisible(false);
    Check6->setVisible(false);
    v->addWidget(Check2);
    v->addWidget(Check6);
    v->addStretch();
  }

  // Membership page.
  {
    QWidget* p = tabframe[2];
    auto* h = new QHBoxLayout(p);
    auto* left = new QVBoxLayout;
    left->addWidget(Caption(p, "Label7", R(kAllUnits)));
    List2 = Named(new QListWidget(p), QStringLiteral("List2"));
    left->addWidget(List2);
    h->addLayout(left, 1);
    Frame1 = Named(new QGroupBox(p), QStringLiteral("Frame1"));
    auto* f1 = new QGridLayout(Frame1);
    Label10 = Caption(Frame1, "Label10", R(kRoleSpace));
    Label10->setTextFormat(Qt::PlainText);  // it names the unit as the user typed it
    Combo2 = Named(new QComboBox(Frame1), QStringLiteral("Combo2"));
    Combo3 = Named(new QComboBox(Frame1), QStringLiteral("Combo3"));
    f1->addWidget(Label10, 0, 0);
    f1->addWidget(Combo2, 0, 1);
    f1->addWidget(Caption(Frame1, "Label8", R(kSystemLabel)), 1, 0);
    f1->addWidget(Combo3, 1, 1);
    Frame2 = Named(new QGroupBox(R(kAntennaHeight), Frame1), QStringLiteral("Frame2"));
    auto* f2 = new QGridLayout(Frame2);
    group5_ = new QButtonGroup(this);
    Option5[0] = Named(new QRadioButton(R(kHeightSystem), Frame2), Indexed("Option5", 0));
    Option5[1] = Named(new QRadioButton(R(kHeightOther), Frame2), Indexed("Option5", 1));
    Option5[1]->setToolTip(R(kHeightTip));
    group5_->addButton(Option5[0], 0);
    group5_->addButton(Option5[1], 1);
    Text17 = Box(Frame2, "Text17");
    Label20 = Caption(Frame2, "Label20", QString());
    Label20->setStyleSheet(QStringLiteral("color: rgb(0, 0, 255);"));
    f2->addWidget(Option5[0], 0, 0);
    f2->addWidget(Label20, 0, 1);
    f2->addWidget(Option5[1], 1, 0);
    f2->addWidget(Text17, 1, 1);
    f1->addWidget(Frame2, 2, 0, 1, 2);
    Frame8 = Named(new QGroupBox(R(kDirection), Frame1), QStringLiteral("Frame8"));
    auto* f8 = new QGridLayout(Frame8);
    Combo5 = Named(new QComboBox(Frame8), QStringLiteral("Combo5"));
    Label30 = Caption(Frame8, "Label30", R(kAzimuth));
    Label30->setToolTip(R(kAzimuthTip));
    Label34 = Caption(Frame8, "Label34", R(kElevationAngle));
    Label34->setToolTip(R(kElevationTip));
    Text24 = Box(Frame8, "Text24");
    Text25 = Box(Frame8, "Text25");
    // The two direction boxes start closed. Combo5_Click opens them for the fixed direction alone,
    // since for an antenna aimed at a unit the numbers are computed.
    Text24->setEnabled(false);
    Text25->setEnabled(false);
    Command10 = Named(new QPushButton(R(kViewPattern), Frame8), QStringLiteral("Command10"));
    Command10->setAutoDefault(false);
    f8->addWidget(Combo5, 0, 0, 1, 2);
    f8->addWidget(Label30, 1, 0);
    f8->addWidget(Text24, 1, 1);
    f8->addWidget(Label34, 2, 0);
    f8->addWidget(Text25, 2, 1);
    f8->addWidget(Command10, 3, 0, 1, 2);
    f1->addWidget(Frame8, 3, 0, 1, 2);
    h->addWidget(Frame1, 1);
  }

  // Systems page.
  {
    QWidget* p = tabframe[3];
    auto* g = new QGridLayout(p);
    Text10 = Box(p, "Text10", kUpTo30);
    Text12 = Box(p, "Text12");
    Text21 = Box(p, "Text21");
    Text13 = Box(p, "Text13");
    Text22 = Box(p, "Text22");
    Text14 = Box(p, "Text14");
    Text15 = Box(p, "Text15");
    Text23 = Box(p, "Text23");
    Text16 = Box(p, "Text16");
    Text19 = Box(p, "Text19");
    Combo4 = Named(new QComboBox(p), QStringLiteral("Combo4"));
    Label18 = Caption(p, "Label18", R(kThreshold));
    int row = 0;
    g->addWidget(Caption(p, "Label11", R(kSystemName)), row, 0);
    g->addWidget(Text10, row++, 1, 1, 3);
    g->addWidget(Caption(p, "Label15", R(kTxPower)), row, 0);
    g->addWidget(Text12, row, 1);
    g->addWidget(Caption(p, "Label22", QStringLiteral("(dBm)")), row, 2);
    g->addWidget(Text21, row++, 3);
    g->addWidget(Label18, row, 0);
    g->addWidget(Text13, row, 1);
    g->addWidget(Caption(p, "Label9", QStringLiteral("(dBm)")), row, 2);
    g->addWidget(Text22, row++, 3);
    g->addWidget(Caption(p, "Label16", R(kLineLoss)), row, 0);
    g->addWidget(Text14, row, 1);
    g->addWidget(BlueNote(p, "Label25", kLineLossNote), row++, 2, 1, 2);
    g->addWidget(Caption(p, "Label29", R(kAntennaType)), row, 0);
    g->addWidget(Combo4, row, 1);
    Command9 = Named(new QPushButton(R(kView), p), QStringLiteral("Command9"));
    Command9->setAutoDefault(false);
    g->addWidget(Command9, row++, 2);
    g->addWidget(Caption(p, "Label17", R(kGain)), row, 0);
    g->addWidget(Text15, row, 1);
    g->addWidget(Caption(p, "Label27", QStringLiteral("(dBd)")), row, 2);
    g->addWidget(Text23, row++, 3);
    g->addWidget(Caption(p, "Label19", R(kHeight)), row, 0);
    g->addWidget(Text16, row, 1);
    g->addWidget(BlueNote(p, "Label26", kHeightNote), row++, 2, 1, 2);
    g->addWidget(Caption(p, "Label23", R(kCableLoss)), row, 0);
    g->addWidget(Text19, row, 1);
    g->addWidget(BlueNote(p, "Label24", kCableLossNote), row++, 2, 1, 2);
    auto* library = Named(new QGroupBox(R(kLibrary), p), QStringLiteral("FrameLibrary"));
    auto* lib = new QGridLayout(library);
    Combo6 = Named(new QComboBox(library), QStringLiteral("Combo6"));
    Combo1 = Named(new QComboBox(library), QStringLiteral("Combo1"));
    // The library's names are as long as the name box held when they were
    // added (a system keeps 30 characters of it), and the first entry shows
    // two of them: sized to them, the list widened the dialog at the switch
    // to this page, past the screen's edge with OK and Cancel. The lists
    // take the width the page gives them, as do the antenna files.
    for (QComboBox* list : {Combo1, Combo4}) {
      list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
      list->setMinimumContentsLength(12);
    }
    Command7 = Named(new QPushButton(R(kAddTo), library), QStringLiteral("Command7"));
    Command8 = Named(new QPushButton(R(kRemoveFrom), library), QStringLiteral("Command8"));
    Command7->setAutoDefault(false);
    Command8->setAutoDefault(false);
    lib->addWidget(Combo6, 0, 0);
    lib->addWidget(Combo1, 0, 1, 1, 2);
    lib->addWidget(Command7, 1, 1);
    lib->addWidget(Command8, 1, 2);
    lib->setColumnStretch(1, 1);  // the number list as narrow as its two digits
    lib->setColumnStretch(2, 1);
    g->addWidget(library, row++, 0, 1, 4);
    // After the library box the counter points at an empty row. Giving that row the stretch keeps
    // the rows above together at the top when the dialog grows.
    g->setRowStretch(row, 1);
  }

  // Style page.
  {
    QWidget* p = tabframe[4];
    auto* v = new QVBoxLayout(p);
    Frame6 = Named(new QGroupBox(R(kPropagationModel), p), QStringLiteral("Frame6"));
    auto* f6 = new QHBoxLayout(Frame6);
    Check5 = Named(new QCheckBox(R(kTwoRay), Frame6), QStringLiteral("Check5"));
    f6->addWidget(Check5, 1);
    auto* options = new QVBoxLayout;
    group6_ = new QButtonGroup(this);
    Option6[0] = Named(new QRadioButton(R(kNormal), Frame6), Indexed("Option6", 0));
    Option6[1] = Named(new QRadioButton(R(kInterference), Frame6), Indexed("Option6", 1));
    group6_->addButton(Option6[0], 0);
    group6_->addButton(Option6[1], 1);
    options->addWidget(Option6[0]);
    options->addWidget(Option6[1]);
    f6->addLayout(options);
    v->addWidget(Frame6);
    // Slot 0 is left null so that the index equals the number of the check box: 1 red, 2 yellow, 3
    // green. The loop below begins at 1 and does not touch the null entries.
    const char* colourCaptions[4] = {nullptr, kRedLine, kYellowLine, kGreenLine};
    const char* tints[4] = {nullptr, "rgb(255, 192, 192)", "rgb(255, 255, 192)", "rgb(192, 255, 192)"};
    for (int k = 1; k <= 3; ++k) {
      Check3[size_t(k)] = Named(new QCheckBox(R(colourCaptions[k]), p), Indexed("Check3", k));
      Check3[size_t(k)]->setStyleSheet(QStringLiteral("background: %1;").arg(QLatin1String(tints[k])));
    }
    // The indexes of boxes and check boxes are shifted by one: Text18(1) holds the limit for the
    // yellow lines of Check3(2), Text18(2) the limit for the green lines of Check3(3). The red
    // lines of Check3(1) take what is left over and have no limit.
    Text18[1] = Named(new QLineEdit(p), Indexed("Text18", 1));
    Text18[2] = Named(new QLineEdit(p), Indexed("Text18", 2));
    v->addWidget(Check3[3]);
    v->addWidget(Text18[2]);
    v->addWidget(Check3[2]);
    v->addWidget(Text18[1]);
    v->addWidget(Check3[1]);
    Check4 = Named(new QCheckBox(R(kDarkBackground), p), QStringLiteral("Check4"));
    v->addWidget(Check4);
    Label21 = Caption(p, "Label21", QString());
    Label21->setWordWrap(true);
    v->addWidget(Label21);
    v->addStretch();
  }
  resize(860, 600);
}

void frmNet::showEvent(QShowEvent* event) {
  // The dialog is placed at its first show. A later show event leaves it where the user has moved
  // it.
  if (!placed_) {
    placed_ = true;
    // Kept inside the screen: on one lower than the dialog (1024 x 600) it
    // is fitted to the work area, its pages scrolling where they must.
    core::FitDialogLargerThanTheScreen(this, parentWidget());
  }
  QDialog::showEvent(event);
}

// Ties each widget to the rule that stores its value. SetBox and SelectOption set off these rules
// as well, so a record that is shown is also written back through the range checks. A rule added
// here will therefore run while Load and updatefields fill the dialog, not just when the user
// types.
void frmNet::Connect() {
  for (int i = 0; i < 5; ++i) connect(Command4[size_t(i)], &QPushButton::clicked, this, [this, i] { Command4_Click(i); });
  connect(Command1, &QPushButton::clicked, this, &frmNet::Command1_Click);
  connect(Command3, &QPushButton::clicked, this, &frmNet::Command3_Click);
  connect(Command5, &QPushButton::clicked, this, &frmNet::Command5_Click);
  connect(Command6, &QPushButton::clicked, this, &frmNet::Command6_Click);
  connect(Command2, &QPushButton::clicked, this, &frmNet::Command2_Click);
  connect(List1, &QListWidget::currentRowChanged, this, [this] { List1_Click(); });
  connect(List5, &QListWidget::currentRowChanged, this, [this] { List5_Click(); });

  // Parameters page: each box stores its value into the current net.
  auto net = [] (auto&& f) {
    // Wraps a rule so that it runs on the net that is current when the signal arrives, not on the
    // one at connection time. If CurrentNet is no valid net, or lies beyond the array, the rule is
    // skipped. The wrapped rules can therefore use the record without checks of their own.
    return [f] {
      network::NetworkStateRecord& s = Model();
      if (s.IsNet(s.CurrentNet) && s.CurrentNet < int(s.Nets.size())) f(s, s.Nets[size_t(s.CurrentNet)]);
    };
  };
  connect(Text1, &QLineEdit::textChanged, this, net([this](network::NetworkStateRecord& s, network::NetRecord& r) {
            r.Name = network::FixedText(Text1->text().trimmed(), network::kNetNameWidth);
            // Row and net number differ by one, so net 3 renames row 2. item() gives null for a
            // row that does not exist, as when the list is not filled yet.
            if (QListWidgetItem* item = List1->item(s.CurrentNet - 1)) item->setText(r.Name);
          }));
  auto frequency = [this, net](QLineEdit* box, float network::NetRecord::*field) {
    connect(box, &QLineEdit::textChanged, this, net([box, field](network::NetworkStateRecord&, network::NetRecord& r) {
              r.*field = float(core::ReadTextBoxInRange(0.1, 100000, box));
              // The yellow background is a hint, not a refusal: the frequency has been stored in
              // the line above whichever colour the box gets.
              SetBackground(box, FrequencyOutsideBand(r.*field) ? QColor(255, 255, 128) : QColor(255, 255, 255));
            }));
  };
  frequency(Text2, &network::NetRecord::MinFrequency);
  frequency(Text3, &network::NetRecord::MaxFrequency);
  auto number = [this, net](QLineEdit* box, float network::NetRecord::*field, double lo, double hi) {
    // Box, field and limits are captured by value, because the connection outlives this call of
    // Connect and the parameters do not. The pointer to the member lets one rule serve six boxes
    // that differ in field and range.
    connect(box, &QLineEdit::textChanged, this, net([=](network::NetworkStateRecord&, network::NetRecord& r) {
              r.*field = float(core::ReadTextBoxInRange(lo, hi, box));
            }));
  };
  number(Text4, &network::NetRecord::TimePercent, 0.001, 99.999);
  number(Text5, &network::NetRecord::LocationPercent, 0.001, 99.999);
  number(Text6, &network::NetRecord::SituationPercent, 0.001, 99.999);
  number(Text7, &network::NetRecord::SurfaceRefractivity, 250, 400);
  number(Text8, &network::NetRecord::GroundConductivity, 0.0001, 10000);
  number(Text9, &network::NetRecord::GroundPermittivity, 0.0001, 10000);
  connect(Text20, &QLineEdit::textChanged, this, net([this](network::NetworkStateRecord& s, network::NetRecord& r) {
            const double share = core::ReadTextBoxInRange(0, 100, Text20);
            if (s.CurrentNet < int(s.NetExtraLossPercent.size())) s.NetExtraLossPercent[size_t(s.CurrentNet)] = share;
            const OtherSourceChoice c = OtherSourceForShare(r.VariabilityMode, share);
            r.VariabilityMode = c.Mode;
            if (c.Selected == 0) ClearOptions(group7_);
            else {
              // c.Mode is already the complete new mode. With the group's signals let through,
              // ticking the button would run the handler of group7_ and apply WithOtherSource on
              // top of it.
              const QSignalBlocker block(group7_);
              Option7[size_t(c.Selected)]->setChecked(true);
            }
          }));
  connect(group1_, &QButtonGroup::idToggled, this, [net](int k, bool on) {
    // A new choice toggles two buttons, the old one off and the new one on. The test lets just the
    // second through, so that the id of the button being left is not stored.
    if (on) net([k](network::NetworkStateRecord&, network::NetRecord& r) { r.Polarization = int16_t(k); })();
  });
  connect(group3_, &QButtonGroup::idToggled, this, [net](int k, bool on) {
    if (on) net([k](network::NetworkStateRecord&, network::NetRecord& r) { r.Climate = int16_t(k); })();
  });
  connect(group2_, &QButtonGroup::idToggled, this, [this, net](int k, bool on) {
    if (!on) return;
    net([k](network::NetworkStateRecord&, network::NetRecord& r) { r.VariabilityMode = WithVariabilityKind(r.VariabilityMode, k); })();
    // These lines stand outside net(), so the boxes follow the chosen kind even when there is no
    // valid net to store it in.
    const VariabilityBoxes v = VariabilityBoxesFor(k);
    Text4->setEnabled(v.TimeEnabled);
    Text5->setEnabled(v.LocationEnabled);
    Text6->setEnabled(v.SituationEnabled);
  });
  connect(group7_, &QButtonGroup::idToggled, this, [net](int k, bool on) {
    if (on) net([k](network::NetworkStateRecord&, network::NetRecord& r) { r.VariabilityMode = WithOtherSource(r.VariabilityMode, k); })();
  });

  // Topology page.
  connect(group4_, &QButtonGroup::idToggled, this, [this, net](int k, bool on) {
    if (!on) return;
    net([this, k](network::NetworkStateRecord&, network::NetRecord& r) {
      r.TopologyFlags = WithTopology(r.TopologyFlags, k);
      // updatefields has no line for Text11. The relay limit is shown here, when option 2 is
      // chosen, and the box's own rule then stores it again within 0 to 20. Taking this line out
      // would leave the box with the number of the net shown before.
      if (k == 2) SetBox(Text11, QVariant(int(r.MaxRelays)));
    })();
    Label14->setVisible(k == 2);
    Text11->setVisible(k == 2);
    Check2->setVisible(k == 1);
    Check6->setVisible(k == 1);
  });
  connect(Check1, &QCheckBox::toggled, this, [this, net](bool on) {
    net([on](network::NetworkStateRecord&, network::NetRecord& r) { r.TopologyFlags = WithVisible(r.TopologyFlags, on); })();
  });
  connect(Text11, &QLineEdit::textChanged, this, net([this](network::NetworkStateRecord&, network::NetRecord& r) {
            r.MaxRelays = RelayLimit(core::ReadTextBoxInRange(0, 20, Text11));
          }));
  // This rule belongs to the program settings and not to a net. On is stored as -1 and off as 0;
  // Load accepts any nonzero value as on.
  connect(Check6, &QCheckBox::toggled, this, [](bool on) { core::ProgramSettings().SlaveAntennaRule = on ? -1 : 0; });

  // Membership page.
  connect(List2, &QListWidget::currentRowChanged, this, [this](int row) { ShowUnitMembership(row); });
  // A tick can change on a row that is not the current one, so the row comes from the changed item
  // and not from the selection. ShowUnitMembership then tells the two cases apart.
  connect(List2, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) { ShowUnitMembership(List2->row(item)); });
  // activated comes from a choice by the user, not from code. Refilling Combo2 or showing another
  // unit's role therefore does not assign a role.
  connect(Combo2, &QComboBox::activated, this, [this](int role) { Combo2_Click(role); });
  connect(Combo3, &QComboBox::currentIndexChanged, this, [this] { updateheight(); });
  connect(group5_, &QButtonGroup::idToggled, this, [this](int k, bool on) {
    if (!on) return;
    network::NetworkStateRecord& s = Model();
    const int u = SelectedUnit();
    if (k == 1) {
      Text17->setEnabled(true);
      // The override is taken from the text already in the box, so whoever selects option 1 from
      // code has to fill Text17 first; updateheight does. A text from which BoxValue gets no
      // number counts as 0.
      if (s.AntennaHeightOverride.Contains(Net(), u))
        s.AntennaHeightOverride(Net(), u) = HeightOverrideFromBox(BoxValue(Text17->text()).value_or(0));
    } else {
      // An override of 0 means that the unit takes the antenna height of its system. No separate
      // flag is kept, so choosing option 0 discards the unit's own height.
      if (s.AntennaHeightOverride.Contains(Net(), u)) s.AntennaHeightOverride(Net(), u) = 0;
      Text17->setEnabled(false);
    }
  });
  connect(Text17, &QLineEdit::textChanged, this, [this] {
    // While the unit follows its system, text in this box is not stored. Otherwise the override
    // would leave 0 although option 0 is still selected.
    if (!Option5[1]->isChecked()) return;
    network::NetworkStateRecord& s = Model();
    const int u = SelectedUnit();
    const float h = float(core::ReadTextBoxInRange(0.5, 99999, Text17));
    if (s.AntennaHeightOverride.Contains(Net(), u)) s.AntennaHeightOverride(Net(), u) = h;
  });
  connect(Combo5, &QComboBox::currentIndexChanged, this, [this] { Combo5_Click(); });
  connect(Text24, &QLineEdit::textChanged, this, [this] {
    // For an antenna aimed at a unit, Combo5_Click writes the computed bearing into this box, and
    // that sets off this rule too. Without the test the bearing would overwrite the code that
    // names the target unit, and the antenna would become a fixed one.
    if (Combo5->currentIndex() != 0) return;
    network::NetworkStateRecord& s = Model();
    const int16_t code = FixedAzimuthCode(core::ReadTextBoxInRange(0, 359.9, Text24));
    if (s.AntennaAzimuthCode.Contains(Net(), SelectedUnit())) s.AntennaAzimuthCode(Net(), SelectedUnit()) = code;
  });
  connect(Text25, &QLineEdit::textChanged, this, [this] {
    // The same test as for the azimuth: the computed elevation angle towards a target is shown but
    // not stored, so the fixed elevation stays in the network.
    if (Combo5->currentIndex() != 0) return;
    network::NetworkStateRecord& s = Model();
    const int16_t code = FixedElevationCode(core::ReadTextBoxInRange(-90, 90, Text25));
    if (s.AntennaElevation.Contains(Net(), SelectedUnit())) s.AntennaElevation(Net(), SelectedUnit()) = code;
  });
  connect(Command10, &QPushButton::clicked, this, &frmNet::Command10_Click);
  connect(Command9, &QPushButton::clicked, this, &frmNet::Command9_Click);

  // Systems page.
  connect(Text10, &QLineEdit::textChanged, this, [this] {
    network::NetworkStateRecord& s = Model();
    const int sys = SelectedSystem();
    if (!s.IsSystem(sys) || sys >= int(s.Systems.size())) return;
    s.Systems[size_t(sys)].Name = network::FixedText(Text10->text(), network::kSystemNameWidth);
    const QString shown = s.Systems[size_t(sys)].Name.trimmed();
    // List5 and Combo3 both hold the systems in number order from row 0, so the new name goes into
    // both at sys - 1. The name is trimmed for display because the record holds it as a
    // fixed-width text.
    if (QListWidgetItem* item = List5->item(sys - 1)) item->setText(shown);
    if (sys - 1 < Combo3->count()) Combo3->setItemText(sys - 1, shown);
  });
  connect(Text12, &QLineEdit::textChanged, this, [this] { PowerWatts(); });
  connect(Text21, &QLineEdit::textChanged, this, [this] { PowerDbm(); });
  connect(Text13, &QLineEdit::textChanged, this, [this] { ThresholdMicrovolts(); });
  connect(Text22, &QLineEdit::textChanged, this, [this] { ThresholdDbmBox(); });
  connect(Text15, &QLineEdit::textChanged, this, [this] { GainDbi(); });
  connect(Text23, &QLineEdit::textChanged, this, [this] { GainDbd(); });
  // The counterpart of net() for the selected system. It checks the lengths of Systems and
  // SystemCableLossPerMetre, so a rule may index either. SystemAntennaType is not covered, and the
  // rule of Combo4 tests that length itself.
  auto system = [this](auto&& f) {
    return [this, f] {
      network::NetworkStateRecord& s = Model();
      const int sys = SelectedSystem();
      if (s.IsSystem(sys) && sys < int(s.Systems.size()) && sys < int(s.SystemCableLossPerMetre.size()))
        f(s, sys);
    };
  };
  connect(Text14, &QLineEdit::textChanged, this, system([this](network::NetworkStateRecord& s, int sys) {
            s.Systems[size_t(sys)].LineLoss = float(core::ReadTextBoxInRange(0, 500, Text14));
          }));
  connect(Text16, &QLineEdit::textChanged, this, system([this](network::NetworkStateRecord& s, int sys) {
            s.Systems[size_t(sys)].AntennaHeight = float(core::ReadTextBoxInRange(0.5, 99999, Text16));
            // Label20 on the membership page shows the height of the unit's system, so a change
            // made here has to be passed on to the unit selected there.
            updateheight();
          }));
  connect(Text19, &QLineEdit::textChanged, this, system([this](network::NetworkStateRecord& s, int sys) {
            s.SystemCableLossPerMetre[size_t(sys)] = float(core::ReadTextBoxInRange(0, 1000, Text19));
            updateheight();
          }));
  connect(Combo4, &QComboBox::currentIndexChanged, this, system([this](network::NetworkStateRecord& s, int sys) {
            if (sys >= int(s.SystemAntennaType.size())) return;
            const int i = Combo4->currentIndex();
            // Entry 0 is stored as an empty type. updateheight takes an empty type to mean that
            // the antenna has no pattern, and hides the direction boxes for it.
            s.SystemAntennaType[size_t(sys)] = i <= 0 ? QString() : Combo4->itemText(i);
          }));
  // The number read is dropped; the call is made for the check of the text against -49 to 49. The
  // limits go into the network when Command1_Click reads the boxes.
  for (int k = 1; k <= 2; ++k)
    connect(Text18[size_t(k)], &QLineEdit::textChanged, this, [this, k] { core::ReadTextBoxInRange(-49, 49, Text18[size_t(k)]); });
  connect(Check5, &QCheckBox::toggled, this, [this](bool on) {
    Option6[0]->setEnabled(on);
    Option6[1]->setEnabled(on);
  });
  // activated is used for the same reason as with Combo2: SetRadioSysDat selects the number
  // itself, and that must not call it again.
  connect(Combo6, &QComboBox::activated, this, [this](int n) { SetRadioSysDat(n); });
  connect(Combo1, &QComboBox::activated, this, [this](int entry) { Combo1_Click(entry); });
  connect(Command7, &QPushButton::clicked, this, &frmNet::Command7_Click);
  connect(Command8, &QPushButton::clicked, this, &frmNet::Command8_Click);
}

// Selects a button and runs the group's handler exactly once, also when the button was checked
// before; Qt would send nothing then, and the handler would miss a newly shown record. The button
// being left sends no signal. An id that the group does not have changes nothing.
void frmNet::SelectOption(QButtonGroup* group, int id) {
  QAbstractButton* b = group->button(id);
  if (!b) return;
  {
    const QSignalBlocker block(group);
    b->setChecked(true);
  }
  Q_EMIT group->idToggled(id, true);
}

// An exclusive group does not let its checked button be unchecked, so exclusivity is lifted for
// the loop and put back after it. With the signals blocked no handler runs, and the stored value
// stays as it is.
void frmNet::ClearOptions(QButtonGroup* group) {
  const QSignalBlocker block(group);
  group->setExclusive(false);
  for (QAbstractButton* b : group->buttons()) b->setChecked(false);
  group->setExclusive(true);
}

int frmNet::Net() const { return Model().CurrentNet; }
// Rows count from 0 and units from 1. With no row selected currentRow() is -1 and the result is 0,
// so callers test for a valid unit before they store. SelectedSystem works the same way.
int frmNet::SelectedUnit() const { return List2->currentRow() + 1; }
int frmNet::SelectedSystem() const { return List5->currentRow() + 1; }

// Fills the dialog from the network state, in an order that matters. The backup comes before the
// first write to the network, because the rules already store range-checked values while the boxes
// are filled. Systems, units and the antenna list must be in place before a row is selected, since
// the handlers look things up in them.
void frmNet::Load() {
  network::NetworkStateRecord& s = Model();
  core::TextStateRecord& t = core::TextState();
  // 2. Units in the captions.
  Label30->setText(Label30->text() + QStringLiteral(" (") + t.DegreeSign + QStringLiteral(")"));
  Label34->setText(Label34->text() + QStringLiteral(" (") + t.DegreeSign + QStringLiteral(")"));
  Label18->setText(Label18->text() + QStringLiteral(" (") + t.MicrovoltUnit + QStringLiteral(")"));
  // 3. The star rules.
  core::RunGuarded("frmNet.Load.rules", [&] {
    const QString master = EditorSetting("SetMaster");
    Check2->setChecked(master.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0);
    if (core::ProgramSettings().SlaveAntennaRule) {
      // The tick is set with signals blocked and then announced once below. The handler turns
      // whatever nonzero value was stored into -1.
      const QSignalBlocker block(Check6);
      Check6->setChecked(true);
    }
    if (Check6->isChecked()) Q_EMIT Check6->toggled(true);
  });
  // 4-5. The backup; the network may have changed from here on.
  backup_ = MakeNetEditorBackup(s);
  s.NetworkChanged = -1;
  // 6. The network drawing disappears from every picture.
  core::RunGuarded("frmNet.Load.PicCls", [] {
    for (pictures::OverlayWindow* w : pictures::OverlayWindows()) w->PicCls();
  });
  // 7. The current net within the nets there are.
  s.CurrentNet = int16_t(std::max(1, std::min<int>(s.CurrentNet, s.NetCount)));
  // 8. The antenna list; no system is chosen yet, so nothing is stored.
  {
    // An empty combo box selects the first item it is given and signals the change, hence the
    // blocker while the list is filled.
    const QSignalBlocker block(Combo4);
    Combo4->addItems(network::AntennaFileList());
    Combo4->setCurrentIndex(0);
  }
  // 9-10. Systems.
  {
    // Filling Combo3 would select its first entry and run updateheight before the unit list has
    // any rows.
    const QSignalBlocker b3(Combo3), b5(List5);
    // The arrays are used from index 1, so the last valid index is size() - 1. Both limits are
    // tested because the count and the array length are kept separately.
    for (int k = 1; k <= s.SystemCount && k < int(s.Systems.size()); ++k) {
      Combo3->addItem(s.Systems[size_t(k)].Name.trimmed());
      List5->addItem(s.Systems[size_t(k)].Name.trimmed());
    }
  }
  // The system number counts from 1, and 0 (none chosen so far) falls back to row 0. Selecting the
  // row is not blocked: it runs List5_Click, which fills the system page and searches Combo4, so
  // the antenna list has to be filled by now.
  const int system = std::max<int>(NetEditorState().CurrentSystem, 1) - 1;
  if (system < List5->count()) List5->setCurrentRow(system);
  // 11. Nets.
  {
    const QSignalBlocker block(List1);
    for (int n = 1; n <= s.NetCount && n < int(s.Nets.size()); ++n) List1->addItem(s.Nets[size_t(n)].Name.trimmed());
  }
  // 12. Units: bare names for the pointing list, the inactive mark in the unit list.
  {
    const QSignalBlocker b5(Combo5), b2(List2);
    // With the fixed direction as entry 0, entry u is unit u. Combo5_Click uses the index directly
    // as a unit number, so no other entry may be put in front.
    Combo5->addItem(R(kFixed) + QStringLiteral(" (") + t.DegreeSign + QStringLiteral(")"));
    for (int u = 1; u <= s.UnitCount && u < int(s.Units.size()); ++u) {
      const network::UnitRecord& r = s.Units[size_t(u)];
      Combo5->addItem(r.Name);
      QString text = r.Name;
      // Bit 0 of Flags is set for an active unit. The mark goes into the text of List2 alone;
      // Combo5 got the bare name above.
      if (!(r.Flags & 1)) text += QStringLiteral(" ") + QChar(0x00A0) + R(kInactive);
      auto* item = new QListWidgetItem(text, List2);
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      item->setCheckState(Qt::Unchecked);
    }
    Combo5->setCurrentIndex(-1);
  }
  // 13-14. Style page.
  const LinkStylePage style = LinkStyleFromBytes({s.LinkStyleBytes[1], s.LinkStyleBytes[2], s.LinkStyleBytes[3]});
  // SetBox and not the quiet version, so that a stored limit outside the range is checked as soon
  // as the dialog opens.
  SetBox(Text18[1], QVariant(style.YellowThreshold));
  SetBox(Text18[2], QVariant(style.GreenThreshold));
  for (int k = 1; k <= 3; ++k) Check3[size_t(k)]->setChecked(style.Colours[size_t(k - 1)]);
  Check4->setChecked(style.DarkBackground);
  const TwoRayChoice twoRay = TwoRayFromMode(radiolink::LinkState().ModelRecord.TwoRayMode);
  Check5->setChecked(twoRay.Check5);
  // Check5 starts unticked, and setChecked(false) would then send no signal. Emitting it here
  // makes sure that the two Option6 buttons are enabled or disabled to match in either case.
  Q_EMIT Check5->toggled(twoRay.Check5);
  Option6[size_t(twoRay.Option6)]->setChecked(true);
  // 15. The net shown.
  {
    const QSignalBlocker block(List1);
    List1->setCurrentRow(s.CurrentNet - 1);
  }
  // The row was selected with signals blocked, so this call is the one that fills the pages. It
  // reaches updatefields, which also loads the role names into Combo2.
  List1_Click();
  // 16. The notes.
  Label21->setText(R(kNote1) + R(kNote2));
  // 17. The unit chosen last; one beyond a smaller network chooses none.
  const int unit = std::max<int>(NetEditorState().NetEditorUnit, 1) - 1;
  // Selecting the row runs ShowUnitMembership, which needs the roles in Combo2 and the ticks in
  // List2. It therefore has to come after List1_Click.
  if (unit < List2->count()) List2->setCurrentRow(unit);
  // 18. The clutter frame only while land cover is off.
  Frame7->setVisible(terrain::TerrainState().UseLandCover == 0);
  // 19. The tab shown last.
  Command4_Click(std::max(0, std::min<int>(NetEditorState().NetEditorTab, 4)));
  // 20-21. The radio-system library.
  {
    const QSignalBlocker block(Combo6);
    // The index in Combo6 is the library number itself, from 0 to 99, shown with two digits: 7
    // appears as "07". SetRadioSysDat selects an entry by that number.
    for (int n = 0; n <= 99; ++n) Combo6->addItem(QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')));
  }
  SetRadioSysDat(core::ProgramSettings().RadioSysIndex);
  // Paste stays closed until Command5_Click has copied a net in this dialog.
  Command6->setEnabled(false);
  // Every key reaches the dialog first.
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

void frmNet::Command4_Click(int index) {
  if (index < 0 || index > 4) return;
  for (int i = 0; i < 5; ++i) {
    QFont f = Command4[size_t(i)]->font();
    f.setBold(i == index);
    Command4[size_t(i)]->setFont(f);
    // A page that is not shown is disabled as a whole, and its boxes then report isEnabled() as
    // false even if they are open themselves. The event filter's test on Text17 builds on that.
    tabframe[size_t(i)]->setEnabled(i == index);
  }
  page_ = index;
  // Refilling before the page is shown carries edits from one page to the next. A new topology,
  // for example, brings its role names into Combo2 here, since the topology handler does not
  // refill that list.
  core::RunGuarded("frmNet.updatefields", [this] { updatefields(); });
  Pages->setCurrentIndex(index);
  // The list at the side follows what the page edits: the systems on page 3, the nets on pages 0
  // to 2. Page 4 applies to the whole network and shows neither.
  Label12->setVisible(index == 3);
  List5->setVisible(index == 3);
  Label13->setVisible(index <= 2);
  List1->setVisible(index <= 2);
  NetEditorState().NetEditorTab = int16_t(index);
}

void frmNet::List1_Click() {
  network::NetworkStateRecord& s = Model();
  const int k = List1->currentRow() + 1;
  if (k < 1 || k > s.NetCount) return;
  // CurrentNet has to move first. updatefields reads the net number from it, and the rules of the
  // boxes store into the net it names.
  s.CurrentNet = int16_t(k);
  updatefields();
}

// Shows the current net on the net pages. It stores as well, since SetBox and SelectOption run the
// rules: a number out of range in the record may be replaced just by being shown. It is called for
// a new net, a page change, defaults and a paste.
void frmNet::updatefields() {
  network::NetworkStateRecord& s = Model();
  // Nets are indexed from 1, so the array needs at least NetCount + 1 elements. With three nets a
  // length of 3 is too short and nothing is shown.
  if (s.NetCount < 1 || int(s.Nets.size()) <= s.NetCount) return;
  const int net = std::max(1, std::min<int>(s.CurrentNet, s.NetCount));
  // A copy on purpose. Each SetBox below writes to the live record through its rule, and the copy
  // keeps the values as they were on entry.
  const network::NetRecord r = s.Nets[size_t(net)];
  SetBox(Text1, r.Name.trimmed());
  SetBox(Text2, QVariant(r.MinFrequency));
  SetBox(Text3, QVariant(r.MaxFrequency));
  SetBox(Text4, QVariant(r.TimePercent));
  SetBox(Text5, QVariant(r.LocationPercent));
  SetBox(Text6, QVariant(r.SituationPercent));
  SetBox(Text7, QVariant(r.SurfaceRefractivity));
  SetBox(Text8, QVariant(r.GroundConductivity));
  SetBox(Text9, QVariant(r.GroundPermittivity));
  if (net < int(s.NetExtraLossPercent.size())) SetBox(Text20, QVariant(s.NetExtraLossPercent[size_t(net)]));
  // The derived boxes keep their text; their rules would store the rounded values.
  for (QLineEdit* box : {Text21, Text22, Text23}) SetBoxQuietly(box, box->text().trimmed());
  // Here the live record is read again: the rule of Text20 may just have changed VariabilityMode,
  // and the copy made above still holds the old one.
  const network::NetRecord& now = s.Nets[size_t(net)];
  SelectOption(group1_, std::max(0, std::min<int>(now.Polarization, 1)));
  // The clamp also reaches the record, because SelectOption runs the storing handler: a stored
  // climate of 0 becomes 1, and 9 becomes 7.
  SelectOption(group3_, std::max(1, std::min<int>(now.Climate, 7)));
  // The kind is the remainder by 100, the rest of the number holding other choices. A mode of 102
  // selects option 2; a remainder above 3 is taken as 3.
  SelectOption(group2_, std::max(0, std::min<int>(now.VariabilityMode % 100, 3)));
  // The unit list's ticks write nothing while it is filled here. A flag of
  // the window's own: the job state (1 then 0) ended a flight playing meanwhile.
  fillingUnits_ = true;
  const int remembered = List2->currentRow();
  {
    const QSignalBlocker block(Combo2);
    Combo2->clear();
    // The role names pass through shared state: GetTopologyRoleNames takes no argument, so the
    // topology has to be set before the call. The topology is the low byte of the flags; the
    // higher bits are masked off.
    radiolink::TopologyNames().CurrentTopology = int16_t(now.TopologyFlags & 0xFF);
    radiolink::GetTopologyRoleNames();
    for (const QString& role : radiolink::TopologyNames().RoleNames)
      if (!role.isEmpty()) Combo2->addItem(role);
  }
  for (int u = 1; u <= s.UnitCount && u <= List2->count(); ++u)
    List2->item(u - 1)->setCheckState(s.IsMember(net, u) ? Qt::Checked : Qt::Unchecked);
  {
    const QSignalBlocker block(List2);
    List2->setCurrentRow(-1);
    List2->setCurrentRow(remembered);
  }
  // The flag must be down before the next line, as ShowUnitMembership returns at once while it is
  // set. That one call then does the work for the selected unit which the blocked signals left
  // undone.
  fillingUnits_ = false;
  ShowUnitMembership(remembered);
  {
    const QSignalBlocker block(Check1);
    Check1->setChecked(NetVisible(s.Nets[size_t(net)].TopologyFlags));
  }
  Q_EMIT Check1->toggled(Check1->isChecked());
  const int topology = TopologyOption(s.Nets[size_t(net)].TopologyFlags);
  // A negative result means that the flags match none of the three options. The buttons are
  // cleared without a signal then, and the flags keep their value; SelectOption would have stored
  // a topology.
  if (topology < 0) ClearOptions(group4_);
  else SelectOption(group4_, topology);
}

// Shows one row of the unit list and stores its membership. Selecting a unit, ticking one and
// Ctrl+A all come here. For a row that is not the current one the membership byte is updated and
// the frame on the right stays as it is, since it belongs to the selected unit.
void frmNet::ShowUnitMembership(int entry) {
  network::NetworkStateRecord& s = Model();
  const int u = entry + 1;
  if (fillingUnits_ || !s.IsUnit(u) || entry >= List2->count()) return;
  const int net = Net();
  const bool selected = entry == List2->currentRow();
  const bool ticked = List2->item(entry)->checkState() == Qt::Checked;
  // The old byte is read once and used twice, for the role shown and for the new value, so both
  // rest on the same state.
  const uint8_t old = s.NetMembership.Get(net, u);
  const int role = ShownRole(old, Combo2->count());
  if (selected) {
    ChooseQuietly(Combo2, role);
    // Systems count from 1 and entries from 0. A stored 0, for no system, gives -1 and selects
    // nothing; updateheight then hides the direction boxes and stores nothing.
    ChooseQuietly(Combo3, s.UnitSystemIndex.Get(net, u) - 1);
    // A Latin name after the Persian word ("2 m voice") keeps its own order.
    Label10->setText(core::MixedDisplayText(R(kRoleSpace) + s.Units[size_t(u)].Name.trimmed()));
  }
  if (s.NetMembership.Contains(net, u)) s.NetMembership(net, u) = MembershipOnShow(old, Combo2->count(), ticked, selected);
  if (!selected) return;
  if (ticked) {
    const QString name = s.IsNet(net) ? s.Nets[size_t(net)].Name.trimmed() : QString();
    Frame1->setTitle(core::MixedDisplayText(R(kMemberSpace) + name));
    // The selector with the object name keeps the colour to this frame. A plain rule would also
    // colour the titles of the height and direction frames inside it.
    Frame1->setStyleSheet(QStringLiteral("QGroupBox#Frame1 { color: rgb(0, 0, 0); }"));
    Frame1->setEnabled(true);
  } else {
    Frame1->setTitle(R(kNotMember));
    Frame1->setStyleSheet(QStringLiteral("QGroupBox#Frame1 { color: rgb(200, 0, 0); }"));
    // Role, system, height and direction all sit inside Frame1, so this one call closes them for a
    // unit that is not a member.
    Frame1->setEnabled(false);
  }
  // Comes last because it reads the system from Combo3 and the tick from the list, both settled
  // above.
  updateheight();
}

void frmNet::Combo2_Click(int role) {
  const int u = SelectedUnit();
  if (u < 1 || role < 0) return;
  // Check2's tick goes along with each choice of a role. It lives in the check box while the
  // dialog is open and is saved in Closing.
  ChooseRole(Model(), Net(), u, role, Check2->isChecked(), true);
}

void frmNet::SetPointingVisible(bool visible) {
  for (QWidget* w : {static_cast<QWidget*>(Combo5), static_cast<QWidget*>(Text24), static_cast<QWidget*>(Text25),
                     static_cast<QWidget*>(Label30), static_cast<QWidget*>(Label34)})
    w->setVisible(visible);
}

// Stores the system chosen in Combo3 for the selected unit, then shows the height and direction
// that follow from it. It runs when a unit is shown, when Combo3 changes, and when a system's
// height or cable loss is edited. Without a selected unit or system it just hides the direction
// boxes.
void frmNet::updateheight() {
  network::NetworkStateRecord& s = Model();
  const int e = List2->currentRow();
  const int sys = Combo3->currentIndex();
  if (e < 0 || sys < 0) {
    SetPointingVisible(false);
    return;
  }
  const int u = e + 1, net = Net();
  if (!s.UnitSystemIndex.Contains(net, u)) return;
  // Entry 2 is stored as system 3. This line is the one place in the dialog's own code where a
  // choice in Combo3 gets into the network.
  s.UnitSystemIndex(net, u) = int16_t(std::max(1, sys + 1));
  const int16_t unitSystem = s.UnitSystemIndex(net, u);
  if (s.IsSystem(unitSystem)) Label20->setText(BoxNumber(s.Systems[size_t(unitSystem)].AntennaHeight));
  // Clearing first leaves Option5[1] unchecked while the box is rewritten, so that the height of
  // the unit shown before is not taken for this one's.
  ClearOptions(group5_);
  const HeightChoice h = HeightChoiceFor(s.AntennaHeightOverride(net, u));
  // The box has to be filled before the option is selected. Selecting option 1 stores the number
  // standing in Text17, so in the other order this unit would get the height left there by the
  // previous one.
  SetBoxQuietly(Text17, BoxNumber(float(h.BoxValue)));
  // The quiet write skipped the box's rule, so the range check is made by hand. Its result is not
  // needed, as the height is already stored.
  core::ReadTextBoxInRange(0.5, 99999, Text17);
  SelectOption(group5_, h.Other ? 1 : 0);
  // A direction makes sense for an antenna with a pattern, so the system's type must not be empty.
  // The next test adds that the unit is ticked as a member of the net.
  const bool pattern = sys + 1 < int(s.SystemAntennaType.size()) && !s.SystemAntennaType[size_t(sys + 1)].isEmpty();
  if (pattern && List2->item(e)->checkState() == Qt::Checked) {
    ChooseQuietly(Combo5, PointingEntryFor(s.AntennaAzimuthCode(net, u), s.UnitCount));
    // The entry was chosen quietly, so its handler is called directly. It also deals with entry
    // -1, an aim at a unit that is not there, by emptying the boxes.
    Combo5_Click();
    SetPointingVisible(true);
  } else {
    ChooseQuietly(Combo5, -1);
    SetPointingVisible(false);
  }
}

// Shows or stores the antenna direction for the entry in Combo5: 0 is a fixed direction, u an aim
// at unit u, -1 none. updateheight calls it for display and the user's choice for a change, so for
// an aimed antenna the same code is simply written again.
void frmNet::Combo5_Click() {
  network::NetworkStateRecord& s = Model();
  const int u = SelectedUnit(), net = Net();
  const int entry = Combo5->currentIndex();
  if (s.AntennaAzimuthCode.Contains(net, u) && entry >= 0) {
    const int16_t c = s.AntennaAzimuthCode(net, u);
    if (entry == 0) {
      // Both numbers are worked out before the first SetBox. The rules of the two boxes then store
      // them, and on a change from an aim to a fixed direction this is what replaces the code of
      // the target unit.
      const FixedPointing p = FixedPointingFor(c, s.AntennaElevation(net, u));
      SetBox(Text24, QVariant(p.Azimuth));
      SetBox(Text25, QVariant(p.Elevation));
    } else if (s.IsUnit(entry)) {
      // An aim is stored as 10000 plus the unit number: unit 7 gives 10007. The code has 16 bits
      // with a sign, so unit numbers up to 22767 fit.
      s.AntennaAzimuthCode(net, u) = int16_t(10000 + entry);
      double ab = -1, ba = -1;
      network::ComputeUnitBearings(s, u, entry, ab, ba);
      // The bearing starts at -1, and if it is still negative after the calculation, 0 is shown.
      // The rule of Text24 ignores this write because the entry is not 0.
      SetBox(Text24, AimedAzimuthText(ab < 0 ? 0 : ab));
      SetBox(Text25, AimedElevationText(network::ComputeUnitElevationAngle(s, net, u, entry)));
    }
  }
  if (entry < 0) {
    // No entry (an aim at a unit the network does not have): nothing is
    // computed, and the boxes keep no direction of the unit shown before.
    SetBoxQuietly(Text24, QString());
    SetBoxQuietly(Text25, QString());
  }
  Text24->setEnabled(entry == 0);
  Text25->setEnabled(entry == 0);
}

void frmNet::Command10_Click() { ShowPatternViewer(this, UnitPatternView(Model(), Net(), SelectedUnit())); }

void frmNet::Command9_Click() {
  // Works with the antenna and gain as they stand on the page, while Command10_Click starts from
  // what the network holds for the net and unit.
  ShowPatternViewer(this, SystemPatternView(Combo4->currentText(), Text15->text(), LastPatternViewRequest().Gain));
}

// ---------------------------------------------------------------------------
// Systems page.

void frmNet::List5_Click() {
  network::NetworkStateRecord& s = Model();
  const int sys = SelectedSystem();
  if (!s.IsSystem(sys) || sys >= int(s.Systems.size())) return;
  // A reference to the live record, not a copy. Each SetBox below stores into the field it shows;
  // no box touches a field that is still to be shown, so the values are read before their own
  // rules write them.
  network::SystemRecord& r = s.Systems[size_t(sys)];
  r.Name = network::FixedText(r.Name.trimmed(), network::kSystemNameWidth);
  SetBox(Text10, r.Name.trimmed());
  SetBox(Text12, QVariant(r.TxPower));
  // The record holds the threshold in dBm and Text13 shows microvolts. The box's rule turns the
  // text back into dBm and fills Text22 on the way, so the partner box needs no line here. Power
  // and gain fill their partners in the same manner.
  SetBox(Text13, ThresholdMicrovoltText(double(r.RxThreshold)));
  SetBox(Text14, QVariant(r.LineLoss));
  SetBox(Text15, QVariant(r.AntennaGain));
  SetBox(Text16, QVariant(r.AntennaHeight));
  if (sys < int(s.SystemCableLossPerMetre.size())) SetBox(Text19, QVariant(s.SystemCableLossPerMetre[size_t(sys)]));
  // The last equal entry of the antenna list; a type not in this machine's
  // list shows entry 0 and stays stored.
  const QString type = sys < int(s.SystemAntennaType.size()) ? s.SystemAntennaType[size_t(sys)].trimmed().toLower() : QString();
  int chosen = 0;
  for (int i = 0; i < Combo4->count(); ++i)
    if (Combo4->itemText(i).trimmed().toLower() == type) chosen = i;
  // Chosen quietly, because the rule of Combo4 would store entry 0 as an empty type and so erase a
  // type that the list does not contain.
  ChooseQuietly(Combo4, chosen);
  // Remembered so that the next Load opens the page on the same system.
  NetEditorState().CurrentSystem = int16_t(sys);
}

// Each twin rule runs only when no other is writing its partner box, and
// only for a chosen system.
void frmNet::TwinRule(const std::function<void(network::SystemRecord&)>& rule) {
  // Signals are delivered at once, in the middle of the write. When PowerWatts fills Text21, the
  // box's signal calls PowerDbm, which returns here. Without the flag the two would keep rewriting
  // each other, and the rounded text would replace what the user is typing.
  if (unitBoxBusy_) return;
  unitBoxBusy_ = true;
  network::NetworkStateRecord& s = Model();
  const int sys = SelectedSystem();
  if (s.IsSystem(sys) && sys < int(s.Systems.size())) core::RunGuarded("frmNet.twin", [&] { rule(s.Systems[size_t(sys)]); });
  // Lowered on the way out also when no system is selected; if it stayed up, all six twin boxes
  // would stop storing.
  unitBoxBusy_ = false;
}

void frmNet::PowerWatts() {
  TwinRule([this](network::SystemRecord& r) {
    r.TxPower = float(core::ReadTextBoxInRange(0, 1e6, Text12));
    // The partner's text is made from the stored number, not from the typed one, so it shows what
    // the range check let through.
    core::SetTextSelectAll(PowerDbmText(r.TxPower), Text21);
    CopyTextColour(Text12, Text21);
  });
}

void frmNet::PowerDbm() {
  TwinRule([this](network::SystemRecord& r) {
    // The dBm text is first turned into watts in Text12 and then read from there. Power typed in
    // either unit thus meets the same limits, 0 to 1,000,000 W, the upper end being 90 dBm, and
    // the record gets watts in both cases.
    core::SetTextSelectAll(PowerWattsText(Text21->text()), Text12);
    r.TxPower = float(core::ReadTextBoxInRange(0, 1e6, Text12));
    CopyTextColour(Text12, Text21);
  });
}

void frmNet::ThresholdMicrovolts() {
  TwinRule([this](network::SystemRecord& r) {
    const double dbm = ThresholdDbm(core::ReadTextBoxInRange(0.0001, 2000, Text13));
    r.RxThreshold = float(dbm);
    // Only the text shown is rounded to one decimal. With a result of -106.98 the record keeps
    // -106.98, and the box gets the value rounded to -107.0.
    core::SetTextSelectAll(BoxNumber(RoundDecimals(dbm, 1)), Text22);
    CopyTextColour(Text13, Text22);
  });
}

void frmNet::ThresholdDbmBox() {
  TwinRule([this](network::SystemRecord& r) {
    // A text that gives no microvolt value, such as one half typed, leaves Text13 as it was. The
    // next line then stores the threshold from that unchanged text, so the record does not take up
    // a broken entry.
    if (const std::optional<QString> uv = ThresholdMicrovoltText(Text22->text())) core::SetTextSelectAll(*uv, Text13);
    r.RxThreshold = float(ThresholdDbm(core::ReadTextBoxInRange(0.0001, 2000, Text13)));
    CopyTextColour(Text13, Text22);
  });
}

void frmNet::GainDbi() {
  TwinRule([this](network::SystemRecord& r) {
    r.AntennaGain = float(core::ReadTextBoxInRange(-50, 100, Text15));
    core::SetTextSelectAll(GainDbdText(r.AntennaGain), Text23);
    CopyTextColour(Text15, Text23);
  });
}

void frmNet::GainDbd() {
  TwinRule([this](network::SystemRecord& r) {
    // Works like the threshold in dBm: a dBd text that cannot be converted leaves the dBi box
    // alone, and the gain is stored from the dBi box, within -50 to 100.
    if (const std::optional<QString> dbi = GainDbiText(Text23->text())) core::SetTextSelectAll(*dbi, Text15);
    r.AntennaGain = float(core::ReadTextBoxInRange(-50, 100, Text15));
    CopyTextColour(Text15, Text23);
  });
}

// ---------------------------------------------------------------------------
// The radio-system library.

void frmNet::SetRadioSysDat(int number) {
  // The captions are kept from the first call, while they still hold the name they were built
  // with. Later calls put the new file name into these originals; working from the text on the
  // button would look for a name that is already replaced.
  if (libraryButtonCaptions_.isEmpty()) libraryButtonCaptions_ = {Command7->text(), Command8->text()};
  const int16_t n = ClampLibraryNumber(number);
  core::ProgramSettings().RadioSysIndex = n;
  ChooseQuietly(Combo6, n);
  libraryFileName_ = RadioSystemLibraryFileName(n);
  Command7->setText(WithLibraryFileName(libraryButtonCaptions_[0], libraryFileName_));
  Command8->setText(WithLibraryFileName(libraryButtonCaptions_[1], libraryFileName_));
  const QString prompt = WithLibraryFileName(R(kChooseFrom), libraryFileName_);
  const QStringList names = RadioSystemLibraryNames(RadioSystemLibraryPath(n));
  const QSignalBlocker block(Combo1);
  Combo1->clear();
  // Entry 0 is a prompt and not a system, so the names begin at entry 1. Combo1_Click counts on
  // that when it ignores entry 0.
  Combo1->addItem(LibraryListPrompt(prompt, libraryFileName_, names));
  Combo1->addItems(names);
  Combo1->setCurrentIndex(0);
}

void frmNet::Combo1_Click(int entry) {
  // Copies a library entry into the selected system by writing the boxes, whose rules do the
  // storing. If several records carry the chosen name, they are applied in turn and the later one
  // overwrites the earlier. The breaks below leave the whole loop, so a short record also ends the
  // search.
  if (entry >= 1 && entry < Combo1->count()) {
    const QString path = RadioSystemLibraryPath(core::ProgramSettings().RadioSysIndex);
    for (const RadioSystemEntry& e : FindRadioSystems(path, Combo1->itemText(entry))) {
      // Each box's rule stores what the copy writes; a short record stops at its missing line.
      if (e.Lines >= 1) SetBox(Text10, e.Name);
      if (e.Lines >= 2) SetBox(Text12, e.Power);
      if (e.Lines >= 3) SetBox(Text13, e.Threshold);
      if (e.Lines >= 4) SetBox(Text14, e.LineLoss);
      if (e.Lines < 5) break;
      SetBox(Text15, e.Gain);
      // An empty type means entry 0, no pattern. The comparison ignores case; a name that is not
      // in the list gives -1.
      const int antenna = e.AntennaType.isEmpty() ? 0 : Combo4->findText(e.AntennaType, Qt::MatchFixedString);
      if (antenna < 0) break;  // a pattern this machine does not have: the rest keeps its values
      Combo4->setCurrentIndex(antenna);
      // setCurrentIndex sends a signal only when the index changes. A system whose type is missing
      // from the list already shows entry 0, and without this line a library entry with no antenna
      // would leave the old type stored. Where the index did change, the rule runs twice with the
      // same result.
      Q_EMIT Combo4->currentIndexChanged(antenna);
      if (e.Lines < 6) break;
      SetBox(Text16, e.Height);
      SetBox(Text19, e.CableLoss);
    }
  }
  // Returns to the prompt after a copy as well as after a click on the prompt itself.
  ChooseQuietly(Combo1, 0);
}

namespace {
// An empty message means that there is nothing to tell the user, and no box appears.
void Report(const LibraryEdit& edit) {
  if (!edit.Message.isEmpty()) core::ShowMessage(edit.Message, edit.Style);
}
}  // namespace

void frmNet::Command7_Click() {
  RadioSystemEntry e;
  // The entry is made from the texts on the page, trimmed, and not from the stored record, so the
  // library gets the numbers as the user sees them.
  e.Name = Text10->text().trimmed();
  e.Power = Text12->text().trimmed();
  e.Threshold = Text13->text().trimmed();
  e.LineLoss = Text14->text().trimmed();
  e.Gain = Text15->text().trimmed();
  e.AntennaType = Combo4->currentText();
  e.Height = Text16->text().trimmed();
  e.CableLoss = Text19->text().trimmed();
  const int16_t n = ClampLibraryNumber(core::ProgramSettings().RadioSysIndex);
  core::RunGuarded("frmNet.Command7", [&] { Report(AddRadioSystem(RadioSystemLibraryPath(n), e)); });
  // Reads the library again, so that the list in Combo1 shows the file as it is after the change.
  SetRadioSysDat(core::ProgramSettings().RadioSysIndex);
}

void frmNet::Command8_Click() {
  const int16_t n = ClampLibraryNumber(core::ProgramSettings().RadioSysIndex);
  core::RunGuarded("frmNet.Command8",
                   [&] { Report(RemoveRadioSystems(RadioSystemLibraryPath(n), Text10->text().trimmed())); });
  SetRadioSysDat(core::ProgramSettings().RadioSysIndex);
}

// ---------------------------------------------------------------------------
// Top row and closing.

void frmNet::Command2_Click() {
  network::NetworkStateRecord& s = Model();
  // Pages 0 to 2 belong to a net; on the system and style pages the button does nothing. The copy
  // and paste buttons use the same test.
  if (page_ > 2 || !s.IsNet(s.CurrentNet)) return;
  network::SetNetDefaults(s, s.CurrentNet);
  updatefields();
}

void frmNet::Command5_Click() {
  network::NetworkStateRecord& s = Model();
  if (page_ > 2 || !s.IsNet(s.CurrentNet)) return;
  Command6->setEnabled(true);
  // The copy goes into a buffer held in backup_, next to the state kept for Cancel. It lasts as
  // long as this dialog and is not placed on the clipboard.
  CopyNetToBuffer(backup_, s, s.CurrentNet);
}

void frmNet::Command6_Click() {
  network::NetworkStateRecord& s = Model();
  if (page_ > 2 || !s.IsNet(s.CurrentNet)) return;
  // The pages are refilled only if the paste reports that it changed the net.
  if (PasteNetFromBuffer(backup_, s, s.CurrentNet)) updatefields();
}

void frmNet::Command1_Click() {
  network::NetworkStateRecord& s = Model();
  // Nets, units and systems were stored while they were edited, so OK has just the style page left
  // to write. The old bytes are passed in together with the page's values, and the thresholds are
  // handed over as optional numbers because a box may hold no number.
  const std::array<uint8_t, 3> bytes = LinkStyleBytesFromPage(
      {s.LinkStyleBytes[1], s.LinkStyleBytes[2], s.LinkStyleBytes[3]}, BoxValue(Text18[1]->text()),
      BoxValue(Text18[2]->text()), {Check3[1]->isChecked(), Check3[2]->isChecked(), Check3[3]->isChecked()},
      Check4->isChecked());
  // The style uses elements 1 to 3 of LinkStyleBytes; element 0 is left alone.
  for (size_t k = 0; k < 3; ++k) s.LinkStyleBytes[k + 1] = bytes[k];
  radiolink::LinkState().ModelRecord.TwoRayMode = TwoRayModeFromChoice(Check5->isChecked(), Option6[1]->isChecked());
  Closing();
  done(QDialog::Accepted);
}

void frmNet::Command3_Click() {
  // Puts the saved state back over the edits that the rules have stored since Load. Closing still
  // follows, so the selected unit and the master rule are remembered after Cancel too.
  RestoreNetEditorBackup(backup_, Model());
  Closing();
  done(QDialog::Rejected);
}

// The close box keeps the edits without the style page.
void frmNet::reject() {
  Closing();
  done(QDialog::Rejected);
}

void frmNet::closeEvent(QCloseEvent* event) {
  Closing();
  event->accept();
  // The event is accepted, and the dialog then ends with Rejected, so a caller waiting in exec()
  // gets the same result as after Cancel although the edits were kept.
  QDialog::done(QDialog::Rejected);
}

void frmNet::Closing() {
  // The buttons, reject and closeEvent all call this, and one closing can pass through more than
  // one of them. The first call saves and the rest return.
  if (closed_) return;
  closed_ = true;
  SaveEditorSetting("SetMaster", Check2->isChecked() ? QStringLiteral("True") : QStringLiteral("False"));
  // With no unit selected the row is -1 and 0 is stored; the next Load turns that into the first
  // unit.
  NetEditorState().NetEditorUnit = int16_t(List2->currentRow() + 1);
}

bool frmNet::CtrlA(QKeyEvent* key) {
  // Reports whether the key was used. It must be A with Ctrl and no other modifier, on the
  // membership page; otherwise the caller passes the key on.
  if (key->key() != Qt::Key_A || key->modifiers() != Qt::ControlModifier || page_ != 2) return false;
  const int remembered = List2->currentRow();
  int ticked = 0;
  for (int i = 0; i < List2->count(); ++i) ticked += List2->item(i)->checkState() == Qt::Checked;
  // Ticks every unit unless all are ticked already, and then clears them all: with 3 of 5 ticked
  // the result is 5, with 5 of 5 it is none.
  const Qt::CheckState state = ticked == List2->count() ? Qt::Unchecked : Qt::Checked;
  for (int i = 0; i < List2->count(); ++i) {
    QListWidgetItem* item = List2->item(i);
    if (item->checkState() == state) ShowUnitMembership(i);  // as if the user had ticked it again
    else item->setCheckState(state);
  }
  List2->setCurrentRow(remembered);
  return true;
}

bool frmNet::eventFilter(QObject* watched, QEvent* event) {
  // Shift alone with a mouse release over a system's antenna height or cable
  // loss per metre, or over a unit's own height while it takes one, opens the
  // conversion tool on that box: feet or dB per foot into the box's unit.
  if (event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->modifiers() == Qt::ShiftModifier) {
    int16_t kind = -1;
    if (watched == Text16 || (watched == Text17 && Text17->isEnabled())) kind = geodesy::kConversionHeight;
    else if (watched == Text19) kind = geodesy::kConversionAttenuation;
    if (kind >= 0) {
      // The kind has to be set before the tool is opened, because the call below passes just the
      // box and not which sort of quantity it holds.
      geodesy::GeodesyState().ConversionKind = kind;
      core::ShowConversionTool(static_cast<QLineEdit*>(watched));
      return true;
    }
  }
  // A text box the user types in (a height, an azimuth) keeps Ctrl+A as its
  // select-all: taken by the window there, the key meant for the box made
  // every unit of the project a member of the net, or none.
  const auto* box = qobject_cast<const QLineEdit*>(watched);
  const bool typedInABox = box && box->isEnabled() && !box->isReadOnly();
  if (page_ == 2 && !typedInABox &&
      core::TakeKeyBeforeControls(event, Qt::Key_A, Qt::ControlModifier, [this](QKeyEvent* key) { CtrlA(key); }))
    return true;
  return QDialog::eventFilter(watched, event);
}

void frmNet::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    // Escape is caught here because QDialog would answer it with reject(), which keeps the edits.
    // This way it restores the backup like the Cancel button.
    Command3_Click();
    return;
  }
  if (CtrlA(event)) return;
  QDialog::keyPressEvent(event);
}

}  // namespace editors
