// The object editor's file label.
#include "overlays/ui/frmObject.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/programsettings.h"
#include "core/ui/dialogs.h"
#include "overlays/objecteditor.h"
#include "testsupport/labeltext.h"

namespace overlays {
namespace {

// The loaded file's name is shown as given: one that looks like markup keeps
// its tag and the count line after it (read as markup, "<b>peaks.dat" lost
// its tag and ran into the count).
TEST(ObjectEditorWindow, AFileNameThatLooksLikeMarkupIsShownAsGiven) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("<b>peaks.dat"));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("Zavrel Labels\r\nFF,35.5,51,Peak,2,FFFFFF\r\n");
  f.close();
  core::DialogRunner runner;
  runner.file = [path](QWidget*, const core::FileDialogRequest&) { return path; };
  const core::DialogRunner old = core::SetDialogRunner(runner);
  const QString drive = core::ProgramSettings().ObjectDrive;
  {
    frmObject w(nullptr);
    w.mnuLoad->trigger();
    EXPECT_TRUE(testsupport::ShownLabelText(w.Label1).startsWith(QStringLiteral("<b>peaks.dat\r\n")))
        << w.Label1->text().toStdString();
  }
  core::SetDialogRunner(old);
  core::ProgramSettings().ObjectDrive = drive;
  ObjectEditorState() = ObjectEditorStateRecord{};
}

}  // namespace
}  // namespace overlays
