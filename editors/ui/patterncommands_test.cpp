/*
 * Checks the two commands of RegisterPatternViewerCommands through a fake shell: one by capturing
 * the viewer's requests, the other by closing a real modal dialog from a timer.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTemporaryDir>
#include <QTimer>

#include "core/programsettings.h"
#include "core/settings.h"
#include "editors/ui/commands.h"
#include "editors/ui/frmSunit.h"
#include "editors/ui/showpatternviewer.h"
#include "testsupport/fakeshell.h"

namespace editors {
namespace {

TEST(PatternCommands, ToolsMenuOpensTheViewerFreeOnTheLastFile) {
  testsupport::FakeShell shell;
  RegisterPatternViewerCommands(shell);
  std::vector<PatternViewRequest> seen;
  // The replacement runner records requests instead of opening a window, for direct calls and the
  // menu command alike.
  const PatternViewerRunner previous =
      SetPatternViewerRunner([&](QWidget*, const PatternViewRequest& r) { seen.push_back(r); });
  PatternViewRequest fromNet;
  fromNet.AntennaFile = QStringLiteral("yagi.ant");
  // Gain 9 and mode 45 differ from the expected 0 and -1, so values carried over with the file
  // name would show.
  fromNet.Gain = 9;
  fromNet.Mode = 45;
  ShowPatternViewer(nullptr, fromNet);
  ASSERT_TRUE(shell.RunCommand(QStringLiteral("mnuAntenna")));
  // Put back before the size assertion, which can leave the test early, as the lambda refers to
  // the local seen.
  SetPatternViewerRunner(previous);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].AntennaFile, QStringLiteral("yagi.ant"));
  EXPECT_EQ(seen[1].Gain, 0);
  EXPECT_EQ(seen[1].Mode, -1);
}

TEST(PatternCommands, OptionsMenuShowsTheSMeterDialog) {
  QTemporaryDir dir;
  core::SetSettingsFilePath(dir.filePath(QStringLiteral("zvw.ini")));
  core::ResetProgramSettings();
  testsupport::FakeShell shell;
  RegisterPatternViewerCommands(shell);
  QString shown;
  QTimer::singleShot(0, [&] {
    if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      shown = d->objectName();
      d->reject();
    }
  });
  ASSERT_TRUE(shell.RunCommand(QStringLiteral("mnuSunit")));
  EXPECT_EQ(shown, QStringLiteral("frmSunit"));
  core::ResetProgramSettings();
}

}  // namespace
}  // namespace editors
