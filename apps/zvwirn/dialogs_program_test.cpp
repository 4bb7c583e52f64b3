// Every dialog of the program, on the demo project, fits a screen of
// 1366 x 768 with a taskbar: shown at the size it takes (a window that can be
// maximised: at its smallest), it is no wider than the screen and no higher
// than what is left under a title bar.
#include <QApplication>
#include <QDialog>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "apps/zvwirn/everydialog.h"
#include "apps/zvwirn/programtest.h"
#include "core/makerlib.h"
#include "core/ui/dialogs.h"
#include "network/project.h"
#include "testsupport/mainwindowtest.h"
#include "testsupport/testsupport.h"

namespace {

using testsupport::MainWindowTest;

TEST_F(MainWindowTest, EveryDialogFitsASmallScreen) {
  core::MakerLibrary::Instance().SetLibraryPathForTests(testsupport::MakerLibraryPath());
  QTemporaryDir project;
  const QString net = zvwirn::testing::CopyDemoProject(project.path());
  zvwirn::testing::OpenMainWindow m;
  m.w.setEnabled(true);
  network::OpenNetworkFile(net);
  QWidget* owner = &m.w;
  const zvwirn::testing::DialogMakers dialogs = zvwirn::testing::EveryDialog(&m.w, owner);
  for (const auto& [name, make] : dialogs) {
    SCOPED_TRACE(name);
    std::unique_ptr<QDialog> d(make());
    d->show();
    QApplication::processEvents();
    // A window that can be maximised (the network report) need only fit at its
    // smallest; a dialog at the size it takes.
    const bool resizable = d->windowFlags().testFlag(Qt::WindowMaximizeButtonHint);
    const QSize shown = resizable ? d->minimumSizeHint().expandedTo(d->minimumSize())
                                  : d->size().expandedTo(d->minimumSizeHint());
    EXPECT_LE(shown.width(), core::kSmallScreenDialogWidth);
    EXPECT_LE(shown.height(), core::kSmallScreenDialogHeight);
    // A dialog of fixed size places its controls itself: each shown control
    // lies wholly inside it (none cut off by the dialog's edge: the 3-D view
    // dialog once lost its size boxes and show-network button so).
    if (!resizable && d->minimumSize() == d->maximumSize()) {
      for (QWidget* child : d->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isVisible() || child->isWindow()) continue;
        // A tab's page parked far to the left while another tab is shown.
        if (child->x() <= -10000) continue;
        EXPECT_TRUE(d->rect().contains(child->geometry()))
            << child->metaObject()->className() << " " << child->objectName().toStdString() << " at "
            << child->geometry().x() << "," << child->geometry().y() << " " << child->width() << "x"
            << child->height() << " in " << d->width() << "x" << d->height();
      }
    }
    d->close();
  }
}

}  // namespace
