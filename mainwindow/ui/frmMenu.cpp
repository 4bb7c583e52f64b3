#include "mainwindow/ui/frmMenu.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

#include "core/ui/translate.h"
#include "mainwindow/ui/frmMain.h"

namespace mainwindow {
namespace {

QColor GroupColour(int k) {
  if (k <= 5) return QColor(255, 220, 220);   // network
  if (k <= 10) return QColor(200, 255, 220);  // map
  if (k <= 14) return QColor(200, 200, 255);  // picture
  if (k == 15) return QColor(200, 255, 255);  // print
  if (k <= 32) return QColor(255, 255, 200);  // edit
  if (k <= 41) return QColor(200, 225, 255);  // view
  if (k <= 58) return QColor(255, 200, 200);  // tools
  return QColor(200, 255, 255);               // options
}

QCheckBox* LineBox(QWidget* parent, int j, const QColor& colour) {
  auto* c = new QCheckBox(parent);
  c->setObjectName(QStringLiteral("Check1(%1)").arg(j));
  c->setAutoFillBackground(true);
  QPalette pal = c->palette();
  pal.setColor(QPalette::Window, colour);
  c->setPalette(pal);
  // The style sheet paints the colour in every style (not all paint a check
  // box's window colour).
  c->setStyleSheet(QStringLiteral("QCheckBox { background-color: %1; }").arg(colour.name()));
  c->resize(3450 / kTwipsPerPixel, 300 / kTwipsPerPixel);
  return c;
}

}  // namespace

frmMenu::frmMenu(frmMain* owner) : QDialog(owner), owner_(owner) {
  setObjectName(QStringLiteral("frmMenu"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setModal(true);
  // Design size 10005 x 7110 twips, of which the title bar takes about 30 pixels.
  resize(10005 / kTwipsPerPixel, 7110 / kTwipsPerPixel - 30);
  // The lines stand in one widget the dialog's layout holds, so that on a
  // screen narrower than the columns (1,366 x 768 at a scale of 1.5) they
  // scroll inside the work area (core::CentreDialogOverOwner).
  Lines = new QWidget(this);
  Lines->setObjectName(QStringLiteral("Lines"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(Lines);
  Form_Load();
}

void frmMenu::Form_Load() {
  core::TranslateForm(this);
  if (owner_) {
    setWindowIcon(owner_->windowIcon());
    if (QAction* toolbar = owner_->Item(QStringLiteral("mnuViewToolbar"))) {
      QString caption = toolbar->text();
      core::SetControlCaption(this, caption);
    }
  }
  const auto& flags = ToolbarVisibility();
  const int lineHeight = height();
  const int w = 16 + 4;
  const int c = w + 3450 / kTwipsPerPixel;
  int top = 8, left = 2;
  int j = 0;
  for (int k = 0; k < kToolbarButtonCount - 1; ++k, ++j) {
    auto* image = new QLabel(Lines);
    image->setObjectName(QStringLiteral("Image1(%1)").arg(j));
    image->setFixedSize(16, 16);
    if (owner_) image->setPixmap(owner_->Image1[size_t(k)]->pixmap());
    image->move(left, top);
    QCheckBox* box = LineBox(Lines, j, GroupColour(k));
    box->move(left + w, top);
    if (owner_) {
      // A caption longer than its line is cut with an ellipsis; the tooltip keeps it whole.
      const QString tip = owner_->Image1[size_t(k)]->toolTip();
      const int room = box->width() - box->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, box) - 8;
      box->setText(box->fontMetrics().elidedText(tip, Qt::ElideRight, room));
      box->setToolTip(tip);
    }
    box->setChecked(flags[size_t(k)] != 0);
    Image1.push_back(image);
    Check1.push_back(box);
    if (top + 40 > lineHeight) {
      top = 8;
      left += c;
    } else {
      top += 20;
    }
  }
  QCheckBox* landCover = LineBox(Lines, j, QColor(200, 255, 200));
  landCover->move(left + w, top);
  if (owner_) landCover->setText(owner_->Label4->text());
  landCover->setChecked(flags[kToolbarButtonCount] != 0);
  Check1.push_back(landCover);
  Lines->setFixedSize(left + c + 2, lineHeight);
  setFixedSize(Lines->size());
  // In a right-to-left window the columns run from the right and each picture
  // stands on the right of its line, beside the box and its caption.
  if (isRightToLeft()) {
    std::vector<QWidget*> lines(Image1.begin(), Image1.end());
    lines.insert(lines.end(), Check1.begin(), Check1.end());
    for (QWidget* line : lines) line->move(Lines->width() - line->x() - line->width(), line->y());
  }
}

void frmMenu::Form_QueryUnload() {
  auto& flags = ToolbarVisibility();
  int j = 0;
  for (int k = 0; k <= kToolbarButtonCount; ++k) {
    if (k == kToolbarButtonCount - 1) continue;
    flags[size_t(k)] = Check1[size_t(j)]->isChecked() ? -1 : 0;
    ++j;
  }
}

void frmMenu::done(int result) {
  // Escape, the close box and every other way out apply the ticks.
  if (!applied_) {
    applied_ = true;
    Form_QueryUnload();
  }
  QDialog::done(result);
}

}  // namespace mainwindow
