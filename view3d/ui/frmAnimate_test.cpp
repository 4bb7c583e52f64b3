// The frame player with no recorded flight.
#include "view3d/ui/frmAnimate.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include "core/jobs.h"
#include "core/messages.h"
#include "core/paths.h"
#include "view3d/player.h"
#include "view3d/ui/imagebox.h"

namespace view3d {
namespace {

// Opened before any flight was recorded, the player showed an empty window:
// it says in one line that there is nothing to show, and where it looked.
TEST(FramePlayerTest, NoFramesIsSaidInsteadOfAnEmptyPlayer) {
  if (QFileInfo(QDir(FlightFramesFolder()).filePath(FlightFrameName(1))).isFile())
    GTEST_SKIP() << "a recorded flight lies in " << FlightFramesFolder().toStdString();
  QStringList messages;
  const core::MessageSink old = core::SetMessageSink([&](const QString& text, int32_t) {
    messages << text;
    return core::vbOK;
  });
  PlayFlightFrames(3);
  core::SetMessageSink(old);
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].endsWith(QDir::toNativeSeparators(FlightFramesFolder())));
  for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_FALSE(w->objectName() == "frmAnimate" && w->isVisible());
}

// A key in the animation window, or closing it, stops the player playing
// there. Once the player has ended, the window left open is no job's: a
// study started meanwhile from the main window runs on (the key and the
// close set the job state to 0, which ended that study).
TEST(FramePlayerTest, AKeyOrACloseStopsOnlyAPlayerInThatWindow) {
  frmAnimate* w = AnimateWindow();
  w->show();
  const auto key = [w] {
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
    QApplication::sendEvent(w, &space);
  };
  QTimer::singleShot(50, w, key);
  QElapsedTimer clock;
  clock.start();
  PlayFrames(3, *w, [&clock] { return double(clock.elapsed()) / 1000.0; });  // until the key stops it
  EXPECT_LE(core::JobState(), 0);

  core::JobState() = 11;  // a coverage study started after the playback
  key();
  EXPECT_EQ(core::JobState(), 11);
  w->close();
  EXPECT_EQ(core::JobState(), 11);
  core::JobState() = 0;
}

// A flight with frames smaller than the box, played after one with full
// frames: the box shows the new frame on the window's colour, not the old
// frame's edges around it.
TEST(FramePlayerTest, ASmallerFrameReplacesTheWholeBox) {
  QTemporaryDir program;
  ASSERT_TRUE(program.isValid());
  core::SetProgramFolderForTests(program.path());
  ASSERT_TRUE(QDir().mkpath(FlightFramesFolder()));
  const QString frame = QDir(FlightFramesFolder()).filePath(FlightFrameName(1));
  frmAnimate w;
  const QColor background = w.palette().color(QPalette::Window);
  QImage big(320, 200, QImage::Format_RGB32);
  big.fill(Qt::red);
  ASSERT_TRUE(big.save(frame, "BMP"));
  ASSERT_TRUE(w.ShowFrame(1));
  QImage small(100, 50, QImage::Format_RGB32);
  small.fill(Qt::blue);
  ASSERT_TRUE(small.save(frame, "BMP"));
  ASSERT_TRUE(w.ShowFrame(1));
  const QImage& box = w.Picture1->Image();
  EXPECT_EQ(box.pixelColor(50, 25), QColor(Qt::blue));
  EXPECT_EQ(box.pixelColor(200, 25), background);
  EXPECT_EQ(box.pixelColor(50, 150), background);
  EXPECT_EQ(box.pixelColor(319, 199), background);
  core::SetProgramFolderForTests(QString());
}

}  // namespace
}  // namespace view3d
