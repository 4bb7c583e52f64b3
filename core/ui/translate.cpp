#include "core/ui/translate.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QWidget>

#include "core/messages.h"
#include "core/texts.h"

namespace core {
namespace {
const char kPrefix[] = "$!";

QString Resolved(const QString& text) {
  if (text.size() > 2 && text.startsWith(QLatin1String(kPrefix))) return ResolveText(QStringView(text).mid(2));
  return text;
}
}  // namespace

void TranslateForm(QWidget* window) {
  if (!window || window->property("zvTranslated").toBool()) return;
  window->setWindowTitle(Resolved(window->windowTitle()));
  window->setLayoutDirection(Qt::RightToLeft);
  const auto widgets = window->findChildren<QWidget*>();
  for (QWidget* w : widgets) {
    if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setText(Resolved(b->text()));
    else if (auto* l = qobject_cast<QLabel*>(w)) l->setText(Resolved(l->text()));
    else if (auto* g = qobject_cast<QGroupBox*>(w)) g->setTitle(Resolved(g->title()));
    if (!w->toolTip().isEmpty()) w->setToolTip(Resolved(w->toolTip()));
    QFont f = w->font();
    if (f.pointSize() > 0 && f.pointSize() < 10) {
      f.setPointSize(10);
      w->setFont(f);
    }
  }
  for (QAction* a : window->findChildren<QAction*>()) {
    a->setText(Resolved(a->text()));
    if (!a->toolTip().isEmpty()) a->setToolTip(Resolved(a->toolTip()));
  }
  window->setProperty("zvTranslated", true);
}

void BindMessageBox() {
  SetMessageSink([](const QString& prompt, int32_t style) -> int32_t {
    QMessageBox box;
    box.setText(prompt);
    box.setLayoutDirection(Qt::RightToLeft);
    switch (style & 7) {
      case vbOKCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
      case vbYesNoCancel: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel); break;
      case vbYesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
      case vbRetryCancel: box.setStandardButtons(QMessageBox::Retry | QMessageBox::Cancel); break;
      default: box.setStandardButtons(QMessageBox::Ok); break;
    }
    switch (box.exec()) {
      case QMessageBox::Ok: return vbOK;
      case QMessageBox::Cancel: return vbCancel;
      case QMessageBox::Yes: return vbYes;
      case QMessageBox::No: return vbNo;
      case QMessageBox::Retry: return vbRetry;
      default: return vbCancel;
    }
  });
}

}  // namespace core
