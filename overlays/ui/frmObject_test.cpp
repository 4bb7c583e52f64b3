// The object editor's file label.
#include "overlays/ui/frmObject.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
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

// A label east of 100 degrees shows its place in as many digits as bring it
// back: in 7 its boxes showed 151.1235 for 151.12345, and an edit of its
// text moved it there (5 m).
TEST(ObjectEditorWindow, EditingALabelsTextLeavesItsPlace) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("peaks.dat"));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("Zavrel Labels\r\nFF,-33.86785,151.12345,Peak,2,FFFFFF\r\n");
  f.close();
  core::DialogRunner runner;
  runner.file = [path](QWidget*, const core::FileDialogRequest&) { return path; };
  const core::DialogRunner old = core::SetDialogRunner(runner);
  const QString drive = core::ProgramSettings().ObjectDrive;
  {
    frmObject w(nullptr);
    w.mnuLoad->trigger();
    const int row = int(w.Model().lines.size()) - 1;
    ASSERT_GE(row, 0);
    ASSERT_TRUE(w.Model().lines[row].contains(QStringLiteral("151.12345"))) << w.Model().lines[row].toStdString();
    w.List1->setCurrentIndex(w.List1->model()->index(row, 0));
    w.List1_Click();
    w.Text1[2]->setText(QStringLiteral("Summit"));
    EXPECT_TRUE(w.Model().lines[row].contains(QStringLiteral("Summit"))) << w.Model().lines[row].toStdString();
    // The line holds the place in the file's 5 decimals: the same singles.
    const QStringList fields = w.Model().lines[row].split(QLatin1Char(','));
    ASSERT_GE(fields.size(), 3);
    EXPECT_EQ(fields[1].toFloat(), -33.86785f) << w.Model().lines[row].toStdString();
    EXPECT_EQ(fields[2].toFloat(), 151.12345f) << w.Model().lines[row].toStdString();
  }
  core::SetDialogRunner(old);
  core::ProgramSettings().ObjectDrive = drive;
  ObjectEditorState() = ObjectEditorStateRecord{};
}

}  // namespace
}  // namespace overlays
