#include "radiolink/networkreport.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

#include <gtest/gtest.h>

#include <cmath>

#include "core/texts.h"
#include "radiolink/linkstate.h"
#include "radiolink/reporttestproject.h"
#include "radiolink/topologyroles.h"
#include "terrain/terrainstate.h"

// Readable failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace radiolink {
namespace {

// Every operation as one line: "T text", "Tab n", "C colour", "O", "R i".
class RecordingChannel : public ReportChannel {
 public:
  explicit RecordingChannel(Kind kind) : kind_(kind) {}
  Kind kind() const override { return kind_; }
  void Text(const QString& t) override { ops.push_back(QStringLiteral("T ") + t); }
  void Tab(int n) override { ops.push_back(QStringLiteral("Tab %1").arg(n)); }
  // Colours and rows reach the window only.
  void Colour(int32_t c) override {
    if (kind_ == Window) ops.push_back(QStringLiteral("C %1").arg(c, 6, 16, QLatin1Char('0')));
  }
  void RowOrigin() override {
    if (kind_ == Window) ops.push_back(QStringLiteral("O"));
  }
  void PlaceRow(int i) override {
    if (kind_ == Window) ops.push_back(QStringLiteral("R %1").arg(i));
  }
  QStringList ops;
  // The operations from the first one equal to `from`, count of them.
  QStringList From(const QString& from, int count) const {
    const qsizetype i = ops.indexOf(from);
    return i < 0 ? QStringList() : ops.mid(i, count);
  }

 private:
  Kind kind_;
};

class NetworkReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    terrain::ResetTerrainState();
    ResetLinkState();
    testing::MakeReportProject(project_, cube_);
    testing::MakeReportMap();
    core::TextState().ProgramTitle = QStringLiteral("Zavrel");
    core::TextState().DegreeSign = QStringLiteral("°");
  }
  void TearDown() override {
    terrain::ResetTerrainState();
    core::ResetTextState();
  }
  QString T(const char* utf8) const { return QStringLiteral("T ") + QString::fromUtf8(utf8); }
  network::NetworkStateRecord project_;
  LinkStatusCubeRecord cube_;
  const QDateTime now_{QDate(2026, 3, 7), QTime(14, 5, 9)};
};

TEST_F(NetworkReportTest, ANetRangeOutsideTheNetsWritesNothing) {
  RecordingChannel out(ReportChannel::File);
  EXPECT_FALSE(WriteNetworkReportOn(out, project_, cube_, 0, 1, 1, now_));
  EXPECT_FALSE(WriteNetworkReportOn(out, project_, cube_, 1, 4, 1, now_));
  EXPECT_TRUE(out.ops.isEmpty());
}

TEST_F(NetworkReportTest, ProjectPartOnlyWhenFirstAndLastDiffer) {
  RecordingChannel one(ReportChannel::File);
  ASSERT_TRUE(WriteNetworkReportOn(one, project_, cube_, 1, 1, 1, now_));
  EXPECT_FALSE(one.ops.join(QLatin1Char('|')).contains(QStringLiteral("Zavrel")));

  RecordingChannel all(ReportChannel::File);
  ASSERT_TRUE(WriteNetworkReportOn(all, project_, cube_, 1, 3, 1, now_));
  const QString first = all.ops.first();
  EXPECT_TRUE(first.startsWith(QStringLiteral("T \r\nZavrel\r\nگزارش تولید شده در 14:05:09 \u00A0بر 03-07-2026\r\n")));
  EXPECT_TRUE(first.contains(QStringLiteral("فایل شبکه /PLANS/DEMO.NET\r\nفایل نقشه /PLANS/DEMO.MAP\r\n")));
  EXPECT_TRUE(first.endsWith(QStringLiteral("اطلاعات واحدهای فعال\r\n") + QString(75, QLatin1Char('-'))));
  // Unit list: enabled units on the map only (not the unplaced one, not the disabled one).
  QStringList units;
  for (const QString& op : all.ops)
    if (op.startsWith(QStringLiteral("T \r\n")) && !op.contains(QLatin1Char('-')) && op.size() < 40) units << op.mid(4);
  EXPECT_EQ(units.mid(0, 5), (QStringList{QStringLiteral("نام"), QStringLiteral("A&B"), QStringLiteral("ساعتیس"),
                                           QStringLiteral("Tower <3>"), QStringLiteral("Slave 6")}));
  EXPECT_EQ(all.From(QStringLiteral("T \r\nA&B"), 5).mid(1),
            (QStringList{QStringLiteral("Tab 21"), all.From(QStringLiteral("T \r\nA&B"), 3)[2], QStringLiteral("Tab 66"),
                         QStringLiteral("T 500.0m")}));
  // Every system, with its values at their columns.
  EXPECT_EQ(all.From(QStringLiteral("T \r\nYagi link system lon"), 13),
            (QStringList{QStringLiteral("T \r\nYagi link system lon"), QStringLiteral("Tab 21"), QStringLiteral("T 10.000W"),
                         QStringLiteral("Tab 31"), QStringLiteral("T 0.5dB"), QStringLiteral("Tab 37"),
                         QStringLiteral("T 0.000dB/m"), QStringLiteral("Tab 47"), QStringLiteral("T -107.0dBm"),
                         QStringLiteral("Tab 57"), QStringLiteral("T 2.0dBi"), QStringLiteral("Tab 65"),
                         QStringLiteral("T yagi.ant")}));
  EXPECT_TRUE(all.ops.contains(QStringLiteral("T omni.ant")));
  // Net 3 has members; every net section follows the project part.
  EXPECT_EQ(all.ops.filter(QStringLiteral("اعضاء شبکه")).size(), 3);
}

// The map's size line gives both extents on the ground. The program's maps
// have cells square on the ground at the centre latitude, so a map of 50 km
// north-south over a square grid is 50 km wide; the line said 73.94 east-west
// at 47.45 N (the longitude span counted in kilometres of latitude).
TEST_F(NetworkReportTest, TheMapSizeLineGivesTheWidthOnTheGround) {
  const struct {
    int nx, ny;
    float sizeKm, latitude;
    const char* line;
  } cases[] = {
      {500, 500, 50, 47.45f, "اندازه نقشه 50.0 km شمال-جنوب, 50.00 شرق-غرب"},
      {513, 257, 20, 60, "اندازه نقشه 20.0 km شمال-جنوب, 40.00 شرق-غرب"},
      {201, 401, 12.5f, -33.9f, "اندازه نقشه 12.5 km شمال-جنوب, 6.25 شرق-غرب"},
  };
  core::ResolveProgramWords();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    terrain::TerrainState().ElevationGrid.Resize(c.nx, c.ny);
    terrain::TerrainState().MapRecord.SizeKm = c.sizeKm;
    terrain::TerrainState().MapRecord.CentreLatitude = c.latitude;
    RecordingChannel out(ReportChannel::File);
    ASSERT_TRUE(WriteNetworkReportOn(out, project_, cube_, 1, 3, 1, now_));
    const QStringList lines = out.ops.first().split(QStringLiteral("\r\n"));
    EXPECT_TRUE(lines.contains(QString::fromUtf8(c.line))) << lines.filter(QStringLiteral("km")).join(QLatin1Char('|')).toStdString();
  }
}

TEST_F(NetworkReportTest, NetSectionInTheFileHasTheParameterLines) {
  project_.Nets[1].VariabilityMode = 203;  // broadcast, forest
  project_.Nets[1].TimePercent = 50;
  project_.Nets[1].LocationPercent = 90;
  project_.Nets[1].SituationPercent = 95.5f;
  project_.NetExtraLossPercent[1] = 20;
  project_.Nets[1].Polarization = 1;
  project_.Nets[1].Climate = 5;
  project_.Nets[1].SurfaceRefractivity = 301;
  project_.Nets[1].GroundConductivity = 0.005f;
  project_.Nets[1].GroundPermittivity = 15;
  LinkState().ModelRecord.TwoRayMode = 1;
  RecordingChannel out(ReportChannel::File);
  ASSERT_TRUE(WriteNetworkReportOn(out, project_, cube_, 1, 1, 1, now_));
  EXPECT_EQ(out.ops.first(),
            QStringLiteral("T \r\nVoice & data                  \r\nآرایش شبکه صدا\r\n145.5 MHz \u00A0به 146.0 MHz"
                           " \u00A0(حالت دخالت <خوشبینانه>)\r\nعمودی پلاریزاسیون\r\nروش تغییر پذیری پخش، در\r\n"
                           "50درصد از زمان 90درصد از مکانها 95.5در صد از موقعیتها, 20درصد از جنگل\r\n"
                           "انکسار = 301 ضریب هدایت ، S-Unit= 0.005 گذردهی،S/M= 15\r\nمعتدل قاره ای \u00A0اقلیم\r\n\r\n"
                           "اعضاء شبکه"));
}

// A net whose band read from a file is 0 or below: every one of its links
// failed at the model's refusal (1000 dB) with nothing said. Its section, in
// the window and in the file, says under the frequency line that the net's
// frequency is not valid; the other nets' sections say nothing of it.
TEST_F(NetworkReportTest, ANetWithoutAUsableFrequencySaysSoUnderItsFrequency) {
  const QString notValid = QString::fromUtf8("فرکانس شبکه معتبر نیست:");
  for (const float mhz : {0.0f, -450.0f, std::nanf("")}) {
    SCOPED_TRACE(mhz);
    project_.Nets[1].MinFrequency = project_.Nets[1].MaxFrequency = mhz;
    for (const ReportChannel::Kind kind : {ReportChannel::File, ReportChannel::Window}) {
      RecordingChannel out(kind);
      ASSERT_TRUE(WriteNetworkReportOn(out, project_, cube_, 1, 3, 1, now_));
      const QStringList sections = out.ops.filter(QStringLiteral("\r\nVoice & data"));
      ASSERT_EQ(sections.size(), 1);
      const QString& net1 = sections[0];
      const qsizetype at = net1.indexOf(QStringLiteral("\r\n") + notValid);
      ASSERT_GE(at, 0) << net1.toStdString();
      EXPECT_TRUE(net1.left(at).endsWith(QStringLiteral(" MHz"))) << net1.toStdString();
      EXPECT_TRUE(net1.mid(at + 2 + notValid.size()).startsWith(QStringLiteral(" %1 - %1 MHz\r\n").arg(mhz)))
          << net1.toStdString();
      EXPECT_EQ(out.ops.join(QLatin1Char('|')).count(notValid), 1);
    }
  }
  project_.Nets[1].MinFrequency = 0.0f, project_.Nets[1].MaxFrequency = 41.0f;  // a mean of 20.5 MHz
  RecordingChannel out(ReportChannel::File);
  ASSERT_TRUE(WriteNetworkReportOn(out, project_, cube_, 1, 3, 1, now_));
  EXPECT_FALSE(out.ops.join(QLatin1Char('|')).contains(notValid));
}

TEST_F(NetworkReportTest, MatrixRowsAndLegendInBothViews) {
  // Relay view of the voice net: header, three members (the disabled one left out), connectivity cells.
  RecordingChannel relays(ReportChannel::File);
  ASSERT_TRUE(WriteNetworkReportOn(relays, project_, cube_, 1, 1, 1, now_));
  const QStringList expectedHeader = {QStringLiteral("Tab 28"), QStringLiteral("T #"), QStringLiteral("Tab 31"),
                                      QStringLiteral("T 01"),   QStringLiteral("Tab 34"), QStringLiteral("T 02"),
                                      QStringLiteral("Tab 37"), QStringLiteral("T 03"), QStringLiteral("Tab 40"),
                                      T("نقش:"),                 QStringLiteral("Tab 54"), T("سیستم:"),
                                      QStringLiteral("Tab 78"), T("آنتن:")};
  EXPECT_EQ(relays.ops.mid(1, expectedHeader.size()), expectedHeader);
  const QStringList row2 = relays.From(QStringLiteral("T ساعتیس              "), 13);
  EXPECT_EQ(row2, (QStringList{QStringLiteral("T ساعتیس              "), QStringLiteral("Tab 28"), QStringLiteral("T 02"),
                               QStringLiteral("Tab 31"), QStringLiteral("T 49"), QStringLiteral("Tab 37"),
                               QStringLiteral("T 00"), QStringLiteral("Tab 40"), T("پخش مجدد"), QStringLiteral("Tab 54"),
                               QStringLiteral("T Handheld omni     "), QStringLiteral("Tab 78"), QStringLiteral("T 30.0m")}));
  EXPECT_EQ(relays.ops.indexOf(QStringLiteral("T ساعتیس              ")) - 1,
            relays.ops.lastIndexOf(QStringLiteral("Tab 0"), relays.ops.indexOf(QStringLiteral("T ساعتیس              "))));
  EXPECT_EQ(relays.ops.mid(relays.ops.size() - 3),
            (QStringList{QStringLiteral("T \r\n\r\n"), QStringLiteral("Tab 28"),
                         T("کیفیت=50- تعداد فرستندهها\r\n\r\n")}));

  // Direct view: the qualities, and the margin legend.
  RecordingChannel direct(ReportChannel::File);
  ASSERT_TRUE(WriteNetworkReportOn(direct, project_, cube_, 1, 1, 0, now_));
  const QStringList row1 = direct.From(QStringLiteral("T A&B                 "), 7);
  EXPECT_EQ(row1.mid(3), (QStringList{QStringLiteral("Tab 34"), QStringLiteral("T 47"), QStringLiteral("Tab 37"),
                                      QStringLiteral("T 53")}));
  EXPECT_EQ(direct.ops.last(), T("کیفیت = 50 + حاشیه سیگنال(dB)\r\n\r\n"));
}

TEST_F(NetworkReportTest, StarNetShowsQualitiesInTheRelayViewAndPointingTexts) {
  RecordingChannel out(ReportChannel::File);
  ASSERT_TRUE(WriteNetworkReportOn(out, project_, cube_, 2, 2, 1, now_));
  const QStringList row2 = out.From(QStringLiteral("T Tower <3>           "), 13);
  EXPECT_EQ(row2, (QStringList{QStringLiteral("T Tower <3>           "), QStringLiteral("Tab 28"), QStringLiteral("T 02"),
                               QStringLiteral("Tab 31"), QStringLiteral("T 60"),  // a quality, not the connectivity 50
                               QStringLiteral("Tab 40"), T("فرمانبر"), QStringLiteral("Tab 54"),
                               QStringLiteral("T Yagi link system l"),  // 18 characters
                               QStringLiteral("Tab 78"), QStringLiteral("T 15.0m"), QStringLiteral("Tab 86"),
                               QStringLiteral("T 045.0° +02.5°")}));
  // Unit 6 aims at unit 1: the bearing toward it.
  network::NetworkStateRecord& p = project_;
  EXPECT_TRUE(ReportPointingText(p, 2, 6).startsWith(QStringLiteral("2")));
  // Aimed at a unit standing at its own place: no bearing exists, and the
  // antenna points at 0 as the net dialog shows it (not at -1 degree); the
  // lower target lies straight down.
  const network::UnitRecord six = p.Units[6];
  p.Units[6].Latitude = p.Units[1].Latitude, p.Units[6].Longitude = p.Units[1].Longitude;
  EXPECT_EQ(ReportPointingText(p, 2, 6).toStdString(), "000.0° -90.0°");
  p.Units[6] = six;
  p.AntennaAzimuthCode(2, 6) = 0;
  p.AntennaElevation(2, 6) = -30;
  EXPECT_EQ(ReportPointingText(p, 2, 6), QStringLiteral("000.0° -03.0°"));
  p.AntennaElevation(2, 6) = 0;
  EXPECT_EQ(ReportPointingText(p, 2, 6), QStringLiteral("000.0° 00.0°"));
  p.AntennaAzimuthCode(2, 6) = 10099;  // names no unit
  EXPECT_EQ(ReportPointingText(p, 2, 6), QStringLiteral("000.0° 00.0°"));
}

// A name holding a line break or a TAB (a name box kept from pasted text, the
// name field of a file made elsewhere) is written on its row with blanks in their place,
// as the name is shown: a member row, a unit line and a system line were
// split in two, the matrix cells and the values below the name's columns on
// a line of their own (in the window over the next member's row).
TEST_F(NetworkReportTest, NamesWithLineBreaksKeepTheirRowsWhole) {
  project_.Units[1].Name = network::FixedText(QStringLiteral("A&B\r\nhill"), network::kUnitNameWidth);
  project_.Systems[2].Name = network::FixedText(QStringLiteral("Yagi\tlink"), network::kSystemNameWidth);
  project_.Nets[1].Name = network::FixedText(QStringLiteral("Voice\r\ndata"), network::kNetNameWidth);
  ReportTextFile file;
  ASSERT_TRUE(WriteNetworkReportOn(file, project_, cube_, 1, 3, 1, now_));
  QStringDecoder utf8(QStringDecoder::Utf8);
  const QStringList lines = QString(utf8(file.Bytes().mid(3))).split(QStringLiteral("\r\n"));
  for (const char* start : {"A&B  hill", "Yagi link", "Voice  data"})
    EXPECT_EQ(lines.filter(QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(QLatin1String(start)))).size(),
              start[0] == 'A' ? 3 : 1)
        << start;
  // Its member rows (first member of nets 1 and 2): the name, its number and
  // its cells on one line.
  EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^A&B  hill +01 "))).size(), 2);
  EXPECT_TRUE(lines.filter(QRegularExpression(QStringLiteral("^hill"))).isEmpty());
  for (const QString& line : lines) EXPECT_FALSE(line.contains(QLatin1Char('\t'))) << line.toStdString();
}

TEST_F(NetworkReportTest, WindowGetsColoursRowsAndNoParameterLines) {
  RecordingChannel out(ReportChannel::Window);
  ASSERT_TRUE(WriteNetworkReportOn(out, project_, cube_, 1, 3, 1, now_));
  EXPECT_FALSE(out.ops.join(QLatin1Char('|')).contains(QStringLiteral("Zavrel")));
  EXPECT_FALSE(out.ops.join(QLatin1Char('|')).contains(QStringLiteral("پلاریزاسیون")));
  EXPECT_EQ(out.ops.mid(1, 4), (QStringList{QStringLiteral("C 800000"), QStringLiteral("Tab 28"), QStringLiteral("T #"),
                                            QStringLiteral("O")}));
  EXPECT_EQ(out.From(QStringLiteral("R 1"), 1), QStringList{QStringLiteral("R 1")});
  const QStringList row1 = out.From(QStringLiteral("R 1"), 12);
  EXPECT_EQ(row1, (QStringList{QStringLiteral("R 1"), QStringLiteral("T A&B                 "), QStringLiteral("C 800000"),
                               QStringLiteral("Tab 28"), QStringLiteral("T 01"), QStringLiteral("C 008500"),
                               QStringLiteral("Tab 34"), QStringLiteral("T 49"), QStringLiteral("C 008500"),
                               QStringLiteral("Tab 37"), QStringLiteral("T 50"), QStringLiteral("C 505050")}));
  EXPECT_FALSE(out.ops.contains(QStringLiteral("Tab 0")));
  // Net 2 of the star uses red for a quality below 50.
  cube_(2, 3, 1) = 40;
  RecordingChannel star(ReportChannel::Window);
  WriteNetworkReportOn(star, project_, cube_, 2, 2, 1, now_);
  const QStringList r = star.From(QStringLiteral("R 1"), 8);
  EXPECT_EQ(r.mid(5), (QStringList{QStringLiteral("C 0000c8"), QStringLiteral("Tab 34"), QStringLiteral("T 40")}));
}

// A net of 100 or more members: the three-digit numbers stay apart in the
// header and under "#", and every cell stays under its member's number.
TEST_F(NetworkReportTest, ANetOfOverAHundredMembersKeepsItsNumbersApart) {
  const int count = 120;
  network::NetworkStateRecord p;
  network::AllocateNetworkArrays(p, 1, int16_t(count), 1);
  p.Nets[1].Name = network::FixedText(QStringLiteral("Large"), network::kNetNameWidth);
  p.Nets[1].TopologyFlags = 256;
  p.Nets[1].MinFrequency = p.Nets[1].MaxFrequency = 145;
  for (int u = 1; u <= count; ++u) {
    p.Units[size_t(u)].Name =
        network::FixedText(QStringLiteral("U%1").arg(u, 3, 10, QLatin1Char('0')), network::kUnitNameWidth);
    p.Units[size_t(u)].Flags = 1;
    p.NetMembership(1, int16_t(u)) = 0x80;
  }
  LinkStatusCubeRecord cube;
  cube.Reset(1, int16_t(count));
  auto link = [&cube](int a, int b, int q, int r) {
    cube(1, int16_t(b), int16_t(a)) = uint8_t(q);
    cube(1, int16_t(a), int16_t(b)) = uint8_t(r);
  };
  link(99, 100, 60, 50);
  link(100, 101, 45, 48);
  link(100, 120, 70, 47);

  ReportTextFile file;
  ASSERT_TRUE(WriteNetworkReportOn(file, p, cube, 1, 1, 1, now_));
  QStringDecoder utf8(QStringDecoder::Utf8);
  const QStringList lines = QString(utf8(file.Bytes().mid(3))).split(QStringLiteral("\r\n"));
  const QStringList header = lines.filter(QStringLiteral("اعضاء شبکه"));
  ASSERT_EQ(header.size(), 1);
  const QStringList words = header[0].mid(27).split(QLatin1Char(' '), Qt::SkipEmptyParts);
  ASSERT_GE(words.size(), count + 1);
  EXPECT_EQ(words[0], QStringLiteral("#"));
  for (int i = 1; i <= count; ++i) EXPECT_EQ(words[i].toInt(), i) << words[i].toStdString();
  EXPECT_EQ(words[count + 1], QStringLiteral("نقش:"));

  const QStringList rows = lines.filter(QRegularExpression(QStringLiteral("^U100 ")));
  ASSERT_EQ(rows.size(), 1);
  const QString& row = rows[0];
  EXPECT_EQ(row.mid(27).split(QLatin1Char(' '), Qt::SkipEmptyParts).mid(0, 4),
            (QStringList{QStringLiteral("100"), QStringLiteral("50"), QStringLiteral("48"), QStringLiteral("47")}));
  // Each cell starts in the column of its member's number in the header.
  const auto columnOf = [](const QString& line, const QString& word, int from) {
    return int(line.indexOf(QRegularExpression(QStringLiteral("(?<= )") + word + QStringLiteral("(?= |$)")), from));
  };
  EXPECT_EQ(columnOf(row, QStringLiteral("50"), 30), columnOf(header[0], QStringLiteral("99"), 30));
  EXPECT_EQ(columnOf(row, QStringLiteral("48"), 30), columnOf(header[0], QStringLiteral("101"), 30));
  EXPECT_EQ(columnOf(row, QStringLiteral("47"), 30), columnOf(header[0], QStringLiteral("120"), 30));
  EXPECT_EQ(row.indexOf(QStringLiteral("100"), 20), header[0].indexOf(QStringLiteral("#")));
}

TEST(ReportColumns, TabRule) {
  struct Case {
    const char* before;  // text already on the line
    int column;
    bool newLine;
    int blanks;
  };
  const Case cases[] = {
      {"", 1, false, 0},           {"", 0, false, 0},          {"", 5, false, 4},
      {"abc", 5, false, 1},        {"abcd", 5, false, 0},      {"abcde", 5, true, 4},
      {"abc", 0, true, 0},         {"abc", -2, true, 0},       {"x\r\nab", 3, false, 0},
      {"x\r\nab", 2, true, 1},     {"x\r\n", 0, false, 0},
  };
  for (const Case& c : cases) {
    ReportColumns columns;
    columns.Advance(QString::fromLatin1(c.before));
    const ReportColumns::Move m = columns.Tab(c.column);
    EXPECT_EQ(m.newLine, c.newLine) << c.before << " " << c.column;
    EXPECT_EQ(m.blanks, c.blanks) << c.before << " " << c.column;
    EXPECT_EQ(columns.NextColumn(), std::max(1, c.column));
  }
}

TEST_F(NetworkReportTest, TextFileMatchesItsGoldenFile) {
  ReportTextFile file;
  ASSERT_TRUE(WriteNetworkReportOn(file, project_, cube_, 2, 2, 1, now_));
  const QByteArray bytes = file.Bytes();
  const QString golden = QStringLiteral(ZV_TESTDATA_DIR "/report_star_net.txt");
  if (qEnvironmentVariableIsSet("ZV_WRITE_GOLDEN")) {
    QFile out(golden);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
  }
  QFile f(golden);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(bytes, f.readAll());
  ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
  QStringDecoder utf8(QStringDecoder::Utf8);
  const QString text = utf8(bytes.mid(3));
  EXPECT_FALSE(utf8.hasError());
  EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("[^\r]\n"))));  // every line ends in CR LF
  // Tab columns count characters, Persian letters included: the number "#" sits at column 28 of each row.
  const QStringList lines = text.split(QStringLiteral("\r\n"));
  const QStringList members = lines.filter(QRegularExpression(QStringLiteral("^(اعضاء شبکه|A&B|Tower|Slave 6)")));
  ASSERT_EQ(members.size(), 4);
  const char* const numbers[] = {"#", "01", "02", "03"};
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(members[i].mid(27).section(QLatin1Char(' '), 0, 0), QLatin1String(numbers[i])) << members[i].toStdString();
}

}  // namespace
}  // namespace radiolink
