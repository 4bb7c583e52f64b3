// Archive extraction: flat extraction, overwriting, the member-name checks,
// filters, encrypted archives and a missing layer.
#include "platform/archive.h"
#include "platform/ports.h"

#include <gtest/gtest.h>

#include <optional>
#include <zip.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <string>
#include <utility>
#include <vector>

#include <QRegularExpression>
#include <QSysInfo>
#include <QtEndian>

#include <sys/wait.h>
#include <unistd.h>

#include "core/settings.h"
#include "testsupport/systemfaults.h"
#include "testsupport/testsupport.h"

namespace {

using Members = std::vector<std::pair<std::string, std::string>>;

// Builds a zip with the given members; with a password every member is
// encrypted the traditional way.
bool MakeZip(const QString& path, const Members& members, const char* password = nullptr) {
  int err = 0;
  zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  if (!z) return false;
  for (const auto& [name, body] : members) {
    zip_source_t* src = zip_source_buffer(z, body.data(), body.size(), 0);
    const zip_int64_t i = zip_file_add(z, name.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (i < 0) {
      zip_source_free(src);
      zip_discard(z);
      return false;
    }
    if (password && zip_file_set_encryption(z, zip_uint64_t(i), ZIP_EM_TRAD_PKWARE, password) != 0) {
      zip_discard(z);
      return false;
    }
  }
  return zip_close(z) == 0;
}

class ArchiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp.isValid());
    out = tmp.filePath("out");
    QDir().mkpath(out);
    platform::SetUnzipAvailableForTests(true);
    platform::ResetUnzipPasswordRefusedForTests();
    platform::PlatformPorts().AskUnzipPassword = nullptr;
  }
  void TearDown() override {
    platform::SetUnzipAvailableForTests(true);
    platform::PlatformPorts().AskUnzipPassword = nullptr;
  }
  QString Read(const QString& name) { return QString::fromLatin1(testsupport::ReadWholeFile(QDir(out).filePath(name))); }
  QTemporaryDir tmp;
  QString out;
};

TEST_F(ArchiveTest, ExtractsFlatAndOverwrites) {
  const QString zip = tmp.filePath("a.zip");
  ASSERT_TRUE(MakeZip(zip, {{"srtm/N47/N47E009.hgt", "tile"}, {"readme.txt", "hello"}, {"docs/", ""}}));
  ASSERT_TRUE(testsupport::WriteWholeFile(QDir(out).filePath("readme.txt"), "old contents"));
  EXPECT_TRUE(platform::UnzipToFolder(zip, out));
  EXPECT_EQ(Read("N47E009.hgt"), "tile");
  EXPECT_EQ(Read("readme.txt"), "hello");
  EXPECT_FALSE(QDir(out).exists("srtm"));
  EXPECT_FALSE(QDir(out).exists("docs"));
}

// Each member is written beside its target before any is put in place: the
// member "x1" (index 0) and the member "x" (index 10) must not share that
// temporary file, or "x1" takes the data of "x" and "x" is lost.
TEST_F(ArchiveTest, MembersWhoseNameAndIndexRunTogetherKeepTheirOwnData) {
  const QString zip = tmp.filePath("a.zip");
  Members members{{"x1", "first"}};
  for (int i = 1; i < 10; ++i) members.emplace_back("filler" + std::to_string(i) + ".txt", "f");
  members.emplace_back("x", "tenth");
  ASSERT_TRUE(MakeZip(zip, members));
  QString error;
  EXPECT_TRUE(platform::UnzipToFolder(zip, out, {}, &error)) << error.toStdString();
  EXPECT_EQ(Read("x1"), "first");
  EXPECT_EQ(Read("x"), "tenth");
  EXPECT_EQ(QDir(out).entryList({"*.zvpart"}, QDir::Files), QStringList());
}

// Two copies of a program fetching the same terrain tile into the same kept
// folder extract the same member there at the same time. The other copy's
// temporary file, open and half written, must be neither truncated nor put
// in place by this extraction; and what the other copy still writes must not
// land in the file this one put in place.
TEST_F(ArchiveTest, AnotherExtractionOfTheSameFileInTheFolderKeepsItsOwnData) {
  const QString zip = tmp.filePath("a.zip");
  ASSERT_TRUE(MakeZip(zip, {{"N47E009.hgt", "this copy's tile"}}));
  // The other copy's temporary file, named as this program names one.
  QFile other(QDir(out).filePath("N47E009.hgt.0.zvpart"));
  ASSERT_TRUE(other.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
  ASSERT_EQ(other.write("the other copy's first half, "), 29);

  QString error;
  EXPECT_TRUE(platform::UnzipToFolder(zip, out, {}, &error)) << error.toStdString();

  ASSERT_EQ(other.write("then its second half"), 20);
  other.close();
  EXPECT_EQ(Read("N47E009.hgt"), "this copy's tile");
  EXPECT_EQ(Read("N47E009.hgt.0.zvpart"), "the other copy's first half, then its second half");
}

// An extraction killed before it put its members in place leaves their
// temporary files: the next extraction of the member removes those of a
// program that no longer runs, and keeps another running copy's and any
// other file, and another machine's (its process number says nothing here).
TEST_F(ArchiveTest, TheNextExtractionRemovesTheFilesAKilledOneLeft) {
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ASSERT_GT(gone, 0);
  ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
  QString here = QSysInfo::machineHostName();
  here.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9-]")), QStringLiteral("_"));
  if (here.isEmpty()) here = QStringLiteral("_");
  const QString elsewhere = here + QStringLiteral("-elsewhere");
  const QString killed = QStringLiteral("N47E009.hgt.3.%1-5e1f00@%2.zvpart").arg(gone).arg(here);
  // One of another member of the same archive goes too.
  const QString killedOther = QStringLiteral("N47E010.hgt.1.%1-9c@%2.zvpart").arg(gone).arg(here);
  const QString running = QStringLiteral("N47E009.hgt.0.%1-77aa@%2.zvpart").arg(::getppid()).arg(here);
  // A process number that runs nowhere here is another machine's running
  // extraction into a shared folder.
  const QString otherMachine = QStringLiteral("N47E009.hgt.0.%1-77ab@%2.zvpart").arg(gone).arg(elsewhere);
  const QStringList kept{running, otherMachine, QStringLiteral("N47E009.hgt.0.zvpart"),
                         QStringLiteral("N47E009.hgt.keep.zvpart"),
                         QStringLiteral("N47E0091.hgt.0.%1-5e1f00@%2.zvpart").arg(gone).arg(here)};
  const QStringList all = QStringList(kept) << killed << killedOther;
  for (const QString& name : all)
    ASSERT_TRUE(testsupport::WriteWholeFile(QDir(out).filePath(name), "half a tile"));

  const QString zip = tmp.filePath("a.zip");
  ASSERT_TRUE(MakeZip(zip, {{"N47E009.hgt", "tile"}, {"N47E010.hgt", "next tile"}}));
  QString error;
  EXPECT_TRUE(platform::UnzipToFolder(zip, out, {}, &error)) << error.toStdString();
  EXPECT_EQ(Read("N47E009.hgt"), "tile");
  EXPECT_EQ(Read("N47E010.hgt"), "next tile");
  QStringList left = QDir(out).entryList({"*.zvpart"}, QDir::Files);
  left.sort();
  QStringList expected = kept;
  expected.sort();
  EXPECT_EQ(left.join(QLatin1Char(' ')).toStdString(), expected.join(QLatin1Char(' ')).toStdString());
}

TEST_F(ArchiveTest, FlattenedNamesThatCouldEscapeAreRefused) {
  struct Case { const char* stored; const char* flat; } cases[] = {
      {"N47E009.hgt", "N47E009.hgt"}, {"a/b/c.hgt", "c.hgt"}, {"a\\b\\c.hgt", "c.hgt"},
      {"../../etc/passwd", "passwd"}, {"..", ""}, {"a/..", ""}, {"a/.", ""}, {"", ""},
      {"c:evil.hgt", ""}, {"dir/", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(platform::FlattenMemberName(QString::fromUtf8(c.stored)), QString::fromUtf8(c.flat)) << c.stored;

  const QString zip = tmp.filePath("evil.zip");
  ASSERT_TRUE(MakeZip(zip, {{"../../escape.hgt", "x"}, {"a/..", "y"}, {"good.hgt", "g"}}));
  QString error;
  EXPECT_FALSE(platform::UnzipToFolder(zip, out, {}, &error));  // the ".." member is refused
  EXPECT_TRUE(error.contains("evil.zip") && error.contains("a/..")) << error.toStdString();
  EXPECT_EQ(Read("good.hgt"), "g");
  EXPECT_EQ(Read("escape.hgt"), "x");  // flattened: written inside the folder
  EXPECT_FALSE(QFile::exists(tmp.filePath("escape.hgt")));
  EXPECT_FALSE(QFile::exists(QDir(tmp.path()).filePath("../escape.hgt")));
}

TEST_F(ArchiveTest, FilterWritesOnlyTheExpectedMembers) {
  const QString zip = tmp.filePath("tile.zip");
  ASSERT_TRUE(MakeZip(zip, {{"N47E009.hgt", "tile"}, {"autorun.sh", "rm -rf"}}));
  auto onlyTile = [](const QString& n) { return n.compare("n47e009.hgt", Qt::CaseInsensitive) == 0; };
  EXPECT_TRUE(platform::UnzipToFolder(zip, out, onlyTile));
  EXPECT_EQ(Read("N47E009.hgt"), "tile");
  EXPECT_FALSE(QFile::exists(QDir(out).filePath("autorun.sh")));

  // No member passes: a failure, nothing written.
  const QString other = tmp.filePath("other.zip");
  ASSERT_TRUE(MakeZip(other, {{"N10E010.hgt", "x"}}));
  QString error;
  EXPECT_FALSE(platform::UnzipToFolder(other, out, onlyTile, &error));
  EXPECT_TRUE(error.contains("other.zip"));
  EXPECT_FALSE(QFile::exists(QDir(out).filePath("N10E010.hgt")));
}

TEST_F(ArchiveTest, DamagedOrMissingArchivesFailWithTheirName) {
  const QString bad = tmp.filePath("damaged.zip");
  ASSERT_TRUE(testsupport::WriteWholeFile(bad, QByteArray("PK\x03\x04 not really a zip")));
  QString error;
  EXPECT_FALSE(platform::UnzipToFolder(bad, out, {}, &error));
  EXPECT_TRUE(error.contains("damaged.zip")) << error.toStdString();
  error.clear();
  EXPECT_FALSE(platform::UnzipToFolder(tmp.filePath("none.zip"), out, {}, &error));
  EXPECT_TRUE(error.contains("none.zip"));
}

TEST_F(ArchiveTest, EncryptedArchiveAsksOnceAndAnEmptyAnswerIsRemembered) {
  const QString zip = tmp.filePath("secret.zip");
  if (!MakeZip(zip, {{"a.txt", "alpha"}, {"b.txt", "beta"}}, "pw")) GTEST_SKIP() << "libzip cannot encrypt";
  int asked = 0;
  QString answer = "pw";
  platform::PlatformPorts().AskUnzipPassword = [&](const QString& prompt) {
    ++asked;
    EXPECT_FALSE(prompt.isEmpty());
    return answer;
  };
  EXPECT_TRUE(platform::UnzipToFolder(zip, out));
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(Read("b.txt"), "beta");

  answer = "wrong";
  EXPECT_FALSE(platform::UnzipToFolder(zip, out));

  answer.clear();
  EXPECT_FALSE(platform::UnzipToFolder(zip, out));
  EXPECT_TRUE(platform::UnzipPasswordRefused());
  const int before = asked;
  answer = "pw";
  EXPECT_FALSE(platform::UnzipToFolder(zip, out));  // refused for the rest of the run
  EXPECT_EQ(asked, before);
}

TEST_F(ArchiveTest, MissingLayerFailsQuietly) {
  const QString zip = tmp.filePath("a.zip");
  ASSERT_TRUE(MakeZip(zip, {{"x.txt", "x"}}));
  EXPECT_TRUE(platform::CheckUnzipDll());
  platform::SetUnzipAvailableForTests(false);
  EXPECT_FALSE(platform::CheckUnzipDll());
  EXPECT_FALSE(platform::UnzipToFolder(zip, out));
  EXPECT_FALSE(QFile::exists(QDir(out).filePath("x.txt")));
}

// A zip bomb and its relatives: what one archive may write is bounded, and a
// refused archive leaves nothing of itself behind, the previous files kept.
TEST_F(ArchiveTest, SizeBoundsRefuseTheWholeArchiveAndKeepPreviousFiles) {
  const std::string mib(1 << 20, '\0');  // compresses to about a kilobyte
  struct Case {
    const char* what;
    Members members;
    platform::ArchiveLimits limits;
    const char* namedMember;
  } cases[] = {
      // A name holding "%3" and "%4" is given whole, not with the sizes in it.
      {"member above the member limit", {{"N47E009.hgt", "small"}, {"bomb %3 %4.hgt", mib + mib}}, {1 << 20, 8 << 20},
       "bomb %3 %4.hgt"},
      {"members adding up above the total", {{"N47E009.hgt", mib}, {"b.hgt", mib}, {"c.hgt", mib}},
       {1 << 20, (2 << 20) + 10}, "c.hgt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString zip = tmp.filePath("bomb.zip");
    ASSERT_TRUE(MakeZip(zip, c.members));
    ASSERT_LT(QFileInfo(zip).size(), 64 * 1024);
    ASSERT_TRUE(testsupport::WriteWholeFile(QDir(out).filePath("N47E009.hgt"), "previous"));
    QString error;
    EXPECT_FALSE(platform::UnzipToFolder(zip, out, {}, &error, &c.limits));
    EXPECT_TRUE(error.contains("bomb.zip") && error.contains(c.namedMember)) << error.toStdString();
    EXPECT_EQ(Read("N47E009.hgt"), "previous");
    EXPECT_EQ(QDir(out).entryList(QDir::Files), QStringList{"N47E009.hgt"});
  }
  // Within the bounds the same archive unpacks.
  const platform::ArchiveLimits roomy{4 << 20, 8 << 20};
  EXPECT_TRUE(platform::UnzipToFolder(tmp.filePath("bomb.zip"), out, {}, nullptr, &roomy));
  EXPECT_EQ(QFileInfo(QDir(out).filePath("c.hgt")).size(), 1 << 20);
}

// A member whose stored size understates its data is cut at the declared size
// and refused, however libzip itself takes the lie.
TEST_F(ArchiveTest, MemberRunningPastItsDeclaredSizeIsRefused) {
  const QString zip = tmp.filePath("liar.zip");
  ASSERT_TRUE(MakeZip(zip, {{"N47E009.hgt", std::string(300000, 'z')}}));
  QByteArray bytes = testsupport::ReadWholeFile(zip);
  // The uncompressed size in the local header (offset 22) and in the central
  // directory entry (offset 24) both say 1000.
  const auto patch = [&](qsizetype at) { qToLittleEndian<quint32>(1000, bytes.data() + at); };
  patch(22);
  const qsizetype central = bytes.indexOf(QByteArray("PK\x01\x02", 4));
  ASSERT_GT(central, 0);
  patch(central + 24);
  ASSERT_TRUE(testsupport::WriteWholeFile(zip, bytes));
  QString error;
  EXPECT_FALSE(platform::UnzipToFolder(zip, out, {}, &error));
  EXPECT_TRUE(error.contains("liar.zip") && error.contains("N47E009.hgt")) << error.toStdString();
  EXPECT_TRUE(QDir(out).entryList(QDir::Files).isEmpty());
}

TEST_F(ArchiveTest, LimitsComeFromTheSettings) {
  core::SetSettingsFilePath(tmp.filePath("zvw.ini"));
  const platform::ArchiveLimits defaults;
  EXPECT_EQ(platform::ArchiveLimitsFromSettings().MaxMemberBytes, defaults.MaxMemberBytes);
  core::SaveSettingValue("UnzipMaxMemberMB", "3");
  core::SaveSettingValue("UnzipMaxTotalMB", "-5");
  EXPECT_EQ(platform::ArchiveLimitsFromSettings().MaxMemberBytes, int64_t(3) << 20);
  EXPECT_EQ(platform::ArchiveLimitsFromSettings().MaxTotalBytes, defaults.MaxTotalBytes);
  core::SetSettingsFilePath(QString());
}

// A write that the system refuses (here: the file size limit of the process,
// standing for a full disk) is reported with the system's reason, also where
// Qt's own texts are installed in Persian (the program's: Qt records no
// reason for a short write, and its "Unknown error" came translated).
TEST_F(ArchiveTest, FailedWriteNamesTheSystemReason) {
  const QString zip = tmp.filePath("big.zip");
  ASSERT_TRUE(MakeZip(zip, {{"N47E009.hgt", std::string(200000, 'q')}}));
  ASSERT_TRUE(testsupport::WriteWholeFile(QDir(out).filePath("N47E009.hgt"), "previous"));
  for (const bool persian : {false, true}) {
    SCOPED_TRACE(persian ? "Persian Qt texts" : "Qt's own texts");
    std::optional<testsupport::PersianUnknownError> texts;
    if (persian) texts.emplace();
    QString error;
    bool ok = true;
    {
      const testsupport::FileSizeLimit limit(100000);
      ok = platform::UnzipToFolder(zip, out, {}, &error);
    }
    EXPECT_FALSE(ok);
    EXPECT_TRUE(error.contains(testsupport::FileTooLargeText())) << error.toStdString();
    EXPECT_FALSE(error.contains("Unknown error") || error.contains(testsupport::PersianUnknownError::Text()))
        << error.toStdString();
    EXPECT_EQ(Read("N47E009.hgt"), "previous");
    EXPECT_EQ(QDir(out).entryList(QDir::Files), QStringList{"N47E009.hgt"});
  }
}

}  // namespace
