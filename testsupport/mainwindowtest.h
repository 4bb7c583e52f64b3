#pragma once
// The fixture of the main window's tests and of the whole program's: a
// temporary program folder, registry and settings file, reset program
// state, and a recorder in place of the message box that answers with
// `answer`. OpenMainWindow shows a main window wired as start-up wires it;
// `compose` plugs the subsystems in (the whole program's tests pass the
// composition root).
#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "core/jobs.h"
#include "core/makerlib.h"
#include "core/messages.h"
#include "core/paths.h"
#include "core/programsettings.h"
#include "core/recentfiles.h"
#include "core/settings.h"
#include "core/startup.h"
#include "core/texts.h"
#include "mainwindow/ui/frmMain.h"
#include "testsupport/testsupport.h"

namespace testsupport {

class MainWindowTest : public ::testing::Test {
 protected:
  QTemporaryDir dir, registry;
  std::vector<QString> messages;
  int32_t answer = core::vbYes;
  core::MessageSink oldSink;

  void SetUp() override {
    core::SetProgramFolderForTests(dir.path());
    core::SetRegistryFolderForTests(registry.path());
    ASSERT_TRUE(WriteWholeFile(Ini(), ""));
    core::SetSettingsFilePath(Ini());
    core::ResetJobControl();
    core::ResetProgramSettings();
    core::ResetTextState();
    core::StartupState() = {};
    // As start-up sets them: the compass words, and the antenna folder beside
    // the programs of this build (the shipped patterns), not the empty
    // temporary program folder.
    core::ResolveProgramWords();
    core::StartupState().AntennaFolder = ProgramDir() + QStringLiteral("/antenna/");
    core::RecentFiles() = {};
    oldSink = core::SetMessageSink([this](const QString& p, int32_t) {
      messages.push_back(p);
      return answer;
    });
  }
  void TearDown() override {
    // A pattern the project names that cannot be found would make every gain 0 dB.
    for (const QString& m : messages)
      EXPECT_FALSE(m.contains(QLatin1String("antenna pattern file not found"))) << m.toStdString();
    core::SetMessageSink(oldSink);
    core::SetJobUi(nullptr);
    core::SetRecentFilesUi(nullptr);
    core::SetProgramFolderForTests(QString());
    core::SetSettingsFilePath(QString());
    core::MakerLibrary::Instance().SetLibraryPathForTests(QString());
  }
  QString Ini() const { return QDir(dir.path()).filePath(QStringLiteral("zvw.ini")); }
  QString Setting(const char* key) { return core::GetSettingValue(QString::fromLatin1(key), QStringLiteral("<none>")); }
};

struct OpenMainWindow {
  mainwindow::frmMain w;
  explicit OpenMainWindow(const std::function<void(mainwindow::frmMain&)>& compose = {}) {
    core::TextState().IsMainProgram = -1;
    w.ExitGraceSeconds = 0;
    core::SetJobUi(&w);
    core::SetRecentFilesUi(&w);
    if (compose) compose(w);
    w.show();
  }
};

}  // namespace testsupport
