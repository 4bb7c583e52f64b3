// The network report in the whole program, on a copy of the demo project,
// while live positions redraw the network: the report window stays open
// modally and the main window's timer goes on (positions, lamps and the
// periodic redraw run inside a window's event loop), so a redraw can
// compute the links of the visible nets again and then let the table go.
// The report's print and file outputs must still show the links computed
// for it.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "apps/zvwirn/programtest.h"
#include "core/makerlib.h"
#include "core/ui/dialogs.h"
#include "livepos/liveposstate.h"
#include "mainwindow/timertick.h"
#include "mainwindow/ui/frmMain.h"
#include "network/networkstate.h"
#include "network/project.h"
#include "platform/starter.h"
#include "radiolink/ui/frmReport.h"
#include "testsupport/mainwindowtest.h"
#include "testsupport/testsupport.h"

namespace {

using testsupport::MainWindowTest;
using zvwirn::testing::DemoInMainWindow;
using zvwirn::testing::OnModalDialog;
using zvwirn::testing::OpenMainWindow;

// The report file without its line of the time it was made.
QByteArray WithoutTime(QByteArray text) {
  QList<QByteArray> lines = text.split('\n');
  if (lines.size() > 2) lines.removeAt(2);
  return lines.join('\n');
}

TEST_F(MainWindowTest, TheNetworkReportKeepsItsLinksWhenTheTimerRedrawsTheNetwork) {
  DemoInMainWindow demo(true);
  OpenMainWindow& m = demo.m;
  const QTemporaryDir& project = demo.project;
  // The whole network redrawn every second once a unit moved.
  livepos::LivePosState().GPSstatus = livepos::kDeferredDrawing;
  livepos::LivePosState().GPSdraw = 1;

  QStringList started;
  const platform::ProgramStarter oldStarter =
      platform::SetProgramStarter([&](const QString& program, const QStringList& args, const QString&) {
        started << program + QLatin1Char('|') + args.join(QLatin1Char('|'));
        return true;
      });
  QString answer;
  core::DialogRunner runner;
  runner.file = [&answer](QWidget*, const core::FileDialogRequest&) { return answer; };
  const core::DialogRunner oldRunner = core::SetDialogRunner(runner);

  // The report written to a file from the report window, with or without a
  // redraw of the timer while the window is open.
  auto report = [&](const QString& name, bool unitMoved) {
    answer = QDir(project.path()).filePath(name);
    OnModalDialog<radiolink::frmReport>([&m, unitMoved](radiolink::frmReport& w) {
      if (unitMoved) {
        livepos::SetPositionsChanged(true);
        mainwindow::TimerState().NextRedrawTime = -1;
        m.w.Timer1_Timer();
        EXPECT_FALSE(livepos::PositionsChanged());  // the redraw ran
      }
      w.Command2->click();
      w.close();
    });
    m.w.Item(QStringLiteral("mnuReport"))->trigger();
    QFile f(answer);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << answer.toStdString();
    return WithoutTime(f.readAll());
  };
  const QByteArray quiet = report(QStringLiteral("quiet.txt"), false);
  const QByteArray redrawn = report(QStringLiteral("redrawn.txt"), true);
  core::SetDialogRunner(oldRunner);
  platform::SetProgramStarter(oldStarter);
  livepos::ResetLivePosState();

  // The 2 m voice net's matrix: the Saentis reaches every other member directly.
  ASSERT_TRUE(quiet.contains("Saentis                    01    50 50 50 50"));
  EXPECT_EQ(redrawn.toStdString(), quiet.toStdString());
  EXPECT_EQ(started.size(), 2);
}

}  // namespace
