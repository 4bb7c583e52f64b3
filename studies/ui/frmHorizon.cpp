/*
 * Draws the radio horizon seen from a unit or the cursor and lets the user read, copy and export
 * it. Command1_Click gathers the boxes into a HorizonObserver, ScanHorizon fills tables_ from it,
 * and DrawHorizonChart paints those tables into image_, which HorizonChart shows. The read-out and
 * the export both work on tables_ as the last scan left them, not on the boxes. plotLeft_ is the
 * shared sign of a finished chart: it is 0 until a drawing succeeds. Form_Load has to run once
 * before the window is used, and closing stores the scale limits.
 */
#include "studies/ui/frmHorizon.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "core/messages.h"
#include "core/paths.h"
#include "core/settings.h"
#include "core/tempfiles.h"
#include "core/texts.h"
#include "core/storednumbers.h"
#include "core/ui/dialogs.h"
#include "core/ui/imagecanvas.h"
#include "core/ui/inputs.h"
#include "core/ui/shell.h"
#include "core/ui/translate.h"
#include "network/keptsettings.h"
#include "network/networkstate.h"
#include "network/unitdrawing.h"
#include "pictures/overlaywindow.h"
#include "platform/starter.h"
#include "platform/ui/clipboard.h"
#include "studies/observer.h"
#include "studies/picturechecks.h"
#include "studies/studysettings.h"
#include "studies/ui/dialogparts.h"
#include "studies/ui/studyrun.h"
#include "terrain/terrainstate.h"

namespace studies {

namespace {

using namespace dialogparts;

// The picture and the widget that shows it share this size, so paintEvent can draw the image at 0,
// 0 without scaling.
constexpr int32_t kChartWidth = 500, kChartHeight = 260;
// The first and last bytes are equal (192, 255, 192), so the colour reads the same in either byte
// order and matches the style sheet of Label3.
constexpr int32_t kLightGreen = 0xC0FFC0;

// Stored texts of the window.
const char kCaption[] = "06450646063806310647002006270641064206CC";                       // horizon view
const char kViewFrom[] = "0645063406270647062F0647002006480627062D062F002006270632";      // view from unit
const char kCursor[] = "064506A9062706460020064606450627";                                // cursor
const char kElevationM[] = "06270631062A06410627063900200028006D0029";                    // elevation (m)
const char kTargetM[] = "0647062F064100200028006D0029";                                   // target (m)
const char kAngleScale[] = "0645064206CC06270633002006320627064806CC0647002006270631062A064106270639";  // elevation angle scale
const char kAutomatic[] = "062E0648062F06A906270631";                                     // automatic
const char kMinimum[] = "062D062F0020062706420644";                                       // minimum
const char kMaximum[] = "062D062F062706A9062B0631";                                       // maximum
const char kDraw[] = "062A0631063306CC0645";                                              // draw
const char kCopy[] = "06A9067E06CC";                                                      // copy
const char kExport[] = "0635062F06480631";                                                // export
const char kFileIsIn[] =
    "062E06310648062C06CC0020062F06310020062706CC064600200641062706CC0644002006270633062A003A0020";  // the export is in this file:
const char kHorizonFile[] = "0020062706410642";                                           // " horizon" (the proposed file)
const char kTextFile[] = "0641062706CC064400200645062A064606CC002000280054005800540029";  // text file (TXT)
const char kExportTitle[] =
    "0635062F064806310020062706370644062706390627062A0020062706410642002006310627062F06CC064806CC06CC00200628064700200641"
    "062706CC0644";  // export radio horizon data to file
const char kWriteFailed[] = "062E063706270020062F06310020064606480634062A064600200641062706CC0644";  // error writing the file

}  // namespace

// The chart: shows the window's picture; clicks and arrow keys read it out.
class HorizonChart : public QWidget {
 public:
  explicit HorizonChart(frmHorizon* owner) : QWidget(owner), owner_(owner) {
    setObjectName(QStringLiteral("Picture1"));
    setFixedSize(kChartWidth, kChartHeight);
    // Arrow keys only reach a widget that has the focus; this policy lets the chart take it by a
    // click or by Tab.
    setFocusPolicy(Qt::StrongFocus);
  }

 protected:
  // The cursor line is painted over the picture and never into image_, so moving it needs no new
  // drawing of the chart and Command2_Click copies the chart without it.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.drawImage(0, 0, owner_->Chart());
    // The cursor line of the last read-out, drawn over the chart.
    if (owner_->Line1 && !owner_->Line1->isHidden()) {
      p.setPen(QPen(QColor(255, 0, 0), 1, Qt::DotLine));
      const int x = owner_->Line1->geometry().x();
      p.drawLine(x, kHorizonPlotTop, x, kHorizonPlotTop + kHorizonPlotHeight);
    }
  }
  // The column the pointer is over: at a screen scale other than 1 the
  // position comes between whole pixels (91.5 over the right half of column
  // 91 at a scale of 2), which the read-out would round to the next bearing.
  void mousePressEvent(QMouseEvent* event) override { owner_->Picture1_MouseDown(std::floor(event->position().x())); }
  void keyPressEvent(QKeyEvent* event) override {
    // Only the two read-out keys are used up here. The others go to the base class, which ignores
    // them, so that they reach the dialog and Escape still closes it.
    if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right)
      owner_->Picture1_KeyDown(event->key());
    else
      QWidget::keyPressEvent(event);
  }

 private:
  frmHorizon* owner_;
};

frmHorizon::frmHorizon(core::Shell* shell, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      shell_(shell) {
  setObjectName(QStringLiteral("frmHorizon"));
  setWindowTitle(Stored(kCaption));
  // A new QImage holds undefined pixels; the fill gives paintEvent and Copy an empty chart before
  // the first Draw.
  image_ = QImage(kChartWidth, kChartHeight, QImage::Format_RGB32);
  image_.fill(core::CanvasColor(kLightGreen));
  auto* top = new QVBoxLayout(this);
  // The layout holds the dialog at its size hint, so the window follows when the captions change
  // length in Form_Load.
  top->setSizeConstraint(QLayout::SetFixedSize);
  auto* controls = new QHBoxLayout;
  top->addLayout(controls);

  Frame1 = Named(new QGroupBox(Stored(kViewFrom), this), QStringLiteral("Frame1"));
  auto* f1 = new QGridLayout(Frame1);
  Combo1 = Named(new QComboBox(Frame1), QStringLiteral("Combo1"));
  Label2 = Named(new QLabel(Stored(kElevationM), Frame1), QStringLiteral("Label2"));
  Label3 = Named(new QLabel(Frame1), QStringLiteral("Label3"));
  Label3->setStyleSheet(QStringLiteral("background-color: rgb(192,255,192);"));
  Label4 = Named(new QLabel(Stored(kElevationM), Frame1), QStringLiteral("Label4"));
  Text1 = Named(new QLineEdit(Frame1), QStringLiteral("Text1"));
  f1->addWidget(Combo1, 0, 0, 1, 2);
  f1->addWidget(Label2, 1, 0);
  f1->addWidget(Label3, 1, 1);
  f1->addWidget(Label4, 2, 0);
  f1->addWidget(Text1, 2, 1);
  controls->addWidget(Frame1);

  Frame3 = Named(new QGroupBox(Stored(kTargetM), this), QStringLiteral("Frame3"));
  auto* f3 = new QVBoxLayout(Frame3);
  Text4 = Named(new QLineEdit(Frame3), QStringLiteral("Text4"));
  f3->addWidget(Text4);
  controls->addWidget(Frame3);

  Frame2 = Named(new QGroupBox(Stored(kAngleScale), this), QStringLiteral("Frame2"));
  auto* f2 = new QGridLayout(Frame2);
  Check1 = Named(new QCheckBox(Stored(kAutomatic), Frame2), QStringLiteral("Check1"));
  Check1->setChecked(true);
  Label6 = Named(new QLabel(Stored(kMinimum), Frame2), QStringLiteral("Label6"));
  Text2 = Named(new QLineEdit(Frame2), QStringLiteral("Text2"));
  Label7 = Named(new QLabel(Stored(kMaximum), Frame2), QStringLiteral("Label7"));
  Text3 = Named(new QLineEdit(Frame2), QStringLiteral("Text3"));
  f2->addWidget(Check1, 0, 0, 1, 2);
  f2->addWidget(Label6, 1, 0);
  f2->addWidget(Text2, 1, 1);
  f2->addWidget(Label7, 2, 0);
  f2->addWidget(Text3, 2, 1);
  controls->addWidget(Frame2);

  auto* buttons = new QVBoxLayout;
  Command1 = Named(new QPushButton(Stored(kDraw), this), QStringLiteral("Command1"));
  Command1->setDefault(true);
  Command2 = Named(new QPushButton(Stored(kCopy), this), QStringLiteral("Command2"));
  Command3 = Named(new QPushButton(Stored(kExport), this), QStringLiteral("Command3"));
  buttons->addWidget(Command1);
  buttons->addWidget(Command2);
  buttons->addWidget(Command3);
  controls->addLayout(buttons);

  Picture1 = new HorizonChart(this);
  top->addWidget(Picture1);
  Line1 = Named(new QFrame(Picture1), QStringLiteral("Line1"));
  // Only the cursor's place: the chart draws its line.
  Line1->setAttribute(Qt::WA_TransparentForMouseEvents);
  Line1->setGeometry(0, kHorizonPlotTop, 1, kHorizonPlotHeight);
  Line1->hide();
  Label5 = Named(new QLabel(this), QStringLiteral("Label5"));
  Label5->setFrameStyle(QFrame::Box | QFrame::Plain);
  Label5->setMinimumHeight(22);
  top->addWidget(Label5);

  connect(Combo1, &QComboBox::currentIndexChanged, this, &frmHorizon::Combo1_Click);
  connect(Check1, &QCheckBox::toggled, this, &frmHorizon::Check1_Click);
  connect(Command1, &QPushButton::clicked, this, &frmHorizon::Command1_Click);
  connect(Command2, &QPushButton::clicked, this, &frmHorizon::Command2_Click);
  connect(Command3, &QPushButton::clicked, this, &frmHorizon::Command3_Click);
  // The filter asks for the kind of conversion by box: 1 for the two heights in metres, 2 for the
  // two angle limits.
  auto* conversion = new ConversionFilter(this, [this](QLineEdit* b) -> int16_t { return (b == Text1 || b == Text4) ? 1 : 2; });
  for (QLineEdit* b : {Text1, Text2, Text3, Text4}) b->installEventFilter(conversion);
}

frmHorizon::~frmHorizon() = default;

void frmHorizon::showEvent(QShowEvent* event) {
  // ShowHorizon has normally loaded the form already. A second load would append the degree sign
  // to Label6 and Label7 again, which loaded_ prevents.
  if (!loaded_) Form_Load();
  QDialog::showEvent(event);
}

void frmHorizon::Form_Load() {
  loaded_ = true;
  network::NetworkStateRecord& net = network::NetworkState();
  core::TranslateForm(this);
  // The sign is added after TranslateForm, so the captions are translated in their stored form,
  // without the suffix.
  const QString degree = QStringLiteral(" (") + core::TextState().DegreeSign + QStringLiteral(")");
  Label6->setText(Label6->text() + degree);
  Label7->setText(Label7->text() + degree);
  {
    // Clearing and filling the list changes its current index; the blocker keeps Combo1_Click from
    // running on a half-filled list.
    const QSignalBlocker block(Combo1);
    Combo1->clear();
    for (int u = 1; u <= net.UnitCount; ++u) Combo1->addItem(net.Units[static_cast<size_t>(u)].Name.trimmed());
    Combo1->addItem(core::ResolveText(kCursor));
  }
  // Units count from 1 and rows from 0, with the cursor as the last row. With 3 units the values 1
  // to 3 are units and 4 is the cursor, so a kept 0 becomes 1, a kept 9 becomes 4, and row 3 is
  // then chosen.
  net.CurrentUnit = static_cast<int16_t>(std::max(1, std::min<int>(net.UnitCount + 1, net.CurrentUnit)));
  Combo1->setCurrentIndex(net.CurrentUnit - 1);
  // Called directly because setCurrentIndex sends no signal when the row is already the current
  // one, as row 0 is after the filling.
  Combo1_Click();
  core::SetTextSelectAll(net.CoverageSettings.SensorHeight, Text1);
  core::SetTextSelectAll(net.CoverageSettings.TargetHeight, Text4);
  Text2->setText(core::UserFormOfStoredNumber(StudySetting("AngleMin")));
  Text3->setText(core::UserFormOfStoredNumber(StudySetting("AngleMax")));
  Check1_Click();
  plotLeft_ = 0;
  // Taken last, so that what the load itself changes, such as the clamped CurrentUnit, does not
  // count as a change when done() compares.
  keptSettings_.Take();
}

void frmHorizon::Combo1_Click() {
  // Row plus 1 is the unit number; the row after the last unit stands for the cursor. Seven
  // significant digits are shown, so 1234.5678 reads 1234.568.
  Label3->setText(QString::number(StudyObserverOf(Combo1->currentIndex() + 1).groundElevation, 'g', 7));
}

void frmHorizon::Check1_Click() {
  Text2->setEnabled(!Check1->isChecked());
  Text3->setEnabled(Text2->isEnabled());
}

void frmHorizon::Command1_Click() {
  network::NetworkStateRecord& net = network::NetworkState();
  // 1. An empty chart first.
  image_.fill(core::CanvasColor(kLightGreen));
  Picture1->update();
  Line1->hide();
  // From here until the new chart is complete there is nothing to read out or export. The
  // processEvents call then lets the empty chart appear before the scan occupies the thread.
  plotLeft_ = 0;
  QApplication::processEvents();
  net.CurrentUnit = static_cast<int16_t>(Combo1->currentIndex() + 1);
  HorizonObserver observer;
  observer.name = Combo1->currentText();
  const StudyObserver place = StudyObserverOf(net.CurrentUnit);
  // Kept for the read-out, which moves the geographic cursor and redraws the units only when the
  // observer is a unit. With the cursor as observer, moving it would move the observer's own
  // place.
  unitObserver_ = place.isUnit;
  observer.longitude = place.longitude;
  observer.latitude = place.latitude;
  observer.groundElevation = place.groundElevation;
  // 2. Heights, clamped; the boxes keep what was typed, and a box that holds
  // no number leaves the project's value. The project keeps what the scan used.
  network::CoverageSettingsRecord& cs = net.CoverageSettings;
  observer.sensorHeight = cs.SensorHeight;
  observer.targetHeight = cs.TargetHeight;
  // A typed 0 becomes 0.5 and 250000 becomes 99999, while an empty box gives no value and the
  // project's height assigned above stands.
  if (auto v = Number(Text1)) observer.sensorHeight = static_cast<float>(std::max(0.5, std::min(99999.0, *v)));
  if (auto v = Number(Text4)) observer.targetHeight = static_cast<float>(std::max(0.5, std::min(99999.0, *v)));
  // Stored before the scan, so the project has the new heights even when the scan is refused.
  cs.SensorHeight = observer.sensorHeight;
  cs.TargetHeight = observer.targetHeight;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const bool scanned = ScanHorizon(observer, terrain::TerrainState(), ClutterHeights(), tables_);
  QApplication::restoreOverrideCursor();
  if (!scanned) {
    // An observer off the elevation grid is said; the chart stays empty.
    SayIfOffTheMap(observer.name, observer.longitude, observer.latitude, true);
    return;
  }
  // With the automatic scale off, each limit is passed as an optional number, so
  // ManualHorizonScale also has to deal with a box that holds none.
  const HorizonScale scale =
      Check1->isChecked() ? AutomaticHorizonScale(tables_) : ManualHorizonScale(tables_, Number(Text2), Number(Text3));
  {
    core::ImageCanvas canvas(image_, kLightGreen);
    canvas.Hold();
    DrawHorizonChart(canvas, tables_, scale);
    canvas.Release();
  }
  // Set only after the drawing, which is why a refused scan leaves Export without effect and the
  // read-out empty.
  plotLeft_ = kHorizonPlotLeft;
  Picture1->update();
  // The arrow keys work at once, without a click on the chart first.
  Picture1->setFocus();
}

void frmHorizon::Command2_Click() { platform::SetClipboardPicture(image_, QString()); }

void frmHorizon::Command3_Click() {
  // No finished chart means no tables worth writing, so the button does nothing.
  if (plotLeft_ == 0) return;
  const QString path = core::PickSaveFile(this, core::ProgramFolder() + QLatin1Char('/') + core::ResolveText(kHorizonFile),
                                          core::ResolveText(kTextFile), QStringLiteral("*.txt"),
                                          core::ResolveText(kExportTitle), QStringLiteral("txt"));
  if (path.isEmpty()) return;
  QString error;
  // The table comes from the last scan, whatever the boxes say now. A failed write shows the error
  // text and returns before any viewer is started on the file.
  if (!core::WriteFileAtomically(path, TextFileBytes(HorizonTableText(tables_, terrain::TerrainState())), &error)) {
    core::ShowMessage(core::ResolveText(kWriteFailed) + QStringLiteral("\r\n") + error, core::vbExclamation);
    return;
  }
  // Where no viewer starts, the user is told where the table is.
  platform::OpenWithDesktopOrSayWhere(path, core::ResolveText(kFileIsIn));
}

void frmHorizon::Picture1_MouseDown(double x) {
  // The processEvents call at the end can deliver another click or key while this one is still
  // being handled. Such a nested read-out is dropped instead of running inside the first.
  if (readoutBusy_) return;
  readoutBusy_ = true;
  const network::NetworkStateRecord& net = network::NetworkState();
  QString text;
  if (plotLeft_ == 0) {
    Line1->hide();
    if (unitObserver_) pictures::ClearPictureOverlays();
  } else {
    const HorizonReadout r = ReadHorizonAt(tables_, x);
    // The plot has one column per degree, so bearing 90 lies 90 pixels right of kHorizonPlotLeft.
    // The same number indexes the far points in tables_.
    Line1->setGeometry(kHorizonPlotLeft + r.azimuth, kHorizonPlotTop, 1, kHorizonPlotHeight);
    Line1->show();
    if (unitObserver_ && shell_)
      shell_->SetCursorPosition(tables_.FarLongitude[size_t(r.azimuth)], tables_.FarLatitude[size_t(r.azimuth)], false);
    text = r.text;
  }
  Label5->setText(text);
  // Moving Line1 alone shows nothing new, because the chart paints the dotted line from its
  // position.
  Picture1->update();
  if (unitObserver_) network::DrawUnits(net.CurrentUnit, 0);
  QApplication::processEvents();
  readoutBusy_ = false;
}

void frmHorizon::Picture1_KeyDown(int key) {
  if (readoutBusy_) return;
  // Line1 keeps the last bearing as its position, so one pixel is one degree: from 90, Right asks
  // for column 91. The position survives a new Draw, which only hides the line.
  const int x = Line1->geometry().x();
  Picture1_MouseDown(key == Qt::Key_Left ? x - 1 : x + 1);
}

void frmHorizon::SaveScaleTexts() {
  // Closing by the title bar comes through closeEvent and then, by way of QDialog, through done();
  // Escape comes through done() alone. The flag makes the first of them save and the second do
  // nothing.
  if (saved_) return;
  saved_ = true;
  // The settings keep the point, whatever the user's number form.
  SaveStudySetting("AngleMin", core::PlainFormOfBoxNumber(Text2->text()));
  SaveStudySetting("AngleMax", core::PlainFormOfBoxNumber(Text3->text()));
}

void frmHorizon::closeEvent(QCloseEvent* event) {
  SaveScaleTexts();
  QDialog::closeEvent(event);
}

void frmHorizon::done(int result) {
  // The heights the project file keeps, written by this dialog.
  keptSettings_.MarkIfChanged();
  SaveScaleTexts();
  QDialog::done(result);
}

void ShowHorizon(core::Shell* shell, QWidget* owner) {
  // Without usable terrain the window is not even built.
  if (RefuseStudyOverNoTerrain(false)) return;
  frmHorizon window(shell, owner);
  // Loaded (its captions translated) before it is shown, so that it is
  // centred over its owner at its real size, not placed at the size of the
  // untranslated captions and pushed to the screen's edge.
  window.Form_Load();
  window.exec();
}

}  // namespace studies
