#include "studies/combineddata.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>

#include "core/jobs.h"
#include "core/jobsink.h"
#include "core/texts.h"
#include "network/networkstate.h"
#include "studies/combinedcoverage.h"
#include "studies/ports.h"
#include "testsupport/testsupport.h"

namespace studies {
namespace {

TEST(CombinedDataTest, SignedNumbersLineUp) {
  struct Case {
    double v;
    int digits, decimals;
    const char* text;
  };
  for (const Case c : {Case{5.5, 2, 5, " 05.50000"}, Case{-73.25, 3, 5, "-073.25000"}, Case{0.0, 3, 1, " 000.0"},
                       Case{-0.0, 3, 1, " 000.0"}, Case{4.5, 3, 1, " 004.5"}, Case{-12.3, 3, 1, "-012.3"},
                       Case{999.9, 3, 1, " 999.9"}, Case{47.123456, 2, 5, " 47.12346"}}) {
    EXPECT_EQ(FormatSigned(c.v, c.digits, c.decimals), QByteArray(c.text)) << c.v;
  }
}

// The program runs in the user's locale; the table is written with '.' as
// the decimal point in any of them, padded as before.
TEST(CombinedDataTest, WrittenWithAPointInACommaLocale) {
  const std::string old = std::setlocale(LC_ALL, nullptr);
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "no German locale here";
  const QByteArray position = FormatSigned(-47.123456, 2, 5), level = FormatSigned(4.5, 3, 1);
  const QByteArray huge = FormatSigned(-3.0e38, 2, 5), nan = FormatSigned(std::nan(""), 3, 1);
  CombinedDataInput in;
  in.rangeDb = 40;
  in.lowerDbm = -107.25;
  const QByteArray head = CombinedDataHead(in);
  std::setlocale(LC_ALL, old.c_str());
  EXPECT_EQ(position, "-47.12346");
  EXPECT_EQ(level, " 004.5");
  EXPECT_EQ(huge, QByteArray("-") + QByteArray::number(3.0e38, 'f', 5));
  EXPECT_EQ(nan, "   nan");
  EXPECT_TRUE(head.contains("\t40.0dB\t-107.2dBm\r\n"));
}

// A unit's line of the head is one row of six TAB fields whatever its name
// holds: a line break or TAB kept by a name box from pasted text is a blank.
TEST(CombinedDataTest, EveryUnitIsOneRowOfTheHead) {
  CombinedDataInput in;
  in.units = {{CombinedDataUnit::Mobile, 1, QStringLiteral("Peak\r\nNorth"), 47.5f, 9.25f, 1200},
              {CombinedDataUnit::Fixed, 2, QStringLiteral("Col\tA"), 47.0f, 9.5f, 800},
              {CombinedDataUnit::NotSelected, 3, QStringLiteral("Lake"), 46.5f, 9.0f, 400}};
  const QList<QByteArray> lines = CombinedDataHead(in).split('\n');
  ASSERT_EQ(lines.size(), 6);  // range, three units, titles, and the empty rest after the last CR LF
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(lines[k].count('\t'), 5) << lines[k].toStdString();
  EXPECT_TRUE(lines[1].contains("\tPeak  North\t"));
  EXPECT_TRUE(lines[2].contains("\tCol A\t"));
}

// A 3 x 2 grid of cells of 4 pixels over a picture of 12 x 8 pixels from
// 9.0 E to 9.12 E and 47.08 N to 47.0 N: a cell line for every cell with a
// value, at the pixel (4 i + 2, 4 j + 2), the level -v / 10, the best unit.
TEST(CombinedDataTest, CellLinesForCellsWithAValue) {
  pictures::SignalGrid combined, best;
  ASSERT_TRUE(combined.Redim(2, 1));
  ASSERT_TRUE(best.Redim(2, 1));
  combined.Values() = {0, -45, 123, pictures::kSignalNoProfile, pictures::kSignalNotComputed, -200};
  best.Values() = {1, 0, 3, 0, 0, 2};
  CombinedDataInput in;
  in.rangeDb = 40;
  in.lowerDbm = -107;
  in.units = {{CombinedDataUnit::Fixed, 1, QStringLiteral(" Pfaender "), 47.5f, 9.75f, 1064},
              {CombinedDataUnit::Mobile, 2, QStringLiteral("Car"), -5.5f, -73.25f, -3}};
  in.combined = &combined;
  in.bestUnit = &best;
  in.c = 4;
  in.frame.Pictype = 1;
  in.frame.lon1 = 9.0f, in.frame.lat1 = 47.08f, in.frame.lon2 = 9.12f, in.frame.lat2 = 47.08f;
  in.frame.lon3 = 9.12f, in.frame.lat3 = 47.0f, in.frame.lon4 = 9.0f, in.frame.lat4 = 47.0f;
  in.frame.width = 12;
  in.frame.height = 8;
  QByteArray text = CombinedDataHead(in);
  for (int j = 0; j <= 1; ++j) EXPECT_TRUE(AppendCombinedDataRow(in, j, text));
  const QList<QByteArray> lines = text.split('\n');
  ASSERT_EQ(lines.size(), 9);  // range, 2 units, heading, 4 cells, the empty end
  EXPECT_TRUE(lines[0].endsWith("\t40.0dB\t-107.0dBm\r"));
  EXPECT_TRUE(lines[1].endsWith("\t1\tPfaender\t 47.50000\t 009.75000\t1064.0\r"));
  EXPECT_TRUE(lines[2].endsWith("\t2\tCar\t-05.50000\t-073.25000\t-3.0\r"));
  EXPECT_TRUE(lines[3].contains("\tRx(dB)\t"));
  const QList<QByteArray> first = lines[4].split('\t');
  ASSERT_EQ(first.size(), 4);
  EXPECT_EQ(first[2], " 000.0");
  EXPECT_EQ(first[3], "1\r");
  EXPECT_EQ(lines[5].split('\t')[2], " 004.5");
  EXPECT_EQ(lines[6].split('\t')[2], "-012.3");
  EXPECT_EQ(lines[7].split('\t')[2], " 020.0");
  EXPECT_EQ(lines[7].split('\t')[3], "2\r");
  // The selection tests the top-left corner: only column 1 of row 0.
  in.inSelection = true;
  in.selLeft = 4, in.selRight = 8, in.selTop = 0, in.selBottom = 4;
  QByteArray part;
  EXPECT_TRUE(AppendCombinedDataRow(in, 0, part));
  EXPECT_FALSE(AppendCombinedDataRow(in, 1, part));
  EXPECT_EQ(part.count('\n'), 1);
  EXPECT_TRUE(part.contains("\t 004.5\t0\r\n"));
}

// A picture across the 180 degree meridian holds its longitudes continuous
// (its east edge 180.1); the cells east of the meridian are written within
// 180 degrees, west negative, as the units of the file are held.
TEST(CombinedDataTest, CellsAcrossTheDateLineAreWrittenWithin180) {
  pictures::SignalGrid combined, best;
  ASSERT_TRUE(combined.Redim(2, 0));
  ASSERT_TRUE(best.Redim(2, 0));
  combined.Values() = {10, 20, 30};
  best.Values() = {0, 0, 0};
  CombinedDataInput in;
  in.combined = &combined;
  in.bestUnit = &best;
  in.c = 4;
  in.frame.Pictype = 1;
  in.frame.lon1 = 179.9f, in.frame.lat1 = 0.04f, in.frame.lon2 = 180.1f, in.frame.lat2 = 0.04f;
  in.frame.lon3 = 180.1f, in.frame.lat3 = 0.0f, in.frame.lon4 = 179.9f, in.frame.lat4 = 0.0f;
  in.frame.width = 12;
  in.frame.height = 4;
  QByteArray text;
  ASSERT_TRUE(AppendCombinedDataRow(in, 0, text));
  const QList<QByteArray> lines = text.split('\n');
  ASSERT_EQ(lines.size(), 4);  // three cells, the empty end
  // Pixels 2, 6 and 10 of 0..11: 179.93636, 180.00909 and 180.08182.
  EXPECT_EQ(lines[0].split('\t')[1], " 179.93636");
  EXPECT_EQ(lines[1].split('\t')[1], "-179.99091");
  EXPECT_EQ(lines[2].split('\t')[1], "-179.91818");
  // The signal plot finds the cell's pixel again from the longitude written.
  float x = 0, y = 0;
  ASSERT_EQ(geodesy::ConvertGeoToPixel(in.frame, -179.99091f, 0.02f, x, y), -1);
  EXPECT_EQ(x, 6.0f);
}

// Every level a cell can hold, and positions either side of zero, come out
// as FormatSigned prints them.
TEST(CombinedDataTest, EveryLevelAndPositionAsFormatSignedPrintsIt) {
  const int32_t count = pictures::kSignalNoProfile + 32768;  // -32768 .. 19998
  pictures::SignalGrid combined, best;
  ASSERT_TRUE(combined.Redim(count - 1, 0));
  ASSERT_TRUE(best.Redim(count - 1, 0));
  for (int32_t i = 0; i < count; ++i) {
    combined.At(i, 0) = static_cast<int16_t>(i - 32768);
    best.At(i, 0) = static_cast<int16_t>(i % 7 - 1);
  }
  CombinedDataInput in;
  in.combined = &combined;
  in.bestUnit = &best;
  in.c = 1;
  in.frame.Pictype = 1;  // south of the equator, across the prime meridian
  in.frame.lon1 = -0.3f, in.frame.lat1 = -0.00005f, in.frame.lon2 = 0.3f, in.frame.lat2 = -0.00005f;
  in.frame.lon3 = 0.3f, in.frame.lat3 = -0.0003f, in.frame.lon4 = -0.3f, in.frame.lat4 = -0.0003f;
  in.frame.width = count;
  in.frame.height = 3;
  QByteArray text;
  ASSERT_TRUE(AppendCombinedDataRow(in, 0, text));
  const QList<QByteArray> lines = text.split('\n');
  ASSERT_EQ(lines.size(), count + 1);
  for (int32_t i = 0; i < count; ++i) {
    float lon = 0, lat = 0;
    ASSERT_EQ(geodesy::ConvertPixelToGeo(in.frame, static_cast<float>(i), 0.0f, lon, lat), -1);
    const QByteArray expected = FormatSigned(lat, 2, 5) + '\t' + FormatSigned(lon, 3, 5) + '\t' +
                                FormatSigned(-(i - 32768) / 10.0, 3, 1) + '\t' +
                                QByteArray::number(i % 7 - 1) + '\r';
    ASSERT_EQ(lines[i], expected) << "value " << i - 32768;
  }
}

// The data file of a run is a job of the sink it is given (kind 11, the
// row as progress, the status line); a stop keeps the older file as it was.
TEST(CombinedDataTest, TheFileIsAJobOfTheSinkAndAStopKeepsTheOlderFile) {
  network::ResetNetworkState();
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("data.txt"));
  ASSERT_TRUE(testsupport::WriteWholeFile(path, "older"));
  StudyPorts().PickTextFileToSave = [&](const QString&, const QString&) { return path; };
  CombinedPlan plan;
  plan.c = 4, plan.w = 2, plan.h = 1;
  plan.frame.Pictype = 1;
  plan.frame.lon1 = 9.0f, plan.frame.lat1 = 47.08f, plan.frame.lon2 = 9.12f, plan.frame.lat2 = 47.08f;
  plan.frame.lon3 = 9.12f, plan.frame.lat3 = 47.0f, plan.frame.lon4 = 9.0f, plan.frame.lat4 = 47.0f;
  plan.frame.width = 12, plan.frame.height = 8;
  plan.units.resize(1);
  pictures::SignalGrid combined, best;
  ASSERT_TRUE(combined.Redim(2, 1));
  ASSERT_TRUE(best.Redim(2, 1));
  combined.Values() = {800, 800, 800, 800, 800, 800};  // -80.0 dBm
  best.Values() = {1, 1, 1, 1, 1, 1};

  core::QuietJobSink stopped;
  stopped.stopAt = 0;
  WriteCombinedDataFile(plan, CombinedRequest{}, combined, best, QStringLiteral("run"), stopped);
  EXPECT_EQ(stopped.kind, 11);
  EXPECT_EQ(stopped.maximum, 1.0f);
  ASSERT_EQ(stopped.statusTexts.size(), 1u);
  EXPECT_TRUE(stopped.statusTexts[0].startsWith(QStringLiteral("run")));
  EXPECT_EQ(testsupport::ReadWholeFile(path), QByteArray("older"));

  // Stopped once the rows are built, while the file is written: no file,
  // no temporary and no message.
  struct StopWhileWriting : core::QuietJobSink {
    bool Progress(int32_t count) override {
      if (count == 1 && ++lastRowReports == 2) stopped = true;
      return QuietJobSink::Progress(count);
    }
    int lastRowReports = 0;
  } writing;
  const QString fresh = dir.filePath(QStringLiteral("fresh.txt"));
  StudyPorts().PickTextFileToSave = [&](const QString&, const QString&) { return fresh; };
  WriteCombinedDataFile(plan, CombinedRequest{}, combined, best, QStringLiteral("run"), writing);
  EXPECT_EQ(writing.lastRowReports, 2);
  EXPECT_FALSE(QFile::exists(fresh));
  EXPECT_TRUE(writing.messages.empty());
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("data.txt")});
  StudyPorts().PickTextFileToSave = [&](const QString&, const QString&) { return path; };

  core::QuietJobSink sink;
  WriteCombinedDataFile(plan, CombinedRequest{}, combined, best, QStringLiteral("run"), sink);
  EXPECT_EQ(sink.progress.back(), 1);
  EXPECT_TRUE(testsupport::ReadWholeFile(path).contains("-080.0\t1"));
  EXPECT_EQ(core::JobState(), 0);
  StudyPorts() = Ports{};
}

}  // namespace
}  // namespace studies
