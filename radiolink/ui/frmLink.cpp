#include "radiolink/ui/frmLink.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/guard.h"
#include "core/jobs.h"
#include "core/keycodes.h"
#include "core/messages.h"
#include "core/numbertext.h"
#include "core/usernumberform.h"
#include "core/paths.h"
#include "core/programsettings.h"
#include "core/rounding.h"
#include "core/settings.h"
#include "core/texts.h"
#include "core/ui/windowplace.h"
#include "core/ui/bidi.h"
#include "core/ui/clicks.h"
#include "core/ui/dialogs.h"
#include "core/ui/inputs.h"
#include "core/ui/keypreview.h"
#include "core/ui/shell.h"
#include "core/ui/translate.h"
#include "geodesy/coordtext.h"
#include "geodesy/geodesystate.h"
#include "network/antenna.h"
#include "network/netfrequency.h"
#include "network/networkmodel.h"
#include "network/ports.h"
#include "network/unitdrawing.h"
#include "network/unitvalues.h"
#include "pictures/overlaywindow.h"
#include "platform/starter.h"
#include "platform/ui/clipboard.h"
#include "radiolink/linkbudget.h"
#include "radiolink/linkexport.h"
#include "radiolink/linkprofile.h"
#include "radiolink/linkreport.h"
#include "radiolink/linksettings.h"
#include "radiolink/linkstate.h"
#include "radiolink/modelcall.h"
#include "radiolink/networkdrawing.h"
#include "radiolink/ports.h"
#include "radiolink/rangechart.h"
#include "radiolink/signaldistribution.h"
#include "pictures/slevel.h"
#include "radiolink/topologyroles.h"
#include "radiolink/ui/frmExport.h"
#include "radiolink/ui/imagecanvas.h"
#include "terrain/choicesettings.h"
#include "terrain/ports.h"
#include "terrain/profilestate.h"
#include "terrain/terrainstate.h"

namespace radiolink {
namespace {

// Stored texts of the radio link window.
const char kCaption[] = "$!067E06CC06480646062F002006310627062F06CC064806CC06CC";  // radio link
const char kTransmitter[] = "$!064106310633062A0646062F0647";  // transmitter
const char kReceiver[] = "$!06AF06CC06310646062F0647";  // receiver
const char kBack[] = "$!06280627063206AF0634062A";  // back
const char kNetwork[] = "$!0634062806A90647";  // network
const char kFrequency[] = "$!0641063106A906270646063300200028004D0048007A0029";  // frequency (MHz)
const char kMinimum[] = "$!062D062F0020062706420644";  // minimum
const char kMaximum[] = "$!062D062F062706A9062B0631";  // maximum
const char kRole[] = "$!064606420634";  // role
const char kTxSystem[] = "$!0646062706450020063306CC0633062A06450020064106310633062A0646062F0647";  // transmitter system name
const char kRxSystem[] = "$!0646062706450020063306CC0633062A0645002006AF06CC06310646062F0647";  // receiver system name
const char kTxPower[] = "$!062A064806270646002006270631063306270644";  // transmit power
const char kRequiredField[] = "$!064506480644064106470020064506480631062F0020064606CC0627063200200627064406A9062A063106CC06A906CC0020062E0637064806370020064506CC062F06270646";  // required electric field component
const char kLineAttenuation[] = "$!062A0636063906CC06410020062E0637";  // line attenuation
const char kAntennaGain[] = "$!0628064706310647002006220646062A0646";  // antenna gain
const char kLineLoss[] = "$!062706320020062F0633062A0020062F0627062F06460020062E0637";  // line loss
const char kRadiatedPower[] = "$!062A064806270646002006450646062A063406310647";  // radiated power
const char kSensitivity[] = "$!062D06330627063306CC062A002006AF06CC06310646062F06AF06CC";  // receiver sensitivity
const char kAntennaHeight[] = "$!06270631062A064106270639002006220646062A064600200028004D0029";  // antenna height (m)
const char kEdit[] = "$!0020064806CC0631062706CC0634";  // edit
const char kCopy[] = "$!002006A9067E06CC";  // copy
const char kExportTo[] = "$!00200635062F064806310020062806470020002E002E002E";  // export to ...
const char kView[] = "$!00200645063406270647062F0647";  // view
const char kSwap[] = "$!062C06270628062C062706CC06CC";  // swap
const char kStop[] = "$!0020062A064806420641";  // stop
const char kProperties[] = "$!002006450634062E06350627062A";  // properties
const char kDetails[] = "$!0020062C0632062606CC0627062A";  // details
const char kRange[] = "$!00200645062D062F0648062F0647";  // range
const char kDistribution[] = "$!0020062A0648063206CC0639";  // distribution
const char kBigWindow[] = "$!0020067E0646062C06310647002006280632063106AF";  // big window
const char kViews[] = "$!0645063406270647062F0647";  // view
const char kAntennaPattern[] = "$!0627064406AF064806CC002006220646062A0646";  // antenna pattern
const char kCoordinates[] = "$!0645062E062A06350627062A";  // coordinates
const char kStereo[] = "$!0645063406270647062F0647002006270633062A063106CC0648";  // stereo view
const char kFlight[] = "$!06340628064A06470020063306270632064A0020067E0631064806270632002006390627062F064A";  // normal flight simulation
const char kFlight3D[] = "$!06340628064A06470020063306270632064A0020067E0631064806270632002006330647002006280639062F064A";  // 3-D flight simulation
const char kFlightView[] = "$!00200645063406270647062F06470020067E0631064806270632";  // flight view
const char kOption[] = "$!002006AF063206CC06460647";  // option
const char kSeenFrom[] = "00200645063406270647062F064700200634062F06470020062706320020";  // " seen from "
const char kFileIsIn[] = "062E06310648062C06CC0020062F06310020062706CC064600200641062706CC0644002006270633062A003A0020";  // the export is in this file:
const char kDrawPattern[] = "$!06310633064500200627064406AF064806CC";  // draw pattern
const char kSmall[] = "$!06A90648068606A9";  // small
const char kDrawBackground[] = "$!0631063306450020067E063300200632064506CC06460647";  // draw background
const char kNoCommonNet[] = "0639062F064500200648062C0648062F00200634062806A906470020063906450648064506CC";  // no common network
const char kNoValidData[] = "0639062F06450020062706370644062706390627062A002006450639062A06280631002006280631062706CC00200635062F06480631";  // no valid data to export
const char kKmlFilter[] = "0641062706CC06440020004B004D004C00200028004B004D004C0029";  // KML file
const char kTextFilter[] = "0641062706CC064400200645062A064606CC002000280054005800540029";  // text file
const char kSaveProfile[] = "0630062E06CC063106470020064606CC06450631062E";  // save profile
const char kPathName[] = "0645063306CC0631";  // path
const char kRadioLinkFrom[] = "067E06CC06480646062F002006310627062F06CC06480020062706320020";  // radio link from
const char kToWord[] = "002000A0062806470020";  // to
const char kEirp[] = "00450049005200500020003D";  // EIRP =
const char kErp[] = "0045005200500020003D";  // ERP =

constexpr int32_t kValueBlue = Rgb(0, 0, 192);
constexpr int32_t kSelectedBox = Rgb(160, 255, 160);

QString T(const char* hex) { return core::ResolveText(hex); }

// x rounded to k decimals in its shortest form.
QString Dec(double x, int k) {
  const double scale = std::pow(10.0, k);
  QString s = QString::number(core::RoundHalfEvenReal(x * scale) / scale, 'f', k);
  if (s.contains(QLatin1Char('.'))) {
    while (s.endsWith(QLatin1Char('0'))) s.chop(1);
    if (s.endsWith(QLatin1Char('.'))) s.chop(1);
  }
  if (s == QLatin1String("-0")) s = QStringLiteral("0");
  return s;
}

double Round3(double v) { return core::RoundHalfEvenReal(v * 1000) / 1000; }

QString MicrovoltText() {
  const QString unit = core::TextState().MicrovoltUnit;
  return unit.isEmpty() ? QStringLiteral("\u00b5V") : unit;
}

void SetBackground(QWidget* w, int32_t color) {
  QPalette p = w->palette();
  p.setColor(QPalette::Base, LinkColor(color));
  w->setPalette(p);
}

QPointer<frmLink>& Instance() {
  static QPointer<frmLink> window;
  return window;
}

// The main window's job lock as last told.
bool& JobLocked() {
  static bool locked = false;
  return locked;
}

// The line loss text: the system's loss and the override's cable loss.
QString LineLossText(double base, double total) {
  const double extra = Round3(total - base);
  QString t = Dec(base, 2);
  if (extra > 0) t += QStringLiteral(" + ") + Dec(extra, 3);
  if (extra < 0) t += QStringLiteral(" - ") + Dec(-extra, 3);
  return t + QStringLiteral(" dB");
}

// The report lines of the link shown. A pair whose profile could not be
// drawn (an end moved off the map or onto the other's place) keeps the lines
// of where its units stood, which describe a link no longer there: it shows
// none.
std::array<QString, 5> ShownReportLines() {
  if (core::RoundHalfEven(terrain::ProfileState().ElevationProfile[1]) < 2) return {};
  return LinkProfileState().LinkReportLines;
}

}  // namespace

// ---- The profile picture ----

LinkPicture::LinkPicture(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Picture1"));
  setFocusPolicy(Qt::StrongFocus);
  Label2 = new QLabel(this);
  Label2->setObjectName(QStringLiteral("Label2"));
  Label2->hide();
}

double LinkPicture::ToScale(double pixelX) const { return ScaleLeft + pixelX / std::max(1, Image.width()) * ScaleWidth; }
double LinkPicture::ToPixel(double scaleX) const {
  return ScaleWidth == 0 ? 0 : (scaleX - ScaleLeft) / ScaleWidth * Image.width();
}

void LinkPicture::Cls() {
  if (Image.size() != size()) Image = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
  Image.fill(LinkColor(BackColor));
  update();
}

void LinkPicture::resizeEvent(QResizeEvent*) {
  if (Image.size() != size()) {
    QImage grown(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    grown.fill(LinkColor(BackColor));
    QPainter(&grown).drawImage(0, 0, Image);
    Image = grown;
  }
}

void LinkPicture::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(0, 0, Image);
  if (Line1Visible) {
    p.setPen(QPen(QColor(0, 0, 255), 1, Qt::DotLine));
    const double x = ToPixel(Line1X);
    p.drawLine(QPointF(x, 0), QPointF(x, height()));
  }
  if (Picture3Visible) p.drawImage(0, 0, Picture3);
}

void LinkPicture::mousePressEvent(QMouseEvent* event) {
  setFocus();
  // The place the pointer is over, also at a screen scale other than 1,
  // where the library hands it rounded to the next column.
  const QPointF at = core::ExactPointerPlace(*event);
  // A press on the read-out strip is the strip's: its click (below) jumps to
  // the worst clearance, and the profile's cursor stays.
  if (Picture3Visible && at.y() < Picture3.height()) {
    stripPressed_ = event->button() == Qt::LeftButton;
    return;
  }
  Q_EMIT MouseDown(core::ButtonCode(event->button()), core::ShiftCode(event->modifiers()), ToScale(std::floor(at.x())),
                   at.y());
}

void LinkPicture::mouseReleaseEvent(QMouseEvent* event) {
  // The strip's click: the left button pressed and let go over it. A right
  // or middle press, or a press slid off the strip, moves nothing.
  const bool click = stripPressed_ && event->button() == Qt::LeftButton && Picture3Visible &&
                     QRectF(QPointF(0, 0), QSizeF(Picture3.size())).contains(event->position());
  stripPressed_ = false;
  if (click)
    if (auto* w = qobject_cast<frmLink*>(window())) w->Picture3_Click();
}

// ---- The window ----

frmLink::frmLink(QWidget* owner) : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("frmLink"));
  core::RegisterToolWindow(this, core::ToolWindow::Link);
  setWindowTitle(QString::fromLatin1(kCaption));
  setAttribute(Qt::WA_DeleteOnClose);

  MenuBar = new QMenuBar(this);
  MenuBar->setObjectName(QStringLiteral("MenuBar"));
  auto* body = new QWidget(this);
  body->setObjectName(QStringLiteral("Body"));

  // Menus.
  QMenu* edit = MenuBar->addMenu(QString::fromLatin1(kEdit));
  menu[1] = edit->menuAction();
  menu1[1] = edit->addAction(QString::fromLatin1(kCopy), this, [this] { menu1_Click(1); });
  edit->addSeparator();
  menu1[3] = edit->addAction(QString::fromLatin1(kExportTo), this, [this] { menu1_Click(3); });
  menu1[3]->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F9));
  QMenu* view = MenuBar->addMenu(QString::fromLatin1(kView));
  menu[2] = view->menuAction();
  const char* viewItems[13] = {nullptr, kProperties, nullptr, kDetails, kRange, kDistribution, nullptr,
                               kBigWindow, nullptr, kViews, nullptr, kAntennaPattern, kCoordinates};
  QMenu* views = nullptr;
  QMenu* patterns = nullptr;
  for (int i = 1; i <= 12; ++i) {
    if (!viewItems[i]) {
      menu2[size_t(i)] = view->addSeparator();
      continue;
    }
    if (i == 9) {
      views = view->addMenu(QString::fromLatin1(viewItems[i]));
      menu2[9] = views->menuAction();
      connect(views, &QMenu::aboutToShow, this, [this] { menu2_Click(9); });
      continue;
    }
    if (i == 11) {
      patterns = view->addMenu(QString::fromLatin1(viewItems[i]));
      menu2[11] = patterns->menuAction();
      connect(patterns, &QMenu::aboutToShow, this, [this] { menu2_Click(11); });
      continue;
    }
    menu2[size_t(i)] = view->addAction(QString::fromLatin1(viewItems[i]), this, [this, i] { menu2_Click(i); });
    menu2[size_t(i)]->setCheckable(i <= 6 || i == 12);
  }
  menu2[1]->setChecked(true);
  const char* viewNames[14] = {nullptr, "5", "10", "20", "40", "80", kBigWindow, kStereo, nullptr,
                               kFlight, kFlight3D, kFlightView, nullptr, kOption};
  for (int i = 1; i <= 13; ++i) {
    if (!viewNames[i]) {
      menu21[size_t(i)] = views->addSeparator();
      continue;
    }
    const QString caption = QString::fromLatin1(viewNames[i]);
    menu21[size_t(i)] = views->addAction(caption, this, [this, i] { menu21_Click(i); });
    menu21[size_t(i)]->setCheckable(i <= 5);
    if (i <= 6) menu21[size_t(i)]->setShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_F1 + i - 1)));
  }
  const char* patternNames[3] = {kDrawPattern, kSmall, kDrawBackground};
  for (int i = 0; i <= 3; ++i) {
    menu22[size_t(i)] = patterns->addAction(i < 3 ? QString::fromLatin1(patternNames[i]) : QStringLiteral("omni.ant"),
                                            this, [this, i] { menu22_Click(i); });
    menu22[size_t(i)]->setCheckable(true);
  }
  menu[3] = MenuBar->addAction(QString::fromLatin1(kSwap), this, [this] { menu_Click(3); });
  menu[4] = MenuBar->addAction(QString::fromLatin1(kStop), this, [this] { menu_Click(4); });
  menu[4]->setVisible(false);
  // The body lies under the menu bar, at the places of the window's layout.
  const int top = std::max(MenuBar->sizeHint().height(), 20);
  body->setGeometry(0, top, 691, 457);
  setFixedSize(691, 457 + top);
  MenuBar->setGeometry(0, 0, 691, top);

  // The profile picture.
  Picture1 = new LinkPicture(body);
  Picture1->setGeometry(3, 0, 685, 193);
  Picture1->BackColor = Rgb(192, 192, 192);
  Picture1->Cls();
  connect(Picture1, &LinkPicture::MouseDown, this, &frmLink::Picture1_MouseDown);

  // The two panels.
  Frame2 = new QGroupBox(QString::fromLatin1(kTransmitter), body);
  Frame2->setObjectName(QStringLiteral("Frame2"));
  Frame2->setGeometry(3, 197, 340, 197);
  Frame3 = new QGroupBox(QString::fromLatin1(kReceiver), body);
  Frame3->setObjectName(QStringLiteral("Frame3"));
  Frame3->setGeometry(348, 197, 340, 197);
  for (int i = 0; i < 18; ++i) {
    Label5[size_t(i)] = new QLabel(QStringLiteral("-"), i < 10 ? Frame2 : Frame3);
    Label5[size_t(i)]->setObjectName(QStringLiteral("Label5_%1").arg(i));
    QPalette p = Label5[size_t(i)]->palette();
    p.setColor(QPalette::WindowText, LinkColor(kValueBlue));
    Label5[size_t(i)]->setPalette(p);
    Label5[size_t(i)]->hide();
  }
  auto caption = [](QWidget* parent, const char* hex, int y) {
    auto* l = new QLabel(QString::fromLatin1(hex), parent);
    l->setGeometry(8, y, 138, 15);
    return l;
  };
  auto value = [this](int k, int x, int y, int w) {
    Label5[size_t(k)]->setGeometry(x, y, w, 15);
    Label5[size_t(k)]->show();
  };
  for (int i = 0; i < 2; ++i) {
    QGroupBox* f = i == 0 ? Frame2 : Frame3;
    Picture2[size_t(i)] = new QLabel(f);
    Picture2[size_t(i)]->setObjectName(QStringLiteral("Picture2_%1").arg(i));
    Picture2[size_t(i)]->setGeometry(8, 21, 277, 10);
    Label1[size_t(i)] = new QLabel(QStringLiteral("S"), f);
    Label1[size_t(i)]->setObjectName(QStringLiteral("Label1_%1").arg(i));
    Label1[size_t(i)]->setGeometry(296, 17, 44, 15);
    Combo1[size_t(i)] = new QComboBox(f);
    Combo1[size_t(i)]->setObjectName(QStringLiteral("Combo1_%1").arg(i));
    Combo1[size_t(i)]->setGeometry(8, 37, 325, 22);
    Combo3[size_t(i)] = new QComboBox(f);
    Combo3[size_t(i)]->setObjectName(QStringLiteral("Combo3_%1").arg(i));
    Combo3[size_t(i)]->setGeometry(148, 77, 185, 20);
    Text1[size_t(i)] = new QLineEdit(f);
    Text1[size_t(i)]->setObjectName(QStringLiteral("Text1_%1").arg(i));
    Text1[size_t(i)]->setGeometry(147, 167, 53, 19);
    Command3[size_t(i)] = new QPushButton(QStringLiteral("-"), f);
    Command3[size_t(i)]->setObjectName(QStringLiteral("Command3_%1").arg(i));
    Command3[size_t(i)]->setGeometry(207, 167, 19, 19);
    Command4[size_t(i)] = new QPushButton(QStringLiteral("+"), f);
    Command4[size_t(i)]->setObjectName(QStringLiteral("Command4_%1").arg(i));
    Command4[size_t(i)]->setGeometry(232, 167, 19, 19);
    Command1[size_t(i)] = new QPushButton(QString::fromLatin1(kBack), f);
    Command1[size_t(i)]->setObjectName(QStringLiteral("Command1_%1").arg(i));
    Command1[size_t(i)]->setGeometry(259, 164, 73, 27);
    Command2[size_t(i)] = new QPushButton(QStringLiteral("+"), f);
    Command2[size_t(i)]->setObjectName(QStringLiteral("Command2_%1").arg(i));
    Command2[size_t(i)]->setGeometry(312, i == 0 ? 127 : 111, 19, 19);
    for (QPushButton* b : {Command1[size_t(i)], Command3[size_t(i)], Command4[size_t(i)]}) {
      b->setEnabled(false);
      b->setAutoDefault(false);
    }
    Command2[size_t(i)]->setAutoDefault(false);
    caption(f, kRole, 60);
    caption(f, i == 0 ? kTxSystem : kRxSystem, 80);
    // The antenna height's caption ends in "(M)": the brackets reach a
    // pixel below a 15-pixel line, so it is two pixels higher about the same
    // middle (nothing lies above or below it in its column).
    caption(f, kAntennaHeight, 169)->setGeometry(8, 168, 138, 17);
    connect(Combo1[size_t(i)], &QComboBox::activated, this, [this, i] {
      // A unit chosen while a view is made (a second quick arrow key) is
      // taken when the view is done: the view went on drawing the unit it
      // began with, under a box naming the other.
      if (Refreshing) {
        editsAfterRefresh_ |= 32 << i;
        return;
      }
      Combo1_Click(i);
    });
    connect(Combo3[size_t(i)], &QComboBox::activated, this, [this, i](int chosen) {
      // A system chosen while a view is made (a second quick arrow key) is
      // taken when the view is done: the view sets the box back to the
      // system it drew.
      if (Refreshing) {
        editsAfterRefresh_ |= 8 << i;
        systemsAfterRefresh_[size_t(i)] = chosen;
        return;
      }
      Combo3_Click(i);
    });
    connect(Text1[size_t(i)], &QLineEdit::textChanged, this, [this, i] { Text1_Change(i); });
    connect(Text1[size_t(i)], &QLineEdit::textEdited, this, [this, i] {
      if (Refreshing) editsAfterRefresh_ |= 1 << i;
    });
    connect(Command1[size_t(i)], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    connect(Command2[size_t(i)], &QPushButton::clicked, this, [this, i] { Command2_Click(i); });
    connect(Command3[size_t(i)], &QPushButton::clicked, this, [this, i] { Command3_Click(i); });
    connect(Command4[size_t(i)], &QPushButton::clicked, this, [this, i] { Command4_Click(i); });
  }
  value(0, 148, 60, 185);
  caption(Frame2, kTxPower, 102);
  value(2, 148, 102, 90), value(3, 240, 102, 90);
  caption(Frame2, kLineAttenuation, 117);
  value(4, 148, 117, 160);
  caption(Frame2, kAntennaGain, 132);
  value(5, 148, 132, 75), value(6, 225, 132, 75);
  caption(Frame2, kRadiatedPower, 147);
  value(7, 148, 147, 90), value(8, 240, 147, 90);
  value(10, 148, 60, 185);
  requiredFieldCaption_ = caption(Frame3, kRequiredField, 102);
  value(12, 148, 102, 160);
  caption(Frame3, kAntennaGain, 117);
  value(13, 148, 117, 75), value(14, 225, 117, 75);
  caption(Frame3, kLineLoss, 132);
  value(15, 148, 132, 160);
  caption(Frame3, kSensitivity, 147);
  value(16, 148, 147, 90), value(17, 240, 147, 90);

  Frame1 = new QGroupBox(QString::fromLatin1(kNetwork), body);
  Frame1->setObjectName(QStringLiteral("Frame1"));
  Frame1->setGeometry(3, 397, 340, 57);
  Combo2 = new QComboBox(Frame1);
  Combo2->setObjectName(QStringLiteral("Combo2"));
  Combo2->setGeometry(8, 22, 325, 22);
  connect(Combo2, &QComboBox::activated, this, [this] { Combo2_Click(); });
  Frame4 = new QGroupBox(QString::fromLatin1(kFrequency), body);
  Frame4->setObjectName(QStringLiteral("Frame4"));
  Frame4->setGeometry(348, 397, 340, 57);
  for (int i = 0; i < 2; ++i) {
    auto* l = new QLabel(QString::fromLatin1(i == 0 ? kMinimum : kMaximum), Frame4);
    l->setGeometry(8 + 166 * i, 24, 60, 18);
    Text2[size_t(i)] = new QLineEdit(Frame4);
    Text2[size_t(i)]->setObjectName(QStringLiteral("Text2_%1").arg(i));
    Text2[size_t(i)]->setGeometry(70 + 166 * i, 22, 90, 22);
    connect(Text2[size_t(i)], &QLineEdit::textChanged, this, [this] { Text2_Change(); });
    connect(Text2[size_t(i)], &QLineEdit::textEdited, this, [this] {
      if (Refreshing) editsAfterRefresh_ |= 4;
    });
  }
  // The window sees every key before its controls.
  core::InstallKeyPreview(this, this);
  Form_Load();
}

frmLink::~frmLink() = default;

void frmLink::showEvent(QShowEvent* event) {
  // Over the route window the items from 6 up of the View menu are out of reach.
  const bool route = LinkState().RouteWindowOpen != 0;
  for (size_t i = 6; i < menu2.size(); ++i)
    if (menu2[i] && !menu2[i]->isSeparator()) menu2[i]->setEnabled(!route);
  // Qt still delivers the shortcuts of the items of the disabled view
  // submenu (Ctrl+F1 to Ctrl+F6): those items are out of reach with it, and
  // stay locked in a window shown while a job runs.
  for (QAction* item : ShortcutViewItems()) item->setEnabled(!route && !jobLocked_);
  QDialog::showEvent(event);
}

std::vector<QAction*> frmLink::ShortcutViewItems() const {
  std::vector<QAction*> items;
  for (size_t i = 1; i <= 6; ++i)
    if (menu21[i]) items.push_back(menu21[i]);
  return items;
}

int16_t frmLink::CurrentNet() const {
  const int i = Combo2->currentIndex();
  return i >= 0 && size_t(i) < NetList.size() ? NetList[size_t(i)] : int16_t(0);
}

// The required field component's caption is longer than the column of
// captions: it takes the room its text needs from its value's place, which
// holds one short value and still ends before the pattern button.
void frmLink::FitRequiredFieldCaption() {
  QLabel* c = requiredFieldCaption_;
  QLabel* v = Label5[12];
  const int right = Command2[1]->x() - 2;
  const int need = c->fontMetrics().horizontalAdvance(c->text()) + 2 * c->margin();
  const int width = std::clamp(need, c->width(), right - c->x() - 2 - 80);
  c->resize(width, c->height());
  v->setGeometry(c->x() + width + 2, v->y(), right - (c->x() + width + 2), v->height());
}

void frmLink::Form_Load() {
  if (loaded_) return;
  loaded_ = true;
  network::NetworkStateRecord& model = network::NetworkState();
  core::TranslateForm(this);
  FitRequiredFieldCaption();
  for (int i = 1; i <= 5; ++i) menu21[size_t(i)]->setText(menu21[size_t(i)]->text() + QChar(0x00B0));
  bool ok = false;
  AntDrawFlags = int16_t(LinkSetting("LinkAntDraw").trimmed().toInt(&ok));
  if (!ok) AntDrawFlags = 3;
  for (int i = 0; i <= 3; ++i) menu22[size_t(i)]->setChecked((AntDrawFlags >> i) & 1);
  TxFrameCaption = Frame2->title() + QLatin1Char(' ');
  RxFrameCaption = Frame3->title() + QLatin1Char(' ');
  const QString coordinates = LinkSetting("ShwLnkCoor").trimmed();
  ShowCoordinates = coordinates.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || coordinates.toInt() != 0;
  menu2[12]->setChecked(ShowCoordinates);
  Picture1->Cls();
  for (int16_t u = 1; u <= model.UnitCount; ++u)
    for (QComboBox* c : Combo1) c->addItem(model.Units[size_t(u)].Name.trimmed());
  for (int16_t s = 1; s <= model.SystemCount; ++s)
    for (QComboBox* c : Combo3) c->addItem(model.Systems[size_t(s)].Name.trimmed());
  // Nothing chosen yet: the first choice below sees no receiver.
  for (QComboBox* c : Combo1) c->setCurrentIndex(-1);
  Combo1[0]->setCurrentIndex(std::max(0, model.StudyTxUnit - 1));
  Combo1_Click(0);
  Combo1[1]->setCurrentIndex(std::max(0, model.StudyRxUnit - 1));
  Combo1_Click(1);
  Command1[0]->setText(Command1[1]->text());
  HeightsAtLoad.Resize(model.AntennaHeightOverride.Nets(), model.AntennaHeightOverride.Units());
  for (int16_t n = 1; n <= HeightsAtLoad.Nets(); ++n)
    for (int16_t u = 1; u <= HeightsAtLoad.Units(); ++u)
      HeightsAtLoad(n, u) = float(Round3(network::GetUnitAntennaHeight(n, u)));
  // The window's place from the settings, always on a screen: a place off
  // the current screens is moved inside the main screen's work area. Judged
  // with the window's frame, which the saved corner places: by its inner
  // size, a place whose title bar and lower edge reached below the screen
  // was kept, and one moved in put them below the work area.
  const int left = LinkSetting("LinkLeft").trimmed().toInt();
  const int topY = LinkSetting("LinkTop").trimmed().toInt();
  move(core::SavedPlaceKeptOnScreens(this, QPoint(left, topY)));
}

void frmLink::Combo1_Click(int index) {
  const network::NetworkStateRecord& model = network::NetworkState();
  NetList.assign(size_t(std::max<int16_t>(model.NetCount, 0)) + 1, 0);
  Combo2->clear();
  TxUnit = int16_t(Combo1[0]->currentIndex() + 1);
  RxUnit = int16_t(Combo1[1]->currentIndex() + 1);
  LinkProfileState().LinkReportLines = {};
  Picture1->Line1Visible = false;
  Picture1->Picture3Visible = false;
  Picture1->update();
  smeter(0, 0);
  smeter(0, 1);
  LinkSMeterKnown = false;
  if (TxUnit > 0 && RxUnit > 0 && TxUnit != RxUnit && model.IsUnit(TxUnit) && model.IsUnit(RxUnit)) {
    int position = 0;
    const bool enabled = (model.Units[size_t(TxUnit)].Flags & 1) && (model.Units[size_t(RxUnit)].Flags & 1);
    if (enabled) {
      for (int16_t n = 1; n <= model.NetCount; ++n) {
        if (!model.IsMember(n, TxUnit) || !model.IsMember(n, RxUnit)) continue;
        if (n == model.StudyNet) position = Combo2->count();
        NetList[size_t(Combo2->count())] = n;
        Combo2->addItem(model.Nets[size_t(n)].Name.trimmed());
      }
    }
    if (Combo2->count() == 0) Combo2->addItem(T(kNoCommonNet));
    Combo2->setCurrentIndex(position);
    Combo2_Click();
  } else {
    Picture1->Cls();
  }
  UpdateLinkControls(int16_t(index));
}

void frmLink::Combo2_Click() {
  // A net whose band the model refuses (0 or below, from a file) is said
  // when its link is first shown, not again on each redraw or pair in it;
  // the band boxes below take a valid one.
  const network::NetworkStateRecord& model = network::NetworkState();
  const int16_t net = CurrentNet();
  if (model.IsNet(net) && !network::IsUsableNetFrequency(net)) {
    const network::NetRecord& n = model.Nets[size_t(net)];
    const QString told = QString::number(net) + QLatin1Char(' ') +
                         network::UnusableFrequencyText(n.MinFrequency, n.MaxFrequency);
    if (told != toldFrequency_) network::CheckStudyNetFrequency(net);
    toldFrequency_ = told;
  } else {
    toldFrequency_.clear();
  }
  menu2_Click(1);
}

void frmLink::Combo3_Click(int index) {
  if (Refreshing) return;
  network::NetworkStateRecord& model = network::NetworkState();
  const int16_t net = model.StudyNet;
  const int16_t unit = index == 0 ? model.StudyTxUnit : model.StudyRxUnit;
  const int16_t system = int16_t(Combo3[size_t(index)]->currentIndex() + 1);
  if (!model.UnitSystemIndex.Contains(net, unit) || !model.IsSystem(system)) return;
  if (model.UnitSystemIndex(net, unit) != system) {
    model.UnitSystemIndex(net, unit) = system;
    model.NetworkChanged = -1;  // the project file keeps it: exit offers to save
  }
  const float h = model.Systems[size_t(system)].AntennaHeight;
  if (HeightsAtLoad.Contains(net, unit)) HeightsAtLoad(net, unit) = h;
  core::SetTextSelectAll(core::UserFormOfPlainNumber(QString::number(double(h), 'g', 7)), Text1[size_t(index)]);
  menu2_Click(1);
}

void frmLink::Command1_Click(int index) {
  const network::NetworkStateRecord& model = network::NetworkState();
  if (model.StudyNet <= 0 || TxUnit == RxUnit) return;
  const int16_t unit = index == 0 ? model.StudyTxUnit : model.StudyRxUnit;
  if (HeightsAtLoad.Contains(model.StudyNet, unit))
    core::SetTextSelectAll(
        core::UserFormOfPlainNumber(QString::number(double(HeightsAtLoad(model.StudyNet, unit)), 'g', 7)),
        Text1[size_t(index)]);
  UpdateLinkControls(int16_t(index));
  Picture1->setFocus();
}

namespace {
// A height step of the buttons: N((h +- 0.5) 2) / 2 within 0.5..99999 m.
void StepHeight(QLineEdit* box, double delta) {
  double h = 0;
  if (!core::ReadNumberText(box->text().trimmed(), h)) return;
  const double stepped = std::clamp(core::RoundHalfEvenReal((h + delta) * 2) / 2, 0.5, 99999.0);
  core::SetTextSelectAll(stepped, box);
}
}  // namespace

// The viewer shows the end's antenna as pointed in this window, its system's
// pattern and gain, with the cursor toward the other end. The request is the
// window's own: the link values are left as they are. A path without a
// bearing (both ends at one place) shows no cursor.
void frmLink::Command2_Click(int index) {
  const network::NetworkStateRecord& model = network::NetworkState();
  const LinkStateRecord& link = LinkState();
  const int16_t unit = index == 0 ? TxUnit : RxUnit;
  const int16_t system = model.UnitSystemIndex.Get(model.StudyNet, unit);
  network::PatternViewRequest request;
  if (model.IsSystem(system)) {
    request.AntennaFile = model.SystemAntennaType[size_t(system)].trimmed().toLower();
    request.Gain = model.Systems[size_t(system)].AntennaGain;
  }
  request.Azimuth = float(index == 0 ? TxAntennaAzimuth : RxAntennaAzimuth);
  request.Elevation = float(index == 0 ? TxAntennaTilt : RxAntennaTilt);
  const double bearing = index == 0 ? link.LinkAzimuthAB : link.LinkAzimuthBA;
  request.Mode = bearing >= 0 ? float(bearing) : -2.0f;
  request.CursorElevation = float(index == 0 ? link.LinkElevationAB : link.LinkElevationBA);
  network::NetworkPorts().ShowPatternViewer(this, request);
}

void frmLink::Command3_Click(int index) { StepHeight(Text1[size_t(index)], -0.5); }
void frmLink::Command4_Click(int index) { StepHeight(Text1[size_t(index)], 0.5); }

void frmLink::Text1_Change(int index) {
  network::NetworkStateRecord& model = network::NetworkState();
  const double h = Round3(core::ReadTextBoxInRange(0.5, 99999, Text1[size_t(index)]));
  UpdateLinkControls(int16_t(index));
  if (Refreshing) return;
  KeepCursor = -1;
  const int16_t net = model.StudyNet;
  if (net <= 0) {
    (index == 0 ? core::ProgramSettings().DefaultHeightA : core::ProgramSettings().DefaultHeightB) = float(h);
  } else {
    const int16_t unit = index == 0 ? TxUnit : RxUnit;
    const int16_t system = model.UnitSystemIndex.Get(net, unit);
    if (model.AntennaHeightOverride.Contains(net, unit) && model.IsSystem(system)) {
      const float height = Round3(model.Systems[size_t(system)].AntennaHeight) == h ? 0.0f : float(h);
      if (model.AntennaHeightOverride(net, unit) != height) {
        model.AntennaHeightOverride(net, unit) = height;
        model.NetworkChanged = -1;  // the project file keeps it: exit offers to save
      }
    }
  }
  menu2_Click(1);
  UpdateLinkControls(int16_t(index));
  KeepCursor = 0;
}

void frmLink::Text2_Change() {
  const double fmin = core::ReadTextBoxInRange(0.1, 100000, Text2[0]);
  const double fmax = core::ReadTextBoxInRange(fmin, 100000, Text2[1]);
  if (Refreshing) return;
  KeepCursor = -1;
  network::NetworkStateRecord& model = network::NetworkState();
  if (model.IsNet(model.StudyNet)) {
    network::NetRecord& n = model.Nets[size_t(model.StudyNet)];
    if (n.MinFrequency != float(fmin) || n.MaxFrequency != float(fmax)) {
      n.MinFrequency = float(fmin);
      n.MaxFrequency = float(fmax);
      model.NetworkChanged = -1;  // the project file keeps them: exit offers to save
    }
  }
  menu2_Click(1);
  KeepCursor = 0;
}

void frmLink::UpdateLinkControls(int16_t side) {
  const network::NetworkStateRecord& model = network::NetworkState();
  if (side >= 0 && side <= 1) {
    SelectedSide = side;
    SetBackground(Text1[size_t(side)], kSelectedBox);
    // Only the back colour: the other box keeps its text colour, so a height
    // out of range stays red after the other box is chosen.
    QPalette other = Text1[size_t(1 - side)]->palette();
    other.setColor(QPalette::Base, Text2[0]->palette().color(QPalette::Base));
    Text1[size_t(1 - side)]->setPalette(other);
  }
  const bool valid = model.StudyNet > 0 && TxUnit > 0 && RxUnit > 0 && TxUnit != RxUnit;
  const bool e = side > -2 && valid;
  for (int k = 0; k < 2; ++k) {
    Command2[size_t(k)]->setEnabled(e);
    Combo3[size_t(k)]->setEnabled(e);
    const int16_t unit = k == 0 ? TxUnit : RxUnit;
    bool differs = false;
    if (HeightsAtLoad.Contains(model.StudyNet, unit))
      differs = Round3(network::GetUnitAntennaHeight(model.StudyNet, unit)) != Round3(HeightsAtLoad(model.StudyNet, unit));
    Command1[size_t(k)]->setEnabled(differs);
    Text2[size_t(k)]->setEnabled(e);
  }
  Combo2->setEnabled(e);
  if (!e)
    for (int k = 0; k < 18; ++k)
      if (k != 9) Label5[size_t(k)]->clear();
  const bool e2 = side > -2 && TxUnit != RxUnit;
  for (int k = 0; k < 2; ++k) {
    Text1[size_t(k)]->setEnabled(e2);
    Command3[size_t(k)]->setEnabled(e2);
    Command4[size_t(k)]->setEnabled(e2);
  }
}

void frmLink::smeter(float sg, int index) {
  if (index < 0 || index > 1) return;
  const int32_t s = core::RoundHalfEven(sg);
  // Twelve boxes on a scale 195 wide and 11 high: nine green S-units, then
  // three red for S9+10, +20 and +30.
  QLabel* bar = Picture2[size_t(index)];
  QImage image(bar->size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
  image.fill(palette().color(QPalette::Window));
  QPainter p(&image);
  const double sx = image.width() / 195.0, sy = image.height() / 11.0;
  for (int i = 1; i <= 12; ++i) {
    QColor c;
    if (i <= 9) c = s >= i ? QColor(0, 255, 0) : QColor(0, 128, 0);
    else c = s >= (i - 9) * 10 ? QColor(255, 0, 0) : QColor(128, 0, 0);
    p.fillRect(QRectF(QPointF((16 * i - 14) * sx, 2 * sy), QPointF((16 * i - 2) * sx, 8 * sy)), c);
  }
  p.end();
  bar->setPixmap(QPixmap::fromImage(image));
  QLabel* label = Label1[size_t(index)];
  QPalette pal = label->palette();
  pal.setColor(QPalette::WindowText, s == 0 ? QColor(255, 0, 0) : QColor(0, 0, 0));
  label->setPalette(pal);
  label->setText(s < 10 ? QStringLiteral("S") + QString::number(s) : QStringLiteral("S9+") + QString::number(s));
}

CursorReadoutInputs frmLink::ReadoutInputs() {
  const terrain::ProfileStateRecord& p = terrain::ProfileState();
  const network::NetworkStateRecord& model = network::NetworkState();
  const LinkStateRecord& link = LinkState();
  const LinkProfileStateRecord& s = LinkProfileState();
  const int16_t net = model.StudyNet;
  CursorReadoutInputs in;
  in.profile = p.ElevationProfile.data();
  in.pointLoss = p.ProfileModelOutput.data();
  in.curvedGround = s.ProfileCurvedGround.data();
  in.antennaTopA = s.AntennaTopA, in.antennaTopB = s.AntennaTopB;
  in.worstClearance = s.WorstClearance, in.worstClearanceDistance = s.WorstClearanceDistance;
  in.azimuthAB = link.LinkAzimuthAB, in.elevationAB = link.LinkElevationAB;
  in.frequencyMHz = link.ModelRecord.FrequencyMHz;
  in.urbanLoss = link.ModelRecord.UrbanLoss, in.forestLoss = link.ModelRecord.ForestLoss;
  in.warningCode = link.ModelRecord.WarningCode;
  in.useLandCover = terrain::TerrainState().UseLandCover != 0;
  in.withNet = net > 0;
  in.nominalAllowedLossAB = link.NominalAllowedLossAB, in.allowedLossBA = link.AllowedLossBA;
  auto system = [&](int16_t unit) -> const network::SystemRecord* {
    const int16_t k = model.UnitSystemIndex.Get(net, unit);
    return model.IsSystem(k) ? &model.Systems[size_t(k)] : nullptr;
  };
  if (const auto* a = system(TxUnit)) in.rxThresholdA = a->RxThreshold, in.systemGainA = a->AntennaGain;
  if (const auto* b = system(RxUnit)) in.rxThresholdB = b->RxThreshold, in.systemGainB = b->AntennaGain;
  in.requiredField = RequiredField;
  in.lossTexts = s.LinkLossTexts;
  in.degreeText = core::TextState().DegreeSign;
  in.microvoltText = MicrovoltText();
  const double hA = link.ModelRecord.AntennaHeightA, hB = link.ModelRecord.AntennaHeightB;
  const double* profile = p.ElevationProfile.data();
  in.elevationAngle = [=](int i, int from) {
    return network::ComputeProfileElevationAngle(profile, kProfileArraySize, hA, hB, i, from);
  };
  const UnitRadioSources& radio = UnitRadioValues();
  if (net > 0 && radio.AntennaGain) {
    const int16_t tx = TxUnit, rx = RxUnit;
    const float azAB = float(link.LinkAzimuthAB), azBA = float(link.LinkAzimuthBA);
    in.gainA = [=, &radio](int i) { return radio.AntennaGain(net, tx, azAB, float(in.elevationAngle(i, 0))); };
    in.gainB = [=, &radio](int i) { return radio.AntennaGain(net, rx, azBA, float(in.elevationAngle(i, -1))); };
  }
  in.sUnits = pictures::ConvertLevelToSUnits;
  if (model.IsUnit(TxUnit) && model.IsUnit(RxUnit)) {
    in.latA = model.Units[size_t(TxUnit)].Latitude, in.lonA = model.Units[size_t(TxUnit)].Longitude;
    in.latB = model.Units[size_t(RxUnit)].Latitude, in.lonB = model.Units[size_t(RxUnit)].Longitude;
  }
  in.mapWestLongitude = terrain::TerrainState().MapCorners.Lon[0];
  in.mapEastLongitude = terrain::TerrainState().MapCorners.Lon[1];
  return in;
}

std::vector<PlacedReadoutPiece> PlaceReadoutCell(const ReadoutCell& cell, const QFontMetricsF& metrics, double left,
                                                 double right) {
  std::vector<PlacedReadoutPiece> placed;
  if (cell.empty()) return placed;
  const bool rightToLeft = cell.front().Text.isRightToLeft();
  double total = 0;
  for (const ReadoutPiece& piece : cell) {
    PlacedReadoutPiece p;
    p.direction = rightToLeft ? Qt::RightToLeft : Qt::LeftToRight;
    p.text = rightToLeft ? core::MixedDisplayText(piece.Text) : piece.Text;
    p.width = metrics.horizontalAdvance(p.text);
    total += p.width;
    placed.push_back(p);
  }
  // Texts wider than the cell start at its left edge, as a Latin cell does,
  // rather than run out of the strip on the left.
  double x = rightToLeft ? std::max(right, left + total) : left;
  for (PlacedReadoutPiece& p : placed) {
    if (rightToLeft) x -= p.width;
    p.left = x;
    if (!rightToLeft) x += p.width;
  }
  return placed;
}

void frmLink::Picture1_MouseDown(int16_t button, int16_t shift, double x, double) {
  const terrain::ProfileStateRecord& p = terrain::ProfileState();
  const int32_t n = core::RoundHalfEven(p.ElevationProfile[1]);
  if (CursorBusy || !Picture1->Line1Visible || n < 1 || n + 3 >= kProfileArraySize) return;
  CursorBusy = -1;
  const int32_t point = CursorPoint(x, button, shift, n);
  if (!KeepCursor) CursorX = float(point);
  Picture1->Line1X = point;

  LastReadout = ComputeCursorReadout(ReadoutInputs(), point);
  const CursorReadout& r = LastReadout;

  // The read-out strip over the top of the profile.
  const QFontMetricsF metrics(Picture1->font());
  const int height = int(std::fabs(metrics.height() * (r.Rows + 0.2)));
  QImage strip(std::max(1, Picture1->width()), std::max(1, height), QImage::Format_RGB32);
  QPainter painter(&strip);
  const double w = strip.width() / 5.0, h = double(strip.height()) / r.Rows;
  for (int row = 0; row < r.Rows; ++row)
    for (int c = 0; c < 5; ++c)
      painter.fillRect(QRectF(c * w, row * h, w, h), (c + row) % 2 == 0 ? QColor(160, 255, 160) : QColor(220, 255, 160));
  // The texts after every fill, each cell's in a font small enough for the
  // cell: a long caption ran into the next cell, whose fill cut it.
  for (int row = 0; row < r.Rows; ++row) {
    for (int c = 0; c < 5; ++c) {
      const auto& pieces = r.Cells[size_t(row)][size_t(c)];
      const double left = c * w + 3, right = (c + 1) * w - 3;
      const auto wideIn = [&](const QFontMetricsF& m) {
        double wide = 0;
        for (const PlacedReadoutPiece& p : PlaceReadoutCell(pieces, m, left, right)) wide += p.width;
        return wide;
      };
      QFont font = Picture1->font();
      // Smaller until the shown texts fit (a font's width does not follow
      // its size exactly), down to the smallest readable size.
      for (double wide = wideIn(metrics); wide > right - left && wide > 0;) {
        const double scale = (right - left) / wide;
        if (font.pointSizeF() > 0) {
          if (font.pointSizeF() <= 5.0) break;
          font.setPointSizeF(std::max(5.0, std::min(font.pointSizeF() - 0.25, font.pointSizeF() * scale)));
        } else {
          if (font.pixelSize() <= 7) break;
          font.setPixelSize(std::max(7, std::min(font.pixelSize() - 1, int(font.pixelSize() * scale))));
        }
        wide = wideIn(QFontMetricsF(font));
      }
      painter.setFont(font);
      const QFontMetricsF fitted(font);
      const std::vector<PlacedReadoutPiece> placed = PlaceReadoutCell(pieces, fitted, left, right);
      for (size_t k = 0; k < placed.size(); ++k) {
        painter.setPen(LinkColor(pieces[k].Color));
        painter.setLayoutDirection(placed[k].direction);
        // The piece fills its rectangle exactly, its baseline where the
        // window's font puts it.
        const QRectF box(placed[k].left, row * h - 1 + metrics.ascent() - fitted.ascent(), placed[k].width + 1,
                         fitted.height());
        painter.drawText(box, Qt::AlignAbsolute | Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip,
                         placed[k].text);
      }
    }
  }
  painter.end();
  Picture1->Picture3 = strip;
  Picture1->Picture3Visible = true;
  if (r.Levels) {
    smeter(r.SMeterTx, 0);
    smeter(r.SMeterRx, 1);
    Label5[5]->setText(r.GainTextA), Label5[6]->setText(r.GainDbdTextA);
    Label5[13]->setText(r.GainTextB), Label5[14]->setText(r.GainDbdTextB);
  }
  if (ShowCoordinates) {
    Picture1->Label2->setText(core::PositionDisplayText(geodesy::FormatLatitude(float(r.Latitude)),
                                                        geodesy::FormatLongitude(float(r.Longitude))));
    Picture1->Label2->adjustSize();
    Picture1->Label2->move((strip.width() - Picture1->Label2->width()) / 2, strip.height());
  }
  Picture1->update();
  // The geographic cursor to the point with every picture scrolled to it,
  // and the relative level in the message line. The scroll lets events
  // through: this window may be closed and freed by then.
  const QPointer<frmLink> alive(this);
  const QString relative = r.RelativeText;
  if (core::Shell* shell = core::CurrentShell())
    core::RunGuarded("SetCursorPosition", [&] { shell->SetCursorPosition(float(r.Longitude), float(r.Latitude), true); });
  if (!relative.isEmpty()) core::SetStatusText(relative);
  QCoreApplication::processEvents();
  if (alive) CursorBusy = 0;
}

void frmLink::Picture3_Click() {
  const double spacing = terrain::ProfileState().ElevationProfile[2];
  if (!(spacing > 0)) return;
  Picture1_MouseDown(1, 0, core::RoundHalfEven(LinkProfileState().WorstClearanceDistance / spacing * 1000), 0);
}

bool frmLink::Form_KeyDown(int key, int16_t shift) {
  if (key == 27) {
    if (core::JobState() < 1) close();
    else core::JobState() = 0;
    return true;
  }
  if (core::JobState() != 0) return false;
  if (shift == 2) {
    terrain::TerrainPorts().SwitchPictureByKey(int16_t(key), shift);
    activateWindow();
  }
  QWidget* focus = QApplication::focusWidget();
  if (focus == Combo1[0] || focus == Combo1[1] || focus == Combo2 || focus == Combo3[0] || focus == Combo3[1] ||
      TxUnit == RxUnit)
    return false;
  if (focus == Text1[0]) SelectedSide = 0;
  if (focus == Text1[1]) SelectedSide = 1;
  const bool pictureFocused = focus == Picture1;
  bool handled = false;
  if (shift == 2) {
    if (key == 80) {
      Picture1->setFocus();
      handled = true;
    } else if (key == 84 || key == 219 || key == 221) {
      SelectedSide = key == 84 ? int16_t(1 - SelectedSide) : key == 219 ? int16_t(0) : int16_t(1);
      Text1[size_t(SelectedSide)]->selectAll();
      if (pictureFocused) Picture1->setFocus();
      else Text1[size_t(SelectedSide)]->setFocus();
      handled = true;
    }
  }
  UpdateLinkControls(SelectedSide);
  if (key == 33 || key == 34) {
    const double r = shift == 1 ? 10 : shift == 2 ? 0.1 : 1;
    QLineEdit* box = Text1[size_t(SelectedSide)];
    double h = 0;
    if (core::ReadNumberText(box->text().trimmed(), h)) {
      const double stepped = core::RoundHalfEvenReal(r * h + (key == 33 ? 1 : -1)) / r;
      core::SetTextSelectAll(std::clamp(stepped, 0.5, 99999.0), box);
    }
    return true;
  }
  if (pictureFocused) {
    if (key == 37) Picture1_MouseDown(1, shift, CursorX - 1, 0);
    if (key == 39) Picture1_MouseDown(2, shift, CursorX + 1, 0);
    if (key == 38) {
      const double spacing = terrain::ProfileState().ElevationProfile[2];
      if (spacing > 0)
        Picture1_MouseDown(1, 0, core::RoundHalfEven(LinkProfileState().WorstClearanceDistance / spacing * 1000), 0);
    }
    if (key >= 37 && key <= 39) return true;
  }
  return handled;
}

bool frmLink::eventFilter(QObject* watched, QEvent* event) {
  // Shift and a mouse release over a height box: the conversion tool for heights.
  if (event->type() == QEvent::MouseButtonRelease && (watched == Text1[0] || watched == Text1[1]) &&
      core::ShiftCode(static_cast<QMouseEvent*>(event)->modifiers()) == 1) {
    geodesy::GeodesyState().ConversionKind = 1;
    core::ShowConversionTool(static_cast<QLineEdit*>(watched));
  }
  if (event->type() == QEvent::KeyPress && isActiveWindow() && core::IsFirstKeyStop(this, watched)) {
    auto* k = static_cast<QKeyEvent*>(event);
    const int key = core::VirtualKeyCodeOf(*k);
    if (key != 0 && Form_KeyDown(key, core::ShiftCode(k->modifiers()))) return true;
  }
  return QDialog::eventFilter(watched, event);
}

void frmLink::menu_Click(int index) {
  core::JobState() = 0;
  if (index != 3) return;
  if (RxUnit > 0 && TxUnit > 0 && Combo2->currentIndex() >= 0) {
    const int16_t tx = TxUnit, rx = RxUnit;
    Combo1[0]->setCurrentIndex(rx - 1);
    Combo1_Click(0);
    Combo1[1]->setCurrentIndex(tx - 1);
    Combo1_Click(1);
  }
}

void frmLink::SetJobLocked(bool locked) {
  jobLocked_ = locked;
  for (int i = 1; i <= 3; ++i) menu[size_t(i)]->setEnabled(!locked);
  // Qt still delivers the shortcuts of the items of a disabled menu: those
  // items (the export and the views, each of which would stop the job or
  // start a second one inside it) are locked with their menus.
  if (menu1[3]) menu1[3]->setEnabled(!locked);
  const bool route = LinkState().RouteWindowOpen != 0;
  for (QAction* item : ShortcutViewItems()) item->setEnabled(!locked && !route);
  menu[4]->setVisible(locked);
}

void frmLink::menu1_Click(int index) {
  core::JobState() = 0;
  if (index == 1) {
    platform::ClearClipboard();
    const auto lines = ShownReportLines();
    platform::SetClipboardPicture(Picture1->Image, lines[1] + QStringLiteral("\r\n") + lines[2] + QStringLiteral("\r\n") +
                                                       lines[3] + QStringLiteral("\r\n") + lines[4]);
  } else if (index == 3) {
    ExportCommand();
  }
}

void frmLink::ExportCommand() {
  const terrain::ProfileStateRecord& p = terrain::ProfileState();
  {
    frmExport dialog(this, core::RoundHalfEven(p.ElevationProfile[1]) + 1);
    core::RunGuarded([&] { dialog.exec(); });
  }
  const int16_t destination = core::JobState();
  if (destination >= 1) {
    core::RunGuarded("Export", [&] {
      const network::NetworkStateRecord& model = network::NetworkState();
      QString proposed = ProposedExportPath(
          model.CoverageSetupFileName,
          LinkSetting("profile"));
      if (proposed.isEmpty()) return;
      const int16_t net = CurrentNet();
      if (TxUnit < 1 || RxUnit < 1 || TxUnit == RxUnit) {
        core::ShowMessage(T(kNoValidData), core::vbOKOnly);
        return;
      }
      const bool kml = destination == 3;
      const QString extension = kml ? QStringLiteral("kml") : QStringLiteral("txt");
      proposed = proposed.left(proposed.size() - 3) + extension;
      QString path = core::PickSaveFile(this, proposed, T(kml ? kKmlFilter : kTextFilter), QStringLiteral("*.") + extension,
                                        T(kSaveProfile), extension);
      if (path.isEmpty()) return;
      SaveLinkSetting("profile", proposed);
      path = path.trimmed();
      QApplication::setOverrideCursor(Qt::WaitCursor);
      const bool written = ExportLink(path, TxUnit, RxUnit, net);
      QApplication::restoreOverrideCursor();
      if (!written) return;
      const bool opened = destination == 1
                              ? platform::StartProgram(core::ProgramFolder() + QStringLiteral("/zvpathirn"), {path})
                              : platform::OpenWithDesktop(path);
      // Where no viewer starts, the user is told where the file is.
      if (!opened) core::ShowMessage(T(kFileIsIn) + QDir::toNativeSeparators(path), core::vbInformation);
    });
  }
  core::JobState() = 0;
  menu2_Click(1);
}

void frmLink::menu2_Click(int index) {
  if (index >= 6 && LinkState().RouteWindowOpen != 0) return;
  // Preamble. A refresh inside a refresh (a redraw let through) leaves the
  // outer one's mark.
  const int16_t outerRefresh = Refreshing;
  Refreshing = -1;
  if (index == 12) {
    ShowCoordinates = !ShowCoordinates;
    menu2[12]->setChecked(ShowCoordinates);
    index = 1;
  }
  Picture1->Label2->setVisible((index == 1 || index == 4) && ShowCoordinates);
  if (index < 9) {
    Picture1->BackColor = Rgb(190, 190, 190);
    Picture1->Cls();
    Picture1->Line1Visible = false;
    Picture1->Picture3Visible = false;
    smeter(0, 0);
    smeter(0, 1);
    for (int k = 1; k <= 6; ++k)
      if (menu2[size_t(k)] && menu2[size_t(k)]->isCheckable()) menu2[size_t(k)]->setChecked(k == index);
  }
  if (index == 1) refusedLink_.clear();
  if (index <= 8) {
    const int i = Combo2->currentIndex();
    const bool pair = TxUnit >= 1 && RxUnit >= 1 && TxUnit != RxUnit;
    core::RunGuarded("LinkView", [&] {
      switch (index) {
        case 1:
          if (i >= 0 && pair) Properties();
          break;
        case 3:
          Details();
          break;
        case 4:
          Range(i);
          break;
        case 7:
          if (i >= 0 && pair) BigWindow();
          break;
        case 5:
          if (i >= 0 && pair) {
            ImageCanvas canvas(Picture1->Image, Picture1->BackColor);
            DrawSignalDistribution(canvas, NetList[size_t(i)], TxUnit, RxUnit);
          }
          break;
        default:
          break;
      }
      // The views without a profile cursor show the link's own level.
      if ((index == 3 || index == 5) && pair && LinkSMeterKnown) {
        smeter(LinkSMeter[0], 0);
        smeter(LinkSMeter[1], 1);
      }
    });
  }
  Picture1->update();
  Refreshing = outerRefresh;
  // A close asked while the view was made (its link drawn on the pictures
  // lets events through) is done now.
  if (!Refreshing && closeAfterRefresh_) {
    closeAfterRefresh_ = false;
    editsAfterRefresh_ = 0;
    close();
    return;
  }
  // A link the model refused is said once for its inputs, after the view
  // (a message box in the middle of it would let the user's keys into it).
  if (!Refreshing && index == 1) {
    if (!refusedLink_.isEmpty() && refusedLink_ != toldRefusal_)
      core::ShowMessage(ModelFailureMessage(), core::vbExclamation);
    toldRefusal_ = refusedLink_;
  }
  // What the user typed while the view was made is taken now: the change
  // handlers leave a change made during a view to the view, which had read
  // the boxes before.
  if (!Refreshing && editsAfterRefresh_) {
    const int edits = editsAfterRefresh_;
    editsAfterRefresh_ = 0;
    for (int i = 0; i < 2; ++i)
      if (edits & (32 << i)) Combo1_Click(i);
    for (int i = 0; i < 2; ++i)
      if (edits & (1 << i)) Text1_Change(i);
    if (edits & 4) Text2_Change();
    for (int i = 0; i < 2; ++i)
      if ((edits & (8 << i)) && systemsAfterRefresh_[size_t(i)] < Combo3[size_t(i)]->count()) {
        Combo3[size_t(i)]->setCurrentIndex(systemsAfterRefresh_[size_t(i)]);
        Combo3_Click(i);
      }
  }
}

void frmLink::Properties() {
  network::NetworkStateRecord& model = network::NetworkState();
  const LinkStateRecord& link = LinkState();
  Picture1->Line1Visible = true;
  model.StudyTxUnit = TxUnit;
  model.StudyRxUnit = RxUnit;
  if (!model.IsUnit(TxUnit) || !model.IsUnit(RxUnit)) return;
  const network::UnitRecord& tx = model.Units[size_t(TxUnit)];
  const network::UnitRecord& rx = model.Units[size_t(RxUnit)];
  if (ShowCoordinates) {
    geodesy::FormatLatitude(tx.Latitude);
    geodesy::FormatLongitude(tx.Longitude);
    Frame2->setTitle(TxFrameCaption + core::PositionDisplayText(geodesy::GeodesyState().LatitudeTenthsText,
                                                                geodesy::GeodesyState().LongitudeTenthsText));
    geodesy::FormatLatitude(rx.Latitude);
    geodesy::FormatLongitude(rx.Longitude);
    Frame3->setTitle(RxFrameCaption + core::PositionDisplayText(geodesy::GeodesyState().LatitudeTenthsText,
                                                                geodesy::GeodesyState().LongitudeTenthsText));
  } else {
    Frame2->setTitle(TxFrameCaption);
    Frame3->setTitle(RxFrameCaption);
  }
  model.StudyNet = CurrentNet();
  const int16_t net = model.StudyNet;
  {
    ImageCanvas canvas(Picture1->Image, Picture1->BackColor);
    BuildLinkReport(canvas, TxUnit, RxUnit, net);
  }
  // The model refused the link's inputs (a height more than 3,000 m above
  // the ground, a band it does not cover): its 1000 dB are no loss, and the
  // levels shown from them (-957 dBm) no result. Said when the view is done;
  // a band of none is said by its own message, when the net is chosen. A
  // pair without a profile (its units at one place, an end off the map)
  // called no model: the record's warning is the pair's shown before.
  const ::ModelRecord& record = LinkState().ModelRecord;
  const bool modelled = core::RoundHalfEven(terrain::ProfileState().ElevationProfile[1]) >= 2;
  if (net > 0 && modelled && (record.WarningCode & kModelCannotCompute) && network::IsUsableNetFrequency(net))
    refusedLink_ = QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                       .arg(net)
                       .arg(TxUnit)
                       .arg(RxUnit)
                       .arg(double(record.AntennaHeightA))
                       .arg(double(record.AntennaHeightB))
                       .arg(double(record.FrequencyMHz))
                       .arg(record.WarningCode);
  const float n = float(terrain::ProfileState().ElevationProfile[1]);
  Picture1->ScaleWidth = n * 1.01f;
  Picture1->ScaleLeft = -n * 0.005f;
  // A pair whose profile could not be drawn (both units at one place or
  // within one step of the profile, an end off the map) has no link: its
  // budget was not set up, and the gains toward the other end are still
  // those of the pair shown before.
  const bool linked = core::RoundHalfEven(n) >= 2;
  const int16_t sR = model.UnitSystemIndex.Get(net, RxUnit);
  RequiredField = std::numeric_limits<float>::quiet_NaN();
  if (linked && net > 0 && model.IsSystem(sR)) {
    // A frequency of 0 or below (held in a network file or a CSV set) gives
    // the logarithm no value: no field strength, rather than "-inf" or "nan".
    const double f = link.ModelRecord.FrequencyMHz;
    RequiredField = f > 0 ? float(model.Systems[size_t(sR)].RxThreshold + network::GetUnitLineLoss(net, RxUnit) -
                                  link.LinkGainB + 77.21 + 20 * std::log10(f))
                          : std::numeric_limits<float>::quiet_NaN();
  }
  Picture1_MouseDown(0, 0, KeepCursor ? CursorX : Picture1->ScaleWidth, 0);
  // The link's own level, at its far end, wherever the cursor stands.
  const int32_t last = core::RoundHalfEven(terrain::ProfileState().ElevationProfile[1]);
  LinkSMeterKnown = false;
  if (last >= 1 && last + 3 < kProfileArraySize) {
    const CursorReadout end = ComputeCursorReadout(ReadoutInputs(), last);
    LinkSMeterKnown = end.Levels;
    LinkSMeter = {end.SMeterTx, end.SMeterRx};
  }
  if (net <= 0) {
    if (!KeepCursor) {
      Text1[0]->setText(core::UserFormOfPlainNumber(QString::number(double(core::ProgramSettings().DefaultHeightA))));
      Text1[1]->setText(core::UserFormOfPlainNumber(QString::number(double(core::ProgramSettings().DefaultHeightB))));
    }
    return;
  }
  FillPanels(linked);
}

void frmLink::FillPanels(bool linked) {
  network::NetworkStateRecord& model = network::NetworkState();
  const LinkStateRecord& link = LinkState();
  const int16_t net = model.StudyNet;
  if (!model.IsNet(net)) return;
  TopologyNames().CurrentTopology = int16_t(model.Nets[size_t(net)].TopologyFlags & 255);
  GetTopologyRoleNames();
  const auto& roles = TopologyNames().RoleNames;
  Label5[0]->setText(roles[size_t(model.NetMembership.Get(net, TxUnit) & 3) % 3]);
  const int16_t sT = model.UnitSystemIndex.Get(net, TxUnit);
  const int16_t sR = model.UnitSystemIndex.Get(net, RxUnit);
  if (!model.IsSystem(sT) || !model.IsSystem(sR)) return;
  if (Combo3[0]->currentIndex() != sT - 1) Combo3[0]->setCurrentIndex(sT - 1);
  const network::SystemRecord& st = model.Systems[size_t(sT)];
  const network::SystemRecord& sr = model.Systems[size_t(sR)];

  const double P = std::max(1e-12, double(st.TxPower));
  QString power;
  if (P > 1000) power = Dec(P / 1000, 4) + QStringLiteral(" k");
  else if (P > 0.001) power = Dec(P, 4) + QStringLiteral(" ");
  else power = QString::number(P, 'G');
  Label5[2]->setText(power + QStringLiteral("W"));
  Label5[3]->setText(Dec(10 * std::log10(P) + 30, 2) + QStringLiteral(" dBm"));
  const double L = network::GetUnitLineLoss(net, TxUnit);
  double eirp = std::pow(10.0, (link.LinkGainA - L) / 10) * P;
  QString unit = QStringLiteral(" W");
  if (eirp >= 1000) {
    eirp /= 1000;
    unit = QStringLiteral(" kW");
  }
  // Without a link there is no gain toward the receiver: no radiated power,
  // and no gain toward a cursor point of the profile not drawn.
  Label5[7]->setText(linked ? T(kEirp) + Dec(eirp, 2) + unit : QString());
  Label5[8]->setText(linked ? T(kErp) + Dec(eirp * 0.60976, 2) + unit : QString());
  if (!linked)
    for (int k : {5, 6, 13, 14}) Label5[size_t(k)]->clear();
  Label5[4]->setText(LineLossText(st.LineLoss, L));
  if (!KeepCursor) {
    // The heights in the user's number form, as the boxes read them.
    core::SetTextSelectAll(core::UserFormOfPlainNumber(Dec(network::GetUnitAntennaHeight(net, TxUnit), 3)), Text1[0]);
    core::SetTextSelectAll(core::UserFormOfPlainNumber(Dec(network::GetUnitAntennaHeight(net, RxUnit), 3)), Text1[1]);
    // Single-precision values as their own shortest text (145.6, not
    // 145.6000061), in more than 7 digits where 7 would read back as another
    // single (446.00625): an edit of either box stores both.
    core::SetTextSelectAll(model.Nets[size_t(net)].MinFrequency, Text2[0]);
    core::SetTextSelectAll(model.Nets[size_t(net)].MaxFrequency, Text2[1]);
  }
  Label5[10]->setText(roles[size_t(model.NetMembership.Get(net, RxUnit) & 3) % 3]);
  if (Combo3[1]->currentIndex() != sR - 1) Combo3[1]->setCurrentIndex(sR - 1);
  Label5[15]->setText(LineLossText(sr.LineLoss, network::GetUnitLineLoss(net, RxUnit)));
  Label5[16]->setText(Dec(std::pow(10.0, (sr.RxThreshold + 107) / 20), 4) + MicrovoltText());
  Label5[17]->setText(Dec(sr.RxThreshold, 2) + QStringLiteral(" dBm"));
  Label5[12]->setText(std::isfinite(RequiredField)
                          ? Dec(RequiredField, 2) + QStringLiteral(" dB") + MicrovoltText() + QStringLiteral("/m")
                          : QString());

  // Where each end's antenna points.
  auto pointing = [&](int16_t u, double& azimuth, double& tilt) {
    const int16_t c = model.AntennaAzimuthCode.Get(net, u);
    if (c <= 9999) {
      azimuth = c / 10.0;
      tilt = model.AntennaElevation.Get(net, u) / 10.0;
    } else {
      const int16_t k = int16_t(c - 10000);
      double back = 0;
      network::ComputeUnitBearings(u, k, azimuth, back);
      // A unit at this end's own place has no bearing (-1): the antenna
      // points at 0, as the gains and the network report take it.
      if (azimuth < 0) azimuth = 0;
      tilt = network::ComputeUnitElevationAngle(net, u, k);
    }
  };
  pointing(TxUnit, TxAntennaAzimuth, TxAntennaTilt);
  pointing(RxUnit, RxAntennaAzimuth, RxAntennaTilt);
  DrawPatternOverlays(sT, sR);
}

void frmLink::DrawPatternOverlays(int16_t sT, int16_t sR) {
  const network::NetworkStateRecord& model = network::NetworkState();
  const QString fT = size_t(sT) < model.SystemAntennaType.size() ? model.SystemAntennaType[size_t(sT)].trimmed() : QString();
  const QString fR = size_t(sR) < model.SystemAntennaType.size() ? model.SystemAntennaType[size_t(sR)].trimmed() : QString();
  for (pictures::OverlayWindow* w : pictures::OverlayWindows()) {
    if (!w) continue;
    core::RunGuarded("PatternOverlay", [&] {
      if (PatternDrawn) w->PicCls();
      if (!(AntDrawFlags & 1)) return;
      const bool background = AntDrawFlags & 4, large = !(AntDrawFlags & 2);
      if (!fT.isEmpty() || (AntDrawFlags & 8)) {
        PatternDrawn = -1;
        network::DrawAntennaPatternOverlay(*w, TxUnit, fT, float(TxAntennaAzimuth), background, large);
      }
      if (!fR.isEmpty() || (AntDrawFlags & 8)) {
        PatternDrawn = -1;
        network::DrawAntennaPatternOverlay(*w, RxUnit, fR, float(RxAntennaAzimuth), background, large);
      }
    });
  }
}

void frmLink::BigWindow() {
  const network::NetworkStateRecord& model = network::NetworkState();
  if (!model.IsUnit(TxUnit) || !model.IsUnit(RxUnit)) return;
  ++BigWindowCount;
  const QString name = T(kPathName) + QString::number(BigWindowCount) + QLatin1Char('.') +
                       terrain::TerrainChoiceSetting("PicExt");
  const network::UnitRecord& tx = model.Units[size_t(TxUnit)];
  const network::UnitRecord& rx = model.Units[size_t(RxUnit)];
  const QString source = T(kRadioLinkFrom) + tx.Name.trimmed() + T(kToWord) + rx.Name.trimmed();
  int screenWidth = 1280;
  if (QScreen* s = QGuiApplication::primaryScreen()) screenWidth = s->size().width();
  const int width = int(0.95 * screenWidth);
  const int height = std::max(1, width * Picture1->height() / std::max(1, Picture1->width()));

  // The link window's own profile again, with its cursor where it was.
  const double n = terrain::ProfileState().ElevationProfile[1];
  const bool cursorPlaced = std::fabs(Picture1->Line1X - n) > 1;
  const double cursor = Picture1->Line1X;
  if (cursorPlaced) Picture1->Line1Visible = true;
  {
    ImageCanvas canvas(Picture1->Image, Picture1->BackColor);
    BuildLinkReport(canvas, TxUnit, RxUnit, model.StudyNet);
  }
  Picture1_MouseDown(0, 0, cursor, 0);

  // The big picture: the profile, both names, the cursor and the read-out.
  QImage big(width, height, QImage::Format_RGB32);
  ImageCanvas canvas(big, Rgb(160, 190, 205));
  DrawLinkProfile(canvas, TxUnit, RxUnit, model.StudyNet);
  const QString nameA = tx.Name.trimmed(), nameB = rx.Name.trimmed();
  canvas.Text(5, 5, nameA, 0);
  canvas.Text(width - 5 - canvas.TextWidth(nameB), 5, nameB, 0);
  if (cursorPlaced) {
    const double x = (cursor - Picture1->ScaleLeft) / Picture1->ScaleWidth * width;
    canvas.Line(x, 2 * (5 + canvas.TextHeight(nameA)), x, height, Rgb(0, 0, 255), 1, true);
  }
  if (Picture1->Picture3Visible) QPainter(&big).drawImage((width - Picture1->Picture3.width()) / 2, 0, Picture1->Picture3);
  RadiolinkPorts().ShowLinkPicture(big, name, source, tx.Longitude, tx.Latitude, rx.Longitude, rx.Latitude);
  close();
}

void frmLink::Details() {
  const auto report = ShownReportLines();
  QStringList lines;
  for (int k = 1; k <= 4; ++k) lines += report[size_t(k)].split(QStringLiteral("\r\n"));
  // The whole report in the picture: the font is made smaller until every
  // line fits its height and width (the last lines were cut off below).
  QImage& image = Picture1->Image;
  QFont font = Picture1->font();
  for (int step = 0; step < 12; ++step) {
    const QFontMetricsF m(font);
    double widest = 0;
    for (const QString& line : lines) widest = std::max(widest, m.horizontalAdvance(core::MixedDisplayText(line)));
    if (m.height() * lines.size() <= image.height() && widest + 8 <= image.width()) break;
    if (font.pointSizeF() > 0) font.setPointSizeF(font.pointSizeF() * 0.9);
    else font.setPixelSize(std::max(6, int(font.pixelSize() * 0.9)));
  }
  QPainter p(&image);
  p.setFont(font);
  p.setPen(LinkColor(0));
  const QFontMetricsF m(font);
  // Lines closer than the font's height where even the smallest font is too high.
  const double step = std::min(m.height(), double(image.height()) / double(std::max<qsizetype>(1, lines.size())));
  double y = 0;
  for (const QString& line : lines) {
    p.drawText(QPointF(4, y + m.ascent()), core::MixedDisplayText(line));
    y += step;
  }
}

void frmLink::Range(int i) {
  if (i < 0 || size_t(i) >= NetList.size() || NetList[size_t(i)] == 0 || TxUnit == RxUnit) return;
  const terrain::ProfileStateRecord& p = terrain::ProfileState();
  const int32_t n = core::RoundHalfEven(p.ElevationProfile[1]);
  if (p.ProfileModelOutput[5] == 0 || n <= 0 || n + 3 >= kProfileArraySize) return;
  Picture1->Line1Visible = true;
  const LinkStateRecord& link = LinkState();
  const int16_t net = network::NetworkState().StudyNet;
  const double a0 = link.NominalAllowedLossAB;
  Picture1->ScaleLeft = -0.05f * n;
  Picture1->ScaleWidth = 1.1f * n;
  const UnitRadioSources& radio = UnitRadioValues();
  const double hA = link.ModelRecord.AntennaHeightA, hB = link.ModelRecord.AntennaHeightB;
  auto angle = [&](int j, int from) {
    return float(network::ComputeProfileElevationAngle(p.ElevationProfile.data(), kProfileArraySize, hA, hB, j, from));
  };
  ImageCanvas canvas(Picture1->Image, Picture1->BackColor);
  const int32_t best = RenderRangeChart(canvas, n, a0, network::NetworkState().LinkStyleBytes, [&](int32_t j) {
    double m = a0 - p.ProfileModelOutput[size_t(j + 3)];
    if (radio.AntennaGain)
      m += radio.AntennaGain(net, TxUnit, float(link.LinkAzimuthAB), angle(j, 0)) +
           radio.AntennaGain(net, RxUnit, float(link.LinkAzimuthBA), angle(j, -1));
    return m;
  });
  Picture1_MouseDown(0, 0, best, 0);
}

template <class F>
void frmLink::RunOwnView(F&& run) {
  runningOwnView_ = true;
  QPointer<frmLink> self(this);
  // A view that fails on the way is logged, and the window comes back as
  // after any view: its mark off (it could never close again), its choices
  // free.
  core::RunGuarded("LinkOwnView", run);
  if (self) runningOwnView_ = false;
}

void frmLink::menu21_Click(int index) {
  // The link drawn on the pictures at the end lets events through: this
  // window may be closed and freed by then.
  const QPointer<frmLink> self(this);
  network::NetworkStateRecord& model = network::NetworkState();
  Ports& ports = RadiolinkPorts();
  // The ticks as they were, for a view into the box that draws nothing: the
  // box then still shows what they named.
  std::vector<QAction*> tickedBefore;
  for (int k = 1; k <= 6; ++k)
    if (menu2[size_t(k)] && menu2[size_t(k)]->isChecked()) tickedBefore.push_back(menu2[size_t(k)]);
  for (int k = 1; k <= 5; ++k)
    if (menu21[size_t(k)]->isChecked()) tickedBefore.push_back(menu21[size_t(k)]);
  for (int k = 1; k <= 6; ++k)
    if (menu2[size_t(k)] && menu2[size_t(k)]->isCheckable()) menu2[size_t(k)]->setChecked(false);
  for (int k = 1; k <= 5; ++k) menu21[size_t(k)]->setChecked(k == index);
  if (lastangle == 0) lastangle = 40;
  if (index >= 1 && index <= 5) {
    Picture1->Line1Visible = false;
    Picture1->Picture3Visible = false;
    smeter(-100, 0);
    smeter(-100, 1);
    model.StudyTxUnit = std::max<int16_t>(1, model.StudyTxUnit);
    model.StudyRxUnit = std::max<int16_t>(1, model.StudyRxUnit);
    static const int16_t kAngles[6] = {0, 5, 10, 20, 40, 80};
    lastangle = kAngles[index];
    for (QComboBox* c : Combo1) c->setEnabled(false);
    UpdateLinkControls(-2);
    QImage& image = Picture1->Image;
    if (image.format() != QImage::Format_RGB32) image = image.convertToFormat(QImage::Format_RGB32);
    QPointer<LinkPicture> box = Picture1;
    bool drawn = false;
    RunOwnView([&] {
      drawn = ports.DrawUnitView(&image, [box] { if (box) box->repaint(); }, model.StudyNet, model.StudyTxUnit,
                                 model.StudyRxUnit, float(lastangle), false, 0);
    });
    // The title over the view: "B seen from A".
    const auto name = [&model](int16_t u) {
      return u >= 1 && size_t(u) < model.Units.size() ? model.Units[size_t(u)].Name.trimmed() : QString();
    };
    const QString title = QLatin1Char(' ') + name(model.StudyRxUnit) + core::ResolveText(kSeenFrom) +
                          name(model.StudyTxUnit) + QLatin1Char(' ');
    const QFontMetrics metrics(Picture1->font());
    QImage strip(metrics.horizontalAdvance(title) + 2, int(metrics.height() * 1.2), QImage::Format_RGB32);
    strip.fill(Qt::white);
    QPainter painter(&strip);
    painter.setFont(Picture1->font());
    painter.setPen(Qt::black);
    painter.drawText(QPointF(1, metrics.ascent()), title);
    painter.end();
    Picture1->Picture3 = strip;
    for (QComboBox* c : Combo1) c->setEnabled(true);
    UpdateLinkControls(-1);
    // The title names a view: over the profile left when none was drawn it
    // would take the profile for one.
    Picture1->Picture3Visible = drawn;
    if (!drawn && self) {
      for (int k = 1; k <= 5; ++k) menu21[size_t(k)]->setChecked(false);
      for (QAction* a : tickedBefore) a->setChecked(true);
    }
    Picture1->update();
    DrawLinkOnAllPictures(model.StudyTxUnit, model.StudyRxUnit, Rgb(200, 200, 200));
  } else if (index == 6 || index == 7) {
    // Into a new picture window: this window goes first.
    const int16_t net = model.StudyNet, a = model.StudyTxUnit, b = model.StudyRxUnit;
    const float angle = float(lastangle);
    close();
    // A view failing on the way (memory) is logged as the window's other
    // views are, not sent out through the event loop.
    core::RunGuarded("LinkNewPictureView", [&ports, net, a, b, angle, stereo = index == 7] {
      ports.DrawUnitView(nullptr, {}, net, a, b, angle, stereo, 0);
    });
    return;
  } else if (index == 9 || index == 10) {
    RunOwnView([&] {
      ports.DrawUnitViewFromLink(float(lastangle), model.StudyTxUnit, model.StudyRxUnit, model.StudyNet, index == 10);
    });
    ports.CloseAnimationWindow();
  } else if (index == 11) {
    // The flight's frames played back as View > Flight plays them.
    if (core::Shell* shell = core::CurrentShell())
      RunOwnView([shell] { shell->RunCommand(QStringLiteral("mnuViewFlight")); });
  } else if (index == 13) {
    ports.ShowViewOptions();
  }
  if (self) activateWindow();
}

void frmLink::menu22_Click(int index) {
  const bool on = menu22[size_t(index)]->isChecked();
  if (on) AntDrawFlags = int16_t(AntDrawFlags | (1 << index));
  else AntDrawFlags = int16_t(AntDrawFlags & ~(1 << index));
  menu2_Click(1);
}

void frmLink::closeEvent(QCloseEvent* event) {
  // A close while this window's own view or flight runs stops it and keeps
  // the window. A job started elsewhere (a study beside the window) goes on:
  // the window closes as with no job, also when the main window's minimise or
  // a unit label's click closes it; stopping here ended that study.
  // A second close while the stopped view winds down (its job's end lets
  // events through) is refused too: the view still draws into this window.
  if (runningOwnView_) {
    if (core::JobState() > 0) core::JobState() = 0;
    event->ignore();
    return;
  }
  // While a view is made (it lets events through) the window would be freed
  // under it: the close waits for the view's end.
  if (Refreshing) {
    closeAfterRefresh_ = true;
    event->ignore();
    return;
  }
  SaveLinkSetting("LinkAntDraw", QString::number(AntDrawFlags));
  SaveLinkSetting("ShwLnkCoor", ShowCoordinates ? QStringLiteral("-1") : QStringLiteral("0"));
  SaveLinkSetting("LinkTop", QString::number(y()));
  SaveLinkSetting("LinkLeft", QString::number(x()));
  for (pictures::OverlayWindow* w : pictures::OverlayWindows())
    if (w) core::RunGuarded("HideLinkLines", [&] { pictures::HideLinkLines(*w); });
  HeightsAtLoad.Resize(0, 0);
  event->accept();
}

// ---- The one window ----

frmLink* LinkWindow() { return Instance().data(); }

void SetLinkWindowJobLocked(bool locked) {
  JobLocked() = locked;
  if (frmLink* w = LinkWindow()) w->SetJobLocked(locked);
}

frmLink* ShowLinkWindow(QWidget* owner) {
  if (!Instance()) Instance() = new frmLink(owner);
  frmLink* w = Instance().data();
  // Opened while a job runs (a Ctrl+click pair on a picture), it is locked
  // as if it had been open when the job began.
  w->SetJobLocked(JobLocked());
  w->show();
  w->raise();
  w->activateWindow();
  return w;
}

void OpenLinkWindowOn(QWidget* owner, int16_t tx, int16_t rx) {
  network::NetworkStateRecord& model = network::NetworkState();
  model.StudyTxUnit = tx;
  model.StudyRxUnit = rx;
  if (frmLink* w = LinkWindow()) {
    w->Combo1[0]->setCurrentIndex(tx - 1);
    w->Combo1_Click(0);
    w->Combo1[1]->setCurrentIndex(rx - 1);
    w->Combo1_Click(1);
  }
  ShowLinkWindow(owner);
}

void ShowLinkWindowModal(QWidget* owner) {
  if (frmLink* open = LinkWindow()) open->hide();
  if (frmLink* link = LinkWindow()) link->setWindowModality(Qt::ApplicationModal);
  const network::NetworkStateRecord& m = network::NetworkState();
  OpenLinkWindowOn(owner, m.StudyTxUnit, m.StudyRxUnit);
  QPointer<frmLink> link = LinkWindow();
  if (!link) return;
  if (link->windowModality() != Qt::ApplicationModal) {
    link->hide();
    link->setWindowModality(Qt::ApplicationModal);
    link->show();
  }
  while (link && link->isVisible()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  if (link) link->setWindowModality(Qt::NonModal);
}

}  // namespace radiolink
