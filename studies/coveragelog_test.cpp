#include "studies/coveragelog.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "testsupport/fifo.h"
#include "testsupport/testsupport.h"

namespace studies {
namespace {

TEST(CoverageLogTest, TwoEntriesOfThreeLinesEach) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("covlog.txt"));
  const QDateTime first(QDate(2026, 3, 7), QTime(9, 5, 1));
  const QDateTime second(QDate(2026, 12, 24), QTime(23, 59, 59));
  AppendCoverageLogTo(path, QStringLiteral("polar A\narea 12 km2 on map.jpg"), first);
  AppendCoverageLogTo(path, QStringLiteral("polar B\r\narea 3 km2"), second);
  EXPECT_EQ(testsupport::ReadWholeFile(path),
            QByteArray("Zavrel 03-07-2026 09:05:01\r\npolar A\r\narea 12 km2 on map.jpg\r\n"
                       "Zavrel 12-24-2026 23:59:59\r\npolar B\r\narea 3 km2\r\n"));
}

TEST(CoverageLogTest, AnUnwritablePlaceIsIgnored) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("no/such/folder/covlog.txt"));
  AppendCoverageLogTo(path, QStringLiteral("x"), QDateTime::currentDateTime());
  EXPECT_FALSE(QFile::exists(path));
}

// A pipe under the log's name is no log: the entry is left out at once, where
// a pipe with no reader held the study's end in its open for ever.
TEST(CoverageLogTest, APipeUnderTheLogsNameIsPassedOverWithoutWaiting) {
  QTemporaryDir dir;
  const QString pipe = dir.filePath(QStringLiteral("covlog.txt"));
  ASSERT_TRUE(testsupport::MakePipe(pipe));
  EXPECT_TRUE(testsupport::RunsPastPipeHere(
      pipe, [&] { AppendCoverageLogTo(pipe, QStringLiteral("x"), QDateTime::currentDateTime()); },
      testsupport::PipeEnd::Writes));
}

}  // namespace
}  // namespace studies
