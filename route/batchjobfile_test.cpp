#include "route/batchjobfile.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QSet>
#include <QTemporaryDir>

#include <functional>
#include <map>

#include <gtest/gtest.h>

#include "testsupport/zeroline.h"
#include "testsupport/testsupport.h"

namespace route {
namespace {

// A record line of n fields: field i is "<i>" unless given.
QByteArray Line(int n, std::map<int, QByteArray> given = {}) {
  QByteArray line;
  for (int i = 1; i <= n; ++i) {
    if (i > 1) line += '\t';
    line += given.count(i) ? given[i] : QByteArray::number(i);
  }
  return line;
}

class BatchJobFileTest : public ::testing::Test {
 protected:
  QString Write(const QByteArray& bytes) {
    const QString path = dir.filePath(QStringLiteral("jobs.txt"));
    EXPECT_TRUE(testsupport::WriteWholeFile(path, bytes));
    return path;
  }
  QTemporaryDir dir;
};

TEST_F(BatchJobFileTest, FieldCountsDecideBetweenARecordAndTheEnd) {
  struct Case {
    int fields;
    BatchReadStatus status;
    int16_t kept;
  } cases[] = {
      {14, BatchReadStatus::kEndOfBatch, 14},
      {15, BatchReadStatus::kRecord, 15},
      {25, BatchReadStatus::kRecord, 25},
      {30, BatchReadStatus::kRecord, 25},  // fields past 25 are dropped
  };
  for (const Case& c : cases) {
    BatchJobReader reader;
    ASSERT_TRUE(reader.Open(Write(Line(c.fields) + "\r\n")));
    const BatchRead r = reader.Next();
    EXPECT_EQ(r.status, c.status) << c.fields;
    EXPECT_EQ(r.record.fieldCount, c.kept) << c.fields;
    EXPECT_EQ(r.record.line, 1);
    if (c.fields >= 15) {
      EXPECT_EQ(r.record.field[15], QStringLiteral("15")) << "CR dropped, TAB split";
      EXPECT_EQ(r.record.field[c.kept], QString::number(c.kept));
    }
  }
}

TEST_F(BatchJobFileTest, ValuesAreReadFieldByField) {
  struct Case {
    std::map<int, QByteArray> fields;
    std::function<void(const BatchJobRecord&)> check;
    const char* what;
  } cases[] = {
      {{{2, "107"}}, [](const BatchJobRecord& r) { EXPECT_EQ(r.RxThreshold, 107.0f); }, "threshold"},
      {{{12, "0.4"}}, [](const BatchJobRecord& r) { EXPECT_EQ(r.CellSizeM, 0); }, "cell 0.4"},
      {{{12, "0.6"}}, [](const BatchJobRecord& r) { EXPECT_EQ(r.CellSizeM, 1); }, "cell 0.6"},
      {{{12, "2.5"}}, [](const BatchJobRecord& r) { EXPECT_EQ(r.CellSizeM, 2); }, "cell halves to even"},
      {{{24, "0.5"}}, [](const BatchJobRecord& r) { EXPECT_EQ(r.TwoRayMode, 0); }, "two-ray 0.5"},
      {{{24, "1.5"}}, [](const BatchJobRecord& r) { EXPECT_EQ(r.TwoRayMode, 2); }, "two-ray 1.5"},
      {{{24, "7"}}, [](const BatchJobRecord& r) { EXPECT_EQ(r.TwoRayMode, 2); }, "two-ray 7"},
      {{{24, "-1"}}, [](const BatchJobRecord& r) { EXPECT_EQ(r.TwoRayMode, 0); }, "two-ray negative"},
      {{{9, "446,5"}}, [](const BatchJobRecord& r) { EXPECT_EQ(r.FrequencyMHz, 446.5f); }, "comma in a number"},
      {{{1, "out,1.png"}, {15, "srtm,a"}},
       [](const BatchJobRecord& r) {
         EXPECT_EQ(r.OutputPath, QStringLiteral("out,1.png"));
         EXPECT_EQ(r.SrtmFolder, QStringLiteral("srtm,a"));
       },
       "comma in a path stays"},
      {{{14, "ff8000"}}, [](const BatchJobRecord& r) { EXPECT_EQ(r.FillColor, 0xFF8000); }, "hex colour"},
      {{{10, " 47.25 N"}, {11, "abc"}},
       [](const BatchJobRecord& r) {
         EXPECT_EQ(r.Latitude, 47.25f);
         EXPECT_EQ(r.Longitude, 0.0f);
       },
       "leading number, none reads 0"},
      {{{23, ""}}, [](const BatchJobRecord& r) { EXPECT_EQ(r.AzimuthLast, 0.0f); }, "empty optional field"},
  };
  for (const Case& c : cases) {
    BatchJobReader reader;
    ASSERT_TRUE(reader.Open(Write(Line(24, c.fields) + "\n")));
    const BatchRead r = reader.Next();
    ASSERT_EQ(r.status, BatchReadStatus::kRecord) << c.what;
    c.check(r.record);
  }
}

TEST_F(BatchJobFileTest, BadRecordsNameTheirLineAndTheReaderGoesOnAfterThem) {
  QByteArray bytes = Line(20) + "\n";
  bytes += Line(20, {{9, "1e999"}}) + "\n";                           // not finite
  bytes += Line(20, {{1, QByteArray(kBatchLineLimit, 'x')}}) + "\n";  // too long
  bytes += Line(20) + "\n";
  BatchJobReader reader;
  ASSERT_TRUE(reader.Open(Write(bytes)));
  EXPECT_EQ(reader.Next().status, BatchReadStatus::kRecord);
  BatchRead r = reader.Next();
  EXPECT_EQ(r.status, BatchReadStatus::kBadRecord);
  EXPECT_EQ(r.record.line, 2);
  EXPECT_TRUE(r.problem.contains(QStringLiteral("field 9"))) << r.problem.toStdString();
  r = reader.Next();
  EXPECT_EQ(r.status, BatchReadStatus::kBadRecord);
  EXPECT_EQ(r.record.line, 3);
  EXPECT_TRUE(r.problem.contains(QStringLiteral("longer"))) << r.problem.toStdString();
  r = reader.Next();
  EXPECT_EQ(r.status, BatchReadStatus::kRecord);
  EXPECT_EQ(r.record.line, 4);
}

// A job line of 64 MiB of zeros (a damaged or hostile file) is read over a
// megabyte at a time, named too long, and the line after it is read; read
// byte by byte through the device's 16 KiB buffer (4,096 reads here), a job
// file of 2 GB held the batch half a minute before it said so.
TEST_F(BatchJobFileTest, AnEndlessLineIsReadOverInLargeReads) {
  testsupport::ZeroLineDevice jobs(Line(20) + "\n", qint64(64) << 20, "\n" + Line(20) + "\n");
  ASSERT_TRUE(jobs.open(QIODevice::ReadOnly));
  BatchJobReader reader;
  reader.Attach(&jobs);
  EXPECT_EQ(reader.Next().status, BatchReadStatus::kRecord);
  const BatchRead r = reader.Next();
  EXPECT_EQ(r.status, BatchReadStatus::kBadRecord);
  EXPECT_EQ(r.record.line, 2);
  EXPECT_TRUE(r.problem.contains(QStringLiteral("longer"))) << r.problem.toStdString();
  const BatchRead after = reader.Next();
  EXPECT_EQ(after.status, BatchReadStatus::kRecord);
  EXPECT_EQ(after.record.line, 3);
  EXPECT_LT(jobs.reads, 200);
}

// The lines left after the batch's end are counted a megabyte at a time:
// 64 MiB of zeros after the blank line (a line, as is the job after it) are
// counted in a few reads, where byte by byte (thousands of reads here) a job
// file of 2 GB held the batch's summary half a minute.
TEST_F(BatchJobFileTest, TheLinesLeftAreCountedInLargeReads) {
  testsupport::ZeroLineDevice jobs(Line(20) + "\n\n", qint64(64) << 20, "\n" + Line(20) + "\n");
  ASSERT_TRUE(jobs.open(QIODevice::ReadOnly));
  BatchJobReader reader;
  reader.Attach(&jobs);
  EXPECT_EQ(reader.Next().status, BatchReadStatus::kRecord);
  EXPECT_EQ(reader.Next().status, BatchReadStatus::kEndOfBatch);
  EXPECT_EQ(reader.CountRemainingLines(), 2);
  EXPECT_LT(jobs.reads, 200);
}

TEST_F(BatchJobFileTest, ABlankLineOrTheFileEndEndsTheBatch) {
  BatchJobReader reader;
  ASSERT_TRUE(reader.Open(Write(Line(16) + "\r\n\r\n" + Line(16) + "\r\n")));
  EXPECT_EQ(reader.Next().status, BatchReadStatus::kRecord);
  EXPECT_EQ(reader.Next().status, BatchReadStatus::kEndOfBatch);
  BatchJobReader last;
  ASSERT_TRUE(last.Open(Write(Line(16))));  // no line end at all
  EXPECT_EQ(last.Next().status, BatchReadStatus::kRecord);
  EXPECT_EQ(last.Next().status, BatchReadStatus::kEndOfBatch);
  // An old editor's end-of-file mark after the last field is none of it.
  BatchJobReader marked;
  ASSERT_TRUE(marked.Open(Write(Line(16, {{16, "cover.lcv"}}) + "\x1a")));
  const BatchRead r = marked.Next();
  EXPECT_EQ(r.status, BatchReadStatus::kRecord);
  EXPECT_EQ(r.record.LandCover, QStringLiteral("cover.lcv"));
  EXPECT_FALSE(BatchJobReader().Open(dir.filePath(QStringLiteral("none.txt"))));
}

// Line ends: CR LF, LF, CR alone (a classic Mac editor's or spreadsheet's
// text: a file with CRs and no LF at all) and CR CR LF (an editor's doubled
// CR, no blank line) each give the three jobs, the blank line after them
// ending the batch, and the line after it is left over.
TEST_F(BatchJobFileTest, EveryFormOfLineEndGivesEachJobItsLine) {
  struct Case {
    const char* what;
    QByteArray end;
  } cases[] = {{"CR LF", "\r\n"}, {"LF", "\n"}, {"CR", "\r"}, {"CR CR LF", "\r\r\n"}};
  for (const Case& c : cases) {
    QByteArray bytes;
    for (const char* name : {"a.png", "b.png", "c.png"}) bytes += Line(16, {{1, name}}) + c.end;
    bytes += c.end + Line(16, {{1, "later.png"}}) + c.end;
    BatchJobReader reader;
    ASSERT_TRUE(reader.Open(Write(bytes)));
    for (const char* name : {"a.png", "b.png", "c.png"}) {
      const BatchRead r = reader.Next();
      ASSERT_EQ(r.status, BatchReadStatus::kRecord) << c.what;
      EXPECT_EQ(r.record.OutputPath, QLatin1String(name)) << c.what;
      EXPECT_EQ(r.record.field[16], QStringLiteral("16")) << c.what << ": no CR kept";
    }
    EXPECT_EQ(reader.Next().status, BatchReadStatus::kEndOfBatch) << c.what;
    EXPECT_EQ(reader.CountRemainingLines(), 1) << c.what;
  }
}

// The lines left after the line that ended the batch are the lines not read
// (any makes the batch one that ended early). An old editor's end-of-file
// mark after a closing blank line is no such line; a job line after it is.
TEST_F(BatchJobFileTest, AnEndOfFileMarkIsNoLineLeftUnread) {
  struct Case {
    QByteArray tail;  // after one job line and a blank line
    int32_t notRead;
  } cases[] = {{"\x1a", 0}, {"\r\n\x1a\x1a", 0}, {" \x1a\r\n", 0}, {Line(16) + "\r\n\x1a", 1}};
  for (const Case& c : cases) {
    BatchJobReader reader;
    ASSERT_TRUE(reader.Open(Write(Line(16) + "\r\n\r\n" + c.tail)));
    EXPECT_EQ(reader.Next().status, BatchReadStatus::kRecord);
    EXPECT_EQ(reader.Next().status, BatchReadStatus::kEndOfBatch);
    EXPECT_EQ(reader.CountRemainingLines(), c.notRead) << c.tail.toHex().toStdString();
  }
}

TEST_F(BatchJobFileTest, CodePage1256OrUtf8AfterAByteOrderMark) {
  const QString name = QStringLiteral("\u067E\u0648\u0634\u0634.png");  // Persian letters
  BatchJobReader ansi;
  ASSERT_TRUE(ansi.Open(Write("\xE1\xE6\xD4\xD4.png" + Line(16).mid(1))));
  // Code page 1256: lam, waw, sheen, sheen.
  EXPECT_EQ(ansi.Next().record.OutputPath, QStringLiteral("\u0644\u0648\u0634\u0634.png"));
  BatchJobReader utf8;
  ASSERT_TRUE(utf8.Open(Write("\xEF\xBB\xBF" + name.toUtf8() + Line(16).mid(1))));
  const BatchRead r = utf8.Next();
  EXPECT_EQ(r.record.OutputPath, name);
  EXPECT_EQ(r.record.field[2], QStringLiteral("2"));
}

TEST_F(BatchJobFileTest, AFileSavedAsUnicodeTextIsReadAsUtf16InEitherByteOrder) {
  // A spreadsheet's "Unicode text" save: UTF-16 behind its byte-order mark,
  // CR LF line ends. Read byte by byte, every field began with a zero byte:
  // every number was 0 and every name held zero bytes.
  const QString name = QStringLiteral("\u067E\u0648\u0634\u0634.png");
  const QString text = name + QString::fromLatin1(Line(16, {{2, "107"}, {10, "47.25"}}).mid(1)) +
                       QStringLiteral("\r\n") + QString::fromLatin1(Line(16, {{1, "b.png"}})) + QStringLiteral("\r\n");
  struct Case {
    QStringConverter::Encoding encoding;
    QByteArray mark;
  } cases[] = {{QStringConverter::Utf16LE, "\xFF\xFE"}, {QStringConverter::Utf16BE, "\xFE\xFF"}};
  for (const Case& c : cases) {
    QStringEncoder encode(c.encoding);
    BatchJobReader reader;
    ASSERT_TRUE(reader.Open(Write(c.mark + QByteArray(encode(text)))));
    BatchRead r = reader.Next();
    ASSERT_EQ(r.status, BatchReadStatus::kRecord) << c.mark.toHex().toStdString();
    EXPECT_EQ(r.record.OutputPath, name);
    EXPECT_EQ(r.record.RxThreshold, 107.0f);
    EXPECT_EQ(r.record.Latitude, 47.25f);
    EXPECT_EQ(r.record.field[16], QStringLiteral("16")) << "no CR kept";
    r = reader.Next();
    EXPECT_EQ(r.status, BatchReadStatus::kRecord);
    EXPECT_EQ(r.record.OutputPath, QStringLiteral("b.png"));
    EXPECT_EQ(r.record.line, 2);
    EXPECT_EQ(reader.Next().status, BatchReadStatus::kEndOfBatch);
  }
}

// A job file written again in place while the batch runs (a script or an
// editor saving over it): the reader follows the file as it now stands. A
// line that would begin inside a line of the new text (its start from the
// old text, the rest from the new) is no job: a bad record naming its line.
// Written again with the lines read so far unchanged (jobs added at its
// end), the reader goes on with the new lines. Both texts are 30 KiB and
// more, past a read buffer's 16 KiB.
TEST_F(BatchJobFileTest, AJobFileWrittenAgainDuringTheBatchGivesNoTornJob) {
  auto text = [](const QByteArray& prefix, int count) {
    QByteArray bytes;
    for (int k = 1; k <= count; ++k) bytes += Line(20, {{1, prefix + QByteArray::number(k) + ".png"}}) + "\n";
    return bytes;
  };
  const QByteArray old = text("old", 600);
  struct Case {
    const char* what;
    QByteArray rewritten;
    bool torn;  // the next line begins inside a line of the new text
  } cases[] = {
      {"other lines", text("new-longer-name-", 600), true},
      {"jobs added at its end", old + text("added", 100), false},
  };
  for (const Case& c : cases) {
    const QString path = Write(old);
    QSet<QByteArray> whole;
    for (const QByteArray& l : old.split('\n') + c.rewritten.split('\n')) whole.insert(l);
    BatchJobReader reader;
    ASSERT_TRUE(reader.Open(path));
    ASSERT_EQ(reader.Next().record.OutputPath, QStringLiteral("old1.png"));
    {
      QFile same(path);  // the same file, not a new one renamed over it
      ASSERT_TRUE(same.open(QIODevice::WriteOnly | QIODevice::Truncate));
      ASSERT_EQ(same.write(c.rewritten), c.rewritten.size());
    }
    int jobs = 1;
    BatchRead r;
    while ((r = reader.Next()).status == BatchReadStatus::kRecord) {
      ++jobs;
      QStringList fields;
      for (int i = 1; i <= r.record.fieldCount; ++i) fields << r.record.field[i];
      ASSERT_TRUE(whole.contains(fields.join(QLatin1Char('\t')).toLatin1()))
          << c.what << ": line " << r.record.line << " is a job of neither text: "
          << fields.join(QLatin1Char('\t')).toStdString();
    }
    if (c.torn) {
      EXPECT_EQ(r.status, BatchReadStatus::kBadRecord) << c.what;
      EXPECT_EQ(r.record.line, 2) << c.what;
      EXPECT_TRUE(r.problem.contains(QStringLiteral("changed"))) << r.problem.toStdString();
    } else {
      EXPECT_EQ(r.status, BatchReadStatus::kEndOfBatch) << c.what;
      EXPECT_EQ(jobs, 700) << c.what;
    }
  }
}

}  // namespace
}  // namespace route
