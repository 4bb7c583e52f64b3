#include "core/csv.h"

#include <QBuffer>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "testsupport/zeroline.h"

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

// A line of 64 MiB of zeros is read over in large reads by both line
// readers, and the line after it is read whole; read byte by byte through
// the device's buffer (thousands of reads), a file of 2 GB of zeros took
// half a minute to a minute.
TEST(ReadBoundedLine, AnEndlessLineIsReadOverInLargeReads) {
  const qint64 zeros = qint64(64) << 20;
  {
    testsupport::ZeroLineDevice file("a,b\n", zeros, "\nc,d\n");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QList<QByteArray> fields(4);
    EXPECT_EQ(core::ReadCsvRecordBytes(file, fields, 2), 2);
    EXPECT_EQ(core::ReadCsvRecordBytes(file, fields, 2), 1);
    EXPECT_EQ(fields[0].size(), core::kMaxCsvLineBytes);
    EXPECT_EQ(core::ReadCsvRecordBytes(file, fields, 2), 2);
    EXPECT_EQ(fields[1], QByteArray("d"));
    EXPECT_LT(file.reads, 200);
  }
  {
    testsupport::ZeroLineDevice file("", zeros, "\nnext\n");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    bool overlong = false;
    EXPECT_EQ(core::ReadBoundedLine(file, 4, &overlong).size(), 5);
    EXPECT_TRUE(overlong);
    EXPECT_EQ(core::ReadBoundedLine(file, 4, &overlong), QByteArray("next\n"));
    EXPECT_LT(file.reads, 200);
  }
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

// A stream that can only be read on (a pipe's kind), which stops saying it
// has more after `polls` questions, so that a reader that never ends its
// line ends here.
class StreamOf : public QIODevice {
 public:
  explicit StreamOf(QByteArray bytes) : bytes_(std::move(bytes)) {}
  bool isSequential() const override { return true; }
  qint64 bytesAvailable() const override { return bytes_.size() - at_ + QIODevice::bytesAvailable(); }
  bool atEnd() const override { return ++polls > 100000 || QIODevice::atEnd(); }
  mutable int64_t polls = 0;

 protected:
  qint64 readData(char* data, qint64 maxSize) override {
    const qint64 n = std::min<qint64>(maxSize, bytes_.size() - at_);
    std::memcpy(data, bytes_.constData() + at_, size_t(n));
    at_ += n;
    return n;
  }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  QByteArray bytes_;
  qint64 at_ = 0;
};

// On a stream the rest of an overlong line is read over up to its LF for
// every bound, 0 too (the job file's and the records' readers pass 0 to read
// over a line's rest): asked for a piece of 0 bytes, the stream gave nothing
// and the reading went on for ever.
TEST(ReadBoundedLine, AStreamsOverlongLineIsReadOverForEveryBound) {
  for (const qint64 bound : {qint64(0), qint64(2)}) {
    StreamOf stream("abcdef\nnext\n");
    ASSERT_TRUE(stream.open(QIODevice::ReadOnly));
    bool overlong = false;
    EXPECT_EQ(core::ReadBoundedLine(stream, bound, &overlong), QByteArray("abc").left(bound + 1)) << bound;
    EXPECT_TRUE(overlong) << bound;
    EXPECT_EQ(core::ReadBoundedLine(stream, 10, &overlong), QByteArray("next\n")) << bound;
    EXPECT_LT(stream.polls, 100) << bound;
  }
}

// Line ends: a text with CRs and no LF at all (a classic Mac editor's or
// spreadsheet's) has its CRs as line ends, where its lines were read as one;
// CR LF, LF and an editor's CR CR LF read as before, a blank line between
// lone CRs stays a blank line, and a device is read from where it was.
TEST(LoneCrLinesAsLf, TheLinesOfEveryLineEnd) {
  const auto fieldCounts = [](QIODevice& in) {
    std::vector<int> counts;
    while (!in.atEnd()) {
      QStringList fields(2);
      counts.push_back(core::ReadCsvRecord(in, fields, 2));
    }
    return counts;
  };
  struct Case {
    const char* name;
    QByteArray bytes;
    std::vector<int> counts;  // the fields of each record read
  } cases[] = {
      {"CR LF", "h,1\r\na,2\r\n\r\nb,3\r\n", {2, 2, 0, 2}},
      {"LF", "h,1\na,2\n\nb,3", {2, 2, 0, 2}},
      {"CR", "h,1\ra,2\r\rb,3\r", {2, 2, 0, 2}},
      {"CR CR LF", "h,1\r\r\na,2\r\r\n\r\r\nb,3\r\r\n", {2, 2, 0, 2}},
      {"CRs beside an LF", "h,1\ra,2\nb,3\r", {2, 2}},
      {"no line end", "h,1", {2}},
  };
  for (const Case& c : cases) {
    QByteArray data = "skip" + c.bytes;
    QBuffer file(&data);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    ASSERT_TRUE(file.seek(4));
    QBuffer converted;
    EXPECT_EQ(fieldCounts(*core::LoneCrLinesAsLfDevice(file, 1 << 20, converted)), c.counts) << c.name;
    QByteArray bytes = core::LoneCrLinesAsLf(c.bytes);
    QBuffer whole(&bytes);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    EXPECT_EQ(fieldCounts(whole), c.counts) << c.name;
  }
}

// A file whose size is past the bound is not read ahead at all: a job file
// of 2 GB had its first 64 MiB read and held (128 MB more memory, two of the
// batch's seconds) only to be read as it was.
TEST(LoneCrLinesAsLf, AFileLongerThanTheBoundIsNotReadAhead) {
  testsupport::ZeroLineDevice file("a\rb\r", qint64(8) << 20, "c\r");
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QBuffer converted;
  EXPECT_EQ(core::LoneCrLinesAsLfDevice(file, 1 << 20, converted), &file);
  EXPECT_EQ(file.reads, 0);
  EXPECT_EQ(file.pos(), 0);
}

// Past the bound a text of lone CRs is read as it was, from where it was.
TEST(LoneCrLinesAsLf, BeyondTheBoundTheDeviceIsAsItWas) {
  QByteArray data = "a\rb\rc\r";
  QBuffer file(&data);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QBuffer converted;
  EXPECT_EQ(core::LoneCrLinesAsLfDevice(file, 5, converted), &file);
  EXPECT_EQ(file.pos(), 0);
  EXPECT_EQ(core::LoneCrLinesAsLfDevice(file, 6, converted), &converted);
  EXPECT_EQ(converted.readAll(), QByteArray("a\nb\nc\n"));
}

}  // namespace
