#pragma once
// A dialog shown over a stand-in main window on a screen of a given work
// area, for the tests of a dialog that grows while it is shown: the work area
// is the dialogs' for as long as the helper lives, the owner stands where the
// main window stands on a 1366 x 768 screen, and a shown dialog is centred
// over it as the program opens it. Header only: the ui tests' helper.
#include <QApplication>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QPoint>
#include <QPushButton>
#include <QRect>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QWidget>

#include <gtest/gtest.h>

#include <initializer_list>

#include "core/ui/windowplace.h"

namespace testsupport {

class DialogOnAWorkArea {
 public:
  explicit DialogOnAWorkArea(const QRect& work) : work_(work) {
    core::SetDialogWorkAreaForTests(work);
    owner_.setGeometry(102, 57, 1161, 652);
    owner_.show();
  }
  ~DialogOnAWorkArea() { core::SetDialogWorkAreaForTests(QRect()); }
  DialogOnAWorkArea(const DialogOnAWorkArea&) = delete;
  DialogOnAWorkArea& operator=(const DialogOnAWorkArea&) = delete;

  // The owner to make the dialog with.
  QWidget* Owner() { return &owner_; }
  const QRect& Work() const { return work_; }

  // Centres the dialog over the owner and shows it; the height of its title
  // bar, which the work area must hold too.
  int Show(QWidget& dialog) {
    core::CentreDialogOverOwner(&dialog, &owner_);
    dialog.show();
    QCoreApplication::processEvents();
    return dialog.style()->pixelMetric(QStyle::PM_TitleBarHeight);
  }

  // The dialog waiting on the user now (a modal one, such as Qt's file or
  // colour dialog): each button of its button box lies within the work area,
  // scrolled into sight first where its contents scroll. The number of
  // buttons looked at; 0 when no such dialog is up.
  int ExpectModalButtonsInReach() const {
    QWidget* dialog = QApplication::activeModalWidget();
    auto* box = dialog ? dialog->findChild<QDialogButtonBox*>() : nullptr;
    if (!box) return 0;
    const QList<QPushButton*> buttons = box->findChildren<QPushButton*>();
    for (QPushButton* b : buttons)
      ExpectButtonsInReach({b}, dialog->findChild<QScrollArea*>(QStringLiteral("ScrollWithin")));
    return int(buttons.size());
  }

  // Each button lies within the work area (scrolled into sight first where
  // the dialog's contents scroll).
  void ExpectButtonsInReach(std::initializer_list<QPushButton*> buttons, QScrollArea* scroll = nullptr) const {
    for (QPushButton* b : buttons) {
      if (scroll) scroll->ensureWidgetVisible(b);
      auto onScreen = [b] { return QRect(b->mapToGlobal(QPoint(0, 0)), b->size()); };
      // Right to left, the area's ensureWidgetVisible reads the horizontal
      // bar as left to right and may leave the button out of sight: then the
      // bar is moved along its range until the button is seen whole.
      if (scroll && !work_.contains(onScreen())) {
        QScrollBar* bar = scroll->horizontalScrollBar();
        for (int v = bar->minimum(); v <= bar->maximum() && !work_.contains(onScreen()); ++v) bar->setValue(v);
      }
      EXPECT_TRUE(work_.contains(onScreen())) << b->objectName().toStdString() << " at " << onScreen().bottom();
    }
  }

 private:
  QRect work_;
  QWidget owner_;
};

}  // namespace testsupport
