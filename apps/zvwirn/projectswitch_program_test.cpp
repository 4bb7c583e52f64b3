// Opening another project in the whole program: the windows that hold the
// previous project's units and nets go with it, so nothing of it is shown
// or run in the next one.
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "apps/zvwirn/programtest.h"
#include "livepos/aprs.h"
#include "livepos/aprsclient.h"
#include "mainwindow/ports.h"
#include "mainwindow/ui/frmMain.h"
#include "network/networkmodel.h"
#include "network/networkstate.h"
#include "network/project.h"
#include "studies/ui/frmBestSites.h"
#include "view3d/ui/frmAnimate.h"
#include "testsupport/mainwindowtest.h"

namespace {

using testsupport::MainWindowTest;
using zvwirn::testing::DemoInMainWindow;
using zvwirn::testing::OnModalDialog;

// The best-site search that a Draw with an incomplete choice leaves loaded
// (it comes back as it was at the next F5 in the same project) is unloaded
// with the project: after another project is opened, F5 lists that
// project's units, not the three-times-larger list of the one before.
TEST_F(MainWindowTest, ABestSiteSearchKeptLoadedGoesWithItsProject) {
  const auto offer = mainwindow::MainWindowPorts().OfferProjectSave;
  mainwindow::MainWindowPorts().OfferProjectSave = [] { return false; };
  DemoInMainWindow demo;
  network::NetworkStateRecord& s = network::NetworkState();
  const QString a = s.ProjectFileName;
  const int demoUnits = s.UnitCount;
  ASSERT_GT(demoUnits, 3);

  // Project B: the demo's first three units over the same map picture.
  QTemporaryDir other;
  network::NetworkModel three;
  network::AllocateNetworkArrays(three, 2, 3, 2);
  for (int u = 1; u <= 3; ++u) {
    three.Units[size_t(u)] = s.Units[size_t(u)];
    three.NetMembership(1, u) = 0x80;
  }
  static_cast<network::NetworkModel&>(s) = std::move(three);
  const QString b = QDir(other.path()).filePath(QStringLiteral("b.net"));
  ASSERT_TRUE(network::SaveNetworkFile(b));
  network::OpenNetworkFile(a, true);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_EQ(s.UnitCount, demoUnits);

  // Draw with the mobile unit as the centre: nothing runs, the dialog stays loaded.
  int listed = -1;
  OnModalDialog<studies::frmBestSites>([&](studies::frmBestSites& d) {
    listed = d.Combo2[0]->count();
    d.Option1[1]->setChecked(true);
    d.Combo2[0]->setCurrentIndex(1);
    d.Combo2[1]->setCurrentIndex(1);
    d.Combo2_Click();
    d.Command3->click();
  });
  demo.m.w.Item(QStringLiteral("mnuCov(5)"))->trigger();
  EXPECT_EQ(listed, demoUnits);

  network::OpenNetworkFile(b, true);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_EQ(s.UnitCount, 3);
  listed = -1;
  int nets = -1;
  OnModalDialog<studies::frmBestSites>([&](studies::frmBestSites& d) {
    listed = d.Combo2[0]->count();
    nets = int(d.BestSiteNetList.size());
    d.reject();
  });
  demo.m.w.Item(QStringLiteral("mnuCov(5)"))->trigger();
  EXPECT_EQ(listed, 3);
  EXPECT_LE(nets, 2);
  mainwindow::MainWindowPorts().OfferProjectSave = offer;
}

// The flight player shows the frames of the project it was played in: it
// closes with that project like the other windows.
TEST_F(MainWindowTest, TheFlightPlayerClosesWithItsProject) {
  const auto offer = mainwindow::MainWindowPorts().OfferProjectSave;
  mainwindow::MainWindowPorts().OfferProjectSave = [] { return false; };
  DemoInMainWindow demo;
  view3d::frmAnimate* player = view3d::AnimateWindow();
  player->show();
  ASSERT_TRUE(player->isVisible());
  network::OpenNetworkFile(network::NetworkState().ProjectFileName, true);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(view3d::AnimateWindow()->isVisible());
  mainwindow::MainWindowPorts().OfferProjectSave = offer;
}

// The units APRS stations took over belong to the project they were taken
// in: the APRS dialog's Clear, which blanks them, leaves the units of a
// project opened since (here the same project read again from its file) as
// it leaves them in a program that opened that project first.
TEST_F(MainWindowTest, TheUnitsAprsTookOverInOneProjectAreNotClearedInTheNext) {
  const auto offer = mainwindow::MainWindowPorts().OfferProjectSave;
  mainwindow::MainWindowPorts().OfferProjectSave = [] { return false; };
  DemoInMainWindow demo;
  network::NetworkStateRecord& s = network::NetworkState();
  const int16_t first = 1;
  const QString names[2] = {s.Units[size_t(first)].Name, s.Units[size_t(first + 1)].Name};
  ASSERT_FALSE(names[0].trimmed().isEmpty());
  livepos::AprsStateRecord& a = livepos::AprsState();
  a.AprsMinUnit = first;
  a.NextAprsSlot = first;
  livepos::AprsReport r;
  r.hasPosition = true;
  r.latitude = 47.4f;
  r.longitude = 9.4f;
  for (const char* source : {"ZV1AA", "ZV1BB"}) {
    r.source = QString::fromLatin1(source);
    livepos::UpdateAprsStation(r);
  }
  ASSERT_EQ(s.Units[size_t(first)].Name.trimmed(), QStringLiteral("ZV1AA"));

  network::OpenNetworkFile(s.ProjectFileName, true);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_EQ(s.Units[size_t(first)].Name, names[0]);
  const float latitude = s.Units[size_t(first)].Latitude;
  livepos::ClearAprsStations();
  EXPECT_EQ(s.Units[size_t(first)].Name.toStdString(), names[0].toStdString());
  EXPECT_EQ(s.Units[size_t(first + 1)].Name.toStdString(), names[1].toStdString());
  EXPECT_EQ(s.Units[size_t(first)].Latitude, latitude);
  EXPECT_NE(latitude, 0.0f);
  livepos::ResetAprsState();
  mainwindow::MainWindowPorts().OfferProjectSave = offer;
}

}  // namespace
