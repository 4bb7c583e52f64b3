/*
 * Shows a small frameless start-up window and tracks whether it is up. Two pieces of shared state
 * do the tracking: a guarded pointer to the loaded window and the SplashShown flag. The first show
 * event sets both through Form_Load, closing clears the flag, and UnloadSplashWindow clears both
 * and schedules the deletion. In between, TimerTick advances the progress points and the status
 * text.
 */
#include "core/ui/frmSplash.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScreen>

#include "core/jobs.h"
#include "core/system.h"
#include "core/texts.h"
#include "core/ui/shellsystem.h"
#include "core/ui/translate.h"

namespace core {
namespace {
// Stored texts of the splash window.
const char kVersionWord[] = "06460633062E06470020";  // "version "
// A QPointer turns null by itself when the window is destroyed by other means, so Loaded() does
// not return a dangling pointer.
QPointer<frmSplash> g_loaded;

}  // namespace

int16_t& SplashShown() {
  static int16_t shown = 0;
  return shown;
}

QString VersionText() {
  QString v = QCoreApplication::applicationVersion();
  if (v.isEmpty()) v = QStringLiteral("1.0.0");
  return ResolveText(kVersionWord) + v;
}

frmSplash::frmSplash(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("frmSplash"));
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFocusPolicy(Qt::StrongFocus);
  // 6750 x 3600 twips at 15 twips a pixel.
  setFixedSize(450, 240);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(245, 245, 240));
  setPalette(pal);
  setAutoFillBackground(true);

  // Created first, so the logo and labels stack above it. It leaves a margin of 4 pixels on each
  // side: 4 + 442 + 4 = 450 and 4 + 232 + 4 = 240.
  Shape1 = new QFrame(this);
  Shape1->setObjectName(QStringLiteral("Shape1"));
  Shape1->setFrameShape(QFrame::Box);
  Shape1->setGeometry(4, 4, 442, 232);
  picLogo = new QLabel(this);
  picLogo->setObjectName(QStringLiteral("picLogo"));
  picLogo->setGeometry(330, 20, 100, 100);
  picLogo->setPixmap(DrawLogo(100));
  auto label = [this](const char* name, QRect r, Qt::Alignment a) {
    auto* l = new QLabel(this);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(r);
    l->setAlignment(a);
    return l;
  };
  lblProductName = label("lblProductName", QRect(16, 20, 300, 44), Qt::AlignRight | Qt::AlignVCenter);
  lblProductName->setWordWrap(true);
  QFont big = lblProductName->font();
  big.setPointSize(12);
  big.setBold(true);
  lblProductName->setFont(big);
  lblVersion = label("lblVersion", QRect(16, 66, 300, 24), Qt::AlignRight | Qt::AlignVCenter);
  lblCompany = label("lblCompany", QRect(16, 92, 300, 24), Qt::AlignRight | Qt::AlignVCenter);
  Label1 = label("Label1", QRect(16, 130, 418, 60), Qt::AlignCenter);
  Label1->setWordWrap(true);
  // Plain text: it follows the status line, which quotes outside texts.
  Label1->setTextFormat(Qt::PlainText);
  Label2 = label("Label2", QRect(16, 196, 418, 24), Qt::AlignLeft | Qt::AlignVCenter);
  Label2->setText(QStringLiteral("."));
  // In a right-to-left layout Qt mirrors AlignLeft to the right edge; fixing the direction makes
  // the row of points grow from the left.
  Label2->setLayoutDirection(Qt::LeftToRight);
}

frmSplash::~frmSplash() {
  // Clears the flag just for the window still registered. One that was already unloaded may be
  // destroyed later and must not reset the flag of a newer splash window.
  if (g_loaded == this) SplashShown() = 0;
}

frmSplash* frmSplash::Loaded() { return g_loaded.data(); }

void frmSplash::showEvent(QShowEvent* event) {
  if (!loaded_) {
    loaded_ = true;
    Form_Load();
  }
  QWidget::showEvent(event);
}

void frmSplash::Form_Load() {
  g_loaded = this;
  lblProductName->setText(TextState().ProgramTitle);
  TranslateForm(this);
  lblCompany->setText(NoticeTextOrDefault());
  lblVersion->setText(VersionText());
  lblProductName->setText(IsWine() != 0 ? QStringLiteral("Zavrel - Linux / Wine ") : ProductDescriptionText());
  Label1->setText(ProductSloganText());
  // Centres on the full screen area. On a 1920 x 1080 screen at the origin this gives (959, 539) -
  // (224, 119) = (735, 420). With no screen the position stays as it was.
  if (const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen())
    move(s->geometry().center() - rect().center());
  SplashShown() = -1;
}

void frmSplash::closeEvent(QCloseEvent* event) {
  SplashShown() = 0;
  QWidget::closeEvent(event);
}

void frmSplash::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Space && JobState() > 0) {
    // Bitwise NOT switches between 0 and -1, the flag's false and true; a logical NOT would give 1
    // instead. The flag changes before WaitIfPaused is called.
    JobControl().PauseFlag = int16_t(~JobControl().PauseFlag);
    WaitIfPaused(true);
    return;
  }
  QWidget::keyPressEvent(event);
}

void frmSplash::TimerTick(const QString& statusText) {
  Label2->setText(Label2->text() + QLatin1Char('.'));
  // An empty status keeps the last text, and an unchanged one is not set again.
  if (!statusText.isEmpty() && statusText != Label1->text()) Label1->setText(statusText);
}

void UnloadSplashWindow() {
  if (frmSplash* s = g_loaded.data()) {
    SplashShown() = 0;
    s->close();
    // Deletion waits for the event loop, so a call made from one of the window's own handlers does
    // not destroy it under that handler. A repeated call finds g_loaded null and does nothing.
    s->deleteLater();
    g_loaded = nullptr;
  }
}

}  // namespace core
