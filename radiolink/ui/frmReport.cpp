#include "radiolink/ui/frmReport.h"

#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

#include "core/texts.h"
#include "core/ui/bidi.h"
#include "core/ui/translate.h"
#include "core/ui/windowplace.h"
#include "network/networkstate.h"
#include "radiolink/ui/reportoutput.h"

namespace radiolink {
namespace {
// Stored texts of the report window.
const char kCaption[] = "06AF0632062706310634002006390645064406A90631062F";  // performance report
const char kNet[] = "$!0634062806A90647";                                    // network
const char kDirectOnly[] = "$!06410642063700200645063306CC0631002006450633062A064206CC064500200028006400420029";  // direct path only (dB)
const char kWithRelays[] = "$!062806270020067E062E063400200645062C062F062F";  // with rebroadcast
const char kPrint[] = "$!06860627067E";                                   // print
const char kFile[] = "$!0641062706CC0644";                                // file

// Paints the report's part of the window's drawing, from the row where the
// report starts; its size is that part's, so the area around it scrolls.
class ReportPicture : public QWidget {
 public:
  ReportPicture(const frmReport* window, QWidget* parent) : QWidget(parent), window_(window) {}

 protected:
  void paintEvent(QPaintEvent* event) override {
    if (window_->Drawing.isNull()) return;
    QPainter p(this);
    const QRect shown = event->rect();
    p.drawImage(shown.topLeft(), window_->Drawing, shown.translated(0, window_->DrawingTop));
  }

 private:
  const frmReport* window_;
};
}  // namespace

QString ReportWindowCaption() { return core::ResolveText(kCaption); }

frmReport::frmReport(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint) {
  setObjectName(QStringLiteral("frmReport"));
  setWindowTitle(core::StoredCaption(kCaption));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 0);
  Frame1 = new QFrame(this);
  Frame1->setObjectName(QStringLiteral("Frame1"));
  Frame1->setFrameShape(QFrame::StyledPanel);
  auto* strip = new QHBoxLayout(Frame1);
  Label1 = new QLabel(QString::fromLatin1(kNet), Frame1);
  Label1->setObjectName(QStringLiteral("Label1"));
  Combo1 = new QComboBox(Frame1);
  Combo1->setObjectName(QStringLiteral("Combo1"));
  Combo1->setMinimumContentsLength(24);
  strip->addWidget(Label1);
  strip->addWidget(Combo1);
  const char* options[2] = {kDirectOnly, kWithRelays};
  for (int i = 0; i < 2; ++i) {
    Option1[size_t(i)] = new QRadioButton(QString::fromLatin1(options[i]), Frame1);
    Option1[size_t(i)]->setObjectName(QStringLiteral("Option1_%1").arg(i));
    strip->addWidget(Option1[size_t(i)]);
  }
  Command1 = new QPushButton(QString::fromLatin1(kPrint), Frame1);
  Command1->setObjectName(QStringLiteral("Command1"));
  Command2 = new QPushButton(QString::fromLatin1(kFile), Frame1);
  Command2->setObjectName(QStringLiteral("Command2"));
  Command2->setDefault(true);
  strip->addWidget(Command1);
  strip->addWidget(Command2);
  strip->addStretch();
  layout->addWidget(Frame1);
  // The report's columns run left to right whatever the window's direction:
  // the area opens on their left end, as the drawing was shown before.
  Scroll1 = new QScrollArea(this);
  Scroll1->setObjectName(QStringLiteral("Scroll1"));
  Scroll1->setFrameShape(QFrame::NoFrame);
  Scroll1->setLayoutDirection(Qt::LeftToRight);
  Picture1 = new ReportPicture(this, Scroll1);
  Picture1->setObjectName(QStringLiteral("Picture1"));
  Picture1->resize(0, 0);
  Scroll1->setWidget(Picture1);
  layout->addWidget(Scroll1, 1);

  connect(Combo1, &QComboBox::activated, this, [this](int) { Combo1_Click(); });
  for (int i = 0; i < 2; ++i)
    connect(Option1[size_t(i)], &QRadioButton::clicked, this, [this, i] { Option1_Click(i); });
  connect(Command1, &QPushButton::clicked, this, &frmReport::Command1_Click);
  connect(Command2, &QPushButton::clicked, this, &frmReport::Command2_Click);
  // Translated before its first showing: laid out with the stored captions
  // (long hexadecimal texts) the window grew to 1536 pixels to hold them and
  // kept that width, beyond the edge of a 1366- or 1024-pixel screen.
  core::TranslateForm(this);
  resize(1000, 640);
}

void frmReport::Form_Load() {
  if (loaded_) return;
  loaded_ = true;
  // The drawing is kept at the screen's size, as large as the window can grow.
  QSize size(1600, 1000);
  if (const QScreen* s = QGuiApplication::primaryScreen()) size = size.expandedTo(s->size());
  Drawing = QImage(size, QImage::Format_RGB32);
  Drawing.fill(palette().color(QPalette::Window));
  ReportVariant = 1;
  Option1[1]->setChecked(true);
  const network::NetworkStateRecord& s = network::NetworkState();
  // A left-to-right name ("2 m voice") keeps its reading order in the right-to-left window.
  for (int16_t n = 1; n <= s.NetCount; ++n) {
    const QString name = s.Nets[n].Name.trimmed();
    Combo1->addItem(name.isEmpty() || name.isRightToLeft() ? name : core::LeftToRightIsolate(name));
  }
  const int current = s.CurrentNet - 1;
  Combo1->setCurrentIndex(current < 0 ? 0 : std::min(current, Combo1->count() - 1));
  Combo1_Click();
}

void frmReport::showEvent(QShowEvent* event) {
  if (!placed_) {
    placed_ = true;
    // On a screen lower or narrower than the window (1024 x 600, 800 x 600)
    // it is fitted to the work area over its owner, its lower edge, where it
    // is made smaller, in reach.
    core::FitDialogLargerThanTheScreen(this, parentWidget());
  }
  QDialog::showEvent(event);
  Form_Load();
}

void frmReport::Combo1_Click() {
  network::NetworkState().CurrentNet = int16_t(Combo1->currentIndex() + 1);
  const int16_t net = network::NetworkState().CurrentNet;
  WriteNetworkReport(this, net, net, ReportVariant, 0);
}

void frmReport::Option1_Click(int index) {
  ReportVariant = int16_t(index);
  const int16_t net = network::NetworkState().CurrentNet;
  WriteNetworkReport(this, net, net, int16_t(index), 0);
}

void frmReport::Command1_Click() { WriteNetworkReport(this, 1, network::NetworkState().NetCount, ReportVariant, 1); }

void frmReport::Command2_Click() { WriteNetworkReport(this, 1, network::NetworkState().NetCount, ReportVariant, 2); }

void frmReport::ShowDrawing(const QSize& extent, int top) {
  DrawnExtent = extent;
  DrawingTop = top;
  Picture1->resize(std::max(0, extent.width()), std::max(0, extent.height() - top));
  Picture1->update();
}

void frmReport::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace radiolink
