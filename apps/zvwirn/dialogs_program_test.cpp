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

#include "apps/zvwirn/programtest.h"
#include "core/makerlib.h"
#include "core/ui/dialogs.h"
#include "core/ui/frmAbout.h"
#include "editors/ui/frmAntenna.h"
#include "editors/ui/frmIcon.h"
#include "editors/ui/frmNet.h"
#include "editors/ui/frmSunit.h"
#include "editors/ui/frmUnit.h"
#include "editors/ui/frmUnitEx.h"
#include "editors/ui/frmUnitTag.h"
#include "geodesy/ui/frmConversion.h"
#include "geodesy/ui/frmCoor.h"
#include "geodesy/ui/frmDMS.h"
#include "livepos/ui/frmAPRS.h"
#include "livepos/ui/frmGPS.h"
#include "mainwindow/ui/frmMenu.h"
#include "network/project.h"
#include "network/ui/frmCSV.h"
#include "network/ui/frmManager.h"
#include "network/ui/frmNewNet.h"
#include "network/ui/frmSaveNet.h"
#include "overlays/ui/frmContour.h"
#include "overlays/ui/frmFlood.h"
#include "overlays/ui/frmRotate.h"
#include "overlays/ui/frmShadow.h"
#include "overlays/ui/frmStrat.h"
#include "pictures/ui/frmColors.h"
#include "pictures/ui/frmKeep.h"
#include "pictures/ui/frmPicPro.h"
#include "pictures/ui/frmPng.h"
#include "radiolink/ui/frmExport.h"
#include "radiolink/ui/frmLink.h"
#include "radiolink/ui/frmReport.h"
#include "route/ui/frmRoute.h"
#include "studies/ui/frmBestSites.h"
#include "studies/ui/frmCoverage.h"
#include "studies/ui/frmFox.h"
#include "studies/ui/frmFresnel.h"
#include "studies/ui/frmHaat.h"
#include "studies/ui/frmHorizon.h"
#include "studies/ui/frmInterference.h"
#include "studies/ui/frmVisual.h"
#include "terrain/ui/frmCity.h"
#include "terrain/ui/frmData.h"
#include "terrain/ui/frmMapPro.h"
#include "terrain/ui/frmPreferences.h"
#include "view3d/ui/frm3Dpic.h"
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
  const std::vector<std::pair<const char*, std::function<QDialog*()>>> dialogs = {
      {"frmAbout", [&] { return new core::frmAbout(owner); }},
      {"frmAntenna", [&] { return new editors::frmAntenna(owner, network::PatternViewRequest{}); }},
      {"frmIcon", [&] { return new editors::frmIcon(owner); }},
      {"frmNet", [&] { return new editors::frmNet(owner); }},
      {"frmSunit", [&] { return new editors::frmSunit(owner); }},
      {"frmUnit", [&] { return new editors::frmUnit(owner); }},
      {"frmUnitEx", [&] { return new editors::frmUnitEx(owner); }},
      {"frmUnitTag", [&] { return new editors::frmUnitTag(owner); }},
      {"frmConversion", [&] { return new geodesy::frmConversion(owner); }},
      {"frmCoor", [&] { return new geodesy::frmCoor(owner); }},
      {"frmDMS", [&] { return new geodesy::frmDMS(owner); }},
      {"frmAPRS", [&] { return new livepos::frmAPRS(owner); }},
      {"frmGPS", [&] { return new livepos::frmGPS(owner); }},
      {"frmMenu", [&] { return new mainwindow::frmMenu(&m.w); }},
      {"frmCSV", [&] { return new network::frmCSV(owner); }},
      {"frmManager", [&] { return new network::frmManager(owner); }},
      {"frmNewNet", [&] { return new network::frmNewNet(owner); }},
      {"frmSaveNet", [&] { return new network::frmSaveNet(owner, {}); }},
      {"frmContour", [&] { return new overlays::frmContour(owner); }},
      {"frmFlood", [&] { return new overlays::frmFlood(owner); }},
      {"frmRotate", [&] { return new overlays::frmRotate(owner); }},
      {"frmShadow", [&] { return new overlays::frmShadow(owner); }},
      {"frmStrat", [&] { return new overlays::frmStrat(owner); }},
      {"frmColors", [&] { return new pictures::frmColors(owner, 0, 3000); }},
      {"frmKeep", [&] { return new pictures::frmKeep(owner); }},
      {"frmPicPro", [&] { return new pictures::frmPicPro(owner); }},
      {"frmPng", [&] { return new pictures::frmPng(owner); }},
      {"frmExport", [&] { return new radiolink::frmExport(owner, 500); }},
      {"frmLink", [&] { return new radiolink::frmLink(owner); }},
      {"frmReport", [&] { return new radiolink::frmReport(owner); }},
      {"frmRoute", [&] { return new route::frmRoute(owner); }},
      {"frmCoverage", [&] { return new studies::frmCoverage(owner); }},
      {"frmFox", [&] { return new studies::frmFox(owner); }},
      {"frmFresnel", [&] { return new studies::frmFresnel(owner); }},
      {"frmHaat", [&] { return new studies::frmHaat(owner); }},
      {"frmHorizon", [&] { return new studies::frmHorizon(&m.w, owner); }},
      {"frmVisual", [&] { return new studies::frmVisual(owner); }},
      {"frmInterference", [&] { return new studies::frmInterference(owner); }},
      {"frmBestSites", [&] { return new studies::frmBestSites(owner); }},
      {"frmCity", [&] { return new terrain::frmCity(owner); }},
      {"frmData", [&] { return new terrain::frmData(owner); }},
      {"frmMapPro", [&] { return new terrain::frmMapPro(owner); }},
      {"frmPreferences", [&] { return new terrain::frmPreferences(owner); }},
      {"frm3Dpic", [&] { return new view3d::frm3Dpic(owner); }},
  };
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
