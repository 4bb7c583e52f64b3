#include "network/savefiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "pictures/companions.h"
#include "core/texts.h"
#include "testsupport/fakepicture.h"

namespace network {
namespace {

using testsupport::FakePicture;

class SaveFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    core::TextState().WorldMapName = QStringLiteral("World map");
    for (const char* name : {"net1.net", "net1.map", "old.bmp"}) {
      QFile f(dir_.filePath(QString::fromLatin1(name)));
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QDir(dir_.path()).mkdir(QStringLiteral("folder.bmp"));
  }
  void TearDown() override { core::TextState().WorldMapName.clear(); }
  QString P(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }

  // Actions that log what they are asked and answer from `answers`.
  SaveFileActions Recorder() {
    SaveFileActions a;
    a.AskNetworkFile = [this](const QString& initial, bool csvFirst) {
      log << QStringLiteral("ask net %1 %2").arg(initial, csvFirst ? QStringLiteral("csv") : QStringLiteral("net"));
      return answers.value(QStringLiteral("net"));
    };
    a.AskMapFile = [this](const QString& initial) {
      log << QStringLiteral("ask map ") + initial;
      return answers.value(QStringLiteral("map"));
    };
    a.SavePicMain = [this](pictures::Picture* w, const QString& proposed) {
      log << QStringLiteral("ask picture ") + proposed;
      return answers.value(w->filename);
    };
    a.SaveMap = [this](const QString& f) {
      log << QStringLiteral("save map ") + f;
      return mapWritten;
    };
    a.SavePicGo = [this](pictures::Picture*, const QString& f) {
      log << QStringLiteral("save picture ") + f;
      return pictureWritten;
    };
    a.SaveNetwork = [this](const QString& f) {
      log << QStringLiteral("save net ") + f;
      return networkWritten;
    };
    a.currentFolder = QStringLiteral("/current");
    return a;
  }

  QTemporaryDir dir_;
  QStringList log;
  QMap<QString, QString> answers;
  bool networkWritten = true;
  bool mapWritten = true;
  bool pictureWritten = true;
};

TEST_F(SaveFilesTest, TickRules) {
  FakePicture saved(P("old.bmp"), false), fresh(P("old.bmp"), true), unsaved(P("new.bmp"), false),
      world(QStringLiteral("world.bmp"), true, true), folder(P("folder.bmp"), false);
  struct Case {
    const char* name;
    QString map;
    bool mapChanged;
    std::vector<pictures::Picture*> pictures;
    std::vector<bool> ticks;
  };
  const Case cases[] = {
      {"all saved", P("net1.map"), false, {&saved}, {true, false, false}},
      {"changed map, new picture", P("net1.map"), true, {&saved, &fresh, &unsaved}, {true, true, false, false, true}},
      {"no map file, picture without a file", P("none.map"), false, {&unsaved}, {true, true, true}},
      {"the world map is never listed", P("net1.map"), false, {&world, &saved}, {true, false, false}},
  };
  for (const Case& c : cases) {
    const std::vector<SaveFileRow> rows = MakeSaveFileRows(P("net1.net"), c.map, c.mapChanged, c.pictures);
    std::vector<bool> ticks;
    for (const SaveFileRow& r : rows) ticks.push_back(r.ticked);
    EXPECT_EQ(ticks, c.ticks) << c.name;
  }
  // A folder or a path without a file name is no file to save over.
  EXPECT_TRUE(SaveFileExists(P("old.bmp")));
  EXPECT_FALSE(SaveFileExists(P("folder.bmp")));
  EXPECT_FALSE(SaveFileExists(dir_.path() + QLatin1Char('/')));
  EXPECT_FALSE(SaveFileExists(QString()));
}

TEST_F(SaveFilesTest, SavesTheTickedFilesThenTheNetworkLast) {
  FakePicture fresh(P("old.bmp"), true), unsaved(QStringLiteral("new.bmp"), false);
  answers[QStringLiteral("new.bmp")] = P("named.bmp");
  std::vector<SaveFileRow> rows = MakeSaveFileRows(P("net1.net"), P("net1.map"), true, {&fresh, &unsaved});
  rows[2].ticked = true;  // the user ticks the painted picture
  EXPECT_TRUE(SaveProjectFiles(rows, Recorder()));
  // Existing files are saved over without a dialog; a picture path without a
  // folder is taken in the network file's folder.
  EXPECT_EQ(log, (QStringList{QStringLiteral("save map ") + P("net1.map"), QStringLiteral("save picture ") + P("old.bmp"),
                              QStringLiteral("ask picture ") + P("new.bmp"),
                              QStringLiteral("save picture ") + P("named.bmp"),
                              QStringLiteral("save net ") + P("net1.net")}));
}

// A map of another area drawn into the window of a saved picture was
// written over that picture's file: a picture whose frame differs from the
// one its file's description gives is named anew.
TEST_F(SaveFilesTest, APictureOfAnotherFrameIsNamedAnewNotSavedOverItsFile) {
  pictures::PictureRecord described;
  described.Pictype = 1;
  described.Source = QStringLiteral("demo.map");
  described.lon1 = 9.1f, described.lat1 = 47.7f, described.lon2 = 9.9f, described.lat2 = 47.7f;
  described.lon3 = 9.9f, described.lat3 = 47.2f, described.lon4 = 9.1f, described.lat4 = 47.2f;
  QFile dat(P("old.dat"));
  ASSERT_TRUE(dat.open(QIODevice::WriteOnly));
  dat.write(pictures::EncodeDescriptionFile(described));
  dat.close();
  FakePicture same(P("old.bmp"), true), other(P("old.bmp"), true);
  for (FakePicture* w : {&same, &other}) {
    pictures::PictureRecord& r = *w;
    r.lon1 = described.lon1, r.lat1 = described.lat1, r.lon2 = described.lon2, r.lat2 = described.lat2;
    r.lon3 = described.lon3, r.lat3 = described.lat3, r.lon4 = described.lon4, r.lat4 = described.lat4;
  }
  other.lon1 = other.lon4 = 11.0f;  // a newly extracted map elsewhere
  answers[P("old.bmp")] = P("elsewhere.bmp");
  std::vector<SaveFileRow> rows = MakeSaveFileRows(P("net1.net"), P("net1.map"), false, {&same, &other});
  EXPECT_FALSE(rows[2].ticked);  // saved over its own file: only when the user ticks it
  EXPECT_TRUE(rows[3].ticked);   // asks for a name
  rows[2].ticked = true;
  EXPECT_TRUE(SaveProjectFiles(rows, Recorder()));
  EXPECT_EQ(log, (QStringList{QStringLiteral("save picture ") + P("old.bmp"), QStringLiteral("ask picture ") + P("old.bmp"),
                              QStringLiteral("save picture ") + P("elsewhere.bmp"),
                              QStringLiteral("save net ") + P("net1.net")}));
}

// Ctrl+S after a study kept in the project's base map (or the map drawn anew
// over the same area) wrote the painted image over that base map: a picture
// that would be saved over its own file is listed but not ticked, so the
// default answer saves the network alone and the base map stays as it was.
TEST_F(SaveFilesTest, ThePaintedBaseMapIsNotSavedOverUnasked) {
  pictures::PictureRecord described;
  described.Pictype = 1;
  described.lon1 = 9.1f, described.lat1 = 47.7f, described.lon2 = 9.9f, described.lat2 = 47.7f;
  described.lon3 = 9.9f, described.lat3 = 47.2f, described.lon4 = 9.1f, described.lat4 = 47.2f;
  QFile dat(P("demo.dat"));
  ASSERT_TRUE(dat.open(QIODevice::WriteOnly));
  dat.write(pictures::EncodeDescriptionFile(described));
  dat.close();
  QFile jpg(P("demo.jpg"));
  ASSERT_TRUE(jpg.open(QIODevice::WriteOnly));
  jpg.close();
  // Named as the project file lists it: without a folder.
  FakePicture base(QStringLiteral("demo.jpg"), true);
  pictures::PictureRecord& r = base;
  r.lon1 = described.lon1, r.lat1 = described.lat1, r.lon2 = described.lon2, r.lat2 = described.lat2;
  r.lon3 = described.lon3, r.lat3 = described.lat3, r.lon4 = described.lon4, r.lat4 = described.lat4;
  const std::vector<SaveFileRow> rows = MakeSaveFileRows(P("net1.net"), P("net1.map"), false, {&base});
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_FALSE(rows[2].ticked);
  EXPECT_TRUE(SaveProjectFiles(rows, Recorder()));
  EXPECT_EQ(log, QStringList{QStringLiteral("save net ") + P("net1.net")});
}

// A georeference typed on a plain scan (no description beside it) whose
// save failed: the frame is in no file, so the picture is ticked like one of
// another frame and saving asks for a name, where it was listed unticked
// and, ticked by hand, written over the scan in the folder that had just
// refused its description. A scan with no frame, or one whose frame a
// corner file beside it gives, is saved over its own file only when ticked.
TEST_F(SaveFilesTest, AFrameHeldOnlyInMemoryIsTickedAndNamedAnew) {
  for (const char* name : {"scan.jpg", "charted.jpg", "charted.adr"}) {
    QFile f(P(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  FakePicture typed(P("scan.jpg"), true), painted(P("scan.jpg"), true), charted(P("charted.jpg"), true),
      untouched(P("scan.jpg"), false);
  for (FakePicture* w : {&typed, &charted, &untouched}) {
    pictures::PictureRecord& r = *w;
    r.lon1 = 9.1f, r.lat1 = 47.7f, r.lon2 = 9.9f, r.lat2 = 47.7f;
    r.lon3 = 9.9f, r.lat3 = 47.2f, r.lon4 = 9.1f, r.lat4 = 47.2f;
  }
  answers[P("scan.jpg")] = P("elsewhere.jpg");
  std::vector<SaveFileRow> rows =
      MakeSaveFileRows(P("net1.net"), P("net1.map"), false, {&typed, &painted, &charted, &untouched});
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_TRUE(rows[2].ticked);
  EXPECT_FALSE(rows[3].ticked);
  EXPECT_FALSE(rows[4].ticked);
  EXPECT_FALSE(rows[5].ticked);
  EXPECT_TRUE(SaveProjectFiles(rows, Recorder()));
  EXPECT_EQ(log, (QStringList{QStringLiteral("ask picture ") + P("scan.jpg"),
                              QStringLiteral("save picture ") + P("elsewhere.jpg"),
                              QStringLiteral("save net ") + P("net1.net")}));
}

TEST_F(SaveFilesTest, NewNetworkFileIsNamedFirstAndAPathWithoutFolderIsInTheCurrentOne) {
  answers[QStringLiteral("net")] = P("chosen.net");
  std::vector<SaveFileRow> rows = MakeSaveFileRows(P("my.plans/net2.net"), P("net1.map"), false, {});
  EXPECT_TRUE(SaveProjectFiles(rows, Recorder()));
  EXPECT_EQ(log, (QStringList{QStringLiteral("ask net %1 net").arg(P("my.plans/net2")),
                              QStringLiteral("save net ") + P("chosen.net")}));
  log.clear();
  rows = MakeSaveFileRows(QStringLiteral("site.csv"), P("net1.map"), false, {});
  answers[QStringLiteral("net")].clear();
  EXPECT_FALSE(SaveProjectFiles(rows, Recorder()));
  EXPECT_EQ(log, QStringList{QStringLiteral("ask net /current/site csv")});
}

// The network file's dialog makes the chosen folder current: a ticked
// picture named relative to the folder that was current, with a folder part,
// is still the file it named (saved over without a dialog, not looked for
// under the new folder).
TEST_F(SaveFilesTest, ARelativeNameWithAFolderStillNamesItsFileAfterADialogMovedTheFolder) {
  const QString cwd = QDir::currentPath();
  ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("demo/sub")) && QDir(dir_.path()).mkpath(QStringLiteral("mine")));
  QFile picture(P("demo/sub/p.bmp"));
  ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
  picture.close();
  ASSERT_TRUE(QDir::setCurrent(P("demo")));
  FakePicture held(QStringLiteral("sub/p.bmp"), false);
  std::vector<SaveFileRow> rows = MakeSaveFileRows(P("demo/net2.net"), P("net1.map"), false, {&held});
  ASSERT_EQ(rows.size(), 3u);
  rows[2].ticked = true;  // the user ticks the picture
  SaveFileActions a = Recorder();
  a.AskNetworkFile = [&](const QString&, bool) {
    QDir::setCurrent(P("mine"));  // as the save dialog leaves it
    return P("mine/copy.net");
  };
  const bool saved = SaveProjectFiles(rows, a);
  const QString now = QDir::currentPath();
  QDir::setCurrent(cwd);
  EXPECT_TRUE(saved);
  ASSERT_EQ(log.size(), 2) << log.join(QLatin1Char('|')).toStdString();
  ASSERT_TRUE(log[0].startsWith(QStringLiteral("save picture ")));
  EXPECT_EQ(QDir::cleanPath(QDir(now).absoluteFilePath(log[0].mid(13))), QDir(P("demo/sub/p.bmp")).absolutePath());
  EXPECT_EQ(log[1], QStringLiteral("save net ") + P("mine/copy.net"));
}

// A project opened through a symbolic link to its file (one on the desktop)
// holds its map and picture names relative to the project's own folder, as
// the open read them. The save window looked for them beside the link: it
// ticked them as missing and asked names for them in the link's folder.
TEST_F(SaveFilesTest, AProjectReachedThroughALinkKeepsItsFilesInItsOwnFolder) {
  const QString cwd = QDir::currentPath();
  ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("plans")) && QDir(dir_.path()).mkpath(QStringLiteral("desk")));
  for (const char* name : {"plans/plan.net", "plans/plan.map", "plans/plan.jpg"}) {
    QFile f(P(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  ASSERT_TRUE(QFile::link(P("plans/plan.net"), P("desk/link.net")));
  ASSERT_TRUE(QDir::setCurrent(P("plans")));  // as the open leaves it
  FakePicture held(QStringLiteral("plan.jpg"), false);
  std::vector<SaveFileRow> rows = MakeSaveFileRows(P("desk/link.net"), QStringLiteral("plan.map"), false, {&held});
  std::vector<bool> ticks;
  for (const SaveFileRow& r : rows) ticks.push_back(r.ticked);
  EXPECT_EQ(ticks, (std::vector<bool>{true, false, false}));
  // The map changed and the picture ticked by the user: both saved over their
  // files in the project's folder, without a question.
  rows = MakeSaveFileRows(P("desk/link.net"), QStringLiteral("plan.map"), true, {&held});
  rows[2].ticked = true;
  const bool saved = SaveProjectFiles(rows, Recorder());
  QDir::setCurrent(cwd);
  EXPECT_TRUE(saved);
  EXPECT_EQ(log, (QStringList{QStringLiteral("save map ") + P("plans/plan.map"),
                              QStringLiteral("save picture ") + P("plans/plan.jpg"),
                              QStringLiteral("save net ") + P("desk/link.net")}))
      << log.join(QLatin1Char('|')).toStdString();
}

TEST_F(SaveFilesTest, CancelAtTheMapsDialogSavesNothingMore) {
  FakePicture fresh(P("old.bmp"), true);
  std::vector<SaveFileRow> rows = MakeSaveFileRows(P("net1.net"), P("none.map"), false, {&fresh});
  EXPECT_FALSE(SaveProjectFiles(rows, Recorder()));
  EXPECT_EQ(log, QStringList{QStringLiteral("ask map ") + P("none.map")});
  // Unticked rows are passed over; the network is still written.
  log.clear();
  rows[1].ticked = rows[2].ticked = false;
  EXPECT_TRUE(SaveProjectFiles(rows, Recorder()));
  EXPECT_EQ(log, QStringList{QStringLiteral("save net ") + P("net1.net")});
}

// A network file that was not written (its separator question cancelled,
// or the write failed) is the caller's cancel: closing the program over it
// would lose the project.
TEST_F(SaveFilesTest, ANetworkFileNotWrittenIsACancel) {
  const std::vector<SaveFileRow> rows = MakeSaveFileRows(P("net1.net"), P("net1.map"), false, {});
  networkWritten = false;
  EXPECT_FALSE(SaveProjectFiles(rows, Recorder()));
  EXPECT_EQ(log, QStringList{QStringLiteral("save net ") + P("net1.net")});
}

// A changed map that could not be written (its message told why) stops the
// saving like a cancel: the network file is not written over it and the exit
// or the opening of another project does not go on to throw the map away.
TEST_F(SaveFilesTest, AMapNotWrittenIsACancel) {
  FakePicture fresh(P("old.bmp"), true);
  const std::vector<SaveFileRow> rows = MakeSaveFileRows(P("net1.net"), P("net1.map"), true, {&fresh});
  mapWritten = false;
  EXPECT_FALSE(SaveProjectFiles(rows, Recorder()));
  EXPECT_EQ(log, QStringList{QStringLiteral("save map ") + P("net1.map")});  // neither the picture nor the network
}

// So does a picture that could not be written: the pictures after it and the
// network file are not saved, and nothing closes over the unsaved picture.
TEST_F(SaveFilesTest, APictureNotWrittenIsACancel) {
  FakePicture first(P("a.bmp"), true), second(P("b.bmp"), true);
  answers[P("a.bmp")] = P("a.bmp");
  answers[P("b.bmp")] = P("b.bmp");
  const std::vector<SaveFileRow> rows = MakeSaveFileRows(P("net1.net"), P("net1.map"), false, {&first, &second});
  pictureWritten = false;
  EXPECT_FALSE(SaveProjectFiles(rows, Recorder()));
  EXPECT_EQ(log, (QStringList{QStringLiteral("ask picture ") + P("a.bmp"),
                              QStringLiteral("save picture ") + P("a.bmp")}));
}

TEST(SaveFilesNames, WithoutExtension) {
  EXPECT_EQ(WithoutExtension(QStringLiteral("D:\\my.plans\\net1.net")), QStringLiteral("D:\\my.plans\\net1"));
  EXPECT_EQ(WithoutExtension(QStringLiteral("/a.b/net")), QStringLiteral("/a.b/net"));
  EXPECT_EQ(WithoutExtension(QStringLiteral("net1.csv")), QStringLiteral("net1"));
}

}  // namespace
}  // namespace network
