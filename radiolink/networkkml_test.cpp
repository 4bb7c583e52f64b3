#include "radiolink/networkkml.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include "core/texts.h"
#include "radiolink/reporttestproject.h"

namespace radiolink {
namespace {

struct Placemark {
  QString name;
  QString color;        // empty: no line
  QString coordinates;  // of the point or the line, trimmed
};

struct Folder {
  QString name;
  std::vector<Placemark> placemarks;
};

// The folders of the document in order, their placemarks and what those show.
std::vector<Folder> ReadKml(const QByteArray& bytes, QString* error) {
  std::vector<Folder> folders;
  folders.reserve(64);  // the pointers to open folders stay valid
  QXmlStreamReader x(bytes);
  std::vector<Folder*> open;
  Placemark* mark = nullptr;
  while (!x.atEnd()) {
    x.readNext();
    if (x.isStartElement()) {
      const auto n = x.name();
      if (n == QLatin1String("Folder")) {
        folders.push_back({});
        open.push_back(&folders.back());
      } else if (n == QLatin1String("Placemark") && !open.empty()) {
        open.back()->placemarks.push_back({});
        mark = &open.back()->placemarks.back();
      } else if (n == QLatin1String("name")) {
        const QString text = x.readElementText();
        if (mark) mark->name = text;
        else if (!open.empty()) open.back()->name = text;
      } else if (n == QLatin1String("color") && mark) {
        mark->color = x.readElementText();
      } else if (n == QLatin1String("coordinates") && mark) {
        mark->coordinates = x.readElementText().simplified();
      }
    } else if (x.isEndElement()) {
      if (x.name() == QLatin1String("Placemark")) mark = nullptr;
      if (x.name() == QLatin1String("Folder")) open.pop_back();
    }
  }
  if (x.hasError()) *error = x.errorString();
  return folders;
}

class NetworkKmlTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::MakeReportProject(project_, cube_); }
  network::NetworkStateRecord project_;
  LinkStatusCubeRecord cube_;
};

TEST_F(NetworkKmlTest, ParsesAsValidUtf8XmlWithUnitsNetsAndLinkClasses) {
  const QByteArray bytes = NetworkKmlBytes(project_, cube_, 0);
  ASSERT_TRUE(bytes.startsWith(core::GetUtf8XmlHeader() + "<kml xmlns=\"http://www.opengis.net/kml/2.2\">\r\n"));
  QStringDecoder utf8(QStringDecoder::Utf8);
  (void)QString(utf8(bytes));
  EXPECT_FALSE(utf8.hasError());
  EXPECT_TRUE(bytes.contains("<name>A&amp;B                 </name>"));  // 20 characters, blanks kept
  QString error;
  std::vector<Folder> folders = ReadKml(bytes, &error);
  ASSERT_TRUE(error.isEmpty()) << error.toStdString();
  ASSERT_EQ(folders.size(), 5u);  // units, nets, and the three visible nets inside

  // One placemark per placed unit, at ground + the highest antenna of its nets (at least 2 m).
  const Folder& units = folders[0];
  EXPECT_EQ(units.name, QStringLiteral("واحد"));
  ASSERT_EQ(units.placemarks.size(), 4u);
  EXPECT_EQ(units.placemarks[0].coordinates, QStringLiteral("9.25,47.25,515"));  // nets 1 (10 m) and 2 (15 m)
  EXPECT_EQ(units.placemarks[1].name.trimmed(), QStringLiteral("ساعتیس"));
  EXPECT_EQ(units.placemarks[1].coordinates, QStringLiteral("9.5,47.5,2530"));   // the 30 m override
  EXPECT_EQ(units.placemarks[2].name.trimmed(), QStringLiteral("Tower <3>"));
  EXPECT_EQ(units.placemarks[3].coordinates, QStringLiteral("9.6,47.299999,815"));  // 32-bit positions widened

  // Net 1 in the direct view: 47 (the yellow threshold) yellow, 53 green, 48 yellow; each end at
  // its height in the net.
  const Folder& voice = folders[2];
  EXPECT_EQ(voice.name, QStringLiteral("Voice & data                  "));
  ASSERT_EQ(voice.placemarks.size(), 3u);
  EXPECT_EQ(voice.placemarks[0].name, QStringLiteral("A&B - ساعتیس"));
  EXPECT_EQ(voice.placemarks[0].color, QStringLiteral("FF00FFFF"));
  EXPECT_EQ(voice.placemarks[0].coordinates, QStringLiteral("9.25,47.25,510 9.5,47.5,2530"));
  EXPECT_EQ(voice.placemarks[1].color, QStringLiteral("FF00FF00"));
  EXPECT_EQ(voice.placemarks[2].color, QStringLiteral("FF00FFFF"));
  // The star net leaves out the pair of two slaves; the slaves-only net is an empty folder.
  EXPECT_EQ(folders[3].placemarks.size(), 2u);
  EXPECT_TRUE(folders[3].placemarks[1].color.isEmpty());  // quality 0: never evaluated, no line
  EXPECT_EQ(folders[4].name.trimmed(), QStringLiteral("Slaves only"));
  EXPECT_TRUE(folders[4].placemarks.empty());

  // With relays: connectivity 49 yellow, 50 green, 0 red.
  folders = ReadKml(NetworkKmlBytes(project_, cube_, 1), &error);
  ASSERT_EQ(folders.size(), 5u);
  EXPECT_EQ(folders[2].placemarks[0].color, QStringLiteral("FF00FFFF"));
  EXPECT_EQ(folders[2].placemarks[1].color, QStringLiteral("FF00FF00"));
  EXPECT_EQ(folders[2].placemarks[2].color, QStringLiteral("FF0000FF"));
}

// With an altitude threshold (fix_elev_thr.dat) a height at or above it is
// the antenna's altitude, where the link window draws the mast top: the
// placemark and the link lines stand there, not that far above the ground.
TEST_F(NetworkKmlTest, AnAltitudeHeightIsTheAntennasAltitude) {
  project_.AntennaHeightOverride(1, 2) = 2600;  // 100 m over the unit's ground of 2500 m
  QString error;
  for (const float threshold : {2000.0f, 2600.0f}) {
    const std::vector<Folder> folders = ReadKml(NetworkKmlBytes(project_, cube_, 0, threshold), &error);
    ASSERT_EQ(folders.size(), 5u) << error.toStdString();
    EXPECT_EQ(folders[0].placemarks[1].coordinates, QStringLiteral("9.5,47.5,2600")) << threshold;
    EXPECT_EQ(folders[0].placemarks[0].coordinates, QStringLiteral("9.25,47.25,515")) << threshold;  // over the ground
    EXPECT_EQ(folders[2].placemarks[0].coordinates, QStringLiteral("9.25,47.25,510 9.5,47.5,2600")) << threshold;
  }
  // Above the threshold a height is over the ground as ever.
  const std::vector<Folder> folders = ReadKml(NetworkKmlBytes(project_, cube_, 0, 2600.5f), &error);
  ASSERT_EQ(folders.size(), 5u);
  EXPECT_EQ(folders[0].placemarks[1].coordinates, QStringLiteral("9.5,47.5,5100"));
}

// Names read from a network file may hold bytes XML 1.0 cannot carry at all, not even as a
// character reference: the zero bytes an unnamed fixed-width field holds, or other control
// bytes. The document must still parse, with those shown as blanks.
TEST_F(NetworkKmlTest, ControlBytesInNamesStillGiveWellFormedXml) {
  project_.Units[1].Name =
      network::FixedText(QStringLiteral("A") + QChar(1) + u'B' + QChar(0) + QChar(0), network::kUnitNameWidth);
  project_.Nets[1].Name = network::FixedText(QStringLiteral("Voice") + QChar(0x1F) + QChar(0xFFFE), network::kNetNameWidth);
  QString error;
  const std::vector<Folder> folders = ReadKml(NetworkKmlBytes(project_, cube_, 0), &error);
  ASSERT_TRUE(error.isEmpty()) << error.toStdString();
  ASSERT_EQ(folders.size(), 5u);
  EXPECT_EQ(folders[0].placemarks[0].name.trimmed(), QStringLiteral("A B"));
  EXPECT_EQ(folders[2].name.trimmed(), QStringLiteral("Voice"));
  EXPECT_EQ(folders[2].placemarks[0].name.simplified(), QStringLiteral("A B - ساعتیس"));
  // Tab, line feed and carriage return are legal and stay.
  EXPECT_EQ(core::EscapeXml(QStringLiteral("a\tb\nc\rd")), QStringLiteral("a\tb\nc\rd"));
}

TEST_F(NetworkKmlTest, ClassesAgainstTheThresholdsAndHiddenClasses) {
  struct Case {
    int q;
    int expected;
  };
  for (const Case c : {Case{0, 0}, Case{1, 1}, Case{46, 1}, Case{47, 2}, Case{48, 2}, Case{52, 2}, Case{53, 3},
                       Case{99, 3}}) {
    cube_(1, 2, 1) = uint8_t(c.q);
    EXPECT_EQ(NetworkKmlClass(cube_, project_.LinkStyleBytes, 1, 1, 2, 0), c.expected) << c.q;
  }
  // Failing links hidden: the placemark keeps its name, without a line.
  project_.LinkStyleBytes[1] &= 0x7F;
  cube_(1, 2, 1) = 46;
  QString error;
  const std::vector<Folder> folders = ReadKml(NetworkKmlBytes(project_, cube_, 0), &error);
  EXPECT_EQ(folders[2].placemarks[0].name, QStringLiteral("A&B - ساعتیس"));
  EXPECT_TRUE(folders[2].placemarks[0].coordinates.isEmpty());
  EXPECT_TRUE(folders[2].placemarks[0].color.isEmpty());
}

// The KML's link lines are those of the map pictures: for every quality a
// pair can hold, with each class shown or hidden, the line the KML draws has
// the colour of the map's line for that pair, and the KML draws none where
// the map draws none (a hidden class, or a pair whose link was never
// evaluated, which the report leaves empty). The map's dotted yellow starts at
// the yellow threshold itself: a margin of -3 dB with the default styles.
TEST_F(NetworkKmlTest, LinkLinesHaveTheColoursOfTheMapsLines) {
  const std::array<uint8_t, 4> defaults = project_.LinkStyleBytes;
  for (int hidden = 0; hidden <= 3; ++hidden) {
    project_.LinkStyleBytes = defaults;
    if (hidden > 0) project_.LinkStyleBytes[size_t(hidden)] &= 0x7F;
    for (int q = 0; q <= 99; ++q) {
      cube_(1, 2, 1) = uint8_t(q);
      // The pair is in net 1 alone, so its map line is that net's.
      const int mapClass = LinkLineClass(cube_, project_, 1, 2, project_.LinkStyleBytes);
      QString error;
      const std::vector<Folder> folders = ReadKml(NetworkKmlBytes(project_, cube_, 0), &error);
      ASSERT_TRUE(error.isEmpty()) << error.toStdString();
      const Placemark& pair = folders[2].placemarks[0];
      ASSERT_EQ(pair.name, QStringLiteral("A&B - ساعتیس"));
      const QString mapColour =
          mapClass == 0 ? QString()
                        : QStringLiteral("FF%1").arg(LinkLineStyleOf(mapClass).Color, 6, 16, QLatin1Char('0')).toUpper();
      EXPECT_EQ(pair.color, mapColour) << "quality " << q << ", class " << hidden << " hidden";
      EXPECT_EQ(pair.coordinates.isEmpty(), mapClass == 0) << "quality " << q << ", class " << hidden << " hidden";
    }
  }
}

// A pair whose link was never evaluated (quality 0: a unit the pass left out)
// is no failing link in the view with relays either: no line, as on the map
// and in the report.
TEST_F(NetworkKmlTest, APairNeverEvaluatedHasNoLineInEitherView) {
  for (int16_t mode : {0, 1}) {
    QString error;
    const std::vector<Folder> folders = ReadKml(NetworkKmlBytes(project_, cube_, mode), &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    ASSERT_EQ(folders[3].placemarks.size(), 2u);
    EXPECT_EQ(folders[3].placemarks[1].name.simplified(), QStringLiteral("A&B - Slave 6"));
    EXPECT_TRUE(folders[3].placemarks[1].coordinates.isEmpty()) << mode;
    EXPECT_TRUE(folders[3].placemarks[1].color.isEmpty()) << mode;
    EXPECT_FALSE(folders[3].placemarks[0].coordinates.isEmpty()) << mode;  // quality 60
  }
}

TEST_F(NetworkKmlTest, WrittenThroughATemporaryFileOrNamedWhenItCannotBe) {
  QTemporaryDir dir;
  network::NetworkState() = project_;
  const QString path = dir.filePath(QStringLiteral("net.kml"));
  QString error;
  ASSERT_TRUE(WriteNetworkKml(path, cube_, 0, &error));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), NetworkKmlBytes(project_, cube_, 0));
  EXPECT_FALSE(WriteNetworkKml(dir.filePath(QStringLiteral("missing/net.kml")), cube_, 0, &error));
  EXPECT_TRUE(error.contains(QStringLiteral("net.kml"))) << error.toStdString();
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
  network::ResetNetworkState();
}

}  // namespace
}  // namespace radiolink
