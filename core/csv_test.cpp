#include "core/csv.h"

#include <QBuffer>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// Reads every record of a text through ReadCsvRecord.
std::vector<std::pair<int, QStringList>> ReadAll(const QByteArray& bytes, int16_t mode, int size) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  std::vector<std::pair<int, QStringList>> out;
  while (!buffer.atEnd()) {
    QStringList fields(size, QStringLiteral("old"));
    const int n = core::ReadCsvRecord(buffer, fields, mode);
    out.emplace_back(n, fields);
  }
  return out;
}

TEST(ReadCsvRecord, QuotingSeparatorsAndLineEnds) {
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
  EXPECT_EQ(core::ReadCsvRecord(QStringLiteral("a,\"b,c\",d"), 2), (QStringList{"a", "b,c", "d"}));
}

// An old editor's end-of-file mark (Ctrl-Z) after the last line is no line
// and no character of the last field; one inside the text is text.
TEST(ReadCsvRecord, EndOfFileMarksAfterTheLastLineAreNoText) {
  auto records = ReadAll("a,b\r\n\x1a", 2, 2);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[1].first, 0);
  EXPECT_EQ(records[1].second, (QStringList{"", ""}));
  records = ReadAll("a,Tehran\x1a\x1a", 2, 2);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].second, (QStringList{"a", "Tehran"}));
  records = ReadAll("a\x1a,b\n", 2, 2);
  EXPECT_EQ(records[0].second, (QStringList{"a\x1a", "b"}));
}

// A line of hundreds of megabytes once took gigabytes: a line is kept up to
// the bound, the rest of it read over, and the next line reads as usual.
TEST(ReadCsvRecord, AnOverlongLineIsKeptUpToTheBound) {
  QByteArray bytes = "a," + QByteArray(core::kMaxCsvLineBytes + 5000, 'x') + ",c\r\nnext,2\r\n";
  const auto records = ReadAll(bytes, 2, 3);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].first, 2);
  EXPECT_EQ(records[0].second[1].size(), core::kMaxCsvLineBytes - 2);
  EXPECT_EQ(records[1].second, (QStringList{"next", "2", ""}));
}

// A bounded line: a line within the bound comes whole with its line end; a
// longer one gives its first bound + 1 bytes, is told overlong, and its rest
// is read over, so the next read starts at the next line.
TEST(ReadBoundedLine, LinesWithinAndPastTheBound) {
  QByteArray data = "abcd\n" + QByteArray(10, 'x') + "\r\nnext\nlast";
  QBuffer file(&data);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  bool overlong = true;
  EXPECT_EQ(core::ReadBoundedLine(file, 4, &overlong), QByteArray("abcd\n"));
  EXPECT_FALSE(overlong);
  EXPECT_EQ(core::ReadBoundedLine(file, 4, &overlong), QByteArray("xxxxx"));
  EXPECT_TRUE(overlong);
  EXPECT_EQ(core::ReadBoundedLine(file, 4, &overlong), QByteArray("next\n"));
  EXPECT_FALSE(overlong);
  EXPECT_EQ(core::ReadBoundedLine(file, 4, &overlong), QByteArray("last"));
  EXPECT_FALSE(overlong);
  EXPECT_TRUE(file.atEnd());
}

}  // namespace
