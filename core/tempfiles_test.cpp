#include "core/tempfiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "testsupport/systemfaults.h"
#include "testsupport/testsupport.h"

namespace {

TEST(MakeTempFileName, NamesAreFormedAndCreatedExclusively) {
  QTemporaryDir dir;
  core::KeepTempFolder(dir.path());
  const QString a = core::MakeTempFileName("txt");
  const QString b = core::MakeTempFileName("txt");
  EXPECT_NE(a, b);
  for (const QString& n : {a, b}) {
    EXPECT_TRUE(n.startsWith(dir.path() + "/zvtmp")) << n.toStdString();
    EXPECT_TRUE(n.endsWith(".txt"));
    EXPECT_TRUE(QFileInfo::exists(n));  // created, so no other call can take it
    const QString hex = n.mid(dir.path().size() + 6).chopped(4);
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]+$").match(hex).hasMatch()) << hex.toStdString();
  }
  core::KeepTempFolder(QString());
}

// A TMPDIR naming no folder is set aside: the temporary folder is then the
// system's own, where it was empty and temporary files went to the root
// folder. A TMPDIR naming a folder is kept.
TEST(SetAsideTmpdirThatIsNoFolder, FallsBackToTheSystemsTemporaryFolder) {
  const QByteArray old = qgetenv("TMPDIR");
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("a-file"));
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  const QString system = QDir(QStringLiteral("/tmp")).canonicalPath() + QLatin1Char('/');
  const struct {
    const char* what;
    QString tmpdir;
    QString folder;
  } cases[] = {
      {"a folder since removed", dir.filePath(QStringLiteral("gone")), system},
      {"a file", file, system},
      {"a folder", dir.path(), QDir(dir.path()).canonicalPath() + QLatin1Char('/')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    qputenv("TMPDIR", QFile::encodeName(c.tmpdir));
    core::SetAsideTmpdirThatIsNoFolder();
    EXPECT_EQ(core::TempFolder(), c.folder);
  }
  if (old.isNull())
    qunsetenv("TMPDIR");
  else
    qputenv("TMPDIR", old);
}

// What a save of "x.net" removes beside it: only a temporary file that a
// killed save could have left (six random letters of both cases after the
// name, as the saving file's generator makes them), never a file a person
// named, such as a kept copy.
TEST(WriteFileAtomically, RemovesLeftoversOfAKilledSaveButNotTheUsersCopies) {
  QTemporaryDir dir;
  const QString target = dir.filePath(QStringLiteral("x.net"));
  const struct {
    const char* suffix;
    bool removed;
  } cases[] = {
      {"qWeRtY", true},  {"AbCdEf", true},  {"zzzZzz", true},
      {"backup", false}, {"BACKUP", false}, {"Backup", false}, {"before", false},
      {"old123", false}, {"a1B2c3", false}, {"bak", false},    {"backups", false},
  };
  for (const auto& c : cases) {
    QFile f(target + QLatin1Char('.') + QLatin1String(c.suffix));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("kept copy");
    f.flush();
    // Left an hour ago.
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
  }
  QString error;
  ASSERT_TRUE(core::WriteFileAtomically(target, "new", &error)) << error.toStdString();
  for (const auto& c : cases)
    EXPECT_EQ(QFileInfo::exists(target + QLatin1Char('.') + QLatin1String(c.suffix)), !c.removed) << c.suffix;
}

// Two running copies save one file (both quit at once and save the settings
// file; both save one project). The saving file names its written file
// "name.XXXXXX" just before renaming it over the target: a save of the other
// copy in that moment took it for a killed save's leftover and removed it,
// and the first save failed with "No such file or directory".
TEST(WriteFileAtomically, LeavesTheSaveOfAnotherCopyInFlightAlone) {
  QTemporaryDir dir;
  const QString target = dir.filePath(QStringLiteral("zvw.ini"));
  const QString inFlight = target + QStringLiteral(".qWeRtY");
  ASSERT_TRUE(testsupport::WriteWholeFile(inFlight, "the other copy's save"));
  QString error;
  ASSERT_TRUE(core::WriteFileAtomically(target, "this copy's save", &error)) << error.toStdString();
  EXPECT_TRUE(QFileInfo::exists(inFlight));
  // The other copy's rename then goes through.
  EXPECT_TRUE(QFile::rename(target, target + QStringLiteral(".mine")));
  EXPECT_TRUE(QFile::rename(inFlight, target));

  // The same, as it happens: two savers of one file at once.
  std::atomic<int> failed{0};
  QString firstError;
  std::mutex m;
  const auto saver = [&](const char* text) {
    for (int i = 0; i < 300; ++i) {
      QString e;
      if (!core::WriteFileAtomically(target, text, &e)) {
        ++failed;
        const std::lock_guard<std::mutex> lock(m);
        if (firstError.isEmpty()) firstError = e;
      }
    }
  };
  std::thread a(saver, "a"), b(saver, "b");
  a.join();
  b.join();
  EXPECT_EQ(failed.load(), 0) << firstError.toStdString();
}

// A file name may be up to 255 bytes; a Persian letter takes two of them.
// Saving over a file whose name is that long must work as the first save did
// (the saving file's own temporary name, the target's name and seven more
// bytes, is too long for the folder there) and keep the file's permissions.
TEST(WriteFileAtomically, SavesAgainOverAFileWhoseNameIsAtTheSystemsLimit) {
  QTemporaryDir dir;
  const QString persian = QString::fromUtf8("\xD9\x86\xD9\x82\xD8\xB4\xD9\x87");  // four letters, 8 bytes
  for (const QString& name : {QString(251, u'a') + QStringLiteral(".net"), QString(248, u'b') + QStringLiteral(".net"),
                              persian.repeated(31) + QStringLiteral("k.net")}) {
    SCOPED_TRACE(name.toStdString());
    ASSERT_LE(QFile::encodeName(name).size(), 255);
    const QString target = dir.filePath(name);
    QString error;
    ASSERT_TRUE(core::WriteFileAtomically(target, "first", &error)) << error.toStdString();
    ASSERT_TRUE(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    EXPECT_TRUE(core::WriteFileAtomically(target, "second", &error)) << error.toStdString();
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("second"));
    const QFile::Permissions mode = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                    QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther |
                                    QFile::ExeOther;
    EXPECT_EQ(QFile::permissions(target) & mode, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
  }
  // Nothing but the three targets is left in the folder.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

// A long name that is a link: as with any other name, the file it links to
// is written and the link stays.
TEST(WriteFileAtomically, ALinkWithALongNameKeepsLinking) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("real.net"));
  const QString link = dir.filePath(QString(250, u'l') + QStringLiteral(".net"));
  ASSERT_TRUE(core::WriteFileAtomically(file, "first"));
  ASSERT_TRUE(QFile::link(file, link));
  QString error;
  ASSERT_TRUE(core::WriteFileAtomically(link, "second", &error)) << error.toStdString();
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("second"));
}

// A path may be up to 4095 bytes: saving again over a file at the end of
// such a path works too.
TEST(WriteFileAtomically, SavesAgainOverAFileWhosePathIsAtTheSystemsLimit) {
  QTemporaryDir dir;
  QString folder = dir.path();
  while (folder.size() < 3800) folder += QLatin1Char('/') + QString(200, u'd');
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString target = folder + QLatin1Char('/') + QString(4092 - folder.size() - 5, u'n') + QStringLiteral(".net");
  ASSERT_EQ(QFile::encodeName(target).size(), 4092);
  QString error;
  ASSERT_TRUE(core::WriteFileAtomically(target, "first", &error)) << error.toStdString();
  EXPECT_TRUE(core::WriteFileAtomically(target, "second", &error)) << error.toStdString();
  QFile f(target);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("second"));
  EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// A pair of files written together where one name is at the limit: both are
// written, or (a folder that cannot be written) neither target is touched.
TEST(WriteFilesAtomically, ALongNameAmongTheFilesOfASet) {
  QTemporaryDir dir;
  const QString longName = dir.filePath(QString(251, u'c') + QStringLiteral(".inf"));
  const QString shortName = dir.filePath(QStringLiteral("p.jpg"));
  QString error;
  ASSERT_TRUE(core::WriteFilesAtomically({{shortName, "j1"}, {longName, "i1"}}, &error)) << error.toStdString();
  ASSERT_TRUE(core::WriteFilesAtomically({{shortName, "j2"}, {longName, "i2"}}, &error)) << error.toStdString();
  for (const auto& [path, bytes] : {std::pair{shortName, QByteArray("j2")}, std::pair{longName, QByteArray("i2")}}) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), bytes);
  }
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

// A write the caller can stop: asked before each 8 MiB piece and before the
// rename; a stop at any of them leaves the older file as it was (or none)
// and no temporary, for a plain name and one at the system's limit.
TEST(WriteFileAtomically, AStopBetweenPiecesLeavesTheOlderFileAndNoTemporary) {
  const QByteArray bytes(20 << 20, 'z');  // three pieces
  for (const QString& name : {QStringLiteral("data.txt"), QString(251, u'd') + QStringLiteral(".txt")}) {
    for (const bool older : {false, true}) {
      for (int stopAt : {1, 2, 4, 0}) {  // 0: never
        SCOPED_TRACE(QStringLiteral("%1 older %2 stop at %3").arg(name.left(9)).arg(older).arg(stopAt).toStdString());
        QTemporaryDir dir;
        const QString target = dir.filePath(name);
        if (older) {
          ASSERT_TRUE(core::WriteFileAtomically(target, "older"));
        }
        int asked = 0;
        QString error = QStringLiteral("untouched");
        const bool written = core::WriteFileAtomically(target, bytes, [&] { return ++asked != stopAt; }, &error);
        EXPECT_EQ(written, stopAt == 0);
        EXPECT_EQ(asked, stopAt == 0 ? 4 : stopAt);
        QFile f(target);
        if (written) {
          ASSERT_TRUE(f.open(QIODevice::ReadOnly));
          EXPECT_EQ(f.readAll(), bytes);
        } else {
          EXPECT_TRUE(error.isEmpty());
          EXPECT_EQ(f.exists(), older);
          if (older && f.open(QIODevice::ReadOnly)) {
            EXPECT_EQ(f.readAll(), QByteArray("older"));
          }
        }
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), written || older ? 1 : 0);
      }
    }
  }
}

// A write-protected file in a folder the user may write: saving over it is
// refused with the system's reason and the file stays as it was, whether its
// name is short or within a few bytes of the system's limit (where the write
// takes its own short temporary name).
TEST(WriteFileAtomically, RefusesAWriteProtectedFileWhateverTheLengthOfItsName) {
  QTemporaryDir dir;
  ASSERT_TRUE(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                    QFile::ReadOther | QFile::WriteOther | QFile::ExeOther));
  for (const QString& name : {QStringLiteral("kept.net"), QString(251, u'k') + QStringLiteral(".net")}) {
    SCOPED_TRACE(name.left(12).toStdString());
    const QString target = dir.filePath(name);
    ASSERT_TRUE(core::WriteFileAtomically(target, "kept"));
    ASSERT_TRUE(QFile::setPermissions(target, QFile::ReadOwner | QFile::ReadOther));
    QString error;
    bool written = false;
    {
      testsupport::WithoutAccessRights nobody;
      if (!nobody.Holds()) GTEST_SKIP() << "the administrator cannot become another user here";
      written = core::WriteFileAtomically(target, "replaced", &error);
    }
    EXPECT_FALSE(written);
    EXPECT_TRUE(error.startsWith(target)) << error.toStdString();
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("kept"));
  }
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

// The program installs Qt's own texts in Persian, so a device that records no
// reason of its own says "Unknown error" in Persian. A write the disk cuts
// short (here a file-size limit, as a full disk: part of the bytes go, then
// the system refuses) names the system's reason in every language, both for
// a name the saving file takes and for one within a few bytes of the limit.
TEST(WriteFileAtomically, AWriteTheDiskCutsShortSaysWhyUnderTranslatedQtTexts) {
  const testsupport::PersianUnknownError persian;
  QTemporaryDir dir;
  for (const QString& name : {QStringLiteral("picture.png"), QString(251, u'p') + QStringLiteral(".png")}) {
    SCOPED_TRACE(name.left(12).toStdString());
    const QString target = dir.filePath(name);
    ASSERT_TRUE(core::WriteFileAtomically(target, "kept"));
    QString error;
    bool written = true;
    {
      testsupport::FileSizeLimit limit(64 * 1024);
      written = core::WriteFileAtomically(target, QByteArray(200 * 1024, 'x'), &error);
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(error.toStdString(), (target + QStringLiteral(": ") + testsupport::FileTooLargeText()).toStdString());
    EXPECT_EQ(testsupport::ReadWholeFile(target), QByteArray("kept"));
  }
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

}  // namespace
