#include "view3d/ui/unitviews.h"

#include <QDialog>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>

#include "core/jobsink.h"
#include "core/messages.h"
#include "core/usernumberform.h"
#include "core/texts.h"
#include "core/ui/inputs.h"
#include "core/ui/translate.h"
#include "geodesy/geodesystate.h"
#include "pictures/pictureset.h"
#include "studies/picturechecks.h"
#include "view3d/ui/frmAnimate.h"
#include "view3d/ui/imagebox.h"
#include "view3d/unitview.h"
#include "view3d/unitviewdraw.h"

namespace view3d {

namespace {

// The view into the box (null: a new picture of a share of the screen), the
// 2-D source picture checked first, on the program's job control.
UnitViewOutcome DrawUnitViewOnScreen(UnitViewTarget* box, int16_t net, int16_t unitA, int16_t unitB, float viewAngle,
                          bool stereo, int16_t frames) {
  UnitViewOrder order;
  order.net = net, order.unitA = unitA, order.unitB = unitB;
  order.viewAngle = viewAngle, order.stereo = stereo, order.frames = frames;
  order.checkSource = studies::CheckSourcePicture2D;
  // A new picture takes 95 % of the screen's width and 75 % of its height.
  const QSize screen =
      QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->size() : QSize(1600, 900);
  order.newWidth = int32_t(screen.width() * 0.95), order.newHeight = int32_t(screen.height() * 0.75);
  core::JobControlSink sink;
  return DrawUnitView(order, box, pictures::Pictures(), sink);
}

}  // namespace

bool DrawUnitViewInto(QImage* image, std::function<void()> refresh, int16_t net, int16_t unitA, int16_t unitB,
                      float viewAngle, bool stereo, int16_t frames) {
  UnitViewTarget box;
  box.image = image;
  box.refresh = std::move(refresh);
  return DrawUnitViewOnScreen(image ? &box : nullptr, net, unitA, unitB, viewAngle, stereo, frames) !=
         UnitViewOutcome::kFailed;
}

void DrawUnitViewFromLink(float viewAngle, int16_t unitA, int16_t unitB, int16_t net, bool stereo) {
  frmAnimate* window = AnimateWindow();
  const QPointer<frmAnimate> guard(window);
  window->show();
  window->raise();
  window->Command1->setEnabled(false);
  window->HScroll1->setEnabled(false);
  const QString caption = window->windowTitle();
  window->Command1->setText(QString());
  UnitViewTarget box;
  box.image = &window->Picture1->Image();
  box.refresh = [window] { window->Picture1->update(); };
  box.caption = [window](const QString& text) { window->setWindowTitle(text); };
  window->DrawingFlight = true;  // a key or the close stops the drawing
  // Also when the user closed the window meanwhile, or the view failed on
  // the way (memory running out, a worker the system refuses): the window is
  // kept for the next playback, which needs its button, its scroll bar and
  // its title.
  struct GiveBackControls {
    const QPointer<frmAnimate>& window;
    const QString& caption;
    ~GiveBackControls() {
      if (!window) return;
      window->DrawingFlight = false;
      window->Command1->setEnabled(true);
      window->HScroll1->setEnabled(true);
      window->setWindowTitle(caption);
    }
  } giveBack{guard, caption};
  DrawUnitViewOnScreen(&box, net, unitA, unitB, viewAngle, stereo, 100);
}

namespace {

// The options window: eye distance, frame rate and flight speed, each taken
// at once as it is typed (clamped, red while out of range); Cancel puts the
// three values back.
class frmObs : public QDialog {
 public:
  explicit frmObs(QWidget* owner) : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("frmObs"));
    setWindowTitle(core::StoredCaption("06AF063206CC06460647002006470627"));  // options
    setFixedSize(308, 153 - 30);
    auto* frame1 = new QGroupBox(core::StoredCaption("06460645062706CC0634002006330647002006280639062F06CC"), this);
    frame1->setGeometry(8, 8, 200, 56);
    auto* frame2 = new QGroupBox(core::StoredCaption("067E0631064806270632"), this);  // flight
    frame2->setGeometry(8, 66, 200, 78 - 30 + 24);
    auto label = [](QWidget* parent, const char* hex, int y) {
      auto* l = new QLabel(core::StoredCaption(hex), parent);
      l->setGeometry(8, y, 120, 20);
    };
    label(frame1, "064106270635064406470020062806CC06460020062F0648002006860634064500200028004D0029", 22);
    label(frame2, "0641063106CC06450020062F06310020062B0627064606CC0647", 18);
    label(frame2, "063306310639062A00200028004D0020002F002000530029", 42);
    Text1 = new QLineEdit(frame1);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(130, 20, 62, 21);
    Text2 = new QLineEdit(frame2);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->setGeometry(130, 16, 62, 21);
    Text3 = new QLineEdit(frame2);
    Text3->setObjectName(QStringLiteral("Text3"));
    Text3->setGeometry(130, 40, 62, 21);
    auto* ok = new QPushButton(core::StoredCaption("062A062706CC06CC062F"), this);
    ok->setObjectName(QStringLiteral("Command1"));
    ok->setGeometry(222, 8, 78, 25);
    ok->setDefault(true);
    auto* cancel = new QPushButton(core::StoredCaption("0644063A0648"), this);
    cancel->setObjectName(QStringLiteral("Command2"));
    cancel->setGeometry(222, 40, 78, 25);
    core::TranslateForm(this);
    UnitViewOptionsRecord& o = UnitViewOptions();
    kept_ = o;
    // In the user's number form, as the boxes read them.
    core::SetTextSelectAll(core::UserFormOfPlainNumber(QString::number(double(o.StereoEyeDistance))), Text1);
    core::SetTextSelectAll(core::UserFormOfPlainNumber(QString::number(double(o.FlightFramesPerSecond))), Text2);
    core::SetTextSelectAll(core::UserFormOfPlainNumber(QString::number(double(o.FlightSpeed))), Text3);
    connect(Text1, &QLineEdit::textChanged, this,
            [this] { UnitViewOptions().StereoEyeDistance = float(core::ReadTextBoxInRange(0.01, 10000, Text1)); });
    connect(Text2, &QLineEdit::textChanged, this,
            [this] { UnitViewOptions().FlightFramesPerSecond = float(core::ReadTextBoxInRange(0.1, 10, Text2)); });
    connect(Text3, &QLineEdit::textChanged, this,
            [this] { UnitViewOptions().FlightSpeed = float(core::ReadTextBoxInRange(0.1, 100000, Text3)); });
    // Shift and a mouse button released over the eye distance: the conversion tool for heights.
    Text1->installEventFilter(this);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  }
  void reject() override {
    UnitViewOptions() = kept_;
    QDialog::reject();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == Text1 && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->modifiers() == Qt::ShiftModifier) {
      geodesy::GeodesyState().ConversionKind = 1;  // height, feet and metres
      core::ShowConversionTool(Text1);
    }
    return QDialog::eventFilter(watched, event);
  }

 private:
  QLineEdit *Text1 = nullptr, *Text2 = nullptr, *Text3 = nullptr;
  UnitViewOptionsRecord kept_;
};

}  // namespace

void ShowUnitViewOptions(QWidget* owner) {
  frmObs dialog(owner);
  dialog.exec();
}

}  // namespace view3d
