#include "route/batchjoblog.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

#include "testsupport/fifo.h"
#include "testsupport/runningcopy.h"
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

// A disk that fills during a line (here the file-size limit, as a full disk:
// part of the line goes, then the system refuses the rest) is named with the
// system's reason, where the file's own said "Unknown error".
TEST(BatchJobLogTest, ALineTheDiskCutsShortSaysWhy) {
  QTemporaryDir dir;
  const QString log = dir.filePath(QStringLiteral("a.log"));
  QString error;
  ASSERT_TRUE(AppendBatchLog(log, "BEGIN\r\n", &error));
  bool written = true;
  {
    testsupport::FileSizeLimit limit(12);
    written = AppendBatchLog(log, "SRTM path\t/data/srtm\r\n", &error);
  }
  EXPECT_FALSE(written);
  EXPECT_TRUE(error.contains(log)) << error.toStdString();
  EXPECT_TRUE(error.endsWith(testsupport::FileTooLargeText())) << error.toStdString();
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

// Two copies of the program run one job file: a record whose log the other
// copy is writing is being made now, not left by a run that did not finish.
// The log's event lines carry the writer's first thread, its process number.
TEST(BatchJobLogTest, ALogIsBeingWrittenOnlyByARunningCopyOfThisProgram) {
  testsupport::RunningCopy copy;
  ASSERT_GT(copy.pid, 0);
  QProcess other;  // a process of another program
  other.start(QStringLiteral("sleep"), {QStringLiteral("30")});
  ASSERT_TRUE(other.waitForStarted());
  testsupport::RunningCopy ended;
  const qint64 gone = ended.pid;
  ended.End();
  const QDateTime when(QDate(2026, 3, 7), QTime(9, 5, 3), Qt::LocalTime);
  const auto event = [&](const char* keyword, qint64 id) { return BatchEventLine(QString::fromLatin1(keyword), id, when); };
  const struct {
    const char* what;
    QByteArray log;
    int64_t writer;
  } cases[] = {
      {"begun by the copy", event("BEGIN", copy.pid) + BatchSrtmPathLine(QStringLiteral("srtm")), copy.pid},
      {"computing in the copy", event("BEGIN", copy.pid) + event("COMPUTE_COV", copy.pid), copy.pid},
      {"a later run of the copy", event("BEGIN", gone) + BatchAbandonedLine(QStringLiteral("x")) + event("BEGIN", copy.pid),
       copy.pid},
      {"ended", event("BEGIN", copy.pid) + event("SAVE_PIC", copy.pid) + event("END", copy.pid), 0},
      {"abandoned", event("BEGIN", copy.pid) + BatchAbandonedLine(QStringLiteral("no tile")), 0},
      {"a run that was killed", event("BEGIN", gone), 0},
      {"a number now another program's", event("BEGIN", other.processId()), 0},
      {"this run's own", event("BEGIN", ::getpid()), 0},
      {"no number", "BEGIN\r\n", 0},
      {"empty", "", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(RunningWriterOfLog(c.log), c.writer) << c.what;
  other.kill();
  other.waitForFinished();
}

}  // namespace
}  // namespace route
