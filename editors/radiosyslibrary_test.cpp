#include "editors/radiosyslibrary.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include "core/messages.h"
#include "core/paths.h"
#include "core/texts.h"

namespace editors {
namespace {

class RadioSystemLibrary : public ::testing::Test {
 protected:
  void SetUp() override { path = QDir(dir.path()).filePath(QStringLiteral("Radiosys07.dat")); }
  void Write(const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  QByteArray Bytes() const {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  static RadioSystemEntry Entry(const char* name, const char* power) {
    RadioSystemEntry e;
    e.Name = QString::fromUtf8(name);
    e.Power = QString::fromUtf8(power);
    e.Threshold = QStringLiteral("0.5");
    e.LineLoss = QStringLiteral("2");
    e.Gain = QStringLiteral("6");
    e.AntennaType = QStringLiteral("yagi.ant");
    e.Height = QStringLiteral("15");
    e.CableLoss = QStringLiteral("0.05");
    return e;
  }
  QTemporaryDir dir;
  QString path;
};

TEST(RadioSystemLibraryNames, NumbersFilesAndPrompts) {
  struct {
    int32_t number;
    int16_t clamped;
    const char* file;
  } cases[] = {{0, 0, "Radiosys.dat"}, {7, 7, "Radiosys07.dat"}, {99, 99, "Radiosys99.dat"},
               {-5, 0, "Radiosys.dat"}, {150, 99, "Radiosys99.dat"}};
  for (const auto& c : cases) {
    EXPECT_EQ(ClampLibraryNumber(c.number), c.clamped) << c.number;
    EXPECT_EQ(RadioSystemLibraryFileName(c.number), QString::fromLatin1(c.file)) << c.number;
  }
  const QString prompt = WithLibraryFileName(QStringLiteral("choose from RADIOSYS.DAT"), QStringLiteral("Radiosys07.dat"));
  EXPECT_EQ(prompt, QStringLiteral("choose from Radiosys07.dat"));
  const QString file = QStringLiteral("Radiosys07.dat");
  EXPECT_EQ(LibraryListPrompt(prompt, file, {}), prompt);
  EXPECT_EQ(LibraryListPrompt(prompt, file, {QStringLiteral("A")}), QStringLiteral("choose from A ... "));
  EXPECT_EQ(LibraryListPrompt(prompt, file, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}),
            QStringLiteral("choose from A ... B ... "));
}

TEST_F(RadioSystemLibrary, AddCopyAndRemoveByName) {
  // A library that does not exist is created with one record.
  ASSERT_TRUE(AddRadioSystem(path, Entry("VHF base", "25")).Changed);
  EXPECT_EQ(Bytes(), QByteArray("VHF base\r\n25\r\n0.5\r\n2\r\n6\tyagi.ant\r\n15\t0.05\r\n"));

  // "10" beside a 10 W power line: only names count.
  ASSERT_TRUE(AddRadioSystem(path, Entry("10", "10")).Changed);
  ASSERT_TRUE(AddRadioSystem(path, Entry("Handheld", "10")).Changed);
  EXPECT_EQ(RadioSystemLibraryNames(path), (QStringList{"VHF base", "10", "Handheld"}));
  const auto ten = FindRadioSystems(path, QStringLiteral(" 10 "));
  ASSERT_EQ(ten.size(), 1u);
  EXPECT_EQ(ten[0].Power, QStringLiteral("10"));
  EXPECT_EQ(ten[0].AntennaType, QStringLiteral("yagi.ant"));
  EXPECT_EQ(ten[0].CableLoss, QStringLiteral("0.05"));
  EXPECT_TRUE(FindRadioSystems(path, QStringLiteral("handheld")).empty());  // copy: letter case counts

  // A name in other letter case is refused and the file stays.
  const QByteArray before = Bytes();
  const LibraryEdit refused = AddRadioSystem(path, Entry("HANDHELD", "5"));
  EXPECT_FALSE(refused.Changed);
  EXPECT_TRUE(refused.Message.contains(QStringLiteral("Handheld")));
  EXPECT_EQ(refused.Style, core::vbExclamation);
  EXPECT_EQ(Bytes(), before);

  // Remove takes every record of the name, any case; an unknown name changes nothing.
  Write(Bytes() + "handheld\r\n1\r\n0.5\r\n0\r\n2\tomni.ant\r\n1.5\t0\r\n");
  EXPECT_FALSE(RemoveRadioSystems(path, QStringLiteral("none")).Changed);
  EXPECT_TRUE(RemoveRadioSystems(path, QStringLiteral("Handheld")).Changed);
  EXPECT_EQ(RadioSystemLibraryNames(path), (QStringList{"VHF base", "10"}));
  // No temporary file is left beside the library.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Radiosys07.dat")});
}

// A name as typed is the name the library holds once written: the Persian
// yeh of a typed (or default) system name is stored as the code page's
// Arabic yeh, and adding the same system again or removing it still finds it.
TEST_F(RadioSystemLibrary, NamesAsTypedFindTheirRecords) {
  const char* const names[] = {"سیستم   1", "یک; دو, \"سه\"", "Handheld"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    QFile::remove(path);
    ASSERT_TRUE(AddRadioSystem(path, Entry("Other", "5")).Changed);
    ASSERT_TRUE(AddRadioSystem(path, Entry(name, "25")).Changed);
    const QByteArray before = Bytes();
    const LibraryEdit again = AddRadioSystem(path, Entry(name, "10"));
    EXPECT_FALSE(again.Changed);
    EXPECT_EQ(again.Style, core::vbExclamation);
    EXPECT_EQ(Bytes(), before);
    const QStringList names = RadioSystemLibraryNames(path);
    ASSERT_EQ(names.size(), 2);
    EXPECT_EQ(FindRadioSystems(path, names[1]).size(), 1u);
    EXPECT_TRUE(RemoveRadioSystems(path, QString::fromUtf8(name)).Changed);
    EXPECT_EQ(RadioSystemLibraryNames(path), QStringList{QStringLiteral("Other")});
  }
}

// A system whose name box is empty cannot be listed or chosen by name: its
// blank first line would be read past, and its power, threshold and losses
// listed one line early as a system named after its power.
TEST_F(RadioSystemLibrary, ASystemWithoutANameIsRefusedAndTheLibraryKept) {
  ASSERT_TRUE(AddRadioSystem(path, Entry("A", "5")).Changed);
  const QByteArray before = Bytes();
  for (const char* name : {"", "   "}) {
    const LibraryEdit refused = AddRadioSystem(path, Entry(name, "25"));
    EXPECT_FALSE(refused.Changed);
    EXPECT_EQ(refused.Style, core::vbExclamation);
    EXPECT_TRUE(refused.Message.contains(QStringLiteral("Radiosys07.dat"))) << refused.Message.toStdString();
    EXPECT_EQ(Bytes(), before);
  }
  ASSERT_TRUE(AddRadioSystem(path, Entry("C", "3")).Changed);
  EXPECT_EQ(RadioSystemLibraryNames(path), (QStringList{"A", "C"}));
}

// Text boxes keep the line breaks and TABs of pasted text. A line break
// written into a record would make it seven lines, and a TAB in a paired
// line would move the value after it: every record read after it shifts.
TEST_F(RadioSystemLibrary, PastedLineBreaksAndTabsKeepTheRecordsAligned) {
  RadioSystemEntry pasted = Entry("Radio A\r\nModel 5", "10");
  pasted.Gain = QStringLiteral("6\t7");
  pasted.AntennaType = QStringLiteral("yagi\n.ant");
  pasted.Height = QStringLiteral("15\n");
  ASSERT_TRUE(AddRadioSystem(path, pasted).Changed);
  ASSERT_TRUE(AddRadioSystem(path, Entry("Radio B", "25")).Changed);
  const std::vector<RadioSystemEntry> read = ReadRadioSystemLibrary(path);
  ASSERT_EQ(read.size(), 2u) << Bytes().toStdString();
  EXPECT_EQ(read[0].Name, QStringLiteral("Radio A  Model 5"));
  EXPECT_EQ(read[0].Power, QStringLiteral("10"));
  EXPECT_EQ(read[0].Gain, QStringLiteral("6 7"));
  EXPECT_EQ(read[0].AntennaType, QStringLiteral("yagi .ant"));
  EXPECT_EQ(read[0].Height, QStringLiteral("15"));
  EXPECT_EQ(read[0].CableLoss, QStringLiteral("0.05"));
  EXPECT_EQ(read[1].Name, QStringLiteral("Radio B"));
  EXPECT_EQ(read[1].Power, QStringLiteral("25"));
  EXPECT_EQ(read[1].CableLoss, QStringLiteral("0.05"));
  // The blanked name is the record's name: it is found and removed by it.
  EXPECT_EQ(FindRadioSystems(path, QStringLiteral("Radio A  Model 5")).size(), 1u);
}

// A library is one file in the program folder, which users of other
// locales share: a system added where the decimal separator is a comma is
// copied with points where that comma is no separator (or a group
// separator), and as it stands where it is the separator; a text that is no
// number either way, and the name, stay as they are.
TEST_F(RadioSystemLibrary, NumbersAddedUnderADecimalCommaCopyUnderEveryLocale) {
  Write("VHF,base\r\n25,5\r\n0,7079\r\n1,5\r\n6,15\tyagi.ant\r\n15,25\t0,05\r\n"
        "Plain\r\n25.5\r\n0.7079\r\n1,5,0\r\n6\tomni.ant\r\n15\tx,5\r\n");
  const QLocale saved;
  struct Case {
    QLocale user;
    bool comma;  // the user's decimal separator is the comma
  };
  for (const Case& c : {Case{QLocale(QLocale::English, QLocale::UnitedStates), false},
                        Case{QLocale(QLocale::Persian, QLocale::Iran), false}, Case{QLocale::c(), false},
                        Case{QLocale(QLocale::German, QLocale::Germany), true}}) {
    QLocale::setDefault(c.user);
    SCOPED_TRACE(c.user.name().toStdString());
    const std::vector<RadioSystemEntry> all = ReadRadioSystemLibrary(path);
    ASSERT_EQ(all.size(), 2u);
    const RadioSystemEntry& e = all[0];
    EXPECT_EQ(e.Name, QStringLiteral("VHF,base"));
    const QString point = c.comma ? QStringLiteral(",") : QStringLiteral(".");
    EXPECT_EQ((QStringList{e.Power, e.Threshold, e.LineLoss, e.Gain, e.Height, e.CableLoss}),
              (QStringList{"25" + point + "5", "0" + point + "7079", "1" + point + "5", "6" + point + "15",
                           "15" + point + "25", "0" + point + "05"}));
    const RadioSystemEntry& p = all[1];
    EXPECT_EQ((QStringList{p.Power, p.Threshold, p.LineLoss, p.Gain, p.Height, p.CableLoss}),
              (QStringList{"25.5", "0.7079", "1,5,0", "6", "15", "x,5"}));
    ASSERT_EQ(FindRadioSystems(path, QStringLiteral("VHF,base")).size(), 1u);
    EXPECT_EQ(FindRadioSystems(path, QStringLiteral("VHF,base"))[0].Threshold, "0" + point + "7079");
  }
  QLocale::setDefault(saved);
}

TEST_F(RadioSystemLibrary, StrayBlankLinesAndAShortLastRecord) {
  Write("\r\nA\r\n1\r\n2\r\n3\r\n4\tomni.ant\r\n5\t0\r\n\r\n\r\nB\r\n1\r\n2\r\n3\r\n4\r\n5\r\nShort\r\n10\r\n");
  EXPECT_EQ(RadioSystemLibraryNames(path), (QStringList{"A", "B", "Short"}));
  const auto b = FindRadioSystems(path, QStringLiteral("B"));
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(b[0].AntennaType, QString());  // a line without TAB: empty second value
  const auto shortRecord = FindRadioSystems(path, QStringLiteral("Short"));
  ASSERT_EQ(shortRecord.size(), 1u);
  EXPECT_EQ(shortRecord[0].Lines, 2);  // a copy stops at the missing line
  // A record added after the short one stays aligned.
  ASSERT_TRUE(AddRadioSystem(path, Entry("After", "3")).Changed);
  EXPECT_EQ(RadioSystemLibraryNames(path), (QStringList{"A", "B", "Short", "After"}));
  EXPECT_EQ(FindRadioSystems(path, QStringLiteral("After")).at(0).Power, QStringLiteral("3"));
}

// An old editor may end a text file with Ctrl-Z (0x1A): it is no record, and
// a record added after it is written without it.
TEST_F(RadioSystemLibrary, ACtrlZAtTheEndIsNoRecord) {
  Write("A\r\n1\r\n2\r\n3\r\n4\tomni.ant\r\n5\t0\r\n\x1a");
  EXPECT_EQ(RadioSystemLibraryNames(path), QStringList{"A"});
  ASSERT_TRUE(AddRadioSystem(path, Entry("B", "3")).Changed);
  EXPECT_EQ(RadioSystemLibraryNames(path), (QStringList{"A", "B"}));
  EXPECT_FALSE(Bytes().contains('\x1a'));
}

// A library an old Mac editor saved (lone CRs as line ends, no LF at all)
// lists the systems it lists with CR LF or LF, and a system added to it
// keeps them; read as one line, it listed one system named after the whole
// file and an addition wrote that name back as one record.
TEST_F(RadioSystemLibrary, EveryFormOfLineEndListsTheSameSystems) {
  const QByteArray text = "A\r\n1\r\n2\r\n3\r\n4\tomni.ant\r\n5\t0\r\nB\r\n7\r\n0.5\r\n1\r\n2\tyagi.ant\r\n9\t0.1\r\n";
  for (const char* ending : {"\r\n", "\n", "\r"}) {
    SCOPED_TRACE(QByteArray(ending).toHex().toStdString());
    Write(QByteArray(text).replace("\r\n", ending));
    EXPECT_EQ(RadioSystemLibraryNames(path), (QStringList{"A", "B"}));
    const auto b = FindRadioSystems(path, QStringLiteral("B"));
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0].Power, QStringLiteral("7"));
    EXPECT_EQ(b[0].AntennaType, QStringLiteral("yagi.ant"));
    EXPECT_EQ(b[0].CableLoss, QStringLiteral("0.1"));
    ASSERT_TRUE(AddRadioSystem(path, Entry("C", "3")).Changed);
    EXPECT_EQ(RadioSystemLibraryNames(path), (QStringList{"A", "B", "C"}));
  }
}

// A library an editor saved as UTF-8 behind its mark, or as "Unicode"
// (UTF-16 behind its mark), is that text: read as code page bytes, its first
// name began with the mark's letters ("ï»؟") and every Persian name
// came in as other letters, so a copy gave the system that garbled name and
// adding the same system again was not refused. Rewritten, it stays UTF-8
// behind the mark.
TEST_F(RadioSystemLibrary, ALibraryMarkedAsUnicodeIsReadAndKeptAsSuch) {
  const QString persian = QStringLiteral("بی‌سیم دستی");  // the Persian yeh and a zero-width non-joiner
  const QString vehicle = QStringLiteral("خودرویی");
  const QString text = persian + QStringLiteral("\r\n5\r\n0.5\r\n1\r\n2\tomni.ant\r\n1.5\t0\r\n") +
                       QStringLiteral("Base\r\n25\r\n0.7\r\n2\r\n6\tyagi.ant\r\n15\t0.05\r\n");
  QByteArray utf16le("\xFF\xFE");
  for (QChar c : text) utf16le += char(c.unicode() & 0xFF), utf16le += char(c.unicode() >> 8);
  const std::pair<const char*, QByteArray> forms[] = {{"UTF-8", QByteArray("\xEF\xBB\xBF") + text.toUtf8()},
                                                      {"UTF-16", utf16le}};
  for (const auto& [form, bytes] : forms) {
    SCOPED_TRACE(form);
    Write(bytes);
    EXPECT_EQ(RadioSystemLibraryNames(path), (QStringList{persian, QStringLiteral("Base")}));
    const auto found = FindRadioSystems(path, persian);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].Power, QStringLiteral("5"));
    EXPECT_EQ(found[0].Height, QStringLiteral("1.5"));
    // The same name typed is refused; another is added, the file still marked.
    const LibraryEdit again = AddRadioSystem(path, Entry(persian.toUtf8().constData(), "8"));
    EXPECT_FALSE(again.Changed);
    EXPECT_FALSE(again.Message.isEmpty());
    ASSERT_TRUE(AddRadioSystem(path, Entry(vehicle.toUtf8().constData(), "25")).Changed);
    EXPECT_TRUE(Bytes().startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(RadioSystemLibraryNames(path),
              (QStringList{persian, QStringLiteral("Base"), vehicle}));
    ASSERT_TRUE(RemoveRadioSystems(path, persian).Changed);
    EXPECT_TRUE(Bytes().startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(RadioSystemLibraryNames(path).value(0), QStringLiteral("Base"));
  }
}

// A system whose name or antenna file holds a letter the code page lacks
// (Greek, Chinese, an emoji) is added to a code page library by writing the
// library as UTF-8 behind the mark, its old records with it: in the code page
// each such letter was '?', so the library listed "??????" and a copy named
// the system so; a second such name read the same and was refused as a
// system already there.
TEST_F(RadioSystemLibrary, ANameTheCodePageLacksIsKeptAsTyped) {
  const QString persian = QStringLiteral("بی‌سیم دستی");
  Write(core::WideToCodePage(persian) + "\r\n5\r\n0.5\r\n1\r\n2\tomni.ant\r\n1.5\t0\r\n");
  const QString greek = QStringLiteral("Σταθμός"), chinese = QStringLiteral("基站 📡");
  ASSERT_TRUE(AddRadioSystem(path, Entry(greek.toUtf8().constData(), "25")).Changed);
  EXPECT_TRUE(Bytes().startsWith("\xEF\xBB\xBF"));
  ASSERT_TRUE(AddRadioSystem(path, Entry(chinese.toUtf8().constData(), "8")).Changed);
  EXPECT_EQ(RadioSystemLibraryNames(path), (QStringList{core::ThroughCodePage(persian), greek, chinese}));
  const auto found = FindRadioSystems(path, chinese);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].Power, QStringLiteral("8"));
  // The record read from the code page holds the Arabic yeh: the name typed
  // with the Persian yeh still names it, to add and to remove.
  EXPECT_FALSE(AddRadioSystem(path, Entry(persian.toUtf8().constData(), "5")).Changed);
  ASSERT_TRUE(RemoveRadioSystems(path, persian).Changed);
  EXPECT_EQ(RadioSystemLibraryNames(path), (QStringList{greek, chinese}));
  // A name the code page holds keeps a code page library as it is.
  Write(core::WideToCodePage(persian) + "\r\n5\r\n0.5\r\n1\r\n2\tomni.ant\r\n1.5\t0\r\n");
  ASSERT_TRUE(AddRadioSystem(path, Entry("Base", "25")).Changed);
  EXPECT_FALSE(Bytes().startsWith("\xEF\xBB\xBF"));
  EXPECT_EQ(RadioSystemLibraryNames(path), (QStringList{core::ThroughCodePage(persian), QStringLiteral("Base")}));
}

// A name line longer than the name box holds (a damaged file of 16 MiB with
// no line break) is listed cut to what the box holds, and that name copies
// its record: listed whole, the library's drop-down list took a minute and
// more to open, the program held meanwhile.
TEST_F(RadioSystemLibrary, ANameLongerThanTheNameBoxHoldsIsListedCutToIt) {
  const QByteArray name(100000, 'A');
  Write(name + "\r\n5\r\n0.5\r\n1\r\n2\tomni.ant\r\n1.5\t0\r\nB\r\n7\r\n");
  const QStringList names = RadioSystemLibraryNames(path);
  ASSERT_EQ(names.size(), 2);
  EXPECT_EQ(names[0], QString(kMaxRadioSystemNameLength, QLatin1Char('A')));
  EXPECT_EQ(names[1], QStringLiteral("B"));
  const auto found = FindRadioSystems(path, names[0]);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].Power, QStringLiteral("5"));
  // The record is still removed by its whole name, and the rest kept.
  ASSERT_TRUE(RemoveRadioSystems(path, QString::fromLatin1(name)).Changed);
  EXPECT_EQ(RadioSystemLibraryNames(path), QStringList{QStringLiteral("B")});
}

TEST_F(RadioSystemLibrary, AnUnwritableLibraryIsNamedAndKept) {
  const QString folder = QDir(dir.path()).filePath(QStringLiteral("missing"));
  const QString inMissing = QDir(folder).filePath(QStringLiteral("Radiosys.dat"));
  const LibraryEdit failed = AddRadioSystem(inMissing, Entry("A", "1"));
  EXPECT_FALSE(failed.Changed);
  EXPECT_TRUE(failed.Message.contains(inMissing));
  EXPECT_FALSE(QDir(folder).exists());
}

// A library past the size bound is not read: it lists nothing, and adding or
// removing a system names the file and leaves it whole (a rewrite from what
// was not read would have dropped every record in it).
TEST_F(RadioSystemLibrary, ALibraryTooLargeIsNotReadAndNotRewritten) {
  Write("A\r\n1\r\n0.5\r\n2\r\n6\tomni.ant\r\n15\t0\r\n");
  ASSERT_TRUE(QFile::resize(path, kMaxRadioSystemLibraryBytes + 1));
  const QByteArray before = Bytes();
  EXPECT_TRUE(RadioSystemLibraryNames(path).isEmpty());
  EXPECT_TRUE(FindRadioSystems(path, QStringLiteral("A")).empty());
  for (const LibraryEdit& edit : {AddRadioSystem(path, Entry("B", "1")), RemoveRadioSystems(path, QStringLiteral("A"))}) {
    EXPECT_FALSE(edit.Changed);
    EXPECT_TRUE(edit.Message.contains(path)) << edit.Message.toStdString();
    EXPECT_NE(edit.Style, 0);
  }
  EXPECT_TRUE(Bytes() == before);
  // At the bound it is read as before.
  ASSERT_TRUE(QFile::resize(path, kMaxRadioSystemLibraryBytes));
  EXPECT_EQ(RadioSystemLibraryNames(path).value(0), QStringLiteral("A"));
}

TEST(RadioSystemLibraryPath, FoundWithoutRegardToCaseInTheProgramFolder) {
  QTemporaryDir dir;
  core::SetProgramFolderForTests(dir.path());
  QFile f(QDir(dir.path()).filePath(QStringLiteral("RADIOSYS07.DAT")));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  EXPECT_TRUE(RadioSystemLibraryPath(7).endsWith(QStringLiteral("RADIOSYS07.DAT")));
  EXPECT_TRUE(RadioSystemLibraryPath(8).endsWith(QStringLiteral("Radiosys08.dat")));
  core::SetProgramFolderForTests(QString());
}

}  // namespace
}  // namespace editors
