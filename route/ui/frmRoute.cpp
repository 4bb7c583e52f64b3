#include "route/ui/frmRoute.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "core/jobs.h"
#include "core/jobsink.h"
#include "core/keycodes.h"
#include "core/messages.h"
#include "core/numbertext.h"
#include "core/usernumberform.h"
#include "core/paths.h"
#include "core/rounding.h"
#include "core/settings.h"
#include "core/system.h"
#include "core/texts.h"
#include "core/ui/bidi.h"
#include "core/ui/clicks.h"
#include "core/ui/dialogs.h"
#include "core/ui/imagecanvas.h"
#include "core/ui/inputs.h"
#include "core/ui/keypreview.h"
#include "core/ui/shell.h"
#include "core/ui/translate.h"
#include "core/ui/windowplace.h"
#include "network/antenna.h"
#include "network/keptsettings.h"
#include "network/networkstate.h"
#include "network/ports.h"
#include "network/unitdrawing.h"
#include "network/unitvalues.h"
#include "pictures/overlaywindow.h"
#include "pictures/pictureset.h"
#include "platform/ui/clipboard.h"
#include "radiolink/linkprofile.h"
#include "radiolink/linkstate.h"
#include "radiolink/modelcall.h"
#include "route/ports.h"
#include "route/routemap.h"
#include "route/routesettings.h"
#include "route/routeoutput.h"
#include "route/routestrip.h"
#include "route/routeview.h"
#include "studies/picturechecks.h"
#include "studies/polardialog.h"
#include "studies/ports.h"
#include "terrain/ports.h"
#include "studies/studysettings.h"
#include "studies/studystate.h"
#include "terrain/terrainstate.h"

namespace route {

namespace {

// Stored texts of the window.
const char kCaption[] = "$!0645063306CC06310020062A062D062A0020067E064806340634002006310627062F06CC064806CC06CC";  // route under radio coverage
const char kOptions[] = "$!06AF063206CC06460647002006470627";                          // options
const char kCentralUnit[] = "$!06480627062D062F00200645063106A9063206CC";                // central unit
const char kMobileUnit[] = "$!06480627062D062F0020063306CC06270631";                     // mobile unit
const char kNetwork[] = "$!0634062806A90647";                                            // network
const char kLinkDirection[] = "$!062C0647062A0020067E06CC06480646062F";                  // link direction
const char kCentralTransmits[] =  // transmitter at the centre, mobile receiver
    "$!064106310633062A0646062F06470020062F063100200645063106A9063200200648002006AF06CC06310646062F064700200645062A062D"
    "063106A9";
const char kCentralReceives[] =  // receiver at the centre, mobile transmitter
    "$!06AF06CC06310646062F06470020062F063100200645063106A90632002006480020064106310633062A0646062F064700200645062A062D"
    "063106A9";
const char kWorstCase[] = "$!0628062F062A063106CC06460020062D06270644062A";              // worst case
const char kRoute[] = "$!0645063306CC0631";                                              // route
const char kRouteFile[] = "$!0641062706CC064400200645063306CC0631";                      // route file
const char kBrowse[] = "$!06450631064806310020002E002E002E";                             // browse ...
const char kStep[] = "$!06AF06270645002006270633062A06270646062F06270631062F00200028006D0029";  // standard step (m)
const char kUseFileAltitude[] =  // use the file's altitude
    "$!06270632002006270631062A064106270639002000200641062706CC0644002006270633062A06410627062F0647002006A9064606CC062F";
const char kBlack[] = "$!0645062D06CC06370020063306CC06270647";                          // black surroundings
const char kWaypoints[] =  // show the stops along the way
    "$!06460645062706CC06340020062A06480642064106AF062706470647062706CC0020062806CC06460020063106270647";
const char kShowElevation[] = "$!06460645062706CC0634002006270631062A064106270639";      // show elevation
const char kAntennaPattern[] = "$!0627064406AF064806CC002006220646062A0646";             // antenna pattern
const char kNetworkAntennas[] =  // use the network's antenna settings
    "$!06270633062A06410627062F06470020062706320020062A0646063806CC06450627062A002006220646062A064600200634062806A9"
    "06470020";
const char kFileName[] = "$!06460627064500200641062706CC0644";                           // file name
const char kAzimuth[] = "$!063106270633062A0627";                                        // azimuth
const char kElevationAngle[] = "$!06320627064806CC0647002006270631062A064106270639";     // elevation angle
const char kViewPattern[] = "$!0645063406270647062F064700200627064406AF0648";            // view pattern
const char kDrawPattern[] = "$!06310633064500200627064406AF0648";                        // draw pattern
const char kDraw[] = "$!062A0631063306CC0645";                                           // draw
const char kCancel[] = "$!0644063A0648";                                                 // cancel
const char kEdit[] = "$!0020064806CC0631062706CC0634";                                   // edit
const char kCopy[] = "$!0020002006A9067E06CC";                                           // copy
const char kSaveData[] = "$!00200630062E06CC063106470020062F0627062F0647002006470627";   // save data
const char kOption[] = "$!002006AF063206CC06460647";                                     // option
const char kSwap[] = "$!062C06270628062C062706CC06CC";                                   // swap
const char kLinks[] = "$!0020067E06CC06480646062F00200647062706CC002006310627062F06CC064806CC06CC";  // radio links
const char kStop[] = "$!0020062A064806420641";                                           // stop
// Resolved at run time.
const char kNoCommonNet[] = "0639062F064500200648062C0648062F00200634062806A906470020063906450648064506CC";  // no common network
const char kBrowseFilter[] =  // route file (PLT) and GPS summary text file
    "0641062706CC064400200645063306CC0631002000280050004C005400290020064800200641062706CC064400200645062A064606CC0020062E"
    "06440627063506470020062706370644062706390627062A002000470050005300200020";
const char kBrowseTitle[] = "06280627063106AF06300627063106CC00200641062706CC064400200645063306CC0631";  // load route file
const char kSaveFilter[] = "062706370644062706390627062A00200645063306CC0631002000280054005800540029";    // route information (TXT)
const char kSaveTitle[] = "0630062E06CC063106470020062706370644062706390627062A00200645063306CC0631";    // save route information
const char kRouteWord[] = "0645063306CC0631";                                                           // route (keep question)
const char kStripTooWide[] =  // the strip is too wide to copy whole: its visible part was copied
    "06460648062706310020067E064706460020062A0631002006270632002006220646002006270633062A002006A90647002006A906270645"
    "0644002006A9067E06CC002006340648062F061B00200628062E06340020062F06CC062F064700200634062F0647002006A9067E06CC0020"
    "0634062F";

QString Stored(const char* hex) { return QString::fromLatin1(hex); }

template <typename T>
T* Named(T* control, const char* name) {
  control->setObjectName(QString::fromLatin1(name));
  return control;
}

int16_t ButtonCode(Qt::MouseButton b) { return b == Qt::LeftButton ? 1 : b == Qt::RightButton ? 2 : 4; }

// The design's sizes: 9435 x 6630 twips inside, the status strip 450, the
// profile 1575, the scroll bar 270 at 6240.
constexpr int kInnerWidth = 629, kInnerHeight = 442, kStatusHeight = 30, kProfileHeight = 105, kScrollTop = 416,
              kScrollHeight = 18;

// A unit's system in a net, or 0.
int16_t SystemOf(int16_t net, int16_t unit) {
  const network::NetworkStateRecord& m = network::NetworkState();
  const int16_t s = m.UnitSystemIndex.Get(net, unit);
  return m.IsSystem(s) ? s : 0;
}

// A box's number as the job reads it, in the user's number form (a decimal
// comma, Persian digits); a text that is no whole number gives its leading
// number, in the digits it is typed in.
double BoxNumber(const QLineEdit* box) { return core::TypedBoxNumber(box->text()); }

// What DrawP and the link command change in the network tables and give back.
struct NetworkTablesSaved {
  int16_t net = 0, central = 0, mobile = 0, centralSystem = 0, mobileSystem = 0;
  float lon = 0, lat = 0, elevation = 0;
  // The mobile unit's place at the route point, while it is lent.
  bool lent = false;
  float lentLon = 0, lentLat = 0, lentElevation = 0;
  network::NetworkStateRecord::LentPlaceRecord outerLent;  // a lend this one is inside
  QString centralAntenna, mobileAntenna;
  int16_t azimuthCode = 0, elevationCode = 0;
};

// Saves the tables, gives the link the job's antenna (the mobile system
// omnidirectional, then the central system the job's file and the central
// unit its azimuth and tilt) and puts the mobile unit at point k.
NetworkTablesSaved GiveLinkTheJobsAntenna(const RoutePointTable& t, int32_t k) {
  network::NetworkStateRecord& m = network::NetworkState();
  NetworkTablesSaved s;
  s.net = m.StudyNet, s.central = m.StudyTxUnit, s.mobile = m.StudyRxUnit;
  if (!m.IsUnit(s.central) || !m.IsUnit(s.mobile)) return s;
  network::UnitRecord& mobile = m.Units[size_t(s.mobile)];
  s.lon = mobile.Longitude, s.lat = mobile.Latitude, s.elevation = mobile.Elevation;
  s.centralSystem = SystemOf(s.net, s.central);
  s.mobileSystem = SystemOf(s.net, s.mobile);
  if (s.centralSystem) s.centralAntenna = m.SystemAntennaType[size_t(s.centralSystem)];
  if (s.mobileSystem) s.mobileAntenna = m.SystemAntennaType[size_t(s.mobileSystem)];
  const bool inTable = m.AntennaAzimuthCode.Contains(s.net, s.central);
  if (inTable) {
    s.azimuthCode = m.AntennaAzimuthCode(s.net, s.central);
    s.elevationCode = m.AntennaElevation(s.net, s.central);
  }
  if (s.mobileSystem) m.SystemAntennaType[size_t(s.mobileSystem)] = QString();
  if (s.centralSystem) m.SystemAntennaType[size_t(s.centralSystem)] = m.CoverageSettings.AntennaFile.trimmed();
  if (inTable) {
    m.AntennaAzimuthCode(s.net, s.central) = core::RoundHalfEven16(m.CoverageSettings.AntennaAzimuth * 10.0);
    m.AntennaElevation(s.net, s.central) = core::RoundHalfEven16(m.CoverageAntennaTilt * 10.0);
  }
  if (k >= 1 && k <= t.Count()) {
    s.lent = true;
    s.lentLon = t.input.Longitude[size_t(k - 1)], s.lentLat = t.input.Latitude[size_t(k - 1)];
    s.lentElevation = t.Elevation[size_t(k - 1)];
    // Told to others at its own place meanwhile, also inside another lend
    // (the profile of a clicked point): the main window's timer sends the
    // user's own unit on the position channel.
    s.outerLent = network::LendPlace(m, s.mobile, s.lentLon, s.lentLat);
    mobile.Longitude = s.lentLon, mobile.Latitude = s.lentLat, mobile.Elevation = s.lentElevation;
  }
  return s;
}

// The mobile unit's own place back, unless a live fix (GPS, a position
// datagram, an APRS station) moved it while it was lent: the main window's
// timer goes on under the link window, and the fix is the newer place.
void GiveBackPlace(network::UnitRecord& mobile, float lentLon, float lentLat, float lentElevation, float lon,
                   float lat, float elevation) {
  if (mobile.Longitude != lentLon || mobile.Latitude != lentLat || mobile.Elevation != lentElevation) return;
  mobile.Longitude = lon, mobile.Latitude = lat, mobile.Elevation = elevation;
}

void GiveBack(const NetworkTablesSaved& s) {
  network::NetworkStateRecord& m = network::NetworkState();
  if (s.lent) m.LentPlace = s.outerLent;
  if (!m.IsUnit(s.central) || !m.IsUnit(s.mobile)) return;
  network::UnitRecord& mobile = m.Units[size_t(s.mobile)];
  if (s.lent) GiveBackPlace(mobile, s.lentLon, s.lentLat, s.lentElevation, s.lon, s.lat, s.elevation);
  if (s.centralSystem) m.SystemAntennaType[size_t(s.centralSystem)] = s.centralAntenna;
  if (s.mobileSystem) m.SystemAntennaType[size_t(s.mobileSystem)] = s.mobileAntenna;
  if (m.AntennaAzimuthCode.Contains(s.net, s.central)) {
    m.AntennaAzimuthCode(s.net, s.central) = s.azimuthCode;
    m.AntennaElevation(s.net, s.central) = s.elevationCode;
  }
}

}  // namespace

// ---- Picture boxes ----

RouteImageBox::RouteImageBox(QWidget* parent) : QWidget(parent) {}

void RouteImageBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(192, 192, 192));
  if (!Image.isNull()) p.drawImage(0, 0, Image);
}

void RouteImageBox::mousePressEvent(QMouseEvent* event) {
  Q_EMIT MouseDown(ButtonCode(event->button()), core::ShiftCode(event->modifiers()), event->position().x(),
                   event->position().y());
}

RouteStripBox::RouteStripBox(QWidget* parent) : QWidget(parent) {}

double RouteStripBox::ScaleLeft() const {
  QImage probe(1, std::max(1, height()), QImage::Format_RGB32);
  core::ImageCanvas canvas(probe);
  return LevelStripScale(canvas, Table ? Table->Count() : 0, StripWidth, Scroll).left;
}

double RouteStripBox::ScaleRight() const { return (Table ? Table->Count() : 0) + 1; }

QImage RouteStripBox::Render(int32_t from, int32_t width) const {
  QImage image(std::max(1, width), std::max(1, height()), QImage::Format_RGB32);
  core::ImageCanvas canvas(image);
  if (Table) {
    RouteStripOptions o;
    o.thresholds = LevelThresholdsOf(network::NetworkState().LinkStyleBytes);
    o.showElevation = ShowElevation;
    canvas.Hold();
    RenderRouteStrip(canvas, *Table, o, StripWidth, from);
    canvas.Release();
  }
  return image;
}

void RouteStripBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(0, 0, Render(Scroll, width()));
  if (Table && Table->Count() > 0) {
    // Line1: red, dotted, across the whole strip at the inspected point.
    const double left = ScaleLeft(), right = ScaleRight();
    const double x = (Line1X - left) / (right - left) * StripWidth - Scroll;
    QPen pen(QColor(255, 0, 0));
    pen.setStyle(Qt::DotLine);
    p.setPen(pen);
    p.drawLine(QPointF(x, 0), QPointF(x, height()));
  }
}

void RouteStripBox::mousePressEvent(QMouseEvent* event) {
  const double left = ScaleLeft(), right = ScaleRight();
  // The column the pointer is over, also at a screen scale other than 1,
  // where the library hands the place rounded to the next column.
  const QPointF at = core::ExactPointerPlace(*event);
  const double x = left + (std::floor(at.x()) + Scroll) / std::max(1, StripWidth) * (right - left);
  Q_EMIT MouseDown(ButtonCode(event->button()), core::ShiftCode(event->modifiers()), x, at.y());
}

// ---- The window ----

namespace {

// The client area under the menu bar: it shows the window's background
// picture at its top left, under the (transparent) frames.
class RouteClient : public QWidget {
 public:
  RouteClient(QWidget* parent, const QImage* picture) : QWidget(parent), picture_(picture) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    if (picture_->isNull()) return;
    QPainter p(this);
    p.drawImage(0, 0, *picture_);
  }

 private:
  const QImage* picture_;
};

}  // namespace

frmRoute::frmRoute(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("frmRoute"));
  setWindowTitle(Stored(kCaption));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSizeConstraint(QLayout::SetFixedSize);

  // Menus.
  auto* bar = new QMenuBar(this);
  mnuEdit = bar->addMenu(Stored(kEdit));
  mnuEdit->setObjectName(QStringLiteral("mnuEdit"));
  mnuEditAction = mnuEdit->menuAction();
  mnuCopy = mnuEdit->addAction(Stored(kCopy), this, &frmRoute::mnuCopy_Click);
  mnuCopy->setObjectName(QStringLiteral("mnuCopy"));
  mnuCopy->setEnabled(false);
  mnuSave = mnuEdit->addAction(Stored(kSaveData), this, &frmRoute::mnuSave_Click);
  mnuSave->setObjectName(QStringLiteral("mnuSave"));
  mnuEdit->addSeparator();
  mnuOptions = mnuEdit->addAction(Stored(kOption), this, &frmRoute::mnuOptions_Click);
  mnuOptions->setObjectName(QStringLiteral("mnuOptions"));
  mnuSwap = bar->addAction(Stored(kSwap), this, &frmRoute::mnuSwap_Click);
  mnuSwap->setObjectName(QStringLiteral("mnuSwap"));
  mnuLink = bar->addAction(Stored(kLinks), this, &frmRoute::mnuLink_Click);
  mnuLink->setObjectName(QStringLiteral("mnuLink"));
  mnuStop = bar->addAction(Stored(kStop), this, &frmRoute::mnuStop_Click);
  mnuStop->setObjectName(QStringLiteral("mnuStop"));
  for (QAction* a : {mnuSwap, mnuLink, mnuStop}) a->setEnabled(false);
  outer->setMenuBar(bar);

  client_ = new RouteClient(this, &BackgroundPicture);
  client_->setFixedSize(kInnerWidth, kInnerHeight);
  outer->addWidget(client_);

  // The options frame fills the window.
  Frame1 = Named(new QGroupBox(Stored(kOptions), client_), "Frame1");
  Frame1->setGeometry(0, 0, kInnerWidth, kInnerHeight);
  auto* top = new QGridLayout(Frame1);
  Label4 = Named(new QLabel(Stored(kCentralUnit), Frame1), "Label4");
  Label5 = Named(new QLabel(Stored(kMobileUnit), Frame1), "Label5");
  Label6 = Named(new QLabel(Stored(kNetwork), Frame1), "Label6");
  Combo2[0] = Named(new QComboBox(Frame1), "Combo2_0");
  Combo2[1] = Named(new QComboBox(Frame1), "Combo2_1");
  Combo3 = Named(new QComboBox(Frame1), "Combo3");
  // The network list is as wide as its longest entry (a network's name or
  // "no common network"), taking the room from the route frame beside it.
  Combo3->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  auto* units = new QGridLayout;
  units->addWidget(Label4, 0, 0);
  units->addWidget(Combo2[0], 0, 1);
  units->addWidget(Label5, 1, 0);
  units->addWidget(Combo2[1], 1, 1);
  units->addWidget(Label6, 2, 0);
  units->addWidget(Combo3, 2, 1);
  top->addLayout(units, 0, 0);

  Frame6 = Named(new QGroupBox(Stored(kLinkDirection), Frame1), "Frame6");
  auto* f6 = new QVBoxLayout(Frame6);
  const char* directions[3] = {kCentralTransmits, kCentralReceives, kWorstCase};
  for (int k = 0; k < 3; ++k) {
    Option2[size_t(k)] = new QRadioButton(Stored(directions[k]), Frame6);
    Option2[size_t(k)]->setObjectName(QStringLiteral("Option2_%1").arg(k));
    f6->addWidget(Option2[size_t(k)]);
  }
  top->addWidget(Frame6, 1, 0);

  Frame2 = Named(new QGroupBox(Stored(kRoute), Frame1), "Frame2");
  auto* f2 = new QGridLayout(Frame2);
  Label2 = Named(new QLabel(Stored(kRouteFile), Frame2), "Label2");
  Text1 = Named(new QLineEdit(Frame2), "Text1");
  Command2 = Named(new QPushButton(Stored(kBrowse), Frame2), "Command2");
  Label3 = Named(new QLabel(Stored(kStep), Frame2), "Label3");
  Text2 = Named(new QLineEdit(Frame2), "Text2");
  Check1 = Named(new QCheckBox(Stored(kUseFileAltitude), Frame2), "Check1");
  Check2 = Named(new QCheckBox(Stored(kBlack), Frame2), "Check2");
  Check3 = Named(new QCheckBox(Stored(kWaypoints), Frame2), "Check3");
  Check5 = Named(new QCheckBox(Stored(kShowElevation), Frame2), "Check5");
  Check6 = Named(new QCheckBox(QStringLiteral("Complete.wav"), Frame2), "Check6");
  f2->addWidget(Label2, 0, 0);
  f2->addWidget(Text1, 0, 1);
  f2->addWidget(Command2, 0, 2);
  f2->addWidget(Label3, 1, 0);
  f2->addWidget(Text2, 1, 1);
  f2->addWidget(Check1, 2, 0, 1, 3);
  f2->addWidget(Check2, 3, 0, 1, 3);
  f2->addWidget(Check3, 4, 0, 1, 3);
  f2->addWidget(Check5, 5, 0, 1, 3);
  f2->addWidget(Check6, 6, 0, 1, 3);
  top->addWidget(Frame2, 0, 1, 2, 1);

  Frame4 = Named(new QGroupBox(Stored(kAntennaPattern), Frame1), "Frame4");
  auto* f4 = new QGridLayout(Frame4);
  Check8 = Named(new QCheckBox(Stored(kNetworkAntennas), Frame4), "Check8");
  Label10 = Named(new QLabel(Stored(kFileName), Frame4), "Label10");
  Combo1 = Named(new QComboBox(Frame4), "Combo1");
  Label1 = Named(new QLabel(Stored(kAzimuth), Frame4), "Label1");
  Text4 = Named(new QLineEdit(Frame4), "Text4");
  Label7 = Named(new QLabel(Stored(kElevationAngle), Frame4), "Label7");
  Text3 = Named(new QLineEdit(Frame4), "Text3");
  Command5 = Named(new QPushButton(Stored(kViewPattern), Frame4), "Command5");
  Check4 = Named(new QCheckBox(Stored(kDrawPattern), Frame4), "Check4");
  f4->addWidget(Check8, 0, 0, 1, 3);
  f4->addWidget(Label10, 1, 0);
  f4->addWidget(Combo1, 1, 1);
  f4->addWidget(Command5, 1, 2);
  f4->addWidget(Label1, 2, 0);
  f4->addWidget(Text4, 2, 1);
  f4->addWidget(Label7, 3, 0);
  f4->addWidget(Text3, 3, 1);
  f4->addWidget(Check4, 4, 0, 1, 3);
  top->addWidget(Frame4, 2, 0, 1, 2);

  auto* buttons = new QHBoxLayout;
  Command1 = Named(new QPushButton(Stored(kDraw), Frame1), "Command1");
  Command1->setDefault(true);
  Command3 = Named(new QPushButton(Stored(kCancel), Frame1), "Command3");
  buttons->addWidget(Command1);
  buttons->addWidget(Command3);
  top->addLayout(buttons, 3, 0, 1, 2);

  // The result view, hidden until a job has a result.
  Picture2 = Named(new RouteImageBox(client_), "Picture2");
  Picture1 = Named(new RouteStripBox(client_), "Picture1");
  Picture1->Table = &StripPoints;
  Picture3 = Named(new RouteImageBox(client_), "Picture3");
  HScroll1 = Named(new QScrollBar(Qt::Horizontal, client_), "HScroll1");
  HScroll1->setPageStep(10);
  HScroll1->setSingleStep(1);
  HScroll1->setTracking(false);  // the strip moves at the end of a drag
  // The bar runs the way the strip is drawn, left to right from the route's
  // first point: mirrored with the right-to-left window, its right arrow
  // moved the strip back toward the start.
  HScroll1->setLayoutDirection(Qt::LeftToRight);
  LayOutResultView();
  ShowResultView(false);
  HScroll1->hide();

  for (int k = 0; k < 2; ++k)
    connect(Combo2[size_t(k)], &QComboBox::currentIndexChanged, this, [this, k] { Combo2_Click(k); });
  connect(Combo3, &QComboBox::currentIndexChanged, this, &frmRoute::Combo3_Click);
  connect(Combo1, &QComboBox::currentIndexChanged, this, &frmRoute::Combo1_Click);
  connect(Check6, &QCheckBox::toggled, this, &frmRoute::Check6_Click);
  connect(Check8, &QCheckBox::toggled, this, &frmRoute::Check8_Click);
  connect(Text2, &QLineEdit::textChanged, this, &frmRoute::Text2_Change);
  connect(Command1, &QPushButton::clicked, this, &frmRoute::Command1_Click);
  connect(Command2, &QPushButton::clicked, this, &frmRoute::Command2_Click);
  connect(Command3, &QPushButton::clicked, this, &frmRoute::Command3_Click);
  connect(Command5, &QPushButton::clicked, this, &frmRoute::Command5_Click);
  connect(Picture1, &RouteStripBox::MouseDown, this, &frmRoute::Picture1_MouseDown);
  connect(Picture2, &RouteImageBox::MouseDown, this, &frmRoute::Picture2_MouseDown);
  connect(HScroll1, &QScrollBar::valueChanged, this, &frmRoute::HScroll1_Change);
  // Key preview: the window sees every key before its controls.
  core::InstallKeyPreview(this, this);
}

frmRoute::~frmRoute() { radiolink::LinkState().RouteWindowOpen = 0; }

int32_t frmRoute::InnerWidth() const { return client_->width(); }

void frmRoute::LayOutResultView() {
  // From the top: status strip, result strip, profile box, scroll bar (as
  // far from the bottom as the design has it).
  const int w = client_->width();
  const int scrollTop = client_->height() - (kInnerHeight - kScrollTop);
  Picture2->setGeometry(0, 0, w, kStatusHeight);
  HScroll1->setGeometry(0, scrollTop, w, kScrollHeight);
  Picture3->setGeometry(0, scrollTop - kProfileHeight, w, kProfileHeight);
  Picture1->setGeometry(0, kStatusHeight, w, scrollTop - kProfileHeight - kStatusHeight);
}

void frmRoute::ShowResultView(bool visible) {
  Picture1->setVisible(visible);
  Picture2->setVisible(visible);
  Picture3->setVisible(visible);
  if (!visible) HScroll1->setVisible(false);
}

void frmRoute::showEvent(QShowEvent* event) {
  if (!loaded_) Form_Load();
  QDialog::showEvent(event);
}

void frmRoute::Form_Load() {
  loaded_ = true;
  network::NetworkStateRecord& net = network::NetworkState();
  studies::StudyStateRecord& study = studies::StudyState();
  // 1. and 2.
  core::TranslateForm(this);
  FormState = 0;
  radiolink::LinkState().RouteWindowOpen = 1;
  const QString degree = core::TextState().DegreeSign.isEmpty() ? QString(QChar(0xB0)) : core::TextState().DegreeSign;
  Label1->setText(Label1->text() + QStringLiteral(" (") + degree + QStringLiteral(")"));
  Label7->setText(Label7->text() + QStringLiteral(" (") + degree + QStringLiteral(")"));
  // 3. The settings; a value that does not convert leaves the member as it was.
  auto number = [](const char* key, double& out) {
    double v = 0;
    if (core::ReadNumberText(studies::StudySetting(key).trimmed(), v)) out = v;
  };
  auto routeNumber = [](const char* key, double& out) {
    double v = 0;
    if (core::ReadNumberText(RouteSetting(key).trimmed(), v)) out = v;
  };
  double v = study.CoverageDirection;
  number("CovDir", v);
  if (v >= 0 && v <= 2) study.CoverageDirection = static_cast<uint8_t>(core::RoundHalfEven(v));
  v = study.CoverageDrawPattern;
  number("CovAntDraw", v);
  study.CoverageDrawPattern = core::RoundHalfEven16(v);
  v = study.CoverageAntennaIndex;
  number("CovIndex", v);
  study.CoverageAntennaIndex = core::RoundHalfEven16(v);
  RouteFileName = RouteSetting("RouteFile");
  v = RouteStepMetres;
  routeNumber("RouteStep", v);
  RouteStepMetres = static_cast<float>(v);
  v = UseFileElevation;
  routeNumber("RouteHeight", v);
  UseFileElevation = core::RoundHalfEven16(v);
  v = BlackBackground;
  routeNumber("Routeoutline", v);
  BlackBackground = core::RoundHalfEven16(v);
  v = ShowWaypoints;
  routeNumber("RouteWaypoints", v);
  ShowWaypoints = core::RoundHalfEven16(v);
  v = ShowElevation;
  routeNumber("RouteElevation", v);
  ShowElevation = core::RoundHalfEven16(v);
  RouteDataFileName = RouteSetting("RouteDataFile");
  // 4. Units.
  for (QComboBox* combo : Combo2) {
    const QSignalBlocker block(combo);
    for (int16_t u = 1; u <= net.UnitCount; ++u) combo->addItem(net.Units[size_t(u)].Name.trimmed());
    combo->setCurrentIndex(-1);
  }
  // 5. Direction, pattern and drawing options.
  Option2[std::min<size_t>(2, study.CoverageDirection)]->setChecked(true);
  Check4->setChecked(study.CoverageDrawPattern != 0);
  Check1->setChecked(UseFileElevation != 0);
  Check2->setChecked(BlackBackground != 0);
  Check3->setChecked(ShowWaypoints != 0);
  Check5->setChecked(ShowElevation != 0);
  // 6. Patterns: the first matching entry from the end wins.
  const QString wanted = net.CoverageSettings.AntennaFile.trimmed().toLower();
  {
    const QSignalBlocker block(Combo1);
    Combo1->addItems(network::AntennaFileList());
    Combo1->setCurrentIndex(-1);
  }
  Combo1->setCurrentIndex(0);
  if (!wanted.isEmpty())
    for (int k = Combo1->count() - 1; k >= 0; --k)
      if (Combo1->itemText(k).toLower() == wanted) Combo1->setCurrentIndex(k);
  // 7. An omnidirectional antenna has no azimuth or tilt.
  if (wanted == QLatin1String("omni.ant")) {
    net.CoverageSettings.AntennaAzimuth = 0;
    net.CoverageAntennaTilt = 0;
  }
  core::SetTextSelectAll(net.CoverageSettings.AntennaAzimuth, Text4);
  core::SetTextSelectAll(net.CoverageAntennaTilt, Text3);
  // 8. The units (their click fills the net list).
  Combo2[0]->setCurrentIndex(std::max(0, net.StudyTxUnit - 1));
  Combo2[1]->setCurrentIndex(std::max(0, net.StudyRxUnit - 1));
  // 9. The route file and its step.
  Text1->setText(RouteFileName);
  Text2->setText(core::UserFormOfPlainNumber(QString::number(double(RouteStepMetres))));  // as the box reads it
  Text2_Change();
  // 10. Network antennas and the completion sound.
  if (studies::HasOption(studies::StudyOptionBits::UseNetworkAntennas)) Check8->setChecked(true);
  if (studies::HasOption(studies::StudyOptionBits::CompletionSound)) Check6->setChecked(true);
  // 11. The land-cover icon as the background picture.
  const terrain::TerrainStateRecord& terrainState = terrain::TerrainState();
  BackgroundPicture =
      terrainState.LandCoverIcon != 0 ? RoutePorts().LandIcon(terrainState.UseLandCover != 0 ? 0 : 1) : QImage();
  client_->update();
  // At least the design's size; larger when the translated options need it.
  const QSize inner = Frame1->sizeHint().expandedTo(QSize(kInnerWidth, kInnerHeight));
  client_->setFixedSize(inner);
  Frame1->setGeometry(0, 0, inner.width(), inner.height());
  LayOutResultView();
  // Centred on the main window, and kept inside the screen's work area when
  // the main window is partly off it.
  if (parentWidget()) core::CentreDialogOnScreen(this, parentWidget()->window()->geometry().center());
  // What the load itself set (a network antenna, an omnidirectional pattern
  // without azimuth) is no edit of the user's.
  keptSettings_.Take();
}

void frmRoute::done(int result) {
  // The antenna settings the project file keeps, written by this window.
  keptSettings_.MarkIfChanged();
  QDialog::done(result);
}

void frmRoute::Combo2_Click(int) {
  if (FormState == 2) return;
  const network::NetworkStateRecord& net = network::NetworkState();
  CentralUnit = static_cast<int16_t>(Combo2[0]->currentIndex() + 1);
  MobileUnit = static_cast<int16_t>(Combo2[1]->currentIndex() + 1);
  CommonNetIndex.clear();
  int selected = 0;
  std::vector<int16_t> nets;
  if (CentralUnit >= 1 && MobileUnit >= 1 && CentralUnit != MobileUnit)
    nets = studies::CommonNets(net, CentralUnit, MobileUnit, net.StudyNet, selected);
  {
    const QSignalBlocker block(Combo3);
    Combo3->clear();
    if (CentralUnit < 1 || MobileUnit < 1 || CentralUnit == MobileUnit) return;  // the list stays empty
    for (int16_t n : nets) {
      Combo3->addItem(net.Nets[size_t(n)].Name);
      CommonNetIndex.push_back(n);
    }
    if (nets.empty()) {
      Combo3->addItem(core::ResolveText(kNoCommonNet));
      CommonNetIndex.push_back(0);
      selected = 0;
    }
    Combo3->setCurrentIndex(-1);
  }
  Combo3->setCurrentIndex(selected);
}

void frmRoute::Combo3_Click() {
  if (FormState == 2) return;
  LoadCentralAntenna();
}

void frmRoute::Check6_Click() { studies::SetOption(studies::StudyOptionBits::CompletionSound, Check6->isChecked()); }

void frmRoute::Check8_Click() {
  Combo1->setEnabled(!Check8->isChecked());
  Text4->setEnabled(Combo1->isEnabled());
  Text3->setEnabled(Combo1->isEnabled());
  studies::SetOption(studies::StudyOptionBits::UseNetworkAntennas, !Combo1->isEnabled());
  LoadCentralAntenna();
}

void frmRoute::Combo1_Click() {
  if (FormState == 2) return;
  const QString file = Combo1->currentText().toLower();
  network::NetworkState().CoverageSettings.AntennaFile = file;
  const bool directional = file != QLatin1String("omni.ant");
  for (QWidget* w : std::initializer_list<QWidget*>{Text4, Text3, Label1, Label7}) w->setVisible(directional);
}

void frmRoute::Text2_Change() {
  if (FormState == 2) return;
  RouteStepMetres = static_cast<float>(core::ReadTextBoxInRange(1, 10000, Text2));
}

void frmRoute::LoadCentralAntenna() {
  if (FormState > 1) return;
  network::NetworkStateRecord& net = network::NetworkState();
  const int16_t unit = static_cast<int16_t>(Combo2[0]->currentIndex() + 1);
  const int k = Combo3->currentIndex();
  const int16_t n = k >= 0 && size_t(k) < CommonNetIndex.size() ? CommonNetIndex[size_t(k)] : 0;
  if (unit <= 0 || n <= 0) return;
  if (Check8->isChecked()) {
    const int16_t system = SystemOf(n, unit);
    net.CoverageSettings.AntennaFile = system ? net.SystemAntennaType[size_t(system)].trimmed().toLower() : QString();
    if (system) radiolink::LinkState().LinkGainA = net.Systems[size_t(system)].AntennaGain;
    // Aimed at a unit: the bearing to it to a tenth of a degree.
    const network::AntennaPointing p = network::GetUnitAntennaPointing(net, n, unit);
    net.CoverageSettings.AntennaAzimuth =
        static_cast<float>(p.Aimed ? core::RoundHalfEvenReal(p.Azimuth * 10) / 10 : p.Azimuth);
    net.CoverageAntennaTilt = static_cast<float>(p.Elevation);
  }
  core::SetTextSelectAll(net.CoverageSettings.AntennaAzimuth, Text4);
  core::SetTextSelectAll(net.CoverageAntennaTilt, Text3);
  const QString file = net.CoverageSettings.AntennaFile;
  int entry = 0;
  if (!file.isEmpty() && file != QLatin1String("omni.ant"))
    for (int i = 0; i < Combo1->count(); ++i)
      if (Combo1->itemText(i).toLower() == file) entry = i;
  const QSignalBlocker block(Combo1);
  Combo1->setCurrentIndex(entry);
  const bool directional = Combo1->currentText().toLower() != QLatin1String("omni.ant");
  for (QWidget* w : std::initializer_list<QWidget*>{Text4, Text3, Label1, Label7}) w->setVisible(directional);
}

void frmRoute::Command2_Click() {
  if (FormState == 2) return;
  QString path = Text1->text().trimmed();
  if (!QFileInfo(path).isFile())
    path = core::GetFolderPart(network::NetworkState().ProjectFileName) + core::GetFileNamePart(path);
  const QString chosen = core::PickOpenFile(this, path, core::ResolveText(kBrowseFilter), QStringLiteral("*.plt;*.txt"),
                                            core::ResolveText(kBrowseTitle), QStringLiteral("PLT"));
  if (chosen.isEmpty()) return;
  RouteFileName = chosen;
  Text1->setText(chosen);
  Text1->selectAll();
}

void frmRoute::Command5_Click() {
  if (FormState == 2) return;
  network::NetworkStateRecord& net = network::NetworkState();
  net.CoverageSettings.AntennaAzimuth = static_cast<float>(std::clamp(BoxNumber(Text4), 0.0, 360.0));
  net.CoverageAntennaTilt = static_cast<float>(std::clamp(BoxNumber(Text3), -90.0, 90.0));
  net.CoverageSettings.AntennaFile = Combo1->currentText().toLower();
  const int16_t system = SystemOf(net.StudyNet, CentralUnit);
  if (system) radiolink::LinkState().LinkGainA = net.Systems[size_t(system)].AntennaGain;
  network::PatternViewRequest request;
  request.AntennaFile = net.CoverageSettings.AntennaFile;
  request.Gain = radiolink::LinkState().LinkGainA;
  request.Azimuth = net.CoverageSettings.AntennaAzimuth;
  request.Elevation = net.CoverageAntennaTilt;
  request.Mode = -2;
  network::NetworkPorts().ShowPatternViewer(this, request);
}

void frmRoute::Command1_Click() { ProcessJob(QString()); }

void frmRoute::Command3_Click() { reject(); }

void frmRoute::mnuSave_Click() {
  if (FormState != 0) return;
  const RouteSavePlan plan = PlanRouteSave(RouteDataFileName, network::NetworkState().ProjectFileName);
  RouteDataFileName = plan.dataFileName;
  const QString txt = core::ResolveText(kSaveFilter), kml = KmlFilterText(txt);
  const QString path =
      plan.kmlFirst
          ? core::PickSaveFile(this, plan.initialName, kml, QStringLiteral("*.kml"), txt, QStringLiteral("*.txt"),
                               core::ResolveText(kSaveTitle), plan.defaultExtension)
          : core::PickSaveFile(this, plan.initialName, txt, QStringLiteral("*.txt"), kml, QStringLiteral("*.kml"),
                               core::ResolveText(kSaveTitle), plan.defaultExtension);
  if (path.isEmpty()) return;
  RouteDataFileName = path;
  ProcessJob(path);
}

void frmRoute::ProcessJob(const QString& outputFile) {
  // 1. and 2.
  if (FormState > 1) return;
  const pictures::Picture* picture = pictures::Pictures().Current();
  core::JobState() = 1;
  // 3. The job-running state.
  mnuStop->setEnabled(true);
  mnuEditAction->setEnabled(false);
  mnuSwap->setEnabled(false);
  mnuLink->setEnabled(false);
  Frame1->setEnabled(false);
  ShowResultView(false);
  Picture2->Image = QImage();
  pictures::ClearPictureOverlays();
  Frame1->hide();
  QCoreApplication::processEvents();

  // 4. to 11. The job over the window's choices.
  RouteJobChoices c;
  c.centralUnit = CentralUnit;
  c.mobileUnit = MobileUnit;
  const int entry = Combo3->currentIndex();
  c.net = entry >= 0 && size_t(entry) < CommonNetIndex.size() ? CommonNetIndex[size_t(entry)] : 0;
  c.antennaFile = Combo1->currentText();
  c.antennaIndex = static_cast<int16_t>(Combo1->currentIndex());
  c.azimuthText = Text4->text();
  c.tiltText = Text3->text();
  c.drawPattern = Check4->isChecked();
  for (int d = 0; d < 3; ++d)
    if (Option2[size_t(d)]->isChecked()) c.direction = static_cast<int16_t>(d);
  UseFileElevation = Check1->isChecked() ? 1 : 0;
  BlackBackground = Check2->isChecked() ? 1 : 0;
  ShowWaypoints = Check3->isChecked() ? 1 : 0;
  ShowElevation = Check5->isChecked() ? 1 : 0;
  RouteFileName = Text1->text();
  c.routeFile = RouteFileName.trimmed();
  c.stepMetres = RouteStepMetres;
  c.useFileElevation = UseFileElevation != 0;
  c.outputFile = outputFile;
  c.caption = windowTitle();
  c.programFolder = QCoreApplication::applicationDirPath();
  if (picture) c.frame = picture->Frame();
  // The azimuth or tilt box that refuses the job turns red.
  double number = 0;
  Text4->setStyleSheet(core::ReadNumberText(c.azimuthText.trimmed(), number) ? QString()
                                                                              : QStringLiteral("color: red"));
  Text3->setStyleSheet(core::ReadNumberText(c.tiltText.trimmed(), number) ? QString() : QStringLiteral("color: red"));

  // The job's progress, pump, Stop and messages are the program's job
  // control; the running state (JobState 1) is this window's own.
  core::JobControlSink sink;
  RouteJobResult result = picture ? route::ProcessJob(c, sink) : RouteJobResult{};
  if (result.status == RouteJobStatus::kDone || result.status == RouteJobStatus::kStopped) {
    // The strip keeps the table it was drawn from: moved aside, not copied,
    // when the job's table takes its place.
    if (Picture1->Table == &RoutePoints) {
      StripPoints = std::move(RoutePoints);
      Picture1->Table = &StripPoints;
    }
    RoutePoints = std::move(result.table);
  }

  // 12. The result view.
  hasResult_ = result.status == RouteJobStatus::kDone && RoutePoints.Count() > 1 && FormState < 2;
  if (hasResult_) {
    // The strip is drawn from the job's table itself: a copy held the table
    // twice (about 40 MB more at the largest route).
    StripPoints = RoutePointTable{};
    Picture1->Table = &RoutePoints;
    Picture1->StripWidth = RouteStripWidth(InnerWidth(), RoutePoints.Count());
    Picture1->Scroll = 0;
    Picture1->ShowElevation = ShowElevation != 0;
    drawRoute();
    mnuEditAction->setEnabled(true);
    mnuSwap->setEnabled(true);
    mnuLink->setEnabled(true);
    ShowResultView(true);
    const int32_t range = Picture1->StripWidth - InnerWidth();
    {
      const QSignalBlocker block(HScroll1);
      HScroll1->setRange(0, std::max(1, range));
      HScroll1->setValue(0);
    }
    HScroll1->setVisible(range > 0);
    Picture1->Line1X = 0;
    Picture1_MouseDown(1, 0, 0, 0);
  }
  // 13. The ending.
  if (hasResult_) {
    mnuCopy->setEnabled(true);
    mnuSwap->setEnabled(true);
    mnuLink->setEnabled(true);
  } else {
    Frame1->show();
    mnuEditAction->setEnabled(true);
  }
  // Points the model refused read as levels some 900 dB below the
  // threshold: said once for the job, as the link window says it.
  if (result.status == RouteJobStatus::kDone && result.pointsRefused > 0)
    core::ShowMessage(radiolink::ModelRefusalsText(result.pointsRefused), core::vbExclamation);
  if (studies::HasOption(studies::StudyOptionBits::CompletionSound)) core::PlayCompletionSound();
  Frame1->setEnabled(true);
  mnuStop->setEnabled(false);
  core::SetProgress(0);
  // The progress label says "ready" again, not the job's last percentage.
  core::CurrentJobUi().SetProgressLabel(core::ReadyText());
  core::JobState() = 0;
}

void frmRoute::drawRoute() {
  if (FormState > 1) return;
  pictures::PictureSet& set = pictures::Pictures();
  pictures::Picture* picture = set.Current();
  const network::NetworkStateRecord& net = network::NetworkState();
  if (picture && net.IsUnit(net.StudyTxUnit)) {
    RouteMapOptions o;
    o.thresholds = LevelThresholdsOf(net.LinkStyleBytes);
    o.blackBackground = BlackBackground != 0;
    o.showWaypoints = ShowWaypoints != 0;
    o.drawPattern = studies::StudyState().CoverageDrawPattern != 0;
    o.antennaAzimuth = net.CoverageSettings.AntennaAzimuth;
    network::AntennaPattern pattern;
    if (o.drawPattern) {
      const int16_t slot = network::LoadAntennaPattern(net.CoverageSettings.AntennaFile);
      if (slot > 0) {
        pattern = network::AntennaCache().Patterns[size_t(slot)];
        o.pattern = &pattern;
      }
    }
    const network::UnitRecord& central = net.Units[size_t(net.StudyTxUnit)];
    // The picture's kept image first: earlier route drawings go.
    if (picture->WithFreeImage) picture->Revert();
    pictures::PictureSurface surface(*picture, set);
    DrawRouteOnMap(surface, picture->Frame(), RoutePoints, o, central.Longitude, central.Latitude);
    set.NotifyChanged(*picture);
  }
  Picture1->update();
}

void frmRoute::DrawP() {
  if (FormState > 1) return;
  const int32_t k = core::RoundHalfEven(Picture1->Line1X);
  network::NetworkStateRecord& net = network::NetworkState();
  const int16_t central = net.StudyTxUnit, mobile = net.StudyRxUnit, n = net.StudyNet;
  if (!net.IsUnit(central) || !net.IsUnit(mobile)) return;
  const NetworkTablesSaved saved = GiveLinkTheJobsAntenna(RoutePoints, k);
  QImage image(Picture3->width(), Picture3->height(), QImage::Format_RGB32);
  {
    core::ImageCanvas canvas(image);
    canvas.Clear();
    const bool centralReceives = studies::StudyState().CentreReceives != 0;
    const int16_t left = centralReceives ? mobile : central, right = centralReceives ? central : mobile;
    radiolink::DrawLinkProfile(canvas, left, right, n);
    // The two names and the direction on one line at the top.
    const QString leftName = net.Units[size_t(left)].Name.trimmed();
    const QString rightName = net.Units[size_t(right)].Name.trimmed();
    const QString direction = Option2[std::min<size_t>(2, studies::StudyState().CoverageDirection)]->text();
    const double w = canvas.Width();
    canvas.Text(4, 0, leftName, 0);
    canvas.Text((w - canvas.TextWidth(direction)) / 2 - 5, 0, direction, 0);
    canvas.Text(w - canvas.TextWidth(rightName) - 5, 0, rightName, 0);
  }
  GiveBack(saved);
  Picture3->Image = image;
  Picture3->update();
}

StatusCellText FitStatusCell(const QFont& windowFont, const QString& text, double width, double height) {
  StatusCellText out;
  // A right-to-left line whose value reads after its label.
  const auto shown = [](const QString& t) { return core::MixedDisplayText(t); };
  out.text = shown(text);
  out.font = windowFont;
  // The text's line fits the row: the window's font, smaller when needed.
  int size = std::max(kSmallestStatusPixels, QFontInfo(out.font).pixelSize());
  out.font.setPixelSize(size);
  while (size > kSmallestStatusPixels &&
         (QFontMetricsF(out.font).height() > height || QFontMetricsF(out.font).horizontalAdvance(out.text) > width))
    out.font.setPixelSize(--size);
  const QFontMetricsF metrics(out.font);
  // What still does not fit its cell is cut short with an ellipsis.
  if (metrics.horizontalAdvance(out.text) > width)
    out.text = shown(metrics.elidedText(text, Qt::ElideRight, width));
  out.top = std::max(0.0, (height - metrics.height()) / 2);
  return out;
}

void frmRoute::DrawStatusStrip(int32_t k) {
  const network::NetworkStateRecord& net = network::NetworkState();
  const int16_t n = net.StudyNet, central = net.StudyTxUnit, mobile = net.StudyRxUnit;
  const bool centralReceives = studies::StudyState().CentreReceives != 0;
  const size_t i = size_t(std::max(1, k) - 1);
  double gain = 0, threshold = 0;
  if (const int16_t s = SystemOf(n, central))
    gain = net.Systems[size_t(s)].AntennaGain +
           network::GetUnitAntennaGain(n, central, i < RoutePoints.Azimuth.size() ? RoutePoints.Azimuth[i] : 0,
                                       i < RoutePoints.ElevationAngle.size() ? RoutePoints.ElevationAngle[i] : 0);
  if (const int16_t s = SystemOf(n, centralReceives ? central : mobile)) threshold = net.Systems[size_t(s)].RxThreshold;
  const RouteStatus status = RouteStatusTexts(RoutePoints, k, centralReceives, gain, threshold);
  QImage image(std::max(1, Picture2->width()), std::max(1, Picture2->height()), QImage::Format_RGB32);
  {
    core::ImageCanvas canvas(image);
    canvas.Clear();
    const double w = image.width() / 4.0, h = image.height() / 2.0;
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 4; ++c) {
        canvas.FillBox(c * w, r * h, (c + 1) * w, (r + 1) * h,
                       (c + r) % 2 == 0 ? core::Rgb(160, 255, 160) : core::Rgb(220, 255, 160));
      }
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 4; ++c) {
        const int cell = r * 4 + c;
        const int32_t colour = cell == 7 && status.negative ? core::Rgb(255, 0, 0) : 0;
        const StatusCellText fitted = FitStatusCell(Picture2->font(), status.texts[size_t(cell)], w - 6, h);
        canvas.SetFont(fitted.font);
        canvas.Text(c * w + 3, r * h + fitted.top, fitted.text, colour);
      }
  }
  Picture2->Image = image;
  Picture2->update();
  Picture2->setProperty("statusTexts", QStringList(status.texts.begin(), status.texts.end()));
  // 10. The relative level in the status line (the pictures scrolled to the
  // cursor with its move).
  if (!status.texts[7].isEmpty()) core::SetStatusText(status.texts[7]);
}

void frmRoute::Picture1_MouseDown(int16_t button, int16_t shift, double x, double) {
  // 1. and 2.
  if (FormState > 0) return;
  const int32_t n = RoutePoints.Count();
  if (n < 1) return;
  FormState = 1;
  int32_t k = InspectedPoint(x, n);
  // 3. Shift and a click: the first or last point, scrolled there.
  if (shift == 1) {
    k = button == 1 ? 1 : n;
    if (HScroll1->isVisible()) HScroll1->setValue(button == 1 ? HScroll1->minimum() : HScroll1->maximum());
  }
  // 4. and 5.
  Picture1->Line1X = k;
  Picture1->update();
  const size_t i = size_t(k - 1);
  // The cursor to the point, every picture window scrolled to it (step 10's
  // scrolling rides on the cursor move).
  if (core::Shell* shell = core::CurrentShell())
    shell->SetCursorPosition(RoutePoints.input.Longitude[i], RoutePoints.input.Latitude[i], true);
  // 6. The profile, and the two units' marks with the mobile at the point.
  network::NetworkStateRecord& net = network::NetworkState();
  const int16_t central = net.StudyTxUnit, mobile = net.StudyRxUnit;
  if (net.IsUnit(central) && net.IsUnit(mobile)) {
    network::UnitRecord& m = net.Units[size_t(mobile)];
    const float lon = m.Longitude, lat = m.Latitude, elevation = m.Elevation;
    const float lentLon = RoutePoints.input.Longitude[i], lentLat = RoutePoints.input.Latitude[i];
    // Told to others at its own place meanwhile: the drawing lets events
    // through, and the main window's timer sends the user's own unit.
    const network::NetworkStateRecord::LentPlaceRecord outerLent = network::LendPlace(net, mobile, lentLon, lentLat);
    m.Longitude = lentLon, m.Latitude = lentLat;
    DrawP();
    network::DrawUnits(central, 3);
    network::DrawUnits(mobile, 3);
    if (net.IsUnit(mobile)) GiveBackPlace(net.Units[size_t(mobile)], lentLon, lentLat, elevation, lon, lat, elevation);
    net.LentPlace = outerLent;
  }
  // 7. to 10.
  DrawStatusStrip(k);
  // 11. Pending events, then the window is free again.
  QCoreApplication::processEvents();
  if (FormState == 1) FormState = 0;
}

void frmRoute::Picture2_MouseDown(int16_t, int16_t, double, double) {
  if (FormState > 0 || !HScroll1->isVisible()) return;
  HScroll1->setValue(CentredScroll(Picture1->Line1X, Picture1->ScaleLeft(), Picture1->ScaleRight(),
                                   Picture1->StripWidth, InnerWidth(), HScroll1->maximum()));
}

void frmRoute::HScroll1_Change(int value) {
  Picture1->Scroll = value;
  Picture1->update();
}

void frmRoute::Form_KeyDown(int key, int16_t shift) {
  if (FormState > 0) return;
  terrain::TerrainPorts().SwitchPictureByKey(static_cast<int16_t>(key), shift);
  if (key == 27) {
    reject();
    return;
  }
  if (ScrollFocused || !hasResult_ || Frame1->isVisible()) return;
  if (key != 37 && key != 39) return;
  const int32_t n = RoutePoints.Count();
  const int32_t at = core::RoundHalfEven(Picture1->Line1X);
  const int32_t k = std::clamp(at + (key == 37 ? -1 : 1), 1, std::max(1, n));
  Picture1_MouseDown(1, 0, k, 0);
  if (shift > 0) Picture2_MouseDown(1, 0, 0, 0);
}

bool frmRoute::PreviewKey(QKeyEvent* key) {
  const int16_t code = core::VirtualKeyCodeOf(*key);
  const int16_t shift = core::ShiftCode(key->modifiers());
  // Escape always reaches the window; the arrows move the cursor while the
  // result is shown and the scroll bar does not have the focus; the
  // picture switching keys are offered every key, which then goes on to
  // its control.
  const bool arrows = (code == 37 || code == 39) && hasResult_ && !Frame1->isVisible() && !ScrollFocused;
  if (code == 27 || arrows) {
    Form_KeyDown(code, shift);
    return true;
  }
  if (FormState == 0) terrain::TerrainPorts().SwitchPictureByKey(code, shift);
  return false;
}

bool frmRoute::eventFilter(QObject* watched, QEvent* event) {
  if (watched == HScroll1 && event->type() == QEvent::FocusIn) ScrollFocused = -1;
  if (watched == HScroll1 && event->type() == QEvent::FocusOut) ScrollFocused = 0;
  if (event->type() == QEvent::KeyPress && core::IsFirstKeyStop(this, watched) &&
      PreviewKey(static_cast<QKeyEvent*>(event)))
    return true;
  return QDialog::eventFilter(watched, event);
}

void frmRoute::keyPressEvent(QKeyEvent* event) {
  // With the options hidden the draw button that had the focus is gone and
  // the window itself holds it: its keys get the same preview. A key a
  // control let pass comes on here too, and was previewed already.
  QWidget* focus = QApplication::focusWidget();
  if ((focus == nullptr || focus == this) && PreviewKey(event)) return;
  QDialog::keyPressEvent(event);
}

void frmRoute::mnuCopy_Click() {
  // The whole strip up to 32,767 pixels; a wider one gives its visible part.
  const bool whole = Picture1->StripWidth <= 32767;
  const QImage image = whole ? Picture1->Render(0, Picture1->StripWidth) : Picture1->Render(Picture1->Scroll, InnerWidth());
  platform::ClearClipboard();
  platform::SetClipboardPicture(image, QString());
  if (!whole) core::ShowMessage(core::ResolveText(kStripTooWide));
}

void frmRoute::mnuLink_Click() {
  if (FormState > 0) return;
  network::NetworkStateRecord& net = network::NetworkState();
  const int32_t k = core::RoundHalfEven(Picture1->Line1X);
  // 2. to 4.
  const NetworkTablesSaved saved = GiveLinkTheJobsAntenna(RoutePoints, k);
  const int16_t tx = net.StudyTxUnit, rx = net.StudyRxUnit;
  // 5. The transmitting unit first.
  if (studies::StudyState().CentreReceives != 0) std::swap(net.StudyTxUnit, net.StudyRxUnit);
  // 6. The radio link window on this pair.
  RoutePorts().ShowLinkWindow(this);
  // 7. The pair and the saved values given back.
  net.StudyTxUnit = tx;
  net.StudyRxUnit = rx;
  GiveBack(saved);
  // 8. The route redrawn.
  drawRoute();
}

void frmRoute::mnuSwap_Click() {
  const int value = HScroll1->value();
  const double x = Picture1->Line1X;
  Option2[studies::StudyState().CentreReceives != 0 ? 0 : 1]->setChecked(true);
  Command1_Click();
  HScroll1->setValue(value);
  Picture1_MouseDown(1, 0, x, 0);
}

void frmRoute::mnuOptions_Click() {
  mnuCopy->setEnabled(false);
  mnuSwap->setEnabled(false);
  mnuLink->setEnabled(false);
  ShowResultView(false);
  Frame1->show();
}

void frmRoute::mnuStop_Click() { core::JobState() = 0; }

void frmRoute::SaveSettings() {
  const studies::StudyStateRecord& s = studies::StudyState();
  auto save = [](const char* key, const QString& value) { studies::SaveStudySetting(key, value); };
  save("CovDir", QString::number(s.CoverageDirection));
  save("CovAntDraw", QString::number(s.CoverageDrawPattern));
  save("CovIndex", QString::number(s.CoverageAntennaIndex));
  SaveRouteSetting("RouteFile", RouteFileName);
  SaveRouteSetting("RouteStep", QString::number(double(RouteStepMetres)));
  SaveRouteSetting("RouteHeight", QString::number(UseFileElevation));
  SaveRouteSetting("Routeoutline", QString::number(BlackBackground));
  SaveRouteSetting("RouteWaypoints", QString::number(ShowWaypoints));
  SaveRouteSetting("RouteElevation", QString::number(ShowElevation));
  SaveRouteSetting("RouteDataFile", RouteDataFileName);
}

void frmRoute::reject() {
  // 1. A second request closes.
  if (FormState == 2) {
    radiolink::LinkState().RouteWindowOpen = 0;
    QDialog::reject();
    return;
  }
  // 2. and 3.
  FormState = 2;
  if (loaded_) SaveSettings();
  for (pictures::OverlayWindow* w : pictures::OverlayWindows()) {
    pictures::HideLinkLines(*w);
    QCoreApplication::processEvents();
  }
  // 4. A running job is stopped; the window stays.
  if (core::JobState() > 0) {
    core::JobState() = 0;
    return;
  }
  // 5. With a route on display the main window asks about it.
  if (Picture1->isVisible()) {
    core::JobState() = 1;
  } else {
    pictures::ClearPictureOverlays();
    QCoreApplication::processEvents();
    core::JobState() = 0;
  }
  // 6. The route window is no longer open.
  radiolink::LinkState().RouteWindowOpen = 0;
  QDialog::reject();
}

void ShowRouteWindow(QWidget* owner) {
  // Over the blank grid of a map that could not be loaded every point would
  // be computed over ground at 0 m (profiles from the elevation files read
  // no grid).
  if (studies::RefuseStudyOverNoTerrain(true)) return;
  if (!studies::TakeActiveMapPicture()) return;
  {
    frmRoute window(owner);
    window.exec();
  }
  if (studies::StudyPorts().AskKeepOverlay(core::ResolveText(kRouteWord)) != 0) pictures::ClearPictureOverlays();
  core::JobState() = 0;
}

}  // namespace route
