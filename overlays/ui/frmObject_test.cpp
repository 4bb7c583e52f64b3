// The object editor's window: its file label and its edit panel.
#include "overlays/ui/frmObject.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QGroupBox>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <functional>

#include "core/jobs.h"
#include "core/messages.h"
#include "core/paths.h"
#include "core/programsettings.h"
#include "core/texts.h"
#include "core/ui/dialogs.h"
#include "core/ui/windowplace.h"
#include "overlays/objecteditor.h"
#include "overlays/objectsfile.h"
#include "pictures/pictureset.h"
#include "testsupport/labeltext.h"
#include "testsupport/ownerkeys.h"

namespace overlays {
namespace {

// Loads the bytes as the file `name` into a new object editor (its file
// dialog answering with it) and hands the editor to `check`.
void WithLoadedFile(const QString& name, const QByteArray& bytes, const std::function<void(frmObject&)>& check) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(name);
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
  f.close();
  core::DialogRunner runner;
  runner.file = [path](QWidget*, const core::FileDialogRequest&) { return path; };
  const core::DialogRunner old = core::SetDialogRunner(runner);
  const QString drive = core::ProgramSettings().ObjectDrive;
  {
    frmObject w(nullptr);
    w.mnuLoad->trigger();
    check(w);
  }
  core::SetDialogRunner(old);
  core::ProgramSettings().ObjectDrive = drive;
  ObjectEditorState() = ObjectEditorStateRecord{};
}

// The loaded file's name is shown as given: one that looks like markup keeps
// its tag and the count line after it (read as markup, "<b>peaks.dat" lost
// its tag and ran into the count), in the tool tip as well (where it showed
// "peaks.dat" in bold).
TEST(ObjectEditorWindow, AFileNameThatLooksLikeMarkupIsShownAsGiven) {
  WithLoadedFile(QStringLiteral("<b>peaks.dat"), "Zavrel Labels\r\nFF,35.5,51,Peak,2,FFFFFF\r\n", [](frmObject& w) {
    EXPECT_TRUE(testsupport::ShownLabelText(w.Label1).startsWith(QStringLiteral("<b>peaks.dat\r\n")))
        << w.Label1->text().toStdString();
    EXPECT_EQ(testsupport::ShownToolTip(w.Label1), QStringLiteral("<b>peaks.dat"));
  });
}

// A file of a long name (a 200-letter one) is named above the list within
// the list's width, its end (".dat") kept: at its full length the name made
// the editor wider than a 1,366-pixel screen, its menus and close box beyond
// the screen's right edge.
TEST(ObjectEditorWindow, ALongFileNameLeavesTheEditorItsWidth) {
  const QByteArray labels = "Zavrel Labels\r\nFF,35.5,51,Peak,2,FFFFFF\r\n";
  int shortWidth = 0;
  WithLoadedFile(QStringLiteral("peaks.dat"), labels, [&](frmObject& w) { shortWidth = w.sizeHint().width(); });
  const QString name = QStringLiteral("L") + QString(200, QLatin1Char('a')) + QStringLiteral(".dat");
  WithLoadedFile(name, labels, [&](frmObject& w) {
    EXPECT_EQ(w.sizeHint().width(), shortWidth);
    const QString shown = testsupport::ShownLabelText(w.Label1).section(QStringLiteral("\r\n"), 0, 0);
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Laaa")) && shown.endsWith(QStringLiteral("a.dat")) &&
                shown.size() < name.size())
        << shown.toStdString();
    EXPECT_EQ(testsupport::ShownToolTip(w.Label1), name);
  });
}

// A label east of 100 degrees shows its place in as many digits as bring it
// back: in 7 its boxes showed 151.1234 for 151.12345, and an edit of its
// text moved it there (4.6 m).
TEST(ObjectEditorWindow, EditingALabelsTextLeavesItsPlace) {
  WithLoadedFile(QStringLiteral("peaks.dat"), "Zavrel Labels\r\nFF,-33.86785,151.12345,Peak,2,FFFFFF\r\n",
                 [](frmObject& w) {
                   const int row = int(w.Model().lines.size()) - 1;
                   ASSERT_GE(row, 0);
                   w.List1->setCurrentIndex(w.List1->model()->index(row, 0));
                   w.List1_Click();
                   w.Text1[2]->setText(QStringLiteral("Summit"));
                   const QString line = w.Model().lines[row];
                   EXPECT_TRUE(line.contains(QStringLiteral("Summit"))) << line.toStdString();
                   // The line holds the place in the file's 5 decimals: the same singles.
                   const QStringList fields = line.split(QLatin1Char(','));
                   ASSERT_GE(fields.size(), 3);
                   EXPECT_EQ(fields[1].toFloat(), -33.86785f) << line.toStdString();
                   EXPECT_EQ(fields[2].toFloat(), 151.12345f) << line.toStdString();
                 });
}

// A point's altitude stays as the file has it when another of its fields is
// edited. The altitude box's limits, -777 m to 29999 m, hold in the track's
// own unit: in feet a flight at 35000 ft or a shore path at -1400 ft (the
// Dead Sea) was cut to 29999 and -777 by a change of its latitude or of its
// segment code.
TEST(ObjectEditorWindow, EditingAPointKeepsItsAltitudeInTheTracksUnit) {
  struct Case {
    const char* unitLine;
    const char* altitude;
    const char* kept;  // the altitude written back
    bool red;          // the altitude box shows a value outside its range
  } cases[] = {
      {"Altitude is in Feet", "35000", "35000", false},
      {"Altitude is in Feet", "-1400", "-1400", false},
      {"Altitude is in Feet", "98000", "98000", false},
      {"Altitude is in metre", "8000", "8000", false},
      {"Altitude is in metre", "-430", "-430", false},
      {"Altitude is in Feet", "-2600", "-2549.212598", true},  // -777 m
      {"Altitude is in metre", "35000", "29999", true},
  };
  for (const Case& c : cases) {
    const QByteArray file = QByteArray("OziExplorer Track Point File Version 2.1\r\nWGS 84\r\n") + c.unitLine +
                            "\r\nReserved 3\r\n0,2,255,flight\r\n1\r\n31.5,35.5,0," + c.altitude + "\r\n";
    WithLoadedFile(QStringLiteral("flight.plt"), file, [&](frmObject& w) {
      const QString what = QStringLiteral("%1 %2").arg(QLatin1String(c.unitLine), QLatin1String(c.altitude));
      ASSERT_EQ(w.Model().lines.size(), 7) << what.toStdString();
      w.List1->setCurrentIndex(w.List1->model()->index(6, 0));
      w.List1_Click();
      ASSERT_EQ(w.Text1[3]->text(), QLatin1String(c.altitude)) << what.toStdString();
      w.Text1[2]->setText(QStringLiteral("1"));
      w.Text1[0]->setText(QStringLiteral("31.6"));
      const QString line = w.Model().lines[6];
      EXPECT_EQ(line.section(QLatin1Char(','), 3), QLatin1String(c.kept)) << what.toStdString() << " -> "
                                                                          << line.toStdString();
      EXPECT_EQ(line.section(QLatin1Char(','), 0, 2), QStringLiteral("31.60000,35.50000,1")) << line.toStdString();
      EXPECT_EQ(w.Text1[3]->palette().color(QPalette::Text) == QColor(Qt::red), c.red) << what.toStdString();
    });
  }
}

// The main window's keys stay out of the editor: Ctrl+C on one of its
// buttons copied the active picture, Ctrl+V pasted a new one, and the file
// and study keys ran their commands behind it.
TEST(ObjectEditorWindow, TheMainWindowsKeysDoNotRunFromIt) {
  QWidget owner;
  auto* w = new frmObject(&owner);
  const QStringList run = testsupport::OwnerCommandsRunFrom(
      owner, *w, *w->Command1,
      {Qt::CTRL | Qt::Key_C, Qt::CTRL | Qt::Key_V, Qt::CTRL | Qt::Key_O, Qt::CTRL | Qt::Key_S, QKeyCombination(Qt::Key_F2)});
  EXPECT_TRUE(run.isEmpty()) << run.join(QLatin1Char(' ')).toStdString();
  delete w;
}

// The name the save dialog offers for a new track or labels file of a
// fresh editor, the dialog answered with Cancel.
QString NameOfferedForANewFile(bool labels) {
  QString offered;
  core::DialogRunner runner;
  runner.file = [&offered](QWidget*, const core::FileDialogRequest& r) {
    offered = r.name;
    return QString();
  };
  const core::DialogRunner old = core::SetDialogRunner(runner);
  {
    frmObject w(nullptr);
    (labels ? w.mnuLabel : w.mnuLine)->trigger();
    w.mnuSave->trigger();
  }
  core::SetDialogRunner(old);
  return offered;
}

// On a first start the object folder is the program's own folder under the
// user's data location, which nothing has made yet: a new track or label
// file is offered for saving in that folder, so it exists when the save
// dialog opens (the dialog opened elsewhere, and the file the user kept
// there was not where the objects are looked for).
TEST(ObjectEditorWindow, ANewFileIsOfferedInAnObjectFolderThatExists) {
  for (const bool labels : {false, true}) {
    SCOPED_TRACE(labels ? "labels" : "track");
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    const QString drive = core::ProgramSettings().ObjectDrive;
    core::ProgramSettings().ObjectDrive = core::UserDataFolder(QStringLiteral("object"));
    ASSERT_FALSE(QFileInfo::exists(core::ProgramSettings().ObjectDrive));
    const QString offered = NameOfferedForANewFile(labels);
    EXPECT_TRUE(offered.startsWith(core::UserDataFolder(QStringLiteral("object")) + QLatin1Char('/')))
        << offered.toStdString();
    EXPECT_TRUE(QFileInfo(core::GetFolderPart(offered)).isDir()) << offered.toStdString();
    core::ProgramSettings().ObjectDrive = drive;
    ObjectEditorState() = ObjectEditorStateRecord{};
    qputenv("XDG_DATA_HOME", oldData);
  }
}

// The object folder is kept in lower case once a map picture is drawn (the
// picture properties store it so): a new track or label file was offered
// in that spelling of a folder that, on a system that tells cases apart,
// does not exist, and the save dialog opened in the folder the program
// started in. The file is offered in the folder as it is spelt on the disk.
TEST(ObjectEditorWindow, ANewFileIsOfferedInTheObjectFolderAsItIsSpeltOnTheDisk) {
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  const QString folder = root.filePath(QStringLiteral("Plans/Lake Objects"));
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString drive = core::ProgramSettings().ObjectDrive;
  for (const bool labels : {false, true}) {
    SCOPED_TRACE(labels ? "labels" : "track");
    core::ProgramSettings().ObjectDrive = folder.toLower() + QLatin1Char('/');
    ASSERT_FALSE(QFileInfo(folder.toLower()).isDir()) << "a file system that tells cases apart";
    const QString offered = NameOfferedForANewFile(labels);
    EXPECT_EQ(core::GetFolderPart(offered).toStdString(), (folder + QLatin1Char('/')).toStdString());
    ObjectEditorState() = ObjectEditorStateRecord{};
  }
  core::ProgramSettings().ObjectDrive = drive;
}

// The five placement buttons sit where the text lies around the point, as
// seen, in the right-to-left window: the one for "above left" (2) on the
// left of the one for "above right" (1). Mirrored by the window's
// direction, a click on the button seen upper left put the label's text
// above right of its point.
TEST(ObjectEditorWindow, EachPlacementButtonSitsWhereItPutsTheText) {
  WithLoadedFile(QStringLiteral("peaks.dat"), "Zavrel Labels\r\nFF,35.5,51,Peak,2,FFFFFF\r\n", [](frmObject& w) {
    ASSERT_EQ(w.layoutDirection(), Qt::RightToLeft);
    w.show();
    ASSERT_TRUE(w.Frame2->isVisible());
    auto at = [&](int i) { return w.Option1[size_t(i)]->mapTo(&w, QPoint(0, 0)); };
    // 2 upper left, 1 upper right, 4 centre, 3 lower left, 0 lower right.
    EXPECT_LT(at(2).x(), at(4).x());
    EXPECT_LT(at(4).x(), at(1).x());
    EXPECT_LT(at(3).x(), at(0).x());
    EXPECT_EQ(at(2).x(), at(3).x());
    EXPECT_EQ(at(1).x(), at(0).x());
    EXPECT_EQ(at(2).y(), at(1).y());
    EXPECT_LT(at(2).y(), at(4).y());
    EXPECT_LT(at(4).y(), at(3).y());
  });
}

// Draw over the active picture when the drawing throws (here its window
// failing to repaint what was drawn): told in a box as the objects file's
// drawing is, and the job ends as a failure whose text stands on the status
// line; it was logged and the job ended "completed.".
TEST(ObjectEditorWindow, ADrawingThatThrowsIsToldAndNotCompleted) {
  pictures::PictureSet& set = pictures::Pictures();
  pictures::Picture& picture = set.Add();
  picture.Pictype = 1;
  picture.lon1 = 35, picture.lat1 = 32, picture.lon2 = 36, picture.lat2 = 32;
  picture.lon3 = 36, picture.lat3 = 31, picture.lon4 = 35, picture.lat4 = 31;
  picture.image = QImage(200, 200, QImage::Format_RGB32);
  picture.image.fill(Qt::white);
  ASSERT_TRUE(picture.Commit());
  set.SetActive(&picture);
  int repaints = 0;
  const int listener = set.AddChangedListener([&](pictures::Picture&, const pictures::CanvasRect&) {
    ++repaints;
    throw std::runtime_error("repaint refused");
  });
  std::vector<QString> messages;
  const core::MessageSink old = core::SetMessageSink([&](const QString& prompt, int32_t) {
    messages.push_back(prompt);
    return int32_t(core::vbOK);
  });
  core::ResetJobControl();
  const QByteArray track = "OziExplorer Track Point File Version 2.1\r\nWGS 84\r\nAltitude is in metre\r\n"
                           "Reserved 3\r\n0,2,255,road\r\n2\r\n31.2,35.2,1,0\r\n31.8,35.8,0,0\r\n";
  WithLoadedFile(QStringLiteral("road.plt"), track, [&](frmObject& w) { w.mnuDraw_Click(); });
  set.RemoveListener(listener);
  core::SetMessageSink(old);
  set.CloseAll();
  ASSERT_GT(repaints, 0) << "the track was drawn over the picture";
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].startsWith(core::ResolveText(kObjectsDrawFailed).trimmed())) << messages[0].toStdString();
  EXPECT_TRUE(messages[0].contains(QStringLiteral("repaint refused"))) << messages[0].toStdString();
  EXPECT_EQ(core::JobControl().StatusText, messages[0]) << "the end read \"completed.\"";
  EXPECT_EQ(core::JobState(), 0);
}

// A fresh editor holds no file: it offers no adding until New or Load
// starts one. Offered, clicks on the map filled a list without its header
// lines that Save (still disabled) could not keep, and Draw put nothing on
// the map (a track without its header is no track; labels without theirs
// read west-positive).
TEST(ObjectEditorWindow, AddingIsOfferedOnceAFileIsStarted) {
  const QString drive = core::ProgramSettings().ObjectDrive;
  for (int16_t mode : {int16_t(0), int16_t(1)}) {
    ObjectEditorState().ObjectEditorMode = mode;  // the mode the last use left
    frmObject w(nullptr);
    w.show();
    EXPECT_FALSE(w.Command3->isVisible()) << "mode " << mode;
    (mode == 0 ? w.mnuLine : w.mnuLabel)->trigger();
    EXPECT_TRUE(w.Command3->isVisible()) << "mode " << mode;
  }
  core::ProgramSettings().ObjectDrive = drive;
  ObjectEditorState() = ObjectEditorStateRecord{};
}

// Points taken from the pictures are counted above the list as they come:
// the count stayed at the last New, Load or Delete ("0 entries" beside a
// track of three points).
TEST(ObjectEditorWindow, PointsTakenFromThePicturesAreCounted) {
  const QString drive = core::ProgramSettings().ObjectDrive;
  {
    frmObject w(nullptr);
    for (QAction* fresh : {w.mnuLine, w.mnuLabel}) {
      fresh->trigger();
      const QString none = w.Label1->text().section(QStringLiteral("\r\n"), 1);
      ASSERT_TRUE(none.startsWith(QLatin1Char('0'))) << none.toStdString();
      for (int k = 1; k <= 3; ++k) {
        pictures::WaypointEditorState state;
        QStringList lines;
        std::vector<bool> selected;
        ASSERT_TRUE(frmObject::ReadList(state, lines, selected));
        lines << (state.LabelMode ? QStringLiteral("FF,47.5,9.5,,0,-1") : QStringLiteral("47.5,9.5,0,400"));
        selected.assign(size_t(lines.size()), false);
        selected.back() = true;
        frmObject::WriteList(state, lines, selected);
        EXPECT_EQ(w.Label1->text().section(QStringLiteral("\r\n"), 1), QString(none).replace(0, 1, QString::number(k)));
      }
    }
  }
  core::ProgramSettings().ObjectDrive = drive;
  ObjectEditorState() = ObjectEditorStateRecord{};
}

// The list shows the file's lines as they read in the file, fields left to
// right, in the right-to-left window: laid out right to left, a label line
// put its Persian text and ",2,-1" (shown "1-,2,") left of "FF,47.5,51",
// and a track's header showed "Dec 2026 0,1,0,17". The label's own words
// keep their order.
TEST(ObjectEditorWindow, TheListShowsEachLineInTheFilesOrder) {
  WithLoadedFile(QStringLiteral("peaks.dat"),
                 "Zavrel Labels\r\nFF,47.5,51,\xC8\xC7\xC8 \xD3\xCF,2,-1\r\n", [](frmObject& w) {
    ASSERT_EQ(w.List1->model()->rowCount(), 2);
    const QString shown = w.List1->model()->index(1, 0).data().toString();
    QTextLayout layout(shown, w.List1->font());
    QTextOption option;
    option.setTextDirection(Qt::RightToLeft);
    layout.setTextOption(option);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    const int first = int(shown.indexOf(QStringLiteral("FF"))), last = int(shown.indexOf(QStringLiteral("-1")));
    ASSERT_GE(first, 0);
    ASSERT_GT(last, first);
    EXPECT_LT(line.cursorToX(first + 1), line.cursorToX(last + 1));
    // The label's two words read right to left, the first on the right.
    const int word1 = int(shown.indexOf(QStringLiteral("\u0628\u0627\u0628"))),
              word2 = int(shown.indexOf(QStringLiteral("\u0633\u062F")));
    ASSERT_GT(word1, first);
    ASSERT_GT(word2, word1);
    EXPECT_GT(line.cursorToX(word1 + 1), line.cursorToX(word2 + 1));
    EXPECT_LT(line.cursorToX(first + 1), line.cursorToX(word2 + 1));
    EXPECT_LT(line.cursorToX(word1 + 1), line.cursorToX(last + 1));
    // The line itself is unchanged.
    EXPECT_TRUE(w.Model().lines[1].startsWith(QStringLiteral("FF,47.5,51,")));
  });
}


// On a screen smaller than the editor (1,366 x 768 at a scale of 2 is
// 683 x 384; the editor needs about 520 x 400) it opened centred, its title
// bar above the screen's top. It opens within the work area as far as its
// least size allows, its title bar on the area; where it fits it opens whole
// on the area at its own size.
TEST(ObjectEditorWindow, OpensWithItsTitleBarOnASmallWorkArea) {
  for (const QRect& area : {QRect(0, 0, 683, 384), QRect(0, 15, 512, 285), QRect(0, 0, 1366, 768)}) {
    core::SetDialogWorkAreaForTests(area);
    ShowObjectEditor(nullptr);
    core::SetDialogWorkAreaForTests(QRect());
    QPointer<frmObject> w = frmObject::Instance();
    ASSERT_FALSE(w.isNull());
    const int title = w->style()->pixelMetric(QStyle::PM_TitleBarHeight);
    const QRect frame(w->pos(), w->size() + QSize(8, title + 4));
    EXPECT_TRUE(area.contains(frame) || frame.top() == area.top())
        << area.width() << " x " << area.height() << ": frame at " << frame.x() << "," << frame.y() << " "
        << frame.width() << " x " << frame.height();
    EXPECT_GE(frame.left(), area.left()) << area.width() << " x " << area.height();
    EXPECT_LE(frame.right(), area.right()) << area.width() << " x " << area.height();
    if (area.width() > 1000) EXPECT_TRUE(area.contains(frame)) << "a large screen: the editor whole on it";
    delete w.data();
  }
}

}  // namespace
}  // namespace overlays
