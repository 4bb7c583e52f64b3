// The frame player with no recorded flight.
#include "view3d/ui/frmAnimate.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include "core/messages.h"
#include "view3d/player.h"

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

}  // namespace
}  // namespace view3d
