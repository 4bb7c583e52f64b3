// The channel monitor's lines and its saved place.
#include "livepos/ui/frmDebug.h"

#include <QGuiApplication>
#include <QListWidget>
#include <QScreen>
#include <QTextLayout>

#include <gtest/gtest.h>

#include "livepos/monitorsettings.h"
#include "core/ui/bidi.h"
#include "network/networkstate.h"
#include "testsupport/copiedtext.h"
#include "testsupport/ownerkeys.h"

namespace livepos {
namespace {

// The fixed-width lines read left to right as the log holds them, even with
// a Persian word among the numbers.
TEST(ChannelMonitorTest, LinesReadLeftToRightAsLogged) {
  network::NetworkState().UnitCount = 3;
  auto* w = new frmDebug;
  EXPECT_EQ(w->List1->layoutDirection(), Qt::LeftToRight);
  const QString line = QStringLiteral("0002 47 12.50 ") + QString::fromUtf8("شمالی") + QStringLiteral(" 009 22.10");
  w->change(2, line);
  const QString shown = w->List1->item(2)->text();
  EXPECT_TRUE(shown.startsWith(QChar(0x2066)));
  // Laid out left to right, each column stays left of the next one.
  QTextLayout layout(shown);
  QTextOption option;
  option.setTextDirection(Qt::LeftToRight);
  layout.setTextOption(option);
  layout.beginLayout();
  layout.createLine().setLineWidth(2000);
  layout.endLayout();
  auto left = [&](const QString& part) {
    const int at = int(shown.indexOf(part));
    return layout.lineAt(0).cursorToX(at);
  };
  EXPECT_LT(left(QStringLiteral("0002")), left(QStringLiteral("12.50")));
  EXPECT_LT(left(QStringLiteral("12.50")), left(QStringLiteral("009")));
  EXPECT_LT(left(QStringLiteral("009")), left(QStringLiteral("22.10")));
  w->close();
}

// The main window's keys stay out of the monitor: Ctrl+V on its list
// pasted a new picture behind it, F2 opened the link window.
TEST(ChannelMonitorTest, TheMainWindowsKeysDoNotRunFromIt) {
  network::NetworkState().UnitCount = 2;
  QWidget owner;
  auto* w = new frmDebug(&owner);
  const QStringList run = testsupport::OwnerCommandsRunFrom(
      owner, *w, *w->List1, {Qt::CTRL | Qt::Key_V, Qt::CTRL | Qt::Key_W, QKeyCombination(Qt::Key_F2)});
  EXPECT_TRUE(run.isEmpty()) << run.join(QLatin1Char(' ')).toStdString();
  delete w;
}

// A place saved on a larger screen (DebugTop 10545 twips) is not reused
// where it lies off the screens, nor one whose title bar would.
TEST(ChannelMonitorTest, APlaceOffTheScreensIsNotReused) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  const QRect s = screen->geometry();
  SaveMonitorSetting("DebugLeft", QString::number(s.x() * 15 + 150));
  SaveMonitorSetting("DebugTop", QString::number((s.bottom() - 50) * 15));
  SaveMonitorSetting("DebugWidth", QStringLiteral("8910"));
  SaveMonitorSetting("DebugHeight", QStringLiteral("4380"));
  auto* w = new frmDebug;
  EXPECT_LT(w->geometry().y(), s.bottom() - 50);
  w->close();  // saves the place it had
  SaveMonitorSetting("DebugLeft", QString::number(s.x() * 15 + 150));
  SaveMonitorSetting("DebugTop", QString::number((s.y() + 20) * 15));
  SaveMonitorSetting("DebugWidth", QStringLiteral("8910"));
  SaveMonitorSetting("DebugHeight", QStringLiteral("4380"));
  w = new frmDebug;
  EXPECT_EQ(w->geometry().topLeft(), QPoint(s.x() + 10, s.y() + 20));
  w->close();
  // A top of 0 puts the title bar above the screen: the window system
  // places the window instead.
  SaveMonitorSetting("DebugTop", QString::number(s.y() * 15));
  w = new frmDebug;
  EXPECT_FALSE(w->testAttribute(Qt::WA_Moved)) << w->geometry().y();
  w->close();
}

// A line copied from the monitor (Ctrl+C on its list) is the line as logged:
// the isolate that keeps it left to right on the screen went onto the
// clipboard with it, unseen, and a copied position pasted elsewhere read as
// no number.
TEST(ChannelMonitorTest, ALineCopiedFromTheListIsPlain) {
  network::NetworkState().UnitCount = 2;
  auto* w = new frmDebug;
  const QString line = QStringLiteral("0001 47 12.50 N 009 22.10 E");
  w->change(1, line);
  const QString shown = w->List1->item(1)->text();
  ASSERT_TRUE(shown.startsWith(QChar(0x2066)));  // shown with its marks
  w->List1->setCurrentRow(1);
  const QString copied = testsupport::CopiedWithCtrlC(*w->List1);
  EXPECT_TRUE(copied.startsWith(line)) << copied.toStdString();
  EXPECT_EQ(copied, core::WithoutDisplayMarks(shown));
  delete w;
}

}  // namespace
}  // namespace livepos
