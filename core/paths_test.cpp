#include "core/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QElapsedTimer>

#include "core/folderlisting.h"
#include "core/jobs.h"
#include "core/jobsink.h"
#include "core/system.h"
#include "core/tempfiles.h"
#include "core/texts.h"
#include "testsupport/systemfaults.h"
#include "testsupport/testsupport.h"

namespace {

void Touch(const QString& path) { ASSERT_TRUE(testsupport::WriteWholeFile(path, "x")); }

TEST(PathParts, FolderAndFileName) {
  struct Case { const char* path; const char* folder; const char* name; } cases[] = {
      {" C:\\maps\\a.map ", "C:\\maps\\", "a.map"},
      {"a.map", "", "a.map"},
      {"C:", "C:", ""},
      {"C:\\maps\\", "C:\\maps\\", ""},
      {"/home/u/maps/b.net", "/home/u/maps/", "b.net"},
      {"D:x.txt", "D:", "x.txt"},
      // A colon past a drive letter is part of a name here, as the system allows.
      {"/home/u/plan 10:30.net", "/home/u/", "plan 10:30.net"},
      {"10:30.net", "", "10:30.net"},
      {"C:\\maps\\a:b.map", "C:\\maps\\", "a:b.map"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(core::GetFolderPart(QString::fromLatin1(c.path)), QString::fromLatin1(c.folder)) << c.path;
    EXPECT_EQ(core::GetFileNamePart(QString::fromLatin1(c.path)), QString::fromLatin1(c.name)) << c.path;
  }
}

// Defaults that name a drive on other systems ("C") are the program's own
// data folders here, made when first used; no other folder is made.
TEST(UserDataFolder, UnderTheUsersDataLocationAndMadeOnFirstUse) {
  const QString terrain = core::UserDataFolder(QStringLiteral("terrain-%1").arg(QCoreApplication::applicationPid()));
  EXPECT_TRUE(terrain.startsWith(qEnvironmentVariable("XDG_DATA_HOME"))) << terrain.toStdString();
  EXPECT_FALSE(QFileInfo(terrain).isDir());
  core::MakeUserDataFolder(terrain.toLower());  // as the extraction stores it
  EXPECT_TRUE(QFileInfo(terrain).isDir());
  QDir(terrain).removeRecursively();
  QTemporaryDir other;
  core::MakeUserDataFolder(other.filePath(QStringLiteral("x")));
  EXPECT_FALSE(QFileInfo::exists(other.filePath(QStringLiteral("x"))));
  EXPECT_EQ(core::ShortenedPath(QStringLiteral("/data/nets/demo.net")), QStringLiteral("../demo.net"));
}

// A device whose size says `announced` bytes and which gives `held`, as a
// file growing after its size was taken, or a system file saying 0, does.
class SizeSaysLess : public QIODevice {
 public:
  SizeSaysLess(qint64 held, qint64 announced) : held_(held), announced_(announced) { open(QIODevice::ReadOnly); }
  qint64 size() const override { return announced_; }
  bool isSequential() const override { return false; }

 protected:
  qint64 readData(char* data, qint64 max) override {
    const qint64 n = std::min(max, held_ - given_);
    std::fill(data, data + n, 'x');
    given_ += n;
    return n;
  }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  qint64 held_, announced_, given_ = 0;
};

TEST(ReadWholeWithin, ReadsNoFurtherThanTheBoundWhateverTheSizeSays) {
  struct Case {
    qint64 held, announced, limit;
    bool ok;
  } cases[] = {
      {0, 0, 10, true},           {10, 10, 10, true},          {11, 11, 10, false},
      {11, 0, 10, false},         {5, 0, 10, true},            {200000, 10, 100000, false},
      {150000, 150000, 150000, true}, {150001, 3, 150000, false},
  };
  for (const Case& c : cases) {
    SizeSaysLess device(c.held, c.announced);
    QByteArray bytes("left over");
    EXPECT_EQ(core::ReadWholeWithin(device, c.limit, bytes), c.ok) << c.held << "/" << c.announced;
    EXPECT_EQ(bytes.size(), c.ok ? c.held : 0) << c.held << "/" << c.announced;
    // Never more than one byte past the bound was taken.
    EXPECT_LE(device.pos(), c.limit + 1) << c.held << "/" << c.announced;
  }
}

TEST(FileExists, FilesFoldersPatternsAndCase) {
  QTemporaryDir dir;
  Touch(dir.filePath("N47E009.HGT"));
  QDir(dir.path()).mkdir("Sub");
  EXPECT_TRUE(core::FileExists(dir.filePath("N47E009.HGT")));
  EXPECT_TRUE(core::FileExists(dir.filePath("n47e009.hgt")));  // stored names may differ in case
  EXPECT_TRUE(core::FileExists(dir.filePath("sub")));          // a folder counts
  EXPECT_TRUE(core::FileExists(dir.filePath("*.hgt")));
  EXPECT_TRUE(core::FileExists(dir.filePath("N47E00?.hgt")));
  EXPECT_FALSE(core::FileExists(dir.filePath("*.dem")));
  EXPECT_FALSE(core::FileExists(dir.filePath("missing.hgt")));
  EXPECT_FALSE(core::FileExists(QString()));
  // Backslashes of stored paths work as separators.
  EXPECT_TRUE(core::FileExists(dir.path() + "\\Sub"));
}

TEST(FileExists, OnlyStarAndQuestionMarkAreWildcards) {
  QTemporaryDir dir;
  Touch(dir.filePath("Map [1].png"));
  Touch(dir.filePath("a+b(2).txt"));
  EXPECT_TRUE(core::FileExists(dir.filePath("*[1].png")));
  EXPECT_TRUE(core::FileExists(dir.filePath("map [?].*")));
  EXPECT_FALSE(core::FileExists(dir.filePath("*[2].png")));
  EXPECT_FALSE(core::FileExists(dir.filePath("Map 1.*")));  // "[1]" is no character set
  EXPECT_TRUE(core::FileExists(dir.filePath("a+b(?).txt")));
  EXPECT_FALSE(core::FileExists(dir.filePath("aab(2).*")));  // "+" is no repetition
  QStringList names;
  EXPECT_EQ(core::ListFilesSorted(dir.path(), "*[1]*", names, false), 1);
}

TEST(FindFileNoCase, OpensTheRealNameNeverALowerCasedOne) {
  QTemporaryDir dir;
  QDir(dir.path()).mkdir("Maps");
  Touch(dir.filePath("Maps/Tile.Map"));
  EXPECT_EQ(core::FindFileNoCase(dir.path() + "\\maps\\tile.map"), dir.filePath("Maps/Tile.Map"));
  EXPECT_EQ(core::FindFileNoCase(dir.path() + "\\MAPS\\"), dir.filePath("Maps") + "/");
  EXPECT_EQ(core::FindFileNoCase(dir.path() + "/Maps/"), dir.path() + "/Maps/");
  QFile f;
  ASSERT_TRUE(core::OpenFileIfExists(f, dir.path() + "/MAPS/TILE.MAP"));
  EXPECT_EQ(f.readAll(), QByteArray("x"));
  QFile g;
  EXPECT_FALSE(core::OpenFileIfExists(g, dir.filePath("none.map")));
}

// A path stored in one of the program's code page files comes back with the
// code page's letters: a Persian yeh in a folder's or a file's name is read
// as the Arabic yeh. It still names the file it was written from. A name
// that lost characters the code page lacks ('?') is not guessed at.
TEST(FindFileNoCase, FindsANameAsACodePageFileHoldsIt) {
  QTemporaryDir dir;
  const QString folder = QString::fromUtf8("پروژه‌ی من");
  ASSERT_TRUE(QDir(dir.path()).mkdir(folder));
  const struct {
    const char* name;  // the file's real name
    const char* asked;  // the name as given (before its code page form is taken)
  } cases[] = {
      {"شیراز.map", "شیراز.map"},
      {"یزد Tile.Map", "یزد tile.MAP"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString real = dir.path() + QLatin1Char('/') + folder + QLatin1Char('/') + QString::fromUtf8(c.name);
    Touch(real);
    const QString stored = core::CodePageToWide(core::WideToCodePage(dir.path() + QLatin1Char('/') + folder +
                                                                       QLatin1Char('/') + QString::fromUtf8(c.asked)));
    ASSERT_NE(stored, real);
    EXPECT_EQ(core::FindFileNoCase(stored), real);
    EXPECT_TRUE(core::FileExists(stored));
  }
  // A name whose code page form names no file, or one that lost characters
  // to '?', is given back as it was.
  Touch(dir.filePath(QString::fromUtf8("地图.png")));
  for (const char* name : {"شيراز2.map", "??.png"}) {
    const QString given = dir.path() + QLatin1Char('/') + QString::fromUtf8(name);
    EXPECT_EQ(core::FindFileNoCase(given), given) << name;
  }
}

// Within a listing scope the lookups answer as without one (the exact name
// first, then a name differing in case, a folder differing in case, a trailing
// separator, a code page name, nothing), and the tile folders of a whole-earth
// picture list their parent folders once instead of once a folder.
TEST(FolderListingScope, SameAnswersWithEachFolderListedOnce) {
  QTemporaryDir dir;
  const QString root = dir.path() + QStringLiteral("/object/");
  for (const char* folder : {"E009/N47", "e010/n47", "E010/N48", "W001/S01"}) ASSERT_TRUE(QDir().mkpath(root + folder));
  Touch(root + "E009/N47/F0-wood.plt");
  Touch(root + "e010/n47/L1-River.PLT");
  Touch(root + QString::fromUtf8("شیراز.dat"));
  QStringList asked = {root + "E009/N47/F0-wood.plt", root + "E010/N47/l1-river.plt", root + "e010/N48/",
                       root + "E010/N47/", root + "E011/N47/", root + "e009\\n47\\", root + "none.plt",
                       core::CodePageToWide(core::WideToCodePage(root + QString::fromUtf8("شیراز.dat")))};
  for (int lon = -180; lon < 180; ++lon)
    for (int lat = -90; lat < 90; lat += 10)
      asked << root + QStringLiteral("%1%2/%3%4/")
                          .arg(lon >= 0 ? QLatin1Char('E') : QLatin1Char('W'))
                          .arg(std::abs(lon), 3, 10, QLatin1Char('0'))
                          .arg(lat >= 0 ? QLatin1Char('N') : QLatin1Char('S'))
                          .arg(std::abs(lat), 2, 10, QLatin1Char('0'));
  auto answers = [&] {
    QStringList found;
    for (const QString& path : asked) {
      QStringList names;
      found << core::FindFileNoCase(path) << QString::number(core::ListFilesSorted(path, "*.plt", names, true))
            << names.join('|');
    }
    return found;
  };
  const QStringList without = answers();
  EXPECT_TRUE(without.contains(root + "E009/N47/"));  // asked with backslashes and in small letters
  core::FolderListingScope scope;
  EXPECT_EQ(answers(), without);
  // The object folder and the longitude folders that exist (two of which
  // are E010 and e010), each once: not one for each of 6,480 tile folders.
  const int made = core::FolderListingScope::ListingsMade();
  EXPECT_GT(made, 0);
  EXPECT_LE(made, 6);
  {
    core::FolderListingScope inner;  // uses the outer memory
    EXPECT_EQ(answers(), without);
  }
  EXPECT_EQ(core::FolderListingScope::ListingsMade(), made);
}

// A pipe given as a file once held a program in open() before its window
// appeared: only regular files (or links to them) are opened by name, and
// what is refused is refused at once, naming the file.
TEST(OpenRegularFile, OnlyRegularFilesAndNothingWaits) {
  QTemporaryDir dir;
  const QString plain = dir.filePath(QStringLiteral("plain.txt"));
  ASSERT_TRUE(testsupport::WriteWholeFile(plain, "abc"));
  const QString link = dir.filePath(QStringLiteral("link.txt"));
  ASSERT_TRUE(QFile::link(plain, link));
  const QString fifo = dir.filePath(QStringLiteral("pipe.txt"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const struct {
    QString path;
    bool opens;
    QString reason;
  } cases[] = {
      {plain, true, ""},
      {link, true, ""},
      {fifo, false, core::NotARegularFileText()},
      {dir.path(), false, core::NotARegularFileText()},
      {QStringLiteral("/dev/zero"), false, core::NotARegularFileText()},
      {dir.filePath(QStringLiteral("missing.txt")), false, core::CannotBeOpenedText()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    QFile f;
    QString why;
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(core::OpenRegularFile(f, c.path, &why), c.opens);
    EXPECT_LT(timer.elapsed(), 1000);
    if (c.opens) {
      EXPECT_EQ(f.readAll(), QByteArray("abc"));
      EXPECT_EQ(f.size(), 3);
      EXPECT_EQ(f.fileName(), c.path);  // kept for the messages that name it
    } else {
      EXPECT_FALSE(f.isOpen());
      EXPECT_TRUE(why.startsWith(c.path + QStringLiteral(": "))) << why.toStdString();
      EXPECT_TRUE(why.contains(c.reason)) << why.toStdString();
    }
  }
  // The forms that take the file's own name or look it up without regard to case.
  QFile named(fifo);
  EXPECT_FALSE(core::OpenRegularFile(named));
  QFile found;
  EXPECT_FALSE(core::OpenFileIfExists(found, fifo));
  EXPECT_TRUE(core::OpenFileIfExists(found, dir.filePath(QStringLiteral("PLAIN.TXT"))));
}

// For writing likewise: a regular file is made, emptied or appended to; a
// pipe (with or without a reader), a device or a folder is refused at once
// and left as it was.
TEST(OpenRegularFileForWriting, OnlyRegularFilesAndNothingWaits) {
  QTemporaryDir dir;
  const QString plain = dir.filePath(QStringLiteral("plain.txt"));
  const QString fifo = dir.filePath(QStringLiteral("pipe.txt"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const struct {
    QString path;
    QIODevice::OpenMode mode;
    bool opens;
    QByteArray after;  // the plain file's bytes after writing "abc"
    QString reason;
  } cases[] = {
      {plain, QIODevice::WriteOnly, true, "abc", ""},
      {plain, QIODevice::WriteOnly | QIODevice::Append, true, "abcabc", ""},
      {plain, QIODevice::WriteOnly, true, "abc", ""},
      {fifo, QIODevice::WriteOnly | QIODevice::Append, false, "", core::NotARegularFileText()},
      {dir.path(), QIODevice::WriteOnly, false, "", ""},
      {QStringLiteral("/dev/null"), QIODevice::WriteOnly, false, "", core::NotARegularFileText()},
  };
  for (int withReader = 0; withReader < 2; ++withReader) {
    // First without a reader, then with one.
    const int held = withReader ? ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK) : -1;
    for (const auto& c : cases) {
      SCOPED_TRACE(c.path.toStdString() + (withReader ? " reader" : ""));
      QFile f;
      QString why;
      QElapsedTimer timer;
      timer.start();
      EXPECT_EQ(core::OpenRegularFileForWriting(f, c.path, c.mode, &why), c.opens);
      EXPECT_LT(timer.elapsed(), 1000);
      if (c.opens) {
        EXPECT_EQ(f.fileName(), c.path);
        EXPECT_EQ(f.write("abc"), 3);
        f.close();
        EXPECT_EQ(testsupport::ReadWholeFile(plain), c.after);
      } else {
        EXPECT_FALSE(f.isOpen());
        EXPECT_TRUE(why.startsWith(c.path + QStringLiteral(": "))) << why.toStdString();
        EXPECT_TRUE(why.contains(c.reason)) << why.toStdString();
      }
    }
    if (held >= 0) ::close(held);
  }
  struct stat st {};
  EXPECT_TRUE(::stat(QFile::encodeName(fifo).constData(), &st) == 0 && S_ISFIFO(st.st_mode));
}

// The system's reason in a refusal reads as Qt words the same reason, in the
// installed Persian where Qt's texts hold it: the program's own checks
// worded a missing file or a refused access in the C library's English,
// beside Qt's Persian for the same reason when a later call failed.
TEST(SystemReasonText, AReasonReadsAlikeWhicheverCallFoundIt) {
  QTemporaryDir dir;
  const auto everyone = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                        QFile::WriteOther | QFile::ExeOther;
  ASSERT_TRUE(QFile::setPermissions(dir.path(), everyone));
  const QString missing = dir.filePath(QStringLiteral("missing.net"));
  const QString locked = dir.filePath(QStringLiteral("locked.net"));
  ASSERT_TRUE(testsupport::WriteWholeFile(locked, "kept"));
  ASSERT_TRUE(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ReadOther));
  const testsupport::PersianSystemReasons persian;
  const QString notThere = testsupport::PersianSystemReasons::Of("No such file or directory");
  const QString denied = testsupport::PersianSystemReasons::Of("Permission denied");
  QFile byQt(missing);
  ASSERT_FALSE(byQt.open(QIODevice::ReadOnly));
  ASSERT_EQ(byQt.errorString(), notThere);  // Qt's own reading of the reason
  QFile f;
  QString why;
  EXPECT_FALSE(core::OpenRegularFile(f, missing, &why));
  EXPECT_TRUE(why.endsWith(QStringLiteral("(") + notThere + QStringLiteral(")"))) << why.toStdString();
  {
    testsupport::WithoutAccessRights nobody;
    if (!nobody.Holds()) GTEST_SKIP() << "the administrator cannot become another user here";
    EXPECT_FALSE(core::OpenRegularFileForWriting(f, locked, QIODevice::WriteOnly, &why));
    EXPECT_TRUE(why.endsWith(QStringLiteral("(") + denied + QStringLiteral(")"))) << why.toStdString();
    EXPECT_FALSE(core::WriteFileAtomically(locked, "new", &why));
    EXPECT_EQ(why, locked + QStringLiteral(": ") + denied);
  }
  EXPECT_EQ(testsupport::ReadWholeFile(locked), QByteArray("kept"));
  // A reason Qt leaves to the C library stays in its words.
  EXPECT_EQ(core::SystemReasonText(EROFS), QString::fromLocal8Bit(std::strerror(EROFS)));
}

// A folder of many thousand pictures (a folder merge's source) comes out in
// order by the quick sort the listing uses when no two names differ in case
// alone (its time is measured by BM_ListFolderOf40000Pictures in
// bench/imagery_bench.cpp: the pairwise sort took 7 s here).
TEST(ListFilesSorted, ManyNamesComeOutInOrder) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  constexpr int kNames = 40000;
  for (int i = 0; i < kNames; ++i) Touch(dir.filePath(QStringLiteral("p%1.jpg").arg(kNames - 1 - i, 5, 10, QLatin1Char('0'))));
  QStringList names;
  ASSERT_EQ(core::ListFilesSorted(dir.path(), "*.jpg", names, false), kNames);
  EXPECT_EQ(names.front(), QStringLiteral("p00000.jpg"));
  EXPECT_EQ(names.back(), QStringLiteral("p39999.jpg"));
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end(),
                             [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; }));
}

TEST(ListFilesSorted, CaseInsensitiveOrderOnlyFilesAndFolderPrefix) {
  QTemporaryDir dir;
  for (const char* n : {"b.TXT", "A.txt", "c.txt", "d.dat", ".hidden.txt"}) Touch(dir.filePath(n));
  QDir(dir.path()).mkdir("folder.txt");
  QStringList names{"kept"};
  ASSERT_EQ(core::ListFilesSorted(dir.path(), "*.txt", names, false), 3);
  EXPECT_EQ(names, (QStringList{"A.txt", "b.TXT", "c.txt"}));
  ASSERT_EQ(core::ListFilesSorted(dir.path() + "/", "*.TXT", names, true), 3);
  EXPECT_EQ(names[0], dir.path() + "/A.txt");
  EXPECT_EQ(core::ListFilesSorted(dir.path(), "*.*", names, false), 4);  // every file, hidden ones left out
  QStringList untouched{"x", "y"};
  EXPECT_EQ(core::ListFilesSorted(dir.path(), "*.none", untouched, false), 0);
  EXPECT_EQ(untouched, (QStringList{"x", "y"}));
}

// Names that differ in case alone (possible here, not on the system the
// stored names come from) come in their letters' order, upper case first,
// and the first of them is the one found, whatever order the file system
// lists them in.
TEST(FolderListings, NamesThatDifferInCaseAloneComeInOneOrder) {
  QTemporaryDir dir;
  for (const char* n : {"ab.txt", "b.txt", "aB.txt", "AB.txt", "Ab.txt", "a.txt"}) Touch(dir.filePath(n));
  QStringList names;
  ASSERT_EQ(core::ListFilesSorted(dir.path(), "*.txt", names, false), 6);
  EXPECT_EQ(names.join(' '), "a.txt AB.txt Ab.txt aB.txt ab.txt b.txt");
  EXPECT_EQ(core::FindFileNoCase(dir.filePath("AB.TXT")), dir.filePath("AB.txt"));
  EXPECT_EQ(core::FindFileNoCase(dir.filePath("aB.txt")), dir.filePath("aB.txt"));  // the exact name first
  core::FolderListingScope scope;
  EXPECT_EQ(core::FindFileNoCase(dir.filePath("ab.TXT")), dir.filePath("AB.txt"));
}

TEST(ListFilesRecursiveTest, WalksTheTreeAfterEachListingAndStopsWithTheJob) {
  QTemporaryDir dir;
  QDir root(dir.path());
  root.mkpath("one/two");
  Touch(dir.filePath("top.bil"));
  Touch(dir.filePath("README"));  // no three-letter extension: looked into as a folder, finds nothing
  Touch(dir.filePath("one/a.bil"));
  Touch(dir.filePath("one/two/b.hdr"));
  Touch(dir.filePath("one/long.tiff"));  // four-letter extension: not a file here
  QStringList names{"element0"};

  core::QuietJobSink stopped;
  stopped.Stop();  // a stopped job: returns at once
  EXPECT_EQ(core::ListFilesRecursive(dir.path(), names, stopped), 0);
  EXPECT_EQ(names, QStringList{"element0"});

  // The sink's job alone counts: the program's job control is idle here.
  core::ResetJobControl();
  core::QuietJobSink sink;
  core::ListFilesRecursive(dir.path(), names, sink);
  QStringList found = names.mid(1);
  found.sort();
  EXPECT_EQ(found, (QStringList{dir.path() + "/one/a.bil", dir.path() + "/one/two/b.hdr", dir.path() + "/top.bil"}));
  EXPECT_EQ(names[0], "element0");

  // Stopping the job while the walk pumps events ends it at any depth.
  struct StopAfter : core::QuietJobSink {
    void Pump() override {
      if (++pumps == 2) Stop();
    }
  } stopper;
  QStringList partial;
  core::ListFilesRecursive(dir.path(), partial, stopper);
  EXPECT_LT(partial.size(), 3);
}

// The walk gives one order on every file system: each folder's files and
// then its subfolders by name, whatever order the names were made in (the
// system lists them by hash on ext4, newest first on tmpfs).
TEST(ListFilesRecursiveTest, EachFolderIsWalkedInNameOrder) {
  QTemporaryDir dir;
  const QDir root(dir.path());
  for (const char* sub : {"north", "East", "a1", "west"}) root.mkdir(sub);
  for (const char* f : {"m.bil", "west/z.bil", "C.bil", "west/b.bil", "east2.bil", "north/q.bil", "a.bil",
                        "East/y.bil", "Zed.bil", "a1/k.bil", "b.BIL", "north/p.bil"})
    Touch(dir.filePath(f));
  core::QuietJobSink sink;
  QStringList names;
  core::ListFilesRecursive(dir.path(), names, sink);
  QStringList expected;
  for (const char* f : {"a.bil", "b.BIL", "C.bil", "east2.bil", "m.bil", "Zed.bil", "a1/k.bil", "East/y.bil",
                        "north/p.bil", "north/q.bil", "west/b.bil", "west/z.bil"})
    expected << dir.path() + "/" + f;
  EXPECT_EQ(names.join('\n'), expected.join('\n'));
}

TEST(ListFilesRecursiveTest, ALinkBackUpTheTreeDoesNotLoopForever) {
  QTemporaryDir dir;
  QDir(dir.path()).mkdir("sub");
  Touch(dir.filePath("sub/x.bil"));
  ASSERT_TRUE(QFile::link(dir.path(), dir.filePath("sub/loop")));
  core::QuietJobSink sink;
  QStringList names;
  core::ListFilesRecursive(dir.path(), names, sink);
  EXPECT_EQ(names, QStringList{dir.path() + "/sub/x.bil"});
}

}  // namespace
