// The study dialogs' "view pattern" buttons in the whole program, on a copy
// of the demo project, while live positions redraw the network: the dialogs
// stay open modally and the main window's timer goes on, so a redraw can
// compute every link of the visible nets and leave the last pair's antenna
// gain as the program's link gain. The pattern viewer must still show the
// gain of the unit the dialog chose.
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

#include "apps/zvwirn/programtest.h"
#include "core/makerlib.h"
#include "livepos/liveposstate.h"
#include "mainwindow/timertick.h"
#include "mainwindow/ui/frmMain.h"
#include "network/networkstate.h"
#include "network/ports.h"
#include "network/project.h"
#include "radiolink/linkstate.h"
#include "studies/ui/frmCombine.h"
#include "studies/ui/frmCoverage.h"
#include "testsupport/mainwindowtest.h"
#include "testsupport/testsupport.h"

namespace {

using testsupport::MainWindowTest;
using zvwirn::testing::OnModalDialog;
using zvwirn::testing::OpenMainWindow;

int UnitNamed(const QString& name) {
  const network::NetworkStateRecord& net = network::NetworkState();
  for (size_t u = 1; u < net.Units.size(); ++u)
    if (net.Units[u].Name.trimmed() == name) return int(u);
  return -1;
}

int NetNamed(const QString& name) {
  const network::NetworkStateRecord& net = network::NetworkState();
  for (size_t n = 1; n < net.Nets.size(); ++n)
    if (net.Nets[n].Name.trimmed() == name) return int(n);
  return -1;
}

// The demo project opened in the main window, its whole network redrawn by
// the timer once a unit moved; the pattern viewer's requests recorded.
class PatternViewTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    core::MakerLibrary::Instance().SetLibraryPathForTests(testsupport::MakerLibraryPath());
    ASSERT_TRUE(project_.isValid());
    net_ = zvwirn::testing::CopyDemoProject(project_.path());
  }
  void TearDown() override {
    livepos::ResetLivePosState();
    MainWindowTest::TearDown();
  }

  // A unit moved and the timer's redraw of the whole network run.
  static void TimerRedraw(mainwindow::frmMain& w) {
    livepos::LivePosState().GPSstatus = livepos::kDeferredDrawing;
    livepos::LivePosState().GPSdraw = 1;
    livepos::SetPositionsChanged(true);
    mainwindow::TimerState().NextRedrawTime = -1;
    w.Timer1_Timer();
    EXPECT_FALSE(livepos::PositionsChanged());  // the redraw ran
  }

  QTemporaryDir project_;
  QString net_;
};

// The gain each view shows: before and after a redraw under the dialog.
struct Shown {
  std::optional<double> before, after;
};

TEST_F(PatternViewTest, ThePolarDialogShowsItsCentresGainAfterATimerRedraw) {
  OpenMainWindow m;
  m.w.setEnabled(true);
  network::OpenNetworkFile(net_);
  const int pfaender = UnitNamed(QStringLiteral("Pfaender")), bregenz = UnitNamed(QStringLiteral("Bregenz"));
  ASSERT_GT(pfaender, 0);
  ASSERT_GT(bregenz, 0);
  std::optional<double> viewed;
  network::NetworkPorts().ShowPatternViewer = [&](QWidget*, const network::PatternViewRequest& r) { viewed = r.Gain; };
  Shown shown;
  double systemGain = 0;
  OnModalDialog<studies::frmCoverage>([&](studies::frmCoverage& d) {
    d.Check8->setChecked(true);  // the network's antennas
    d.Combo2[0]->setCurrentIndex(pfaender - 1);
    d.Combo2[1]->setCurrentIndex(bregenz - 1);
    d.Combo2_Click(0);
    const network::NetworkStateRecord& net = network::NetworkState();
    const int n = NetNamed(d.Combo3->currentText().trimmed());
    EXPECT_GT(n, 0);
    if (n > 0) systemGain = net.Systems[size_t(net.UnitSystemIndex.Get(int16_t(n), int16_t(pfaender)))].AntennaGain;
    d.Command5_Click();
    shown.before = viewed;
    TimerRedraw(m.w);
    d.Command5_Click();
    shown.after = viewed;
    d.close();
  });
  m.w.Item(QStringLiteral("mnuCov(0)"))->trigger();
  network::NetworkPorts().ShowPatternViewer = nullptr;
  ASSERT_TRUE(shown.before && shown.after);
  EXPECT_DOUBLE_EQ(*shown.before, systemGain);
  EXPECT_DOUBLE_EQ(*shown.after, systemGain);
}

TEST_F(PatternViewTest, TheCombinedDialogShowsItsUnitsGainAfterATimerRedraw) {
  OpenMainWindow m;
  m.w.setEnabled(true);
  network::OpenNetworkFile(net_);
  const int pfaender = UnitNamed(QStringLiteral("Pfaender"));
  ASSERT_GT(pfaender, 0);
  std::optional<double> viewed;
  network::NetworkPorts().ShowPatternViewer = [&](QWidget*, const network::PatternViewRequest& r) { viewed = r.Gain; };
  Shown shown;
  double systemGain = 0;
  OnModalDialog<studies::frmCombine>([&](studies::frmCombine& d) {
    const int n = NetNamed(QStringLiteral("450 MHz star"));
    EXPECT_GT(n, 0);
    d.Combo2->setCurrentIndex(n - 1);
    const network::NetworkStateRecord& net = network::NetworkState();
    if (n > 0) systemGain = net.Systems[size_t(net.UnitSystemIndex.Get(int16_t(n), int16_t(pfaender)))].AntennaGain;
    for (int k = 0; k < d.List1->count(); ++k)
      if (d.List1->item(k)->text().trimmed() == QStringLiteral("Pfaender")) {
        d.List1->item(k)->setCheckState(Qt::Checked);
        d.List1->setCurrentRow(k);
      }
    d.List1_Click();
    d.Command6_Click();
    shown.before = viewed;
    TimerRedraw(m.w);
    d.Command6_Click();
    shown.after = viewed;
    d.close();
  });
  m.w.Item(QStringLiteral("mnuCov(1)"))->trigger();
  network::NetworkPorts().ShowPatternViewer = nullptr;
  ASSERT_TRUE(shown.before && shown.after);
  EXPECT_DOUBLE_EQ(*shown.before, systemGain);
  EXPECT_DOUBLE_EQ(*shown.after, systemGain);
}

}  // namespace
