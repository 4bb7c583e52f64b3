#include "view3d/ui/frmAnimate.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QThread>

#include "core/jobs.h"
#include "core/jobsink.h"
#include "core/messages.h"
#include "core/texts.h"
#include "core/ui/translate.h"
#include "view3d/ui/imagebox.h"

namespace view3d {

namespace {
constexpr int kBoxWidth = 320;   // 4800 twips at 15 twips a pixel
constexpr int kBoxHeight = 200;  // 3000 twips
constexpr int kScrollHeight = 17;
constexpr int kButtonWidth = 73;
// no frames to show:
constexpr char kNoFramesText[] =
    "064706CC0686002006420627062806CC002006280631062706CC002006460645062706CC06340020064606CC0633062A003A";
}  // namespace

frmAnimate::frmAnimate(QWidget* owner) : QWidget(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName(QStringLiteral("frmAnimate"));
  setWindowTitle(core::StoredCaption("062A0635064806CC063100200645062A062D063106A9"));  // moving picture
  Picture1 = new ImageBox(this);
  Picture1->setObjectName(QStringLiteral("Picture1"));
  Picture1->SetDrawingSize(kBoxWidth, kBoxHeight, palette().color(QPalette::Window));
  Picture1->move(0, 0);
  HScroll1 = new QScrollBar(Qt::Horizontal, this);
  HScroll1->setObjectName(QStringLiteral("HScroll1"));
  Command1 = new QPushButton(this);
  Command1->setObjectName(QStringLiteral("Command1"));
  Command1->setText(core::StoredCaption("062A064806420641"));  // stop
  core::TranslateForm(this);
  // Fitted to the box: the scroll bar under it, the button at its right edge.
  const int top = kBoxHeight + 1;
  Command1->setGeometry(kBoxWidth - kButtonWidth, top, kButtonWidth, kScrollHeight);
  HScroll1->setGeometry(0, top, Command1->x() - 1, kScrollHeight);
  setFixedSize(kBoxWidth, top + kScrollHeight + 1);
  connect(Command1, &QPushButton::clicked, this, [this] { PressStopShow(*this); });
  // The window sees every key before its controls.
  for (QWidget* w : {static_cast<QWidget*>(Picture1), static_cast<QWidget*>(HScroll1),
                     static_cast<QWidget*>(Command1)})
    w->installEventFilter(this);
}

int32_t frmAnimate::Value() const { return HScroll1->value(); }
void frmAnimate::SetValue(int32_t value) { HScroll1->setValue(value); }
int32_t frmAnimate::Maximum() const { return HScroll1->maximum(); }
void frmAnimate::SetMaximum(int32_t maximum) { HScroll1->setMaximum(maximum); }

void frmAnimate::ResetScroll(int32_t maximum, int32_t value, int32_t largeChange, int32_t smallChange) {
  HScroll1->setRange(1, maximum);
  HScroll1->setValue(value);
  HScroll1->setPageStep(largeChange);
  HScroll1->setSingleStep(smallChange);
  Command1->setVisible(true);
  HScroll1->setVisible(true);
}

void frmAnimate::SetButtonCaption(const QString& caption) { Command1->setText(caption); }

bool frmAnimate::ShowFrame(int32_t number) {
  // Read afresh each time: a flight may be rewriting the folder.
  QImage frame(QDir(FlightFramesFolder()).filePath(FlightFrameName(number)));
  if (frame.isNull()) return false;
  // The box keeps its size; the frame is drawn from its top-left corner on
  // the window's colour, so a smaller frame leaves no part of the one before.
  QPainter p(&Picture1->Image());
  p.fillRect(Picture1->Image().rect(), palette().color(QPalette::Window));
  p.drawImage(0, 0, frame);
  p.end();
  Picture1->update();
  return true;
}

void frmAnimate::Pump() {
  QApplication::processEvents();
  QThread::msleep(1);
}

bool frmAnimate::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    KeyDown(static_cast<QKeyEvent*>(event)->key());
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void frmAnimate::keyPressEvent(QKeyEvent* event) { KeyDown(event->key()); }

int16_t& frmAnimate::State() { return core::JobState(); }

// A key or the close stops what runs in this window, the player or a flight
// being drawn; a window left open after them is no job's, and a job started
// meanwhile elsewhere (a study) is not ended from here.
void frmAnimate::StopOwnJob() {
  if (PlaysIn(*this) || DrawingFlight) core::JobControlSink().Stop();
}

void frmAnimate::KeyDown(int key) {
  StopOwnJob();
  if (key == Qt::Key_Escape) close();
}

void frmAnimate::closeEvent(QCloseEvent* event) {
  StopOwnJob();
  event->accept();
}

namespace {
QPointer<frmAnimate>& HeldAnimateWindow() {
  static QPointer<frmAnimate> window;
  return window;
}
}  // namespace

frmAnimate* AnimateWindow() {
  QPointer<frmAnimate>& window = HeldAnimateWindow();
  if (!window) window = new frmAnimate();
  return window;
}

void CloseAnimateWindow() {
  // Only a shown window: closing stops the job control, which must not touch
  // a job that runs while the player was never opened.
  const QPointer<frmAnimate>& window = HeldAnimateWindow();
  if (window && window->isVisible()) window->close();
}

void PlayFlightFrames(double framesPerSecond) {
  // No flight was recorded yet: said in one line instead of an empty player.
  const QString first = QDir(FlightFramesFolder()).filePath(FlightFrameName(1));
  if (!QFileInfo(first).isFile()) {
    core::ShowMessage(core::ResolveText(kNoFramesText) + QStringLiteral("\r\n") +
                          QDir::toNativeSeparators(FlightFramesFolder()),
                      core::vbInformation);
    return;
  }
  frmAnimate* window = AnimateWindow();
  window->show();
  window->raise();
  QElapsedTimer clock;
  clock.start();
  PlayFrames(framesPerSecond, *window, [&clock] { return clock.nsecsElapsed() / 1e9; });
}

}  // namespace view3d
