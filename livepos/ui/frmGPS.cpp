/*
 * Builds the dialog for the GPS receiver, the multicast channel and the replay, and carries its
 * values between the widgets and LivePosState(). Form_Load fills the controls through
 * LoadGpsDialog and Show; on the way back Values gathers them into a GpsDialogValues record, which
 * update hands to UpdateFromGpsDialog. OK and replay store first and then call the start function,
 * so the start meets the new settings. Typing changes the widgets alone, so leaving by Cancel,
 * Escape or the log reader drops what was entered. Work beyond the dialog goes through
 * std::function members that the constructor fills with the real calls.
 */
#include "livepos/ui/frmGPS.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

#include "core/jobsink.h"
#include "core/paths.h"
#include "core/texts.h"
#include "core/ui/dialogs.h"
#include "core/ui/translate.h"
#include "core/ui/windowplace.h"
#include "livepos/liveinput.h"
#include "livepos/liveposstate.h"
#include "livepos/replay.h"
#include "network/networkstate.h"
#include "network/unitdrawing.h"
#include "pictures/overlaywindow.h"

namespace livepos {
namespace {

// Stored texts of the GPS dialog.
const char kCaption[] = "$!06AF063206CC0646064700200647062706CC0020004700500053";  // GPS options
const char kFrame2[] = "$!06AF063206CC06460647002006470627";  // options
const char kCheck1[] = "$!06270633062A06410627062F064700200645062D064406CC00200627063200200047005000530020062C0647062A0020062A063906CC06CC06460020064506480642063906CC062A002006410639064406CC";  // use a local GPS for the current position
const char kCheck2[] = "$!062706310633062706440020064506480642063906CC062A002006410639064406CC0020062F0631002006470631002006450631062D0644064700200648064206410647002006270631063306270644";  // send the current position every send interval
const char kCheck3[] = "$!062F063106CC06270641062A002006480020062706310633062706440020064506480642063906CC062A00200627063200200637063106CC0642002006A906270646062706440020067E062E06340020";  // receive and send positions through the channel
const char kCheck4[] = "$!062A0631063306CC064500200645062C062F062F00200634062806A906470020062F0631002006470631002006450631062D06440647002006480642064106470020062F063106CC06270641062A";  // redraw the network every receive interval
const char kCheck5[] = "$!0630062E06CC063106470020064506480642063906CC062A002006410639064406CC0020062F063100200641062706CC0644002006480642062706CC0639";  // save the current position in the log file
const char kCheck8[] = "$!062A063106A900200631062F06CC0627062806CC0020062E06270631062C00200627063200200646064206340647";  // track
const char kFrame1[] = "$!063306CC0633062A0645002000470050005300200645062D064406CC0028004E004D00450041002000300031003800330029";  // local GPS system (NMEA 0183)
const char kSerial[] = "$!062F063106AF0627064700200633063106CC06270644";  // serial port
const char kTcpClient[] = "$!06330631064806CC0633002006AF06CC06310646062F06470020005400430050";  // TCP client
const char kCheck7[] = "$!06270633062A06410627062F064700200627063200200646062A06CC062C064700200645062D06270633062806470020068606A906CC062F0647";  // use the checksum
const char kIpAddress[] = "$!0622062F06310633002000490050";  // IP address
const char kPort[] = "$!062F063106AF06270647";  // port
const char kMyUnit[] = "$!06480627062D062F002006450646";  // my unit
// Without the "$!" of its neighbours: they are put into widgets as they stand, before Form_Load
// runs TranslateForm, while this text and kTextFile are passed to ResolveText where they are used.
const char kNone[] = "064706CC0686002006CC06A9";  // none
const char kFrame4[] = "$!06A90627064606270644002006860646062F0020067E062E063406CC";  // multicast channel
const char kTtl[] = "$!0632064506270646002006270646062A063406270631";  // time to live
const char kSendInterval[] = "$!06480642064106470020062706310633062706440020002800530029";  // send interval (s)
const char kReceiveInterval[] = "$!06480642064106470020062F063106CC06270641062A0020002800530029";  // receive interval (s)
const char kCheck9[] = "$!062B0628062A0020064706450647";  // record all
const char kRead[] = "$!0642063106270626062A";  // read
const char kReplay[] = "$!06460645062706CC063400200645062C062F062F";  // replay
const char kReadInterval[] = "$!064806420641064700200642063106270626062A0020002800530029";  // read interval (s)
const char kGpsLogCaption[] = "$!0641062706CC0644002006480642062706CC06390020004700500053";  // GPS log file
const char kBrowse[] = "$!06450631064806310020002E002E002E";  // browse ...
const char kOk[] = "$!062A062706CC06CC062F";  // OK
const char kCancel[] = "$!0644063A0648";  // cancel
const char kTextFile[] = "0641062706CC064400200645062A064606CC002000280054005800540029";  // text file (TXT)

// Hands back the pointer it was given, with its own type, so that a widget is created, named and
// assigned in one expression.
template <typename W>
W* Named(W* w, const char* name) {
  w->setObjectName(QString::fromLatin1(name));
  return w;
}

// Sets only the alignment: there is no validator, so the box accepts any text and Values() passes
// it on as typed.
QLineEdit* NumberBox(QWidget* parent, const char* name) {
  auto* t = Named(new QLineEdit(parent), name);
  t->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return t;
}

// A box for an IPv4 address is never narrower than the widest one, in the
// box's font as the translated form shows it: opened at its least width (on
// a screen of 910 x 512 the window library opens the dialog so), the
// multicast box, sharing its column with two short number boxes, showed
// ".31.31" of "231.31.31.31".
void HoldAWholeAddress(QLineEdit* box) {
  const int frame = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, box);
  // The text width plus the frame on both sides, the line edit's inner margin of 2 on both sides,
  // and 2 pixels to spare. With a frame of 2 and a text 100 wide that is 100 + 4 + 4 + 2 = 110.
  box->setMinimumWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("255.255.255.255")) + 2 * frame + 2 * 2 + 2);
}

}  // namespace

// The order matters at the end: the widgets come first, then the connections and the default
// functions, and Form_Load last, because it writes to nearly every control made here.
frmGPS::frmGPS(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("frmGPS"));
  setWindowTitle(QString::fromLatin1(kCaption));
  // setWindowFlags replaces the whole set, so Qt::Dialog has to be named again, and a title bar
  // button not listed here is not asked for.
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  // Two columns, so that the dialog fits a small screen: the options and my
  // unit beside the receiver; the channel beside the replay; the buttons.
  auto* top = new QVBoxLayout(this);
  auto* columns = new QGridLayout();
  top->addLayout(columns);

  Frame2 = Named(new QGroupBox(QString::fromLatin1(kFrame2), this), "Frame2");
  auto* f2 = new QVBoxLayout(Frame2);
  Check1 = Named(new QCheckBox(QString::fromLatin1(kCheck1), Frame2), "Check1");
  Check2 = Named(new QCheckBox(QString::fromLatin1(kCheck2), Frame2), "Check2");
  Check3 = Named(new QCheckBox(QString::fromLatin1(kCheck3), Frame2), "Check3");
  Check4 = Named(new QCheckBox(QString::fromLatin1(kCheck4), Frame2), "Check4");
  Check5 = Named(new QCheckBox(QString::fromLatin1(kCheck5), Frame2), "Check5");
  Check8 = Named(new QCheckBox(QString::fromLatin1(kCheck8), Frame2), "Check8");
  for (QCheckBox* c : {Check1, Check2, Check3, Check4, Check5, Check8}) f2->addWidget(c);
  columns->addWidget(Frame2, 0, 0);

  Frame1 = Named(new QGroupBox(QString::fromLatin1(kFrame1), this), "Frame1");
  auto* f1 = new QGridLayout(Frame1);
  Option3[0] = Named(new QRadioButton(QString::fromLatin1(kSerial), Frame1), "Option3(0)");
  Option3[1] = Named(new QRadioButton(QString::fromLatin1(kTcpClient), Frame1), "Option3(1)");
  // Radio buttons with the same parent exclude each other. The sentence choice therefore gets a
  // parent of its own; directly in Frame1, choosing GPGGA would clear the serial or TCP choice.
  // The two speeds are kept apart in the same way by Frame5.
  auto* kindBox = new QWidget(Frame1);
  auto* kindRow = new QHBoxLayout(kindBox);
  kindRow->setContentsMargins(0, 0, 0, 0);
  Option2[0] = Named(new QRadioButton(QStringLiteral("GPRMC"), kindBox), "Option2(0)");
  Option2[1] = Named(new QRadioButton(QStringLiteral("GPGGA"), kindBox), "Option2(1)");
  kindRow->addWidget(Option2[0]);
  kindRow->addWidget(Option2[1]);
  Check7 = Named(new QCheckBox(QString::fromLatin1(kCheck7), Frame1), "Check7");
  Frame5 = Named(new QGroupBox(Frame1), "Frame5");
  auto* f5 = new QGridLayout(Frame5);
  Label2 = Named(new QLabel(QString::fromLatin1(kSerial), Frame5), "Label2");
  Text1 = NumberBox(Frame5, "Text1");
  Option1[0] = Named(new QRadioButton(QStringLiteral("4800 bps"), Frame5), "Option1(0)");
  Option1[1] = Named(new QRadioButton(QStringLiteral("9600 bps"), Frame5), "Option1(1)");
  f5->addWidget(Label2, 0, 0);
  f5->addWidget(Text1, 0, 1);
  f5->addWidget(Option1[0], 1, 0);
  f5->addWidget(Option1[1], 1, 1);
  Frame8 = Named(new QGroupBox(Frame1), "Frame8");
  auto* f8 = new QGridLayout(Frame8);
  Label10 = Named(new QLabel(QString::fromLatin1(kIpAddress), Frame8), "Label10");
  Text2 = Named(new QLineEdit(Frame8), "Text2");
  Label11 = Named(new QLabel(QString::fromLatin1(kPort), Frame8), "Label11");
  Text10 = NumberBox(Frame8, "Text10");
  f8->addWidget(Label10, 0, 0);
  f8->addWidget(Text2, 0, 1);
  f8->addWidget(Label11, 1, 0);
  f8->addWidget(Text10, 1, 1);
  // Frame5 and Frame8 have a grid row each, but only one is shown at a time, and a hidden widget
  // takes no room in the layout. Option3_Click makes the actual choice when Form_Load shows the
  // values.
  Frame8->hide();
  f1->addWidget(Option3[0], 0, 0);
  f1->addWidget(Option3[1], 0, 1);
  f1->addWidget(kindBox, 1, 0);
  f1->addWidget(Check7, 1, 1);
  f1->addWidget(Frame5, 2, 0, 1, 2);
  f1->addWidget(Frame8, 3, 0, 1, 2);
  // The empty row 4 takes the spare height, so the controls stay together at the top when the left
  // column is taller.
  f1->setRowStretch(4, 1);
  // Spans two rows, to stand beside both the options and the row with the unit choice.
  columns->addWidget(Frame1, 0, 1, 2, 1);

  auto* unitRow = new QHBoxLayout();
  Label1 = Named(new QLabel(QString::fromLatin1(kMyUnit), this), "Label1");
  Combo1 = Named(new QComboBox(this), "Combo1");
  unitRow->addWidget(Label1);
  unitRow->addWidget(Combo1, 1);
  columns->addLayout(unitRow, 1, 0);

  Frame4 = Named(new QGroupBox(QString::fromLatin1(kFrame4), this), "Frame4");
  auto* f4 = new QGridLayout(Frame4);
  Label4 = Named(new QLabel(QString::fromLatin1(kIpAddress), Frame4), "Label4");
  Text3 = Named(new QLineEdit(Frame4), "Text3");
  Label6 = Named(new QLabel(QString::fromLatin1(kPort), Frame4), "Label6");
  Text4 = NumberBox(Frame4, "Text4");
  Label5 = Named(new QLabel(QString::fromLatin1(kTtl), Frame4), "Label5");
  Text5 = NumberBox(Frame4, "Text5");
  Label7 = Named(new QLabel(QString::fromLatin1(kSendInterval), Frame4), "Label7");
  Text6 = NumberBox(Frame4, "Text6");
  Label3 = Named(new QLabel(QString::fromLatin1(kReceiveInterval), Frame4), "Label3");
  Text7 = NumberBox(Frame4, "Text7");
  Check9 = Named(new QCheckBox(QString::fromLatin1(kCheck9), Frame4), "Check9");
  Command5 = Named(new QPushButton(QString::fromLatin1(kRead), Frame4), "Command5");
  f4->addWidget(Label4, 0, 0);
  f4->addWidget(Text3, 0, 1);
  f4->addWidget(Label6, 0, 2);
  f4->addWidget(Text4, 0, 3);
  f4->addWidget(Label5, 1, 0);
  f4->addWidget(Text5, 1, 1);
  f4->addWidget(Label7, 1, 2);
  f4->addWidget(Text6, 1, 3);
  f4->addWidget(Label3, 2, 0);
  f4->addWidget(Text7, 2, 1);
  f4->addWidget(Check9, 2, 2);
  f4->addWidget(Command5, 2, 3);
  columns->addWidget(Frame4, 2, 0);

  Frame3 = Named(new QGroupBox(QString::fromLatin1(kReplay), this), "Frame3");
  auto* f3 = new QGridLayout(Frame3);
  Label9 = Named(new QLabel(QString::fromLatin1(kReadInterval), Frame3), "Label9");
  Text9 = NumberBox(Frame3, "Text9");
  Label8 = Named(new QLabel(QString::fromLatin1(kGpsLogCaption), Frame3), "Label8");
  Text8 = Named(new QLineEdit(Frame3), "Text8");
  Command4 = Named(new QPushButton(QString::fromLatin1(kBrowse), Frame3), "Command4");
  f3->addWidget(Label9, 0, 0);
  f3->addWidget(Text9, 0, 1);
  f3->addWidget(Label8, 1, 0);
  f3->addWidget(Text8, 1, 1);
  f3->addWidget(Command4, 1, 2);
  f3->setRowStretch(2, 1);
  columns->addWidget(Frame3, 2, 1);

  auto* buttons = new QHBoxLayout();
  Command1 = Named(new QPushButton(QString::fromLatin1(kOk), this), "Command1");
  Command2 = Named(new QPushButton(QString::fromLatin1(kReplay), this), "Command2");
  Command3 = Named(new QPushButton(QString::fromLatin1(kCancel), this), "Command3");
  // Enter pressed in one of the text boxes works as OK.
  Command1->setDefault(true);
  for (QPushButton* b : {Command1, Command2, Command3}) buttons->addWidget(b);
  top->addLayout(buttons);

  // One connection serves both buttons: they exclude each other, so choosing either one toggles
  // the first. toggled also reports changes made by code, but is silent when the state stays the
  // same.
  connect(Option3[0], &QRadioButton::toggled, this, [this] { Option3_Click(); });
  connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
  connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
  connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
  connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
  connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });

  // The livepos:: is needed: inside the class the plain name means the member being assigned, not
  // the free function.
  StartGpsAndMulticast = [] { livepos::StartGpsAndMulticast(); };
  ClearPictureOverlays = [] { pictures::ClearPictureOverlays(); };
  // Captures nothing from the dialog. The sink is a local that lives just as long as this call.
  ReplayMulticastLog = [](const QString& path) {
    core::JobControlSink sink;
    livepos::ReplayMulticastLog(path, sink);
  };
  PickTextFile = [](QWidget* owner, const QString& initial, const QString& extension) {
    return core::PickOpenFile(owner, initial, core::ResolveText(kTextFile), QStringLiteral("*.txt"),
                              core::TextState().ProgramTitle, extension);
  };
  Form_Load();
}

// The steps depend on each other. Translation comes before the address boxes are measured, since
// it may change their font; the unit list is filled before Show selects a line in it; and
// adjustSize comes last, when the frame for the chosen receiver kind is known.
void frmGPS::Form_Load() {
  core::TranslateForm(this);
  HoldAWholeAddress(Text2);
  HoldAWholeAddress(Text3);
  const network::NetworkStateRecord& m = network::NetworkState();
  Combo1->clear();
  Combo1->addItem(core::ResolveText(kNone));
  for (int i = 1; i <= m.UnitCount && size_t(i) < m.Units.size(); ++i) Combo1->addItem(m.Units[size_t(i)].Name.trimmed());
  Show(LoadGpsDialog(LivePosState(), m.UnitCount));
  adjustSize();
}

// The reverse of Show. Numbers stay text here; nothing is parsed or checked. Of each radio pair
// only the second button is read, so false stands for the first: serial, GPRMC, 4800 bps.
GpsDialogValues frmGPS::Values() const {
  GpsDialogValues v;
  v.Check1 = Check1->isChecked();
  v.Check2 = Check2->isChecked();
  v.Check3 = Check3->isChecked();
  v.Check4 = Check4->isChecked();
  v.Check5 = Check5->isChecked();
  v.Check7 = Check7->isChecked();
  v.Check8 = Check8->isChecked();
  v.Check9 = Check9->isChecked();
  v.Tcp = Option3[1]->isChecked();
  v.Gga = Option2[1]->isChecked();
  v.Speed9600 = Option1[1]->isChecked();
  v.Text1 = Text1->text();
  v.Text2 = Text2->text();
  v.Text3 = Text3->text();
  v.Text4 = Text4->text();
  v.Text5 = Text5->text();
  v.Text6 = Text6->text();
  v.Text7 = Text7->text();
  v.Text8 = Text8->text();
  v.Text9 = Text9->text();
  v.Text10 = Text10->text();
  // currentIndex() is -1 when no line is selected; that becomes 0, the line for no unit.
  v.Combo1 = std::max(0, Combo1->currentIndex());
  return v;
}

// Any field added to GpsDialogValues needs a line both here and in Values(), or its control and
// the stored value drift apart.
void frmGPS::Show(const GpsDialogValues& v) {
  Check1->setChecked(v.Check1);
  Check2->setChecked(v.Check2);
  Check3->setChecked(v.Check3);
  Check4->setChecked(v.Check4);
  Check5->setChecked(v.Check5);
  Check7->setChecked(v.Check7);
  Check8->setChecked(v.Check8);
  Check9->setChecked(v.Check9);
  // Checking one button of a pair is enough, as its partner is cleared by the exclusion.
  Option3[v.Tcp ? 1 : 0]->setChecked(true);
  Option2[v.Gga ? 1 : 0]->setChecked(true);
  Option1[v.Speed9600 ? 1 : 0]->setChecked(true);
  // Holds pointers into v, so the table is good only during this call.
  const std::pair<QLineEdit*, const QString*> boxes[] = {
      {Text1, &v.Text1}, {Text2, &v.Text2}, {Text3, &v.Text3}, {Text4, &v.Text4}, {Text5, &v.Text5},
      {Text6, &v.Text6}, {Text7, &v.Text7}, {Text8, &v.Text8}, {Text9, &v.Text9}, {Text10, &v.Text10}};
  for (const auto& [box, text] : boxes) {
    box->setText(text->trimmed());
    // With the text selected, typing in a box replaces the old value instead of adding to it.
    box->selectAll();
  }
  // A stored unit beyond the list selects the last line: with 16 lines, a value of 20 becomes 15.
  Combo1->setCurrentIndex(std::min(v.Combo1, Combo1->count() - 1));
  // Called directly because toggled is not sent when the serial button already had the wanted
  // state, and the frames would then not follow the choice.
  Option3_Click();
}

void frmGPS::Option3_Click() {
  Frame5->setVisible(Option3[0]->isChecked());
  // Asks whether Frame5 would be visible if Frame1 were. isVisible() would be false for as long as
  // the dialog itself is not on the screen, as during Form_Load, and Frame8 would then be shown
  // along with Frame5.
  Frame8->setVisible(!Frame5->isVisibleTo(Frame1));
}

// Hides QWidget::update(): a plain update() in this class stores the settings and does not ask for
// a repaint.
void frmGPS::update() { UpdateFromGpsDialog(Values(), LivePosState()); }

void frmGPS::Command1_Click() {
  update();
  // The function members are tested before use, since calling an empty std::function throws.
  if (StartGpsAndMulticast) StartGpsAndMulticast();
  // Reads the track bit from the state, after update() has stored the dialog's values, not from
  // Check8.
  if ((LivePosState().GPSstatus & kGpsTrack) && ClearPictureOverlays) ClearPictureOverlays();
  accept();
}

// The same path as OK with the replay bit added.
void frmGPS::Command2_Click() {
  update();
  // Set after update(), so that storing the dialog's values cannot undo it, and before the start,
  // which takes no arguments and can learn of the replay only from the state.
  LivePosState().GPSstatus |= kGpsReplay;
  if (StartGpsAndMulticast) StartGpsAndMulticast();
  if ((LivePosState().GPSstatus & kGpsTrack) && ClearPictureOverlays) ClearPictureOverlays();
  accept();
}

// Leaves without update(), so LivePosState() keeps its values.
void frmGPS::Command3_Click() { reject(); }

// Fills only the box; the path reaches the state when OK or replay stores it. An empty result, as
// from a cancelled choice, leaves the old path standing.
void frmGPS::Command4_Click() {
  const QString path = PickTextFile ? PickTextFile(this, Text8->text(), QStringLiteral("gps.txt")) : QString();
  if (!path.isEmpty()) Text8->setText(path);
}

// The file is chosen while the dialog is still open and can own the picker. The dialog then
// closes, whether or not a file was chosen, and the log is read after that. It closes by reject(),
// so other edits made in it are not stored.
void frmGPS::Command5_Click() {
  const QString path = PickTextFile ? PickTextFile(this, QStringLiteral("log.txt"), QStringLiteral("txt")) : QString();
  reject();
  if (!path.isEmpty() && ReplayMulticastLog) ReplayMulticastLog(path);
}

void frmGPS::showEvent(QShowEvent* event) {
  // A show event can come more than once, for instance when the dialog is hidden and shown again;
  // only the first one places it, so a position the user chose is kept.
  if (!placed_) {
    placed_ = true;
    // Centred over the main window inside the work area: on a screen smaller
    // than the dialog (1,366 x 768 at a scale of 2) its controls scroll, so
    // OK, replay and Cancel stay in reach.
    core::CentreDialogOverOwner(this, parentWidget());
  }
  QDialog::showEvent(event);
}

void frmGPS::keyPressEvent(QKeyEvent* event) {
  // Sends Escape down the same path as the Cancel button. Other keys, Enter among them, keep
  // QDialog's handling.
  if (event->key() == Qt::Key_Escape) {
    Command3_Click();
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace livepos
