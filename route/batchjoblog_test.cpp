#include "route/batchjoblog.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "testsupport/fifo.h"
#include "testsupport/testsupport.h"

namespace route {
namespace {

TEST(BatchJobLogTest, TheLogIsNamedAfterTheOutput) {
  EXPECT_EQ(BatchLogPath(QStringLiteral("/jobs/cov1.png")), QStringLiteral("/jobs/cov1.log"));
  EXPECT_EQ(BatchLogPath(QStringLiteral("/jobs/cov1.jpeg")), QStringLiteral("/jobs/cov1.jlog"));
  EXPECT_EQ(BatchLogPath(QStringLiteral("C.BMP")), QStringLiteral("C.log"));
}

TEST(BatchJobLogTest, LinesByteForByte) {
  const QDateTime when(QDate(2026, 3, 7), QTime(9, 5, 3), Qt::LocalTime);
  struct Case {
    QByteArray line, expected;
  } cases[] = {
      {BatchEventLine(QStringLiteral("BEGIN"), 4242, when), "BEGIN\t4242\t03-07-2026\t09:05:03\r\n"},
      {BatchEventLine(QStringLiteral("END"), 7, QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59), Qt::LocalTime)),
       "END\t7\t12-31-2026\t23:59:59\r\n"},
      {BatchSrtmPathLine(QStringLiteral("..\\srtm,1")), "SRTM path\t..\\srtm,1\r\n"},
      {BatchLandCoverPathLine(QStringLiteral("lc\\")), "Landcover path\tlc\\\r\n"},
      {BatchElevationLine(500, true, 612.3f, 612.3f), "ELEVATION\tFile= 500\tSRTM= 612.3\tUsed= 612.3\r\n"},
      {BatchElevationLine(-3.5f, false, 0, -3.5f), "ELEVATION\tFile=-3.5\tUsed=-3.5\r\n"},
      // The class name in code page 1256 (lam, waw, sheen).
      {BatchLandCoverTestLine(QStringLiteral("\u0644\u0648\u0634")), "Landcover test \t\xE1\xE6\xD4\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.line, c.expected);
}

TEST(BatchJobLogTest, NumbersInTheirShortestSinglePrecisionForm) {
  struct Case {
    float value;
    const char* text;
  } cases[] = {
      {0, " 0"}, {-0.0f, " 0"}, {1523, " 1523"}, {0.1f, " 0.1"}, {-12.7f, "-12.7"}, {1e20f, " 1e+20"},
  };
  for (const Case& c : cases) EXPECT_EQ(BatchLogNumber(c.value), QString::fromLatin1(c.text)) << c.value;
}

TEST(BatchJobLogTest, LinesAreAppendedAndAFailureNamesTheFile) {
  QTemporaryDir dir;
  const QString log = dir.filePath(QStringLiteral("a.log"));
  QString error;
  ASSERT_TRUE(AppendBatchLog(log, "one\r\n", &error));
  ASSERT_TRUE(AppendBatchLog(log, "two\r\n", &error));
  EXPECT_EQ(testsupport::ReadWholeFile(log), QByteArray("one\r\ntwo\r\n"));
  const QString missing = dir.filePath(QStringLiteral("no/such/b.log"));
  EXPECT_FALSE(AppendBatchLog(missing, "x", &error));
  EXPECT_TRUE(error.contains(missing)) << error.toStdString();
  EXPECT_GT(CurrentThreadId(), 0);
}

// A pipe under the log's name (an output named beside one) holds no log: the
// record fails naming it at once, where a pipe with no reader held the batch
// in its open for ever.
TEST(BatchJobLogTest, APipeUnderTheLogsNameIsRefusedWithoutWaiting) {
  QTemporaryDir dir;
  const QString pipe = dir.filePath(QStringLiteral("cov1.log"));
  ASSERT_TRUE(testsupport::MakePipe(pipe));
  QString error;
  bool written = true;
  EXPECT_TRUE(testsupport::RunsPastPipeHere(pipe, [&] { written = AppendBatchLog(pipe, "one\r\n", &error); },
                                            testsupport::PipeEnd::Writes));
  EXPECT_FALSE(written);
  EXPECT_TRUE(error.contains(pipe)) << error.toStdString();
}

}  // namespace
}  // namespace route
