// Opening another project in the whole program: the windows that hold the
// previous project's units and nets go with it, so nothing of it is shown
// or run in the next one.
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "apps/zvwirn/programtest.h"
#include "livepos/aprs.h"
#include "livepos/aprsclient.h"
#include "core/programsettings.h"
#include "mainwindow/ports.h"
#include "mainwindow/ui/frmMain.h"
#include "network/networkmodel.h"
#include "network/networkstate.h"
#include "network/project.h"
#include "network/ui/frmNewNet.h"
#include "overlays/objecteditor.h"
#include "overlays/ui/frmObject.h"
#include "pictures/pictureset.h"
#include "pictures/ui/frmPicPro.h"
#include "studies/ui/frmBestSites.h"
#include "view3d/ui/frmAnimate.h"
#include "testsupport/mainwindowtest.h"

namespace {

using testsupport::MainWindowTest;
using zvwirn::testing::DemoInMainWindow;
using zvwirn::testing::OnModalDialog;

// The save offer answered "nothing to save" for the test's length, the
// program's own offer given back at its end (also when an assertion ends
// the test early).
struct NoSaveOffer {
  NoSaveOffer() { mainwindow::MainWindowPorts().OfferProjectSave = [] { return false; }; }
  ~NoSaveOffer() { mainwindow::MainWindowPorts().OfferProjectSave = offer; }
  const core::Port<bool()> offer = mainwindow::MainWindowPorts().OfferProjectSave;
};

// The best-site search that a Draw with an incomplete choice leaves loaded
// (it comes back as it was at the next F5 in the same project) is unloaded
// with the project: after another project is opened, F5 lists that
// project's units, not the three-times-larger list of the one before.
TEST_F(MainWindowTest, ABestSiteSearchKeptLoadedGoesWithItsProject) {
  NoSaveOffer noSaveOffer;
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
}

// The flight player shows the frames of the project it was played in: it
// closes with that project like the other windows.
TEST_F(MainWindowTest, TheFlightPlayerClosesWithItsProject) {
  NoSaveOffer noSaveOffer;
  DemoInMainWindow demo;
  view3d::frmAnimate* player = view3d::AnimateWindow();
  player->show();
  ASSERT_TRUE(player->isVisible());
  network::OpenNetworkFile(network::NetworkState().ProjectFileName, true);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(view3d::AnimateWindow()->isVisible());
}

// The units APRS stations took over belong to the project they were taken
// in: the APRS dialog's Clear, which blanks them, leaves the units of a
// project opened since (here the same project read again from its file) as
// it leaves them in a program that opened that project first.
TEST_F(MainWindowTest, TheUnitsAprsTookOverInOneProjectAreNotClearedInTheNext) {
  NoSaveOffer noSaveOffer;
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
}

// File > New network over the demo, then File > New pictures before any map
// is built: the map picture stands over the home area the new map is
// centred on, not over the demo's map, whose corners it kept.
TEST_F(MainWindowTest, ANewNetworksFirstMapPictureStandsAtHome) {
  NoSaveOffer noSaveOffer;
  DemoInMainWindow demo;
  core::ProgramSettings().HomeLon = -73.5f;
  core::ProgramSettings().HomeLat = 45.5f;
  core::ProgramSettings().HomeSize = 50;
  answer = core::vbYes;  // clear the network
  OnModalDialog<network::frmNewNet>([](network::frmNewNet& d) { d.Command1->click(); });
  demo.m.w.Item(QStringLiteral("mnuFileNewNet"))->trigger();
  ASSERT_TRUE(network::NetworkState().ProjectFileName.endsWith(QStringLiteral(".net")));
  OnModalDialog<pictures::frmPicPro>([](pictures::frmPicPro& d) { d.Command2->click(); });
  demo.m.w.Item(QStringLiteral("mnuFileNewPic"))->trigger();
  const pictures::Picture* picture = pictures::Pictures().Current();
  ASSERT_NE(picture, nullptr);
  EXPECT_NEAR((picture->lon1 + picture->lon2) / 2, -73.5, 1e-3);
  EXPECT_NEAR((picture->lat1 + picture->lat4) / 2, 45.5, 1e-3);
}

// The object editor kept open by its own question (No) while another
// project is opened: the open project stays, with the editor and its
// pictures, as when the save offer is cancelled.
TEST_F(MainWindowTest, AnotherProjectWaitsForTheObjectEditorKeptOpen) {
  NoSaveOffer noSaveOffer;
  DemoInMainWindow demo;
  network::NetworkStateRecord& s = network::NetworkState();
  const QString a = s.ProjectFileName;
  const int demoUnits = s.UnitCount;
  network::NetworkModel three;
  network::AllocateNetworkArrays(three, 1, 3, 1);
  const network::NetworkModel kept = s;
  static_cast<network::NetworkModel&>(s) = std::move(three);
  QTemporaryDir other;
  const QString b = QDir(other.path()).filePath(QStringLiteral("b.net"));
  ASSERT_TRUE(network::SaveNetworkFile(b));
  static_cast<network::NetworkModel&>(s) = kept;
  s.ProjectFileName = a;
  const size_t pictures = pictures::Pictures().All().size();
  ASSERT_GT(pictures, 0u);

  demo.m.w.Item(QStringLiteral("mnuObject"))->trigger();
  QPointer<overlays::frmObject> editor = overlays::frmObject::Instance();
  ASSERT_TRUE(editor);
  answer = core::vbNo;  // keep the editor
  network::OpenNetworkFile(b, true);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(s.UnitCount, demoUnits);
  EXPECT_EQ(s.ProjectFileName.toStdString(), a.toStdString());
  EXPECT_EQ(pictures::Pictures().All().size(), pictures);
  ASSERT_TRUE(editor);
  EXPECT_TRUE(editor->isVisible());

  answer = core::vbYes;  // now closed: the other project opens
  network::OpenNetworkFile(b, true);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(s.UnitCount, 3);
  EXPECT_TRUE(!editor || !editor->isVisible());
  overlays::ObjectEditorState() = overlays::ObjectEditorStateRecord{};
}

}  // namespace
