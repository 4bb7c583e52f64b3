// A flight along a radio link in the whole program, on a copy of the demo
// project: the link window's View > view > normal flight asks before it
// replaces the old flight frames, removes every one of them, writes one
// numbered frame per step of the flight, and writes nothing when the user
// declines.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>

#include "apps/zvwirn/programtest.h"
#include "core/jobs.h"
#include "core/makerlib.h"
#include "core/startup.h"
#include "mainwindow/ui/programstartup.h"
#include "network/project.h"
#include "pictures/ui/frmPic.h"
#include "radiolink/ui/frmLink.h"
#include "terrain/profilestate.h"
#include "testsupport/mainwindowtest.h"
#include "testsupport/testsupport.h"
#include "view3d/ui/frmAnimate.h"
#include "view3d/unitview.h"

namespace {

using testsupport::MainWindowTest;
using zvwirn::testing::OpenMainWindow;
using zvwirn::testing::UnitNamed;

// The link window opened from the menu on the demo's Saentis to St. Gallen
// pair, the flight's path; null when the window did not open.
radiolink::frmLink* OpenLinkSaentisToStGallen(OpenMainWindow& m) {
  m.w.Item(QStringLiteral("mnuRadioLink"))->trigger();
  radiolink::frmLink* w = radiolink::LinkWindow();
  if (!w) return nullptr;
  w->Combo1[0]->setCurrentIndex(UnitNamed(QStringLiteral("Saentis")) - 1);
  w->Combo1_Click(0);
  w->Combo1[1]->setCurrentIndex(UnitNamed(QStringLiteral("St. Gallen")) - 1);
  w->Combo1_Click(1);
  return w;
}

QStringList FlightFrames(const QDir& folder) {
  return folder.entryList({QStringLiteral("flig*.bmp")}, QDir::Files, QDir::Name);
}

TEST_F(MainWindowTest, AFlightReplacesTheOldFramesOnlyWhenTheUserAgrees) {
  zvwirn::testing::DemoInMainWindow demo(true);
  OpenMainWindow& m = demo.m;
  ASSERT_FALSE(pictures::PictureWindows().empty());
  const int saentis = UnitNamed(QStringLiteral("Saentis")), stGallen = UnitNamed(QStringLiteral("St. Gallen"));
  ASSERT_GT(saentis, 0);
  ASSERT_GT(stGallen, 0);

  // 130 frames of an earlier, longer flight.
  QDir frames(dir.path());
  ASSERT_TRUE(frames.mkpath(QStringLiteral("frames")));
  ASSERT_TRUE(frames.cd(QStringLiteral("frames")));
  QImage old(8, 8, QImage::Format_RGB888);
  old.fill(Qt::red);
  for (int i = 1; i <= 130; ++i)
    ASSERT_TRUE(old.save(frames.filePath(QStringLiteral("flig%1.bmp").arg(i, 4, 10, QLatin1Char('0'))), "BMP"));

  m.w.Item(QStringLiteral("mnuRadioLink"))->trigger();
  radiolink::frmLink* w = radiolink::LinkWindow();
  ASSERT_NE(w, nullptr);
  w->Combo1[0]->setCurrentIndex(saentis - 1);
  w->Combo1_Click(0);
  w->Combo1[1]->setCurrentIndex(stGallen - 1);
  w->Combo1_Click(1);

  // Declined: every old frame stays as it was.
  answer = core::vbNo;
  messages.clear();
  w->menu21_Click(9);
  EXPECT_EQ(messages.size(), 1u);
  EXPECT_EQ(FlightFrames(frames).size(), 130);

  // Agreed: the old frames go and the flight's own are written, numbered from 1.
  answer = core::vbYes;
  messages.clear();
  w = radiolink::LinkWindow();
  ASSERT_NE(w, nullptr);
  w->menu21_Click(9);
  ASSERT_FALSE(messages.empty());
  const auto& profile = terrain::ProfileState().ElevationProfile;
  int32_t expected = 0;
  const view3d::UnitViewOptionsRecord& o = view3d::UnitViewOptions();
  ASSERT_TRUE(view3d::FlightFrameCount(profile[1] * profile[2], o.FlightSpeed, o.FlightFramesPerSecond, expected));
  ASSERT_GT(expected, 60);   // the 19.6 km link: more frames than the 10 km of a minute's flight
  ASSERT_LT(expected, 130);  // and fewer than the old flight left
  const QStringList written = FlightFrames(frames);
  ASSERT_EQ(written.size(), expected);
  EXPECT_EQ(written.front(), QStringLiteral("flig0001.bmp"));
  EXPECT_EQ(written.back(), QStringLiteral("flig%1.bmp").arg(expected, 4, 10, QLatin1Char('0')));
  // Each is a frame of the view, not a leftover: the size of the animation
  // window's picture and not the old red square.
  const QImage last(frames.filePath(written.back()));
  EXPECT_GT(last.width(), 8);
  EXPECT_NE(last.pixel(0, 0), QColor(Qt::red).rgb());
}

// Closing the animation window during a flight stops the flight. The
// window is kept for the next playback, but it kept what the flight had
// made of it: its Stop/Show button and scroll bar disabled and a frame's
// name as its title, so the next View > Flight could not be paused nor a
// frame picked. They are given back also when the window was closed.
TEST_F(MainWindowTest, AFlightClosedByTheUserLeavesThePlayerUsable) {
  zvwirn::testing::DemoInMainWindow demo(true);
  OpenMainWindow& m = demo.m;
  ASSERT_FALSE(pictures::PictureWindows().empty());
  radiolink::frmLink* w = OpenLinkSaentisToStGallen(m);
  ASSERT_NE(w, nullptr);

  view3d::frmAnimate* player = view3d::AnimateWindow();
  const QString title = player->windowTitle();
  answer = core::vbYes;
  // The user closes the animation window once a few frames were shown.
  int closed = 0;
  QTimer user;
  QObject::connect(&user, &QTimer::timeout, [&] {
    if (closed == 0 && player->isVisible() && player->windowTitle().contains(QStringLiteral("(3/"))) {
      ++closed;
      player->close();
    }
  });
  user.start(0);
  w->menu21_Click(9);
  user.stop();
  ASSERT_EQ(closed, 1);
  // Closing the window stopped the flight being drawn in it (a whole flight
  // of this link makes over a hundred frames).
  EXPECT_LT(QDir(view3d::FlightFramesFolder()).entryList({QStringLiteral("flig*.bmp")}).size(), 10);
  EXPECT_TRUE(player->Command1->isEnabled());
  EXPECT_TRUE(player->HScroll1->isEnabled());
  EXPECT_EQ(player->windowTitle(), title);
}

// The system's request to end (a logout, `kill`) while a flight plays or is
// drawn: the flight stops and the program's loop ends at once. The player
// keeps its state in the job state without a job (Stop is not enabled while
// it plays), so the request left it playing, and paused at the flight's end,
// until the ending's hard end killed the process where it stood (5 s). A
// flight being drawn stops with the frames written so far whole.
TEST_F(MainWindowTest, ATerminationRequestEndsAFlightAtOnce) {
  enum class Doing { kPlaying, kDrawing };
  for (const Doing doing : {Doing::kPlaying, Doing::kDrawing}) {
    SCOPED_TRACE(doing == Doing::kPlaying ? "playing" : "drawing");
    QDir frames(dir.path());
    ASSERT_TRUE(frames.mkpath(QStringLiteral("frames")));
    ASSERT_TRUE(frames.cd(QStringLiteral("frames")));
    for (const QString& name : FlightFrames(frames)) ASSERT_TRUE(frames.remove(name));
    if (doing == Doing::kPlaying) {
      QImage frame(320, 200, QImage::Format_RGB888);
      frame.fill(Qt::darkGreen);
      for (int i = 1; i <= 60; ++i)
        ASSERT_TRUE(frame.save(frames.filePath(QStringLiteral("flig%1.bmp").arg(i, 4, 10, QLatin1Char('0'))), "BMP"));
    }
    zvwirn::testing::DemoInMainWindow demo(true);
    OpenMainWindow& m = demo.m;
    ASSERT_FALSE(pictures::PictureWindows().empty());
    m.w.UnaskedEndSeconds = 3600;  // the test process is not ended
    core::StartupState().StartupFinished = -1;
    mainwindow::EndOnTerminationRequest(m.w);
    radiolink::frmLink* w = OpenLinkSaentisToStGallen(m);
    ASSERT_NE(w, nullptr);
    answer = core::vbYes;

    // The request once the third frame is shown (played) or made (drawn).
    view3d::frmAnimate* player = view3d::AnimateWindow();
    QElapsedTimer sinceRequest;
    QTimer request;
    QObject::connect(&request, &QTimer::timeout, [&] {
      const bool third = doing == Doing::kPlaying ? player->HScroll1->value() >= 4
                                                  : player->windowTitle().contains(QStringLiteral("(3/"));
      if (!sinceRequest.isValid() && player->isVisible() && third) {
        sinceRequest.start();
        ::raise(SIGTERM);
      }
    });
    request.start(0);
    // The user's own stop, so that a flight the request left running ends the test.
    QTimer user;
    user.setSingleShot(true);
    QObject::connect(&user, &QTimer::timeout, [player] { player->close(); });
    user.start(15000);
    QTimer::singleShot(0, qApp, [&] {
      if (doing == Doing::kPlaying) m.w.Item(QStringLiteral("mnuViewFlight"))->trigger();
      else w->menu21_Click(9);
    });
    const int status = QApplication::exec();
    const qint64 afterRequest = sinceRequest.isValid() ? sinceRequest.elapsed() : -1;
    request.stop();
    user.stop();
    core::StartupState().StartupFinished = 0;
    ASSERT_GE(afterRequest, 0) << "the flight ended before the request";
    EXPECT_EQ(status, 128 + SIGTERM);
    EXPECT_LT(afterRequest, 2000) << "the flight ran on after the request";
    EXPECT_LE(core::JobState(), 0);
    const QStringList written = FlightFrames(frames);
    if (doing == Doing::kPlaying) {
      EXPECT_EQ(written.size(), 60);  // the player writes nothing
    } else {
      EXPECT_GE(written.size(), 3);
      EXPECT_LT(written.size(), 10);
      for (const QString& name : written) {
        const QImage frame(frames.filePath(name));
        EXPECT_EQ(frame.size(), QSize(320, 200)) << name.toStdString();
      }
    }
    if (player) player->close();
  }
}

}  // namespace
