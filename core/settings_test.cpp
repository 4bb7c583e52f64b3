#include "core/settings.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "core/messages.h"
#include "core/paths.h"
#include "testsupport/fifo.h"
#include "testsupport/testsupport.h"

namespace {

// Each test gets a temporary program folder and a temporary registry folder.
class SettingsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    QDir(dir_.path()).mkdir("registry");
    core::SetRegistryFolderForTests(dir_.filePath("registry"));
    core::SetSettingsFilePath(QString());
    old_ = core::SetMessageSink([this](const QString& p, int32_t) {
      messages_ << p;
      return 1;
    });
  }
  void TearDown() override {
    core::SetSettingsFilePath(QString());
    core::SetRegistryFolderForTests(QString());
    core::SetMessageSink(old_);
  }
  // Puts a fixture in place as the settings file and uses it.
  QString UseFixture(const char* name) {
    const QString path = dir_.filePath("zvw.ini");
    QFile::remove(path);
    EXPECT_TRUE(QFile::copy(testsupport::TestDataPath(ZV_TESTDATA_DIR, QStringLiteral("settings/") + name), path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    core::SetSettingsFilePath(path);
    return path;
  }
  QString UseBytes(const QByteArray& bytes) {
    const QString path = dir_.filePath("zvw.ini");
    EXPECT_TRUE(testsupport::WriteWholeFile(path, bytes));
    core::SetSettingsFilePath(path);
    return path;
  }
  QByteArray FileBytes() { return testsupport::ReadWholeFile(dir_.filePath("zvw.ini")); }
  QSettings Registry() { return QSettings(dir_.filePath("registry/Zavrel.ini"), QSettings::IniFormat); }

  QTemporaryDir dir_;
  QStringList messages_;
  core::MessageSink old_;
};

TEST_F(SettingsStoreTest, CaseVariantKeysReadTheFirstAndASaveDropsTheSecond) {
  UseFixture("case_variant_keys.ini");
  EXPECT_EQ(core::GetSettingValue("HOMELAT", "0"), "10");
  core::SaveSettingValue("HomeLat", "30");
  // The second line's place is held by an empty line until the next save.
  EXPECT_EQ(FileBytes(), QByteArray("HomeLat\t30\r\n\r\nCoor\tQRA"));
  core::SaveSettingValue("Coor", "UTM");
  EXPECT_EQ(FileBytes(), QByteArray("HomeLat\t30\r\nCoor\tUTM"));
}

TEST_F(SettingsStoreTest, ThirdFieldIsIgnoredAndDroppedBySave) {
  UseFixture("third_field.ini");
  EXPECT_EQ(core::GetSettingValue("Coor", "QRA"), "UTM");
  core::SaveSettingValue("HomeLat", "46");
  EXPECT_EQ(FileBytes(), QByteArray("Coor\tUTM\r\nHomeLat\t46"));
}

TEST_F(SettingsStoreTest, LineWithoutTabAndEmptyLinesAreDroppedNewKeyAppended) {
  UseFixture("line_without_tab.ini");
  EXPECT_EQ(core::GetSettingValue("Coor", "QRA"), "QRA");
  core::SaveSettingValue("New", "v");
  EXPECT_EQ(FileBytes(), QByteArray("HomeLat\t45\r\nX\t1\r\nNew\tv"));
}

TEST_F(SettingsStoreTest, EmptyValueIsNotTheDefault) {
  UseFixture("empty_value.ini");
  EXPECT_EQ(core::GetSettingValue("Coor", "QRA"), "");
  EXPECT_EQ(core::GetSettingValue("Missing", "dflt"), "dflt");
}

TEST_F(SettingsStoreTest, KeysAreNotTrimmedAndValuesKeepTheirSpaces) {
  UseFixture("key_with_space.ini");
  EXPECT_EQ(core::GetSettingValue("Coor", ""), "  spaced  ");
  EXPECT_EQ(core::GetSettingValue(" Coor", ""), "leading");
}

TEST_F(SettingsStoreTest, SmallFiles) {
  UseFixture("five_bytes.ini");
  EXPECT_EQ(core::GetSettingValue("A", "dflt"), "dflt");  // 5 bytes is not more than 5
  core::SaveSettingValue("K", "v");                       // but a save reads and keeps it
  EXPECT_EQ(FileBytes(), QByteArray("A\tBCD\r\nK\tv"));
  for (const QByteArray& small : {QByteArray(), QByteArray("a"), QByteArray("a\t")}) {
    UseBytes(small);
    core::SaveSettingValue("Coor", "UTM");
    EXPECT_EQ(FileBytes(), QByteArray("Coor\tUTM")) << small.size();
  }
}

// A file written with other line ends (bare LF, bare CR, as an editor of
// another system leaves it): each of its lines is read, not only the first.
// Start-up reads every key and exit writes every value back, so a key read
// as missing would have its default written over the file's value.
TEST_F(SettingsStoreTest, BareLineEndsAreReadLineByLineAndAStartAndExitLoseNothing) {
  UseFixture("bare_lf.ini");
  EXPECT_EQ(core::GetSettingValue("Coor", "QRA"), "UTM");
  EXPECT_EQ(core::GetSettingValue("HomeLat", "0"), "45");
  EXPECT_EQ(core::GetSettingValue("X", ""), "1");
  // Start-up then exit: each value read is written back.
  for (const char* key : {"Coor", "HomeLat", "X"})
    core::SaveSettingValue(key, core::GetSettingValue(key, "default"));
  EXPECT_EQ(FileBytes(), QByteArray("Coor\tUTM\r\nHomeLat\t45\r\nX\t1"));
  // A save rewrites the file with CR LF and keeps the other settings.
  UseFixture("bare_lf.ini");
  core::SaveSettingValue("HomeLat", "46");
  EXPECT_EQ(FileBytes(), QByteArray("Coor\tUTM\r\nHomeLat\t46\r\nX\t1"));
  UseBytes("Coor\tMGRS\rHomeLat\t12\r\nX\t2\n");
  EXPECT_EQ(core::GetSettingValue("Coor", "QRA"), "MGRS");
  EXPECT_EQ(core::GetSettingValue("HomeLat", "0"), "12");
  EXPECT_EQ(core::GetSettingValue("X", ""), "2");
}

TEST_F(SettingsStoreTest, TabsAndLineBreaksInAValueCreateNoKeys) {
  UseBytes("Coor\tQRA");
  core::SaveSettingValue("Proxyname", "a\tb\r\nEvil\tx");
  EXPECT_EQ(core::GetSettingValue("Evil", "none"), "none");
  EXPECT_EQ(core::GetSettingValue("Proxyname", ""), "a b  Evil x");
  EXPECT_EQ(FileBytes(), QByteArray("Coor\tQRA\r\nProxyname\ta b  Evil x"));
}

TEST_F(SettingsStoreTest, TextIsCodePage1256InTheFile) {
  UseBytes("Coor\tQRA");
  core::SaveSettingValue("LastProject", QString::fromUtf8("شبکه.net"));
  EXPECT_EQ(FileBytes(), QByteArray("Coor\tQRA\r\nLastProject\t\xD4\xC8\x98\xE5.net"));
  EXPECT_EQ(core::GetSettingValue("lastproject", ""), QString::fromUtf8("شبکه.net"));
}

TEST_F(SettingsStoreTest, PersianPathsComeBackAsTheyWereSaved) {
  // The Persian yeh and digits have no place in code page 1256: its
  // look-alikes would name another file. Such text turns the file into UTF-8.
  UseBytes(QByteArray("Coor\tQRA\r\nLastProject\t\xD4\xC8\x98\xE5.net"));
  const QString path = QString::fromUtf8("/home/کاربر/نقشه‌های ایران/پروژه ۱.net");
  core::SaveSettingValue("MergePath", path);
  EXPECT_EQ(core::GetSettingValue("MergePath", ""), path);
  EXPECT_EQ(core::GetSettingValue("LastProject", ""), QString::fromUtf8("شبکه.net"));
  EXPECT_EQ(FileBytes(), "\xEF\xBB\xBF" + QString::fromUtf8("Coor\tQRA\r\nLastProject\tشبکه.net\r\nMergePath\t").toUtf8() +
                             path.toUtf8());
  core::SaveSettingValue("Coor", "UTM");  // a later save keeps every value
  EXPECT_EQ(core::GetSettingValue("MergePath", ""), path);
  EXPECT_EQ(core::GetSettingValue("LastProject", ""), QString::fromUtf8("شبکه.net"));
  EXPECT_EQ(core::GetSettingValue("Coor", ""), "UTM");
}

// Only a file marked with the UTF-8 byte-order mark is UTF-8: code page text
// whose bytes happen to be valid UTF-8 ("dog" is D3 90, which as UTF-8 is one
// Cyrillic letter) reads and saves back as it was written.
TEST_F(SettingsStoreTest, OnlyAMarkedFileIsReadAsUtf8) {
  const QByteArray dogCodePage("LastProject\t\xD3\x90.net");
  UseBytes(dogCodePage);
  EXPECT_EQ(core::GetSettingValue("LastProject", ""), QString::fromUtf8("سگ.net"));
  core::SaveSettingValue("LastProject", QString::fromUtf8("سگ.net"));
  EXPECT_EQ(FileBytes(), dogCodePage);

  UseBytes("\xEF\xBB\xBF" + QString::fromUtf8("LastProject\tسگ.net\r\nMergePath\t/ی").toUtf8());
  EXPECT_EQ(core::GetSettingValue("LastProject", ""), QString::fromUtf8("سگ.net"));
  EXPECT_EQ(core::GetSettingValue("MergePath", ""), QString::fromUtf8("/ی"));
  // Once the text fits the code page again, the file goes back to it, unmarked.
  core::SaveSettingValue("MergePath", "/x");
  EXPECT_EQ(FileBytes(), dogCodePage + "\r\nMergePath\t/x");
}

// A file saved as UTF-16 behind its byte-order mark (an editor's "Unicode"
// form), either byte order: its keys are read, and a save writes the file
// back in the program's own form with every key. Taken as code page text,
// every key read as missing and exit wrote the defaults after the file's
// own lines, which no read ever matched again.
TEST_F(SettingsStoreTest, AFileSavedAsUtf16IsReadAndSavedBackWhole) {
  const QString text = QString::fromUtf8("Coor\tUTM\r\nHomeLat\t35.7\r\nLastProject\tشبکه.net");
  for (const bool littleEndian : {true, false}) {
    SCOPED_TRACE(littleEndian);
    QByteArray bytes = littleEndian ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
    for (const QChar c : text) {
      const char low = char(c.unicode() & 0xFF), high = char(c.unicode() >> 8);
      bytes.append(littleEndian ? low : high).append(littleEndian ? high : low);
    }
    UseBytes(bytes);
    EXPECT_EQ(core::GetSettingValue("HomeLat", "45.5"), "35.7");
    EXPECT_EQ(core::GetSettingValue("LastProject", ""), QString::fromUtf8("شبکه.net"));
    core::SaveSettingValue("Coor", "MGRS");
    EXPECT_EQ(FileBytes(), QByteArray("Coor\tMGRS\r\nHomeLat\t35.7\r\nLastProject\t\xD4\xC8\x98\xE5.net"));
    EXPECT_TRUE(messages_.isEmpty());
  }
  // Code page text whose bytes begin as that mark does is written as UTF-8.
  const QString key = QString::fromUtf8("\u06D2\u200FKey");
  UseBytes("");
  core::SaveSettingValue(key, "v");
  EXPECT_EQ(FileBytes(), "\xEF\xBB\xBF" + (key + QStringLiteral("\tv")).toUtf8());
  EXPECT_EQ(core::GetSettingValue(key, ""), "v");
}

// A first key whose code page bytes are the mark's (EF BB BF is "ï»؟" in code
// page 1256) once made a file that read back as UTF-8, its Persian garbled.
TEST_F(SettingsStoreTest, CodePageTextBeginningWithTheMarksBytesIsWrittenAsUtf8) {
  const QString key = QString::fromUtf8("ï»؟Key");
  const QString value = QString::fromUtf8("شبکه");
  UseFixture("mark_bytes_in_code_page.ini");
  EXPECT_EQ(core::GetSettingValue(key, ""), value);
  core::SaveSettingValue("HomeLat", "45.5");
  EXPECT_EQ(FileBytes(), "\xEF\xBB\xBF" + (key + QStringLiteral("\t") + value + QStringLiteral("\r\nHomeLat\t45.5")).toUtf8());
  core::SetSettingsFilePath(QString());
  core::SetSettingsFilePath(dir_.filePath("zvw.ini"));
  EXPECT_EQ(core::GetSettingValue(key, ""), value);
}

// A save that cannot be written (here the file size limit of the process,
// as a full disk) is reported once a run, naming the file and the reason; the
// file keeps what it held.
TEST_F(SettingsStoreTest, FailedSaveIsReportedOnceAndKeepsTheFile) {
  const QString path = UseBytes("Coor\tQRA\r\nHomeLat\t35.7");
  {
    const testsupport::FileSizeLimit limit(10);
    core::SaveSettingValue("HomeLat", "36.1");
    core::SaveSettingValue("HomeLon", "51.4");
  }
  EXPECT_EQ(FileBytes(), QByteArray("Coor\tQRA\r\nHomeLat\t35.7"));
  ASSERT_EQ(messages_.size(), 1);
  EXPECT_EQ(messages_[0].count("zvw.ini"), 1) << messages_[0].toStdString();
  EXPECT_TRUE(messages_[0].contains(testsupport::FileTooLargeText())) << messages_[0].toStdString();
  EXPECT_FALSE(messages_[0].contains("Unknown error"));
  core::SaveSettingValue("HomeLat", "36.1");  // it saves again once it can
  EXPECT_EQ(core::GetSettingValue("HomeLat", ""), "36.1");
  EXPECT_EQ(messages_.size(), 1);
}

TEST_F(SettingsStoreTest, UnreadableFileIsReportedOnceAndNeverReplaced) {
  // A folder in the file's place cannot be read, even by an administrator.
  const QString path = dir_.filePath("zvw.ini");
  ASSERT_TRUE(QDir(dir_.path()).mkdir("zvw.ini"));
  ASSERT_TRUE(testsupport::WriteWholeFile(path + "/inside", "keep"));
  core::SetSettingsFilePath(path);
  EXPECT_EQ(core::GetSettingValue("Coor", "QRA"), "QRA");
  core::SaveSettingValue("Coor", "UTM");
  core::SaveSettingValue("Coor", "UTM");
  EXPECT_TRUE(QFileInfo(path).isDir());
  EXPECT_EQ(testsupport::ReadWholeFile(path + "/inside"), "keep");
  ASSERT_EQ(messages_.size(), 1);
  EXPECT_TRUE(messages_[0].contains("zvw.ini"));
}

TEST_F(SettingsStoreTest, RegistryFormWhenThereIsNoFile) {
  core::ChooseSettingsStore(dir_.path());
  EXPECT_TRUE(core::SettingsFilePath().isEmpty());
  EXPECT_EQ(core::GetSettingValue("Coor", "QRA"), "QRA");
  core::SaveSettingValue("Coor", "UTM");
  core::SaveSettingValue("Empty", "");
  EXPECT_EQ(core::GetSettingValue("coor", "QRA"), "UTM");  // names compared without regard to case
  EXPECT_EQ(core::GetSettingValue("Empty", "dflt"), "");   // an existing empty value is not the default
  core::SaveSettingValue("COOR", "MGRS");                  // replaces the value of the same name
  EXPECT_EQ(Registry().value("Settings/Coor").toString(), "MGRS");
  EXPECT_FALSE(QFileInfo::exists(dir_.filePath("zvw.ini")));
}

// The registry form's file, the store of an installation without a settings
// file, on a disk that fills up part way through a save, within a line or
// right at a line's end: the file keeps every value it held, the failure is
// reported once naming the file, and a save goes through again once it can.
// Qt's own save took either cut file for whole and put it in place.
TEST_F(SettingsStoreTest, RegistryFormSaveCutByAFullDiskIsReportedAndKeepsTheFile) {
  for (const int room : {0, 100}) {
    SCOPED_TRACE(room);
    messages_.clear();
    const QString folder = dir_.filePath(QStringLiteral("registry%1").arg(room));
    ASSERT_TRUE(QDir().mkpath(folder));
    core::SetRegistryFolderForTests(folder);
    const QString file = folder + "/Zavrel.ini";
    core::SaveSettingValue("AprsHost", QString(120, u'h'));  // room for Qt's lock file under the limit
    core::SaveSettingValue("Coor", "UTM");
    core::SaveSettingValue("HomeLat", "35.7");
    core::SaveLanguageIndex(2);
    const QByteArray kept = testsupport::ReadWholeFile(file);
    ASSERT_TRUE(kept.endsWith('\n'));
    {
      // Room for what the file held and part of the new line (the last one,
      // by its name), or none of it: the file is cut within the line or right
      // before it.
      const testsupport::FileSizeLimit limit(kept.size() + room);
      core::SaveSettingValue("LastProject", QString(300, u'x'));
      core::SaveLanguageIndex(3);  // fits: the same size
    }
    EXPECT_EQ(core::GetSettingValue("LastProject", "none"), "none");
    EXPECT_EQ(core::GetSettingValue("HomeLat", ""), "35.7");
    EXPECT_EQ(core::ReadLanguageIndex(), 3);
    EXPECT_EQ(testsupport::ReadWholeFile(file), QByteArray(kept).replace("LangueIndex=2", "LangueIndex=3"));
    ASSERT_EQ(messages_.size(), 1);
    EXPECT_TRUE(messages_[0].contains(QDir::toNativeSeparators(file))) << messages_[0].toStdString();
    core::SaveSettingValue("LastProject", "a.net");
    EXPECT_EQ(core::GetSettingValue("LastProject", ""), "a.net");
    EXPECT_EQ(core::GetSettingValue("HomeLat", ""), "35.7");
    EXPECT_EQ(messages_.size(), 1);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"Zavrel.ini"});
  }
}

// A save of the registry form's file killed before its rename (kill -9)
// leaves its working copy, and the settings library's lock of it, beside the
// file under a random name. The next start reads the file as it was; a save
// removes what killed saves left once it is ten minutes old, and leaves a
// younger one (another running copy's save in flight) and the user's own
// files alone. Each killed save left one more, never removed.
TEST_F(SettingsStoreTest, WorkingCopiesOfKilledSavesAreRemovedByALaterSave) {
  const QString file = dir_.filePath("registry/Zavrel.ini");
  core::SaveSettingValue("Coor", "UTM");
  const struct {
    const char* suffix;
    int ageSeconds;
    bool removed;
  } cases[] = {
      {"zvwork1f2e3d4c", 3600, true},      {"zvworka", 700, true},
      {"zvwork9abcdef0.lock", 3600, true}, {"zvwork5d3c2b1a", 60, false},
      {"zvwork-notes", 3600, false},       {"zvworkZZ", 3600, false},
      {"zvwork123456789", 3600, false},    {"backup", 3600, false},
  };
  for (const auto& c : cases) {
    QFile f(file + QLatin1Char('.') + QLatin1String(c.suffix));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Settings]\nCoor=QRA\n");
    f.flush();
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-c.ageSeconds), QFileDevice::FileModificationTime));
  }
  EXPECT_EQ(core::GetSettingValue("Coor", ""), "UTM");
  core::SaveSettingValue("HomeLat", "35.7");
  for (const auto& c : cases)
    EXPECT_EQ(QFileInfo::exists(file + QLatin1Char('.') + QLatin1String(c.suffix)), !c.removed) << c.suffix;
  EXPECT_EQ(core::GetSettingValue("Coor", ""), "UTM");
  EXPECT_EQ(core::GetSettingValue("HomeLat", ""), "35.7");
  EXPECT_TRUE(messages_.isEmpty());
}

// A user's settings folder that cannot be made (the home folder missing or
// read-only; here a file stands where a folder would be): the one report of
// the run names the file and says why, where it named the file alone.
TEST_F(SettingsStoreTest, ASettingsFolderThatCannotBeMadeIsReportedWithTheReason) {
  ASSERT_TRUE(testsupport::WriteWholeFile(dir_.filePath("home"), "a file, not a folder"));
  const QString folder = dir_.filePath("home/.config/Zavrel");
  core::SetRegistryFolderForTests(folder);
  core::SaveSettingValue("AppId", "95E27060");
  core::SaveSettingValue("Coor", "UTM");
  EXPECT_EQ(core::GetSettingValue("Coor", "QRA"), "QRA");
  ASSERT_EQ(messages_.size(), 1);
  EXPECT_TRUE(messages_[0].contains(QDir::toNativeSeparators(folder + "/Zavrel.ini"))) << messages_[0].toStdString();
  EXPECT_TRUE(messages_[0].contains(QString::fromLocal8Bit(std::strerror(ENOTDIR)))) << messages_[0].toStdString();
}

// The registry form's file kept write-protected in the user's own settings
// folder (set so by hand or by an administrator): a save is refused and
// said once, naming the file and why, and the file keeps its bytes and its
// mode. The save's rename replaced it without a word, with every value the
// program held at its exit.
TEST_F(SettingsStoreTest, AWriteProtectedRegistryFileIsKeptAndSaidOnce) {
  const QString folder = dir_.filePath("registry");
  const QString file = folder + "/Zavrel.ini";
  ASSERT_TRUE(testsupport::WriteWholeFile(file, "[Settings]\nCoor=QRA\n"));
  const auto everyone = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                        QFile::WriteOther | QFile::ExeOther;
  ASSERT_TRUE(QFile::setPermissions(dir_.path(), everyone));
  ASSERT_TRUE(QFile::setPermissions(folder, everyone));
  ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadOther));
  {
    testsupport::WithoutAccessRights nobody;
    if (!nobody.Holds()) GTEST_SKIP() << "the administrator cannot become another user here";
    EXPECT_EQ(core::GetSettingValue("Coor", "UTM"), "QRA");
    core::SaveSettingValue("Coor", "UTM");
    core::SaveSettingValue("HomeLat", "36.1");
    core::SaveLanguageIndex(2);
  }
  EXPECT_EQ(testsupport::ReadWholeFile(file), QByteArray("[Settings]\nCoor=QRA\n"));
  EXPECT_EQ(QFileInfo(file).permissions() & everyone, QFile::ReadOwner | QFile::ReadOther);
  ASSERT_EQ(messages_.size(), 1);
  EXPECT_TRUE(messages_[0].contains(QDir::toNativeSeparators(file))) << messages_[0].toStdString();
  EXPECT_TRUE(messages_[0].contains(testsupport::PermissionDeniedText())) << messages_[0].toStdString();
}

// A pipe under the registry form's file name: the settings library waited in
// its open for a writer, and every program hung at its start. The settings
// are read as a new user's, a save is refused naming the file, and the pipe
// stays as it was.
TEST_F(SettingsStoreTest, ARegistryFileThatIsAPipeIsNeitherWaitedOnNorWrittenOver) {
  const QString file = dir_.filePath("registry/Zavrel.ini");
  ASSERT_TRUE(testsupport::MakePipe(file));
  EXPECT_TRUE(testsupport::RunsPastPipe(file, [] {
    EXPECT_EQ(core::GetSettingValue("Coor", "QRA"), "QRA");
    EXPECT_EQ(core::ReadLanguageIndex(), 1);
    core::SaveSettingValue("Coor", "UTM");
    core::SaveLanguageIndex(2);
  }));
  ASSERT_EQ(messages_.size(), 1);
  EXPECT_TRUE(messages_[0].contains(QDir::toNativeSeparators(file) + QStringLiteral(": ") + core::NotARegularFileText()))
      << messages_[0].toStdString();
  EXPECT_TRUE(QFileInfo(file).exists());
  EXPECT_FALSE(QFileInfo(file).isFile());
}

// The registry form's file as a symbolic link (as a dotfile manager keeps
// it, the file itself in a folder of the user's own): a save goes into the
// linked file, through a chain of links too, and the links stay. The first
// save put a plain file in the link's place, so the linked file kept the old
// values and never saw another.
TEST_F(SettingsStoreTest, ARegistryFileThatIsALinkIsSavedThroughIt) {
  ASSERT_TRUE(QDir(dir_.path()).mkdir("dotfiles"));
  const QString target = dir_.filePath("dotfiles/Zavrel.ini");
  ASSERT_TRUE(testsupport::WriteWholeFile(target, "[Settings]\nCoor=UTM\nHomeLat=35.7\n"));
  const QString middle = dir_.filePath("dotfiles/current.ini");
  ASSERT_TRUE(QFile::link(target, middle));
  const QString link = dir_.filePath("registry/Zavrel.ini");
  ASSERT_TRUE(QFile::link(middle, link));
  EXPECT_EQ(core::GetSettingValue("Coor", "QRA"), "UTM");
  core::SaveSettingValue("Coor", "MGRS");
  core::SaveLanguageIndex(2);
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  EXPECT_TRUE(QFileInfo(middle).isSymLink());
  EXPECT_EQ(QSettings(target, QSettings::IniFormat).value("Settings/Coor").toString(), "MGRS");
  EXPECT_EQ(core::GetSettingValue("Coor", "QRA"), "MGRS");
  EXPECT_EQ(core::GetSettingValue("HomeLat", ""), "35.7");
  EXPECT_EQ(core::ReadLanguageIndex(), 2);
  EXPECT_EQ(QDir(dir_.filePath("registry")).entryList(QDir::Files | QDir::System), QStringList{"Zavrel.ini"});
  QStringList linked = QDir(dir_.filePath("dotfiles")).entryList(QDir::Files | QDir::System);
  linked.sort();
  EXPECT_EQ(linked, (QStringList{"Zavrel.ini", "current.ini"}));
  EXPECT_TRUE(messages_.isEmpty());
}

TEST_F(SettingsStoreTest, RegistryLineEditedByHandWithACommaKeepsItsText) {
  ASSERT_TRUE(testsupport::WriteWholeFile(dir_.filePath("registry/Zavrel.ini"),
                                          "[Settings]\nMergeFilter=*.png,*.jpg\nCoor=UTM\n"));
  EXPECT_EQ(core::GetSettingValue("MergeFilter", ""), "*.png,*.jpg");
  UseBytes("");
  core::ImportRegistryToIni();
  QStringList lines = QString::fromLatin1(FileBytes()).split("\r\n");
  lines.sort();
  EXPECT_EQ(lines, (QStringList{"Coor\tUTM", "MergeFilter\t*.png,*.jpg"}));
}

TEST_F(SettingsStoreTest, AnAlmostEmptyFileIsFilledFromTheRegistry) {
  {
    QSettings reg = Registry();
    reg.setValue("Settings/Coor", "UTM");
    reg.setValue("Settings/HomeLat", "45.5");
    reg.setValue("Settings/Blank", "");
  }
  for (const QByteArray& content : {QByteArray(), QByteArray("1234")}) {
    UseBytes(content);
    core::ChooseSettingsStore(dir_.path());
    EXPECT_EQ(core::SettingsFilePath(), dir_.filePath("zvw.ini"));
    QStringList lines = QString::fromLatin1(FileBytes()).split("\r\n");
    lines.sort();
    EXPECT_EQ(lines, (QStringList{"Blank\t", "Coor\tUTM", "HomeLat\t45.5"}));
    EXPECT_FALSE(FileBytes().endsWith("\r\n"));
  }
  UseBytes("12345");  // exactly 5 bytes: kept as it is
  core::ChooseSettingsStore(dir_.path());
  EXPECT_EQ(FileBytes(), QByteArray("12345"));
}

TEST_F(SettingsStoreTest, ImportOfAnEmptyRegistryWritesAnEmptyFile) {
  UseBytes("ab");
  core::ChooseSettingsStore(dir_.path());
  EXPECT_TRUE(QFileInfo::exists(dir_.filePath("zvw.ini")));
  EXPECT_EQ(FileBytes(), QByteArray());
}

TEST_F(SettingsStoreTest, LanguageIndexLivesInTheRegistryWhateverTheForm) {
  UseBytes("LangueIndex\t7\r\nCoor\tQRA");
  EXPECT_EQ(core::ReadLanguageIndex(), 1);  // default
  core::SaveLanguageIndex(2);
  EXPECT_EQ(core::ReadLanguageIndex(), 2);
  EXPECT_EQ(FileBytes(), QByteArray("LangueIndex\t7\r\nCoor\tQRA"));
  Registry().setValue("Settings/LangueIndex", "3.5xyz");  // leading number, halves to even
  EXPECT_EQ(core::ReadLanguageIndex(), 4);
}

// A test that keeps settings in the registry form without a registry folder
// of its own writes them under the temporary folder, in a folder of its test
// program: never into the user's own settings, which the programs read (the
// suite replaced the APRS host and the last project there), and never into a
// file that test programs running at the same time write.
TEST(TestSettingsStore, TheRegistryOfATestProgramIsNotTheUsers) {
  const QString registry =
      QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Zavrel"), QStringLiteral("Zavrel"))
          .fileName();
  EXPECT_TRUE(registry.startsWith(QDir::tempPath() + QLatin1Char('/'))) << registry.toStdString();
  EXPECT_FALSE(registry.startsWith(QDir::homePath() + QStringLiteral("/.config/"))) << registry.toStdString();
}

}  // namespace
