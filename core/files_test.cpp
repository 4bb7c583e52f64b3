/*
 * Checks the path, listing, record, text and temporary-name helpers, partly on real files and
 * partly with tables of inputs and expected results. Tests that need files create their own
 * QTemporaryDir, which is deleted at the end, so they do not see one another's files. The
 * recursive listing also depends on process-wide job state, so its tests share a fixture that
 * resets it before and after. Record tests go through ReadAll, which keeps each return value
 * together with the array the reader left behind.
 */
#include "core/files.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/jobs.h"
#include "core/system.h"
#include "testsupport/testsupport.h"

namespace {

// ASSERT_TRUE returns only from this helper: a file that cannot be written marks the test as
// failed, but the test itself goes on.
void Touch(const QString& path) { ASSERT_TRUE(testsupport::WriteWholeFile(path, "x")); }

TEST(PathParts, FolderAndFileName) {
  // The first row has spaces at both ends, which are missing from both parts. Folder and name
  // joined give the trimmed path again, and a colon alone is enough to split, as in D:x.txt.
  struct Case { const char* path; const char* folder; const char* name; } cases[] = {
      {" C:\\maps\\a.map ", "C:\\maps\\", "a.map"},
      {"a.map", "", "a.map"},
      {"C:", "C:", ""},
      {"C:\\maps\\", "C:\\maps\\", ""},
      {"/home/u/maps/b.net", "/home/u/maps/", "b.net"},
      {"D:x.txt", "D:", "x.txt"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(core::GetFolderPart(QString::fromLatin1(c.path)), QString::fromLatin1(c.folder)) << c.path;
    EXPECT_EQ(core::GetFileNamePart(QString::fromLatin1(c.path)), QString::fromLatin1(c.name)) << c.path;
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
  // Folder and file are both spelt differently from the disk, so the folder has to be resolved
  // before the file can be found in it.
  EXPECT_EQ(core::FindFileNoCase(dir.path() + "\\maps\\tile.map"), dir.filePath("Maps/Tile.Map"));
  EXPECT_EQ(core::FindFileNoCase(dir.path() + "\\MAPS\\"), dir.filePath("Maps") + "/");
  EXPECT_EQ(core::FindFileNoCase(dir.path() + "/Maps/"), dir.path() + "/Maps/");
  QFile f;
  ASSERT_TRUE(core::OpenFileIfExists(f, dir.path() + "/MAPS/TILE.MAP"));
  EXPECT_EQ(f.readAll(), QByteArray("x"));
  QFile g;
  EXPECT_FALSE(core::OpenFileIfExists(g, dir.filePath("none.map")));
}

TEST(ListFilesSorted, CaseInsensitiveOrderOnlyFilesAndFolderPrefix) {
  QTemporaryDir dir;
  for (const char* n : {"b.TXT", "A.txt", "c.txt", "d.dat", ".hidden.txt"}) Touch(dir.filePath(n));
  QDir(dir.path()).mkdir("folder.txt");
  QStringList names{"kept"};
  ASSERT_EQ(core::ListFilesSorted(dir.path(), "*.txt", names, false), 3);
  EXPECT_EQ(names, (QStringList{"A.txt", "b.TXT", "c.txt"}));
  // The folder already ends in a separator here, and the expected path shows that no second one is
  // added.
  ASSERT_EQ(core::ListFilesSorted(dir.path() + "/", "*.TXT", names, true), 3);
  EXPECT_EQ(names[0], dir.path() + "/A.txt");
  EXPECT_EQ(core::ListFilesSorted(dir.path(), "*.*", names, false), 4);  // every file, hidden ones left out
  QStringList untouched{"x", "y"};
  EXPECT_EQ(core::ListFilesSorted(dir.path(), "*.none", untouched, false), 0);
  EXPECT_EQ(untouched, (QStringList{"x", "y"}));
}

// The job state and the job UI outlive a single test, so both are put back.
class ListFilesRecursiveTest : public ::testing::Test {
 protected:
  void SetUp() override { core::ResetJobControl(); }
  void TearDown() override {
    // A test may have installed a UI object that was a local of its body and is gone by now, so
    // the pointer must not stay in use.
    core::SetJobUi(nullptr);
    core::ResetJobControl();
  }
};

TEST_F(ListFilesRecursiveTest, WalksTheTreeAfterEachListingAndStopsWithTheJob) {
  QTemporaryDir dir;
  QDir root(dir.path());
  root.mkpath("one/two");
  Touch(dir.filePath("top.bil"));
  Touch(dir.filePath("README"));  // no three-letter extension: looked into as a folder, finds nothing
  Touch(dir.filePath("one/a.bil"));
  Touch(dir.filePath("one/two/b.hdr"));
  Touch(dir.filePath("one/long.tiff"));  // four-letter extension: not a file here
  QStringList names{"element0"};

  core::JobState() = 0;  // no job: returns at once
  EXPECT_EQ(core::ListFilesRecursive(dir.path(), names), 0);
  EXPECT_EQ(names, QStringList{"element0"});

  core::JobState() = 17;
  core::ListFilesRecursive(dir.path(), names);
  // The element that was there before the call is cut off and the rest sorted, because the order
  // in which a folder yields its entries is not fixed.
  QStringList found = names.mid(1);
  found.sort();
  EXPECT_EQ(found, (QStringList{dir.path() + "/one/a.bil", dir.path() + "/one/two/b.hdr", dir.path() + "/top.bil"}));
  EXPECT_EQ(names[0], "element0");

  // Stopping the job while the walk pumps events ends it at any depth.
  struct StopAfter : core::JobUi {
    // The first pump belongs to the root, where top.bil is listed. The second comes on entering
    // the first subfolder and ends the walk there, so one path is found instead of three.
    int pumps = 0;
    void PumpEvents() override {
      if (++pumps == 2) core::JobState() = 0;
    }
  } stopper;
  core::SetJobUi(&stopper);
  core::JobState() = 17;
  QStringList partial;
  core::ListFilesRecursive(dir.path(), partial);
  EXPECT_LT(partial.size(), 3);
}

TEST_F(ListFilesRecursiveTest, ALinkBackUpTheTreeDoesNotLoopForever) {
  QTemporaryDir dir;
  QDir(dir.path()).mkdir("sub");
  Touch(dir.filePath("sub/x.bil"));
  // The link lies inside sub and leads back to the root, whose canonical path is already in the
  // visited set when the walk gets there.
  ASSERT_TRUE(QFile::link(dir.path(), dir.filePath("sub/loop")));
  core::JobState() = 17;
  QStringList names;
  core::ListFilesRecursive(dir.path(), names);
  EXPECT_EQ(names, QStringList{dir.path() + "/sub/x.bil"});
}

// Reads every record of a text through ReadCsvRecord.
std::vector<std::pair<int, QStringList>> ReadAll(const QByteArray& bytes, int16_t mode, int size) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  std::vector<std::pair<int, QStringList>> out;
  // Each pass reads one line, so a text without a final LF still gives a record, and a blank line
  // gives one with count 0.
  while (!buffer.atEnd()) {
    QStringList fields(size, QStringLiteral("old"));
    const int n = core::ReadCsvRecord(buffer, fields, mode);
    out.emplace_back(n, fields);
  }
  return out;
}

TEST(ReadCsvRecord, QuotingSeparatorsAndLineEnds) {
  // size is the length of the array handed in, count the value returned, and fields the whole
  // array afterwards, with empty strings beyond count. With five values and size 3 the last two
  // are lost and count is 3.
  struct Case {
    const char* name;
    QByteArray bytes;
    int16_t mode;
    int size;
    int count;
    QStringList fields;
  } cases[] = {
      {"quoted comma and doubled quote", "a,\"b,c\",\"d\"\"e\"\n", 2, 5, 3, {"a", "b,c", "d\"e", "", ""}},
      {"tab mode keeps quotes", "\"a\"\t\"b;c\"\n", 1, 3, 2, {"\"a\"", "\"b;c\"", ""}},
      {"semicolon mode", "1;2,5;x\n", 5, 3, 3, {"1", "2,5", "x"}},
      {"more fields than the array", "1,2,3,4,5\n", 2, 3, 3, {"1", "2", "3"}},
      {"CR LF like LF", "p,q\r\n", 2, 2, 2, {"p", "q"}},
      {"last line without LF", "z,y", 2, 2, 2, {"z", "y"}},
      {"empty line", "\r\n", 2, 2, 0, {"", ""}},
      {"short quoted field is empty", "\"\",\"x\"\n", 2, 2, 2, {"", "x"}},
      {"lone quote dropped, next kept", "\"a\"b\"c\"\n", 2, 1, 1, {"ab\"c"}},
      {"other modes use comma", "a;b,c\n", 0, 2, 2, {"a;b", "c"}},
  };
  for (const Case& c : cases) {
    const auto records = ReadAll(c.bytes, c.mode, c.size);
    ASSERT_EQ(records.size(), 1u) << c.name;
    EXPECT_EQ(records[0].first, c.count) << c.name;
    EXPECT_EQ(records[0].second, c.fields) << c.name;
  }
}

TEST(ReadCsvRecord, ReadsRecordAfterRecordAndDecodesCodePage1256) {
  const auto records = ReadAll("x,1\n\n\xC7\xD3,2\r\n", 2, 2);
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].first, 2);
  EXPECT_EQ(records[1].first, 0);
  EXPECT_EQ(records[2].second[0], QString::fromUtf8("اس"));
  // This overload has no array to fit into, so its list grows to three fields, and the text passes
  // through UTF-8 instead of the code page.
  EXPECT_EQ(core::ReadCsvRecord(QStringLiteral("a,\"b,c\",d"), 2), (QStringList{"a", "b,c", "d"}));
}

TEST(TextHelpers, ParseHexEscapeXmlAndDecimalComma) {
  EXPECT_EQ(core::ParseHex("ff"), 255);
  EXPECT_EQ(core::ParseHex("0627"), 1575);
  EXPECT_EQ(core::ParseHex("7FFFFFFF"), INT32_MAX);
  EXPECT_EQ(core::ParseHex(""), 0);
  EXPECT_EQ(core::ParseHex("G"), 16);  // no validation
  EXPECT_EQ(core::EscapeXml("a<b>&'\"c"), "a&lt;b&gt;&amp;&apos;&quot;c");
  QString t = "1,5;2,25";
  core::FixDecimalComma(t);
  EXPECT_EQ(t, "1.5;2.25");
}

TEST(TextHelpers, FormatSignedPatterns) {
  // 7 with "000.00000" is padded to three whole digits and keeps its five decimals; 0.5 with
  // "#.##" loses the zero before the point; 3 with "0.##" loses its decimals but keeps the point.
  struct Case { double v; const char* pattern; const char* text; } cases[] = {
      {-0.04, "0.0", "-0.0"},   {12.345, "0.0dBm", "12.3dBm"}, {-3.5, "0.000km", "-3.500km"},
      {7.0, "000.00000", "007.00000"}, {2.0, "0", "2"},        {1234.5678, "0.0m", "1234.6m"},
      {0.5, "#.##", ".5"},      {3.0, "0.##", "3."},
  };
  for (const auto& c : cases) EXPECT_EQ(core::FormatSigned(c.v, c.pattern), c.text) << c.v << " " << c.pattern;
}

TEST(TextHelpers, MinAndMaxValueTieRule) {
  EXPECT_EQ(core::MaxValue(5, 2), 5);
  // Arguments of two types select the overload that returns their common type, here double.
  EXPECT_EQ(core::MinValue(3, 3.0), 3.0);
  // On a tie the second argument is returned: visible with distinct objects.
  struct V {
    // id plays no part in the comparisons, so it shows which of two equal objects came back.
    int v, id;
    bool operator<(const V& o) const { return v < o.v; }
    bool operator>(const V& o) const { return v > o.v; }
  };
  EXPECT_EQ(core::MinValue(V{1, 1}, V{1, 2}).id, 2);
  EXPECT_EQ(core::MaxValue(V{1, 1}, V{1, 2}).id, 2);
  // Clamping into a range.
  EXPECT_EQ(core::MaxValue(0.0, core::MinValue(100.0, 150.0)), 100.0);
}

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
    // "/zvtmp" has 6 characters and ".txt" has 4, so only the digits between them are left to
    // check.
    const QString hex = n.mid(dir.path().size() + 6).chopped(4);
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]+$").match(hex).hasMatch()) << hex.toStdString();
  }
  // The folder setting outlives this test while dir is deleted at its end, so it must not stay in
  // force.
  core::KeepTempFolder(QString());
}

}  // namespace
