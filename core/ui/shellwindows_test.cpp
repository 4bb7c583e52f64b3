/*
 * Exercises the splash window, the about window and the registry of tool windows by showing real
 * widgets and sending them events. The splash and about tests reset the shared text state before
 * they make a window. Wine detection and link opening go through hooks, so the results do not
 * depend on the machine and no link is really opened. A test that sets a hook puts it back at its
 * end, because the hook outlives the test.
 */
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <gtest/gtest.h>

#include "core/jobs.h"
#include "core/programsettings.h"
#include "core/system.h"
#include "core/texts.h"
#include "core/ui/frmAbout.h"
#include "core/ui/frmSplash.h"
#include "core/ui/shell.h"
#include "testsupport/labeltext.h"

namespace {

TEST(Splash, LoadsItsTextsAndFollowsTheStatus) {
  core::ResetTextState();
  core::TextState().IsMainProgram = -1;
  // With the probe answering false, the product line is expected to match the text state; the Wine
  // test below expects another one.
  core::SetWineProbeForTests([] { return false; });
  auto* s = new core::frmSplash;
  s->show();
  EXPECT_NE(core::SplashShown(), 0);
  EXPECT_EQ(s->lblProductName->text(), core::TextState().ProductDescription);
  EXPECT_EQ(s->Label1->text(), core::TextState().ProductSlogan);
  EXPECT_TRUE(s->lblVersion->text().startsWith(core::ResolveText("06460633062E06470020")));
  // TranslateForm sets this tag once it has translated a window, and returns early for a window
  // that carries it.
  EXPECT_EQ(s->property("Tag").toString(), QStringLiteral("U"));
  s->TimerTick(QString());
  // An empty status comes first, then a real one. The checks look at the state after both: the
  // status has replaced the slogan in Label1.
  s->TimerTick(QStringLiteral("status"));
  EXPECT_EQ(s->Label2->text(), QStringLiteral("..."));
  EXPECT_EQ(s->Label1->text(), QStringLiteral("status"));

  // Space while no job runs does nothing.
  core::ResetJobControl();
  QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
  QApplication::sendEvent(s, &space);
  EXPECT_EQ(core::JobControl().PauseFlag, 0);

  core::UnloadSplashWindow();
  EXPECT_EQ(core::SplashShown(), 0);
  EXPECT_EQ(core::frmSplash::Loaded(), nullptr);
  QApplication::processEvents();
  core::SetWineProbeForTests(nullptr);
}

// The splash follows the status line's texts, which may quote outside text
// (a file name, a station's comment): shown as given, never as markup.
TEST(Splash, AStatusThatLooksLikeMarkupIsShownAsGiven) {
  core::ResetTextState();
  core::TextState().IsMainProgram = -1;
  core::SetWineProbeForTests([] { return false; });
  auto* s = new core::frmSplash;
  s->show();
  // The status holds both tags and an entity. Read as markup, the tags would vanish and the entity
  // would become a single character, and either would fail the comparison.
  const QString status = QStringLiteral("<h1>QRV</h1> /maps/a&lt;b.map");
  s->TimerTick(status);
  EXPECT_EQ(testsupport::ShownLabelText(s->Label1), status);
  core::UnloadSplashWindow();
  QApplication::processEvents();
  core::SetWineProbeForTests(nullptr);
}

TEST(Splash, WineProductLine) {
  core::ResetTextState();
  core::SetWineProbeForTests([] { return true; });
  auto* s = new core::frmSplash;
  s->show();
  EXPECT_EQ(s->lblProductName->text(), QStringLiteral("Zavrel - Linux / Wine "));
  core::UnloadSplashWindow();
  core::SetWineProbeForTests(nullptr);
}

TEST(About, TextsAndLinks) {
  core::ResetTextState();
  core::TextState().IsMainProgram = -1;
  core::ProgramSettings().AppId = QStringLiteral("5F3A9C");
  // Taking the sections from 1 on drops the first line, so only the session line is compared.
  EXPECT_EQ(core::AboutVersionText(true, false, 1256).section(QStringLiteral("\r\n"), 1),
            QStringLiteral("Linux OS Session codepage=1256"));
  EXPECT_EQ(core::AboutVersionText(false, true, 65001).section(QStringLiteral("\r\n"), 1),
            QStringLiteral("Windows OS (Unicode) Session codepage=65001"));

  std::vector<QString> opened;
  // The opener records each address instead of opening it. The former opener is returned here and
  // restored at the end.
  auto old = core::frmAbout::SetLinkOpener([&](const QString& a) { opened.push_back(a); });
  // Each link gets a fresh window, as following a link closes the one it was in.
  for (int which = 1; which <= 2; ++which) {
    core::frmAbout about;
    about.show();
    EXPECT_TRUE(about.windowTitle().endsWith(QStringLiteral(" Zavrel")));
    EXPECT_EQ(about.lblTitle->text(), QStringLiteral("Zavrel"));
    EXPECT_TRUE(about.lblDescription->text().contains(QStringLiteral("\r\n Id=5F3A9C\r\n")));
    EXPECT_TRUE(about.lblDescription->text().contains(QStringLiteral("QX9ZVQ")));
    EXPECT_TRUE(about.cmdOK->isDefault());
    QLabel* link = which == 1 ? about.Label1 : about.Label2;
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(link, &press);
    EXPECT_TRUE(link->styleSheet().contains(QStringLiteral("red")));
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(link, &release);
    EXPECT_FALSE(about.isVisible());  // the window closes after opening the link
  }
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0], QStringLiteral("-"));
  // The second link's address is expected in lower case, however the constant is written.
  EXPECT_EQ(opened[1], QString::fromLatin1(core::kMakerHomePage).toLower());
  core::frmAbout::SetLinkOpener(old);
}

// A link opens on a click only: the left button released over it. A right
// click, or a press slid off the link before the release, opens nothing and
// leaves the window open.
TEST(About, OnlyALeftClickOnALinkOpensIt) {
  core::ResetTextState();
  std::vector<QString> opened;
  auto old = core::frmAbout::SetLinkOpener([&](const QString& a) { opened.push_back(a); });
  struct Gesture {
    const char* name;
    Qt::MouseButton button;
    QPointF releaseAt;
  };
  // Each gesture breaks one condition of a click: the first two use another button, the third
  // releases at (-40, -40), outside the label.
  for (const Gesture& g : {Gesture{"right click", Qt::RightButton, QPointF(2, 2)},
                           Gesture{"middle click", Qt::MiddleButton, QPointF(2, 2)},
                           Gesture{"slid off", Qt::LeftButton, QPointF(-40, -40)}}) {
    core::frmAbout about;
    about.show();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), g.button, g.button, Qt::NoModifier);
    QApplication::sendEvent(about.Label2, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, g.releaseAt, g.releaseAt, g.button, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(about.Label2, &release);
    EXPECT_TRUE(about.isVisible()) << g.name;
  }
  EXPECT_TRUE(opened.empty());
  core::frmAbout::SetLinkOpener(old);
}

}  // namespace

namespace {

// Each kind asked for is closed, in its turn; the others stay, and a tool
// window that has gone is forgotten.
TEST(ToolWindows, CloseClosesTheShownWindowsOfTheKindsAsked) {
  using core::ToolWindow;
  QWidget grid, link, debug;
  auto* gone = new QWidget;
  core::RegisterToolWindow(&grid, ToolWindow::Grid);
  core::RegisterToolWindow(&link, ToolWindow::Link);
  core::RegisterToolWindow(&debug, ToolWindow::Debug);
  core::RegisterToolWindow(gone, ToolWindow::Grid);
  for (QWidget* w : {&grid, &link, &debug, gone}) w->show();
  // Deleted after the last registration, so its null entry is still in the registry when the Grid
  // kind is closed, and closing has to skip it.
  delete gone;
  core::CloseToolWindows({ToolWindow::Grid, ToolWindow::Link});
  EXPECT_FALSE(grid.isVisible());
  EXPECT_FALSE(link.isVisible());
  EXPECT_TRUE(debug.isVisible());
  core::CloseToolWindows({ToolWindow::ObjectEditor});  // none registered: nothing
  EXPECT_TRUE(debug.isVisible());
  // Shows that the debug window stayed open above because of its kind, not because it could not be
  // closed.
  core::CloseToolWindows({ToolWindow::Debug});
  EXPECT_FALSE(debug.isVisible());
}

}  // namespace
