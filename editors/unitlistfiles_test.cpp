#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include "core/paths.h"
#include "core/tempfiles.h"
#include "core/texts.h"
#include "editors/labelsfile.h"
#include "editors/numberforms.h"
#include "editors/unitexport.h"
#include "editors/unitkml.h"
#include "editors/unittextfile.h"
#include "network/networkmodel.h"
#include "network/unitvalues.h"

namespace editors {
namespace {

using network::NetworkModel;

const QString kPersian = QString::fromUtf8("ایستگاه کوه");
// The Persian name as the code page of the text and labels forms holds it
// (Persian yeh becomes Arabic yeh).
QString InCodePage(const QString& text) { return core::CodePageToWide(core::WideToCodePage(text)); }

// Five units: names with XML characters, Persian and commas, a two-line
// description, a disabled locked unit with style 0x83, icon codes 0, 1, 256
// and 257, and one unit that is not placed.
NetworkModel Fixture() {
  NetworkModel m;
  network::AllocateNetworkArrays(m, 1, 5, 1);
  struct Row {
    const char* name;
    float lat, lon, elev;
    int16_t flags;
    int16_t icon;
    int32_t fore, back;
    uint8_t style, locked;
    const char* text;
  } rows[] = {
      {"A&B", 47.5f, 9.25f, 412.5f, 1, 0, 0x0000FF, 0x00FF00, 0, 0, "first line\r\nsecond line"},
      {"<x>", -33.25f, 151.5f, 12, 0, 1, 0xFFFFFF, 0, 0x83, 255, ""},
      {nullptr, 47.123456f, 9.654321f, 1250, 1, 256, 0x123456, 0xABCDEF, 1, 0, "کوه"},
      {"ridge,north", 47.4f, 9.4f, 800, 1, 257, 0, 0, 0, 0, ""},
      {"nowhere", 0, 0, 0, 1, 1, 0, 0, 0, 0, ""},
  };
  for (int k = 1; k <= 5; ++k) {
    const Row& r = rows[k - 1];
    network::UnitRecord& u = m.Units[size_t(k)];
    u.Name = UnitName20(r.name ? QString::fromUtf8(r.name) : kPersian);
    u.Latitude = r.lat, u.Longitude = r.lon, u.Elevation = r.elev;
    u.Flags = r.flags, u.ForeColor = r.fore, u.BackColor = r.back, u.Style = r.style, u.Locked = r.locked;
    m.UnitText[size_t(k)] = QString::fromUtf8(r.text);
    network::SetUnitIcon(m, k, r.icon);
  }
  return m;
}

class UnitListFiles : public ::testing::Test {
 protected:
  QString Path(const QString& name) const { return dir.filePath(name); }
  // Exports every unit (all selected) and reads the file back.
  LoadedUnitList RoundTrip(const QString& name) {
    NetworkModel m = Fixture();
    const UnitExportResult w = ExportUnitList(m, std::vector<bool>(5, true), Path(name), {});
    EXPECT_TRUE(w.Written) << w.Message.toStdString();
    const UnitListRead r = ReadUnitListFile(Path(name));
    EXPECT_TRUE(r.Read);
    return r.List;
  }
  static QByteArray Bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  QTemporaryDir dir;
};

TEST_F(UnitListFiles, TextFormBringsEveryEditedAttributeBack) {
  const LoadedUnitList list = RoundTrip(QStringLiteral("units.txt"));
  ASSERT_EQ(list.Count, 4);  // the unit at (0, 0) is never written
  NetworkModel m = Fixture();
  for (int k = 1; k <= 4; ++k) {
    const LoadedUnit& e = list.Entries[size_t(k - 1)];
    const network::UnitRecord& u = m.Units[size_t(k)];
    SCOPED_TRACE(k);
    EXPECT_EQ(e.Display, InCodePage(u.Name.trimmed()));
    EXPECT_EQ(e.Unit.Name, InCodePage(u.Name));
    EXPECT_EQ(e.Unit.Flags, u.Flags);  // enabled bit and icon style
    EXPECT_EQ(e.Unit.Latitude, u.Latitude);
    EXPECT_EQ(e.Unit.Longitude, u.Longitude);
    EXPECT_EQ(e.Unit.Elevation, u.Elevation);
    EXPECT_EQ(e.Icon, m.UnitIconByte[size_t(k)]);
    EXPECT_EQ(e.Unit.ForeColor, u.ForeColor);
    EXPECT_EQ(e.Unit.BackColor, u.BackColor);
    EXPECT_EQ(e.Unit.Style, u.Style);
    EXPECT_EQ(e.Unit.Locked, 0);  // the lock never travels
    EXPECT_EQ(e.Text, m.UnitText[size_t(k)]);
  }
}

// The text form writes the user's decimal separator, and its reader takes a
// point or a comma: under a locale whose separator is neither (the Persian
// and Arabic momayyez, which the file's code page cannot hold) the positions
// and elevations still come back with their decimals.
TEST_F(UnitListFiles, TextFormKeepsDecimalsUnderEveryLocale) {
  const QLocale before;
  for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::German, QLocale::Germany),
                                QLocale(QLocale::Persian, QLocale::Iran), QLocale(QLocale::Arabic, QLocale::Egypt)}) {
    SCOPED_TRACE(locale.name().toStdString());
    QLocale::setDefault(locale);
    const LoadedUnitList list = RoundTrip(locale.name() + QStringLiteral(".txt"));
    QLocale::setDefault(before);
    ASSERT_EQ(list.Count, 4);
    NetworkModel m = Fixture();
    for (int k = 1; k <= 4; ++k) {
      const network::UnitRecord& u = m.Units[size_t(k)];
      EXPECT_EQ(list.Entries[size_t(k - 1)].Unit.Latitude, u.Latitude) << k;
      EXPECT_EQ(list.Entries[size_t(k - 1)].Unit.Longitude, u.Longitude) << k;
      EXPECT_EQ(list.Entries[size_t(k - 1)].Unit.Elevation, u.Elevation) << k;
    }
  }
}

TEST_F(UnitListFiles, LabelsFormCarriesNameColourAndPosition) {
  const LoadedUnitList list = RoundTrip(QStringLiteral("units.dat"));
  ASSERT_EQ(list.Count, 4);
  const LoadedUnit& ridge = list.Entries[3];
  EXPECT_EQ(ridge.Display, QStringLiteral("ridge.north"));  // commas become full stops
  const LoadedUnit& styled = list.Entries[1];
  EXPECT_EQ(styled.Unit.Style, 0);                // a styled label comes back plain
  EXPECT_EQ(styled.Unit.BackColor, 0xFFFFFF);     // with a white box
  EXPECT_EQ(list.Entries[0].Unit.BackColor, 0x00FF00);
  for (const LoadedUnit& e : list.Entries) {
    EXPECT_EQ(e.Unit.Flags, 1);
    EXPECT_EQ(e.Unit.Elevation, 0);
    EXPECT_EQ(e.Icon, 0);
    EXPECT_TRUE(e.Text.isEmpty());
  }
  EXPECT_EQ(list.Entries[2].Display, InCodePage(kPersian));
  EXPECT_EQ(list.Entries[2].Unit.Latitude, 47.123456f);
}

// Names with double quotes come back whole with their box colour: the reader
// groups by quotes, so an odd quote took the rest of the line into the name.
// A list file that is there but cannot be read to be added to (a folder
// under its name) is refused naming it and saying why, not "Unknown error".
TEST_F(UnitListFiles, AnExistingListThatCannotBeReadIsNamedWithItsReason) {
  NetworkModel m = Fixture();
  for (const char* name : {"folder.txt", "folder.dat"}) {
    const QString path = Path(QLatin1String(name));
    ASSERT_TRUE(QDir().mkdir(path));
    const UnitExportResult w = ExportUnitList(m, std::vector<bool>(5, true), path, {});
    EXPECT_FALSE(w.Written);
    EXPECT_TRUE(w.Message.contains(path)) << w.Message.toStdString();
    EXPECT_TRUE(w.Message.contains(core::NotARegularFileText())) << w.Message.toStdString();
    EXPECT_FALSE(w.Message.contains(QStringLiteral("Unknown error"))) << w.Message.toStdString();
  }
}

TEST_F(UnitListFiles, LabelsFormKeepsNamesWithDoubleQuotes) {
  const struct {
    const char* name;
    const char* display;
  } rows[] = {{"Tower 5\"", "Tower 5\""}, {"\"Alpha\"", "\"Alpha\""}, {"a \"b\", c", "a \"b\". c"}, {"\"", "\""}};
  NetworkModel m;
  network::AllocateNetworkArrays(m, 1, 4, 1);
  for (int k = 1; k <= 4; ++k) {
    network::UnitRecord& u = m.Units[size_t(k)];
    u.Name = UnitName20(QString::fromUtf8(rows[k - 1].name));
    u.Latitude = -33.5f + float(k), u.Longitude = -70.25f;
    u.ForeColor = 0xFF, u.BackColor = 0x00FF00, u.Style = 0;
  }
  const QString path = Path(QStringLiteral("quotes.dat"));
  ASSERT_TRUE(ExportUnitList(m, std::vector<bool>(4, true), path, {}).Written);
  const UnitListRead r = ReadUnitListFile(path);
  ASSERT_EQ(r.List.Entries.size(), 4u);
  for (int k = 1; k <= 4; ++k) {
    const LoadedUnit& e = r.List.Entries[size_t(k - 1)];
    SCOPED_TRACE(rows[k - 1].name);
    EXPECT_EQ(e.Display, QString::fromUtf8(rows[k - 1].display));
    EXPECT_EQ(e.Unit.Latitude, -33.5f + float(k));
    EXPECT_EQ(e.Unit.Longitude, -70.25f);
    EXPECT_EQ(e.Unit.BackColor, 0x00FF00);
    EXPECT_EQ(e.Unit.Style, 0);
  }
}

// A list an old Mac editor saved: lone CRs as line ends (CR with no LF
// anywhere). Either form reads as with CR LF, LF or an editor's CR CR LF (its
// lines were read as one, and no unit came in), and units added to it are
// read after its own.
TEST_F(UnitListFiles, EveryLineEndReadsTheSameListAndTakesUnitsAdded) {
  NetworkModel m = Fixture();
  std::vector<bool> one(5, false);
  one[3] = true;
  for (const char* form : {"txt", "dat"}) {
    for (const char* ending : {"\r\n", "\n", "\r", "\r\r\n"}) {
      const QString path = Path(QStringLiteral("ends%1.%2").arg(QString::fromLatin1(QByteArray(ending).toHex()),
                                                                QString::fromLatin1(form)));
      SCOPED_TRACE(path.toStdString());
      ASSERT_TRUE(ExportUnitList(m, std::vector<bool>(5, true), path, {}).Written);
      ASSERT_TRUE(core::WriteFileAtomically(path, Bytes(path).replace("\r\n", ending), nullptr));
      const LoadedUnitList read = ReadUnitListFile(path).List;
      ASSERT_EQ(read.Count, 4);
      EXPECT_FLOAT_EQ(read.Entries[3].Unit.Latitude, 47.4f);

      ASSERT_TRUE(ExportUnitList(m, one, path, [] { return ExistingListChoice::Add; }).Written);
      const LoadedUnitList back = ReadUnitListFile(path).List;
      ASSERT_EQ(back.Count, 5);
      EXPECT_EQ(back.Entries[4].Unit.Name, read.Entries[3].Unit.Name);
    }
  }
}

TEST_F(UnitListFiles, KmlIsValidXmlAndReadsBackNamesAndPositions) {
  const LoadedUnitList list = RoundTrip(QStringLiteral("units.kml"));
  ASSERT_EQ(list.Count, 4);
  EXPECT_EQ(list.Entries[0].Unit.Name, UnitName20(QStringLiteral("A&B")));
  EXPECT_EQ(list.Entries[1].Unit.Name, UnitName20(QStringLiteral("<x>")));
  EXPECT_EQ(list.Entries[2].Unit.Name, UnitName20(kPersian));
  EXPECT_NEAR(list.Entries[2].Unit.Latitude, 47.123456, 1e-6);
  EXPECT_EQ(list.Entries[2].Unit.Elevation, 1250);
  EXPECT_EQ(list.Entries[0].Unit.ForeColor, 0xFFFFFF);
  EXPECT_EQ(list.Entries[1].Unit.Flags, 1);

  const QByteArray bytes = Bytes(Path(QStringLiteral("units.kml")));
  EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF<?xml"));
  EXPECT_TRUE(bytes.contains("</Placemark>\r\n<Placemark>\r\n"));
  QXmlStreamReader xml(bytes);
  QStringList names, descriptions, visibility;
  while (!xml.atEnd()) {
    xml.readNext();
    if (!xml.isStartElement()) continue;
    if (xml.name() == QLatin1String("name")) names << xml.readElementText();
    if (xml.name() == QLatin1String("description")) descriptions << xml.readElementText();
    if (xml.name() == QLatin1String("visibility")) visibility << xml.readElementText();
  }
  ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  EXPECT_EQ(names.size(), 5);  // the folder and four placemarks
  EXPECT_EQ(names.value(1).trimmed(), QStringLiteral("A&B"));
  EXPECT_EQ(names.value(3).trimmed(), kPersian);
  EXPECT_EQ(descriptions, (QStringList{QStringLiteral("first line\nsecond line"), QString::fromUtf8("کوه")}));
  EXPECT_EQ(visibility, (QStringList{"1", "0", "1", "1"}));
}

TEST_F(UnitListFiles, TextHeaderIsCodePageBytesWithCrLf) {
  RoundTrip(QStringLiteral("units.txt"));
  const QByteArray bytes = Bytes(Path(QStringLiteral("units.txt")));
  EXPECT_TRUE(bytes.startsWith("Unit name\tEnabled\tLatitude(\xCF\xD1\xCC\xE5)\tLongitude("));
  EXPECT_TRUE(bytes.contains("Backcolor\tText\r\nA&B\t1\t47.5\t9.25\t412.5\t0\tFF\t0\tFF00\tfirst line\\nsecond line\r\n"));
}

// Readers on hand-made files: what each line gives.
TEST(UnitListReaders, EdgeCasesOfTheTextAndLabelsForms) {
  struct Case {
    const char* name;
    bool labels;
    QByteArray file;
    int count;
    const char* firstDisplay;
  } cases[] = {
      {"header in capitals", false, "UNITS\r\nA\t1\t1\t2\t\t\t\t\t\r\n", 1, "A"},
      {"empty first line: no header check", false, "\r\nA\t1\t1\t2\t\t\t\t\t\r\n", 1, "A"},
      {"empty first line, data on line 1 then", false, "\r\nB\t1\t1\t2\t\t\t\t\t\r\n", 1, "B"},
      {"wrong header: nothing", false, "Name\r\nA\t1\t1\t2\t\t\t\t\t\r\n", 0, nullptr},
      {"nine fields read, eight passed over", false, "unit\r\nA\t1\t1\t2\t\t\t\t\t\r\nB\t1\t1\t2\t\t\t\t\r\n", 1, "A"},
      {"(0, 0) passed over", false, "unit\r\nA\t1\t0\t0\t\t\t\t\t\r\nB\t1\t0\t1\t\t\t\t\t\r\n", 1, "B"},
      {"empty latitude passed over", false, "unit\r\nA\t1\t\t5\t\t\t\t\t\r\n", 0, nullptr},
      {"labels header any case with blanks", true, "  ZAVREL labels \r\nFF,1,2,Hill\r\n", 1, "Hill"},
      {"labels line of three fields passed over", true, "Zavrel Labels\r\nFF,1,2\r\n", 0, nullptr},
      {"labels quoted text keeps its comma", true, "Zavrel Labels\r\nFF,1,2,\"a,b\"\r\n", 1, "a,b"},
      // Saved by an editor with the UTF-8 byte-order mark: UTF-8 after the mark.
      {"marked UTF-8 unit list", false, "\xEF\xBB\xBFunit\r\nساحل\t1\t1\t2\t\t\t\t\t\r\n", 1, "ساحل"},
      {"marked UTF-8 labels", true, "\xEF\xBB\xBFZavrel Labels\r\nFF,1,2,ساحل\r\n", 1, "ساحل"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QByteArray bytes = c.file;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const LoadedUnitList list = c.labels ? ReadLabels(buffer) : ReadUnitText(buffer);
    EXPECT_EQ(list.Count, c.count);
    ASSERT_EQ(list.Entries.size(), size_t(c.count));
    if (c.firstDisplay) {
      EXPECT_EQ(list.Entries[0].Display, QString::fromUtf8(c.firstDisplay));
    }
  }
}

// A list's name longer than a unit's 20 places is cut between whole
// characters: an emoji straddling the last place is left out, where its
// first half alone was taken and the unit held half a character.
TEST(UnitListReaders, ANameCutToTheUnitsFieldKeepsWholeCharacters) {
  QByteArray bytes = "\xEF\xBB\xBFunit\r\n" + QByteArray(19, 'A') + "\xF0\x9F\x93\xA1\t1\t1\t2\t\t\t\t\t\r\n";
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  const LoadedUnitList list = ReadUnitText(buffer);
  ASSERT_EQ(list.Entries.size(), 1u);
  EXPECT_EQ(list.Entries[0].Unit.Name, QString(19, QLatin1Char('A')) + QLatin1Char(' '));
}

TEST(UnitListReaders, TextFieldsConvertAsTheirColumnsSay) {
  QByteArray bytes =
      "unit\r\nHill\t5\t47,5\t9,25\t1 2\t\t\t\t-1\tone\\ntwo\\x\r\n"
      "Peak\t1\t1\t2\t3\t514\tzz\t300\tff\t\r\n"
      // Colours a spreadsheet took for numbers: "1E5" kept, "1.00E+05" and
      // "1E+05" are no hexadecimal colours and keep their starting value.
      "Ridge\t1\t1\t2\t3\t0\t1.00E+05\t0\t1E+05\t\r\n"
      "Spur\t1\t1\t2\t3\t0\t1E5\t0\t1e5\t\r\n";
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  const LoadedUnitList list = ReadUnitText(buffer);
  ASSERT_EQ(list.Count, 4);
  EXPECT_EQ(list.Entries[2].Unit.ForeColor, 0);
  EXPECT_EQ(list.Entries[2].Unit.BackColor, 0);
  EXPECT_EQ(list.Entries[3].Unit.ForeColor, 0x1E5);
  EXPECT_EQ(list.Entries[3].Unit.BackColor, 0x1E5);
  const LoadedUnit& hill = list.Entries[0];
  EXPECT_EQ(hill.Unit.Flags, 5);  // no icon field: the whole Enabled value
  EXPECT_EQ(hill.Unit.Latitude, 47.5f);
  EXPECT_EQ(hill.Unit.Elevation, 12);  // blanks inside a number are skipped
  EXPECT_EQ(hill.Unit.BackColor, 0xFFFFFF);
  EXPECT_EQ(hill.Text, QStringLiteral("one\r\ntwo\\x"));
  const LoadedUnit& peak = list.Entries[1];
  EXPECT_EQ(peak.Unit.Flags, 1 | (2 << 1));  // icon 514: style 2, byte 1
  EXPECT_EQ(peak.Icon, 1);
  EXPECT_EQ(peak.Unit.Style, 300 & 0xFF);
  EXPECT_EQ(peak.Unit.BackColor, 0xFF);
}

TEST(UnitListReaders, LabelsPlacementAndBoxColour) {
  QByteArray bytes = "Zavrel Labels\r\nFF,1,2,A,1,00FF00\r\nFF,1,2,B,0,\r\nFF,1,2,C,0,-1\r\n";
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  const LoadedUnitList list = ReadLabels(buffer);
  ASSERT_EQ(list.Count, 3);
  EXPECT_EQ(list.Entries[0].Unit.Style, 1);
  EXPECT_EQ(list.Entries[0].Unit.BackColor, 0xFFFF00);  // the inverse of the label colour
  EXPECT_EQ(list.Entries[1].Unit.BackColor, 0xFFFF00);
  EXPECT_EQ(list.Entries[2].Unit.BackColor, 0xFFFFFF);
}

// The labels form read as the label files' records: the text without
// surrounding blanks, any placement other than 0 placed, "-1" with blanks a
// white box, a box colour's low 24 bits.
TEST(UnitListReaders, LabelsImportReadsLabelRecords) {
  QByteArray bytes = "Zavrel Labels\r\nff,47.5,9.25,  Hill  ,5\r\nFF,1,2,B,0, -1 \r\nFF,1,2,C,0,12345678\r\n"
                     "1.00E+05,1,2,D,0,1E+05\r\n";
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  const LoadedUnitList list = ReadLabels(buffer);
  ASSERT_EQ(list.Count, 4);
  // A spreadsheet's exponent forms are no colours: the starting values.
  EXPECT_EQ(list.Entries[3].Unit.ForeColor, 0);
  EXPECT_EQ(list.Entries[0].Display, QStringLiteral("Hill"));
  EXPECT_EQ(list.Entries[0].Unit.Latitude, 47.5f);
  EXPECT_EQ(list.Entries[0].Unit.Longitude, 9.25f);
  EXPECT_EQ(list.Entries[0].Unit.ForeColor, 0xFF);
  EXPECT_EQ(list.Entries[0].Unit.Style, 1);
  EXPECT_EQ(list.Entries[0].Unit.BackColor, 0xFFFF00);
  EXPECT_EQ(list.Entries[1].Unit.BackColor, 0xFFFFFF);
  EXPECT_EQ(list.Entries[2].Unit.Style, 0);
  EXPECT_EQ(list.Entries[2].Unit.BackColor, 0x345678);
}

TEST(UnitListReaders, KmlScannerCases) {
  const QByteArray utf8Name = QString::fromUtf8("کوه").toUtf8();
  struct Case {
    const char* name;
    QByteArray file;
    int count;
    QString display;
    float lat, elevation;
  } cases[] = {
      {"a nameless placemark takes no earlier name",
       "<kml><Folder><name>Units</name><Placemark><Point><coordinates>9,47,5</coordinates></Point></Placemark>",
       1, QString(), 47, 5},
      {"entities decoded once, any case", "<Placemark><name>&amp;lt; &AMP; &Quot;</name><coordinates>9,47</coordinates></Placemark>",
       1, QStringLiteral("&lt; & \""), 47, 0},
      {"UTF-8 from the declaration", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Placemark><name>" + utf8Name +
                                         "</name><coordinates>9,47,0</coordinates></Placemark>",
       1, QString::fromUtf8("کوه"), 47, 0},
      {"a line's first coordinate", "<Placemark><name>Road</name><LineString><coordinates>9.5,47.25,410 9.6,47.3,420</coordinates></LineString></Placemark>",
       1, QStringLiteral("Road"), 47.25f, 410},
      {"an end tag with a blank is no tag", "<Placemark><name>A</name ><coordinates>9,47</coordinates></Placemark>",
       1, QString(), 47, 0},
      {"(0, 0) and no comma give nothing",
       "<Placemark><coordinates>0,0</coordinates></Placemark><Placemark><coordinates>9</coordinates></Placemark>", 0,
       QString(), 0, 0},
      {"leading blanks dropped", "<Placemark><name>   Hill</name><coordinates>9,47</coordinates></Placemark>", 1,
       QStringLiteral("Hill"), 47, 0},
      {"control characters become blanks", "<Placemark><name>a\tb\nc</name><coordinates>9,47</coordinates></Placemark>",
       1, QStringLiteral("a b c"), 47, 0},
      {"too short", "<P", 0, QString(), 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const LoadedUnitList list = ScanUnitKml(c.file);
    ASSERT_EQ(list.Count, c.count);
    if (c.count == 0) continue;
    EXPECT_EQ(list.Entries[0].Display, c.display);
    EXPECT_EQ(list.Entries[0].Unit.Latitude, c.lat);
    EXPECT_EQ(list.Entries[0].Unit.Elevation, c.elevation);
  }
  // Without a byte-order mark or "utf-8" the bytes are code page 1256: a UTF-8
  // name arrives as two characters a letter.
  const LoadedUnitList plain =
      ScanUnitKml("<Placemark><name>" + utf8Name + "</name><coordinates>9,47</coordinates></Placemark>");
  ASSERT_EQ(plain.Count, 1);
  EXPECT_EQ(plain.Entries[0].Display.size(), 2 * QString::fromUtf8("کوه").size());
}

// Awkward placemarks, each read as the scanner has always read them: the
// units found (name, latitude, longitude, elevation), in order.
TEST(UnitListReaders, KmlScannerAwkwardPlacemarks) {
  const auto found = [](const LoadedUnitList& list) {
    QStringList units;
    for (const LoadedUnit& e : list.Entries)
      units << QStringLiteral("%1@%2,%3,%4")
                   .arg(e.Display)
                   .arg(double(e.Unit.Latitude))
                   .arg(double(e.Unit.Longitude))
                   .arg(double(e.Unit.Elevation));
    return (QString::number(list.Count) + QLatin1Char(' ') + units.join(QLatin1Char(';'))).toStdString();
  };
  const QByteArray persian = QString::fromUtf8("کوه").toUtf8();
  const struct {
    const char* what;
    QByteArray file;
    std::string units;
  } cases[] = {
      {"a CDATA name is no text",
       "<Placemark><name><![CDATA[Tom & Jerry]]></name><Point><coordinates>9.1,47.2,300</coordinates></Point>"
       "</Placemark>",
       "1 @47.2,9.1,300"},
      {"entities, a numeric one kept",
       "<Placemark><name>A &amp;amp; B &#233; &gt;</name><coordinates>9,47</coordinates></Placemark>",
       "1 A &amp; B &#233; >@47,9,0"},
      {"namespace prefixes are other tags",
       "<kml:Placemark><kml:name>N</kml:name><kml:coordinates>9,47</kml:coordinates></kml:Placemark>"
       "<Placemark><kml:name>M</kml:name><coordinates>9.5,47.5</coordinates></Placemark>",
       "1 @47.5,9.5,0"},
      {"missing coordinates, then a nameless one",
       "<Placemark><name>X</name></Placemark><Placemark id=\"p2\"><coordinates>8,46,1</coordinates></Placemark>",
       "1 @46,8,1"},
      {"upper-case tags and attributes",
       "<PLACEMARK ID=\"a\"><NAME>Up</NAME><POINT><COORDINATES>9.25,47.75,12.5</COORDINATES></POINT></PLACEMARK>",
       "1 Up@47.75,9.25,12.5"},
      {"tuples over lines and tabs",
       "<Placemark><name>L</name><coordinates>\n  9.5,47.5,120\n  9.6,47.6,130\n</coordinates></Placemark>"
       "<Placemark><name>T</name><coordinates>9.5,47.5,120\t9.6,47.6</coordinates></Placemark>"
       "<Placemark><name>S</name><coordinates> 9.5 , 47.5 </coordinates></Placemark>",
       "3 L@47.5,9.5,120;T@47.5,9.5,120;S@47.5,9.5,0"},
      {"a placemark in a comment is read",
       "<!-- <Placemark><name>Ghost</name><coordinates>1,1</coordinates></Placemark> -->", "1 Ghost@1,1,0"},
      {"the last geometry's coordinates, the name after them",
       "<Placemark><MultiGeometry><Point><coordinates>9,47,1</coordinates></Point><Point><coordinates>10,48,2"
       "</coordinates></Point></MultiGeometry><name>Last</name></Placemark>",
       "1 Last@48,10,2"},
      {"a stray > reads the text after the last tag again",
       "<Placemark><name>a > b</name><coordinates>9,47</coordinates></Placemark>"
       "<Placemark><name>A</name> x > <coordinates>9,47</coordinates></Placemark>",
       "2 b@47,9,0;x @47,9,0"},
      {"UTF-8 only from the tag that says it",
       "<Placemark><name>" + persian + "</name><coordinates>9,47</coordinates></Placemark><meta charset=\"UTF-8\">"
       "<Placemark><name>" + persian + "</name><coordinates>9,47</coordinates></Placemark>",
       "2 \xD8\xB9\xC2\xA9\xD8\xB8\xCB\x86\xD8\xB8\xE2\x80\xA1@47,9,0;\xDA\xA9\xD9\x88\xD9\x87@47,9,0"},
      {"a byte-order mark", "\xEF\xBB\xBF<Placemark><name>" + persian + "</name><coordinates>9,47</coordinates></Placemark>",
       "1 \xDA\xA9\xD9\x88\xD9\x87@47,9,0"},
      {"a code-page byte in a tag",
       "<Placemark><name\xE9>B</name\xE9><name>C\xE9</name><coordinates>9,47</coordinates></Placemark>",
       "1 C\xC3\xA9@47,9,0"},
      {"an unended file", "<Placemark><name>U</name><coordinates>9,47", "0 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(found(ScanUnitKml(c.file)), c.units);
  }
}

TEST_F(UnitListFiles, ExportToAnExistingFileAddsOrReplacesAndRefusesForeignFiles) {
  const QString txt = Path(QStringLiteral("units.txt"));
  NetworkModel m = Fixture();
  std::vector<bool> one(5, false);
  one[0] = true;
  ASSERT_TRUE(ExportUnitList(m, one, txt, {}).Written);
  auto lines = [&] { return Bytes(txt).count("\r\n"); };
  EXPECT_EQ(lines(), 2);
  EXPECT_TRUE(ExportUnitList(m, one, txt, [] { return ExistingListChoice::Add; }).Written);
  EXPECT_EQ(lines(), 3);  // the unit twice
  EXPECT_TRUE(ExportUnitList(m, one, txt, [] { return ExistingListChoice::Replace; }).Written);
  EXPECT_EQ(lines(), 2);
  const QByteArray before = Bytes(txt);
  EXPECT_FALSE(ExportUnitList(m, one, txt, [] { return ExistingListChoice::Cancel; }).Written);
  EXPECT_EQ(Bytes(txt), before);

  // No unit selected: the header alone.
  EXPECT_TRUE(ExportUnitList(m, std::vector<bool>(5, false), Path(QStringLiteral("none.dat")), {}).Written);
  EXPECT_EQ(Bytes(Path(QStringLiteral("none.dat"))), QByteArray("Zavrel Labels\r\n"));

  // A file of another kind is not appended to.
  const QString doc = Path(QStringLiteral("letter.doc"));
  QFile f(doc);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("Dear reader\r\n");
  f.close();
  bool asked = false;
  const UnitExportResult refused = ExportUnitList(m, one, doc, [&] {
    asked = true;
    return ExistingListChoice::Add;
  });
  EXPECT_FALSE(refused.Written);
  EXPECT_FALSE(asked);
  EXPECT_TRUE(refused.Message.contains(doc));
  EXPECT_EQ(Bytes(doc), QByteArray("Dear reader\r\n"));

  // A place that cannot be written is named.
  const QString nowhere = Path(QStringLiteral("missing/units.kml"));
  const UnitExportResult failed = ExportUnitList(m, one, nowhere, {});
  EXPECT_FALSE(failed.Written);
  EXPECT_TRUE(failed.Message.contains(nowhere));
}

// A list an editor saved as UTF-8 behind the byte-order mark is one of ours,
// as the import reads it: units added to it are written in its own encoding,
// so the import reads the old and the new units whole; replacing it writes
// the form afresh.
TEST_F(UnitListFiles, ExportAddsToAListSavedAsUtf8WithItsMark) {
  NetworkModel m = Fixture();
  std::vector<bool> persian(5, false);
  persian[2] = true;
  for (const QString& name : {QStringLiteral("marked.txt"), QStringLiteral("marked.dat")}) {
    SCOPED_TRACE(name.toStdString());
    const QString path = Path(name);
    const bool text = name.endsWith(QLatin1String("txt"));
    // One unit of the form, the file as an editor saves it.
    ASSERT_TRUE(ExportUnitList(m, persian, path, {}).Written);
    const QByteArray saved = "\xEF\xBB\xBF" + core::CodePageToWide(Bytes(path)).toUtf8();
    {
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(saved);
    }
    ASSERT_EQ(ReadUnitListFile(path).List.Count, 1);

    bool asked = false;
    const UnitExportResult added = ExportUnitList(m, persian, path, [&] {
      asked = true;
      return ExistingListChoice::Add;
    });
    EXPECT_TRUE(asked);
    ASSERT_TRUE(added.Written) << added.Message.toStdString();
    EXPECT_TRUE(Bytes(path).startsWith(saved));
    const LoadedUnitList back = ReadUnitListFile(path).List;
    ASSERT_EQ(back.Count, 2);
    // The unit saved through the code page, then the one added in UTF-8,
    // which holds the Persian letters as they are.
    const QString description = QString::fromUtf8("کوه");
    const QString names[] = {InCodePage(kPersian), kPersian};
    const QString descriptions[] = {InCodePage(description), description};
    for (size_t k = 0; k < 2; ++k) {
      const LoadedUnit& e = back.Entries[k];
      EXPECT_EQ(e.Display.trimmed(), names[k]);
      EXPECT_FLOAT_EQ(e.Unit.Latitude, 47.123456f);
      if (text) {
        EXPECT_EQ(e.Text, descriptions[k]);
      }
    }

    ASSERT_TRUE(ExportUnitList(m, persian, path, [] { return ExistingListChoice::Replace; }).Written);
    EXPECT_FALSE(Bytes(path).startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(ReadUnitListFile(path).List.Count, 1);
  }
}

// A unit whose name or description holds letters the code page lacks: the
// list is written whole as UTF-8 behind the mark, a new one and one added to
// alike, and reads back as typed; in the code page each such letter was '?'.
// The unit the code page list held before reads as it did.
TEST_F(UnitListFiles, NamesTheCodePageLacksComeBackAsTyped) {
  NetworkModel m = Fixture();
  const QString greek = QString::fromUtf8("Αθήνα 2"), hebrew = QString::fromUtf8("תחנה"),
                chinese = QString::fromUtf8("北京站 📡");
  m.Units[1].Name = UnitName20(greek);
  m.UnitText[1] = hebrew;
  m.Units[2].Name = UnitName20(chinese);
  std::vector<bool> foreign(5, false), persian(5, false);
  foreign[0] = foreign[1] = true;
  persian[2] = true;
  for (const QString& name : {QStringLiteral("foreign.txt"), QStringLiteral("foreign.dat")}) {
    SCOPED_TRACE(name.toStdString());
    const QString path = Path(name);
    const bool text = name.endsWith(QLatin1String("txt"));
    for (const bool add : {false, true}) {
      SCOPED_TRACE(add ? "added to a code page list" : "a new list");
      QFile::remove(path);
      if (add) {
        ASSERT_TRUE(ExportUnitList(m, persian, path, {}).Written);
        ASSERT_FALSE(Bytes(path).startsWith("\xEF\xBB\xBF"));
      }
      ASSERT_TRUE(ExportUnitList(m, foreign, path, [] { return ExistingListChoice::Add; }).Written);
      EXPECT_TRUE(Bytes(path).startsWith("\xEF\xBB\xBF"));
      const LoadedUnitList back = ReadUnitListFile(path).List;
      ASSERT_EQ(back.Count, add ? 3 : 2);
      const size_t first = add ? 1 : 0;
      if (add) {
        EXPECT_EQ(back.Entries[0].Display.trimmed(), InCodePage(kPersian));
      }
      EXPECT_EQ(back.Entries[first].Display.trimmed(), greek);
      EXPECT_EQ(back.Entries[first + 1].Display.trimmed(), chinese);
      if (text) {
        EXPECT_EQ(back.Entries[first].Text, hebrew);
      }
    }
  }
}

// A list a spreadsheet saved as "Unicode text": UTF-16 behind its mark, in
// either byte order. It is read as such (read byte by byte no line was a
// list's, and it came in as 0 units), and units exported to it are added to
// the same text, written as UTF-8 behind its mark.
TEST_F(UnitListFiles, AListSavedAsUtf16IsReadAndAddedTo) {
  NetworkModel m = Fixture();
  std::vector<bool> persian(5, false);
  persian[2] = true;
  const QString text = QStringLiteral("unit\tEnabled\r\n") + kPersian + QStringLiteral("\t1\t35.7\t51.4\t1200\t\t\t\t\t\r\n");
  const QString labels = QStringLiteral("Zavrel Labels\r\nFF,35.7,51.4,") + kPersian + QStringLiteral("\r\n");
  struct Case {
    const char* name;
    QStringConverter::Encoding encoding;
    QByteArray mark;
    QString text;
  } cases[] = {
      {"le.txt", QStringConverter::Utf16LE, "\xFF\xFE", text},
      {"be.txt", QStringConverter::Utf16BE, "\xFE\xFF", text},
      {"le.dat", QStringConverter::Utf16LE, "\xFF\xFE", labels},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = Path(QString::fromLatin1(c.name));
    QStringEncoder encode(c.encoding);
    {
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(c.mark + QByteArray(encode(c.text)));
    }
    const LoadedUnitList read = ReadUnitListFile(path).List;
    ASSERT_EQ(read.Count, 1);
    EXPECT_EQ(read.Entries[0].Display, kPersian);
    EXPECT_FLOAT_EQ(read.Entries[0].Unit.Latitude, 35.7f);

    const UnitExportResult added = ExportUnitList(m, persian, path, [] { return ExistingListChoice::Add; });
    ASSERT_TRUE(added.Written) << added.Message.toStdString();
    EXPECT_TRUE(Bytes(path).startsWith("\xEF\xBB\xBF" + c.text.toUtf8()));
    const LoadedUnitList back = ReadUnitListFile(path).List;
    ASSERT_EQ(back.Count, 2);
    EXPECT_EQ(back.Entries[1].Display.trimmed(), kPersian);
  }
}

// A list file over the bound is refused in every form, the loaded list kept:
// a text list of two million lines (127 MB) held some 800 MB of entries.
TEST_F(UnitListFiles, MissingFileKeepsTheListAndAHugeListOfAnyFormIsRefused) {
  EXPECT_FALSE(ReadUnitListFile(Path(QStringLiteral("absent.txt"))).Read);
  for (const char* name : {"big.KML", "big.txt", "big.dat"}) {
    const QString big = Path(QString::fromLatin1(name));
    QFile f(big);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_TRUE(f.write("Unit\n") == 5);
    ASSERT_TRUE(f.resize(kMaxUnitListBytes + 1));
    f.close();
    const UnitListRead r = ReadUnitListFile(big);
    EXPECT_FALSE(r.Read) << name;
    EXPECT_TRUE(r.Message.contains(big)) << name;
  }
  EXPECT_EQ(UnitListSummary(QStringLiteral("/a/b/units.kml"), -1, true), QStringLiteral("units.kml ( 0 entries)"));
}

// A position or elevation beyond a single's range (1e40) is a field that
// cannot be converted: it keeps its starting value and the line is still
// taken. It came in as an infinite latitude and elevation, which the unit
// table, its drawing, its links and a saved project took on.
TEST(UnitListReaders, ANumberBeyondASingleKeepsItsStartingValue) {
  const struct {
    const char* form;
    QByteArray bytes;
  } cases[] = {
      {"text", "Unit\tEnabled\tLat\tLon\tElev\tIcon\tColor\tStyle\tBack\tText\r\n"
               "A\t1\t1e40\t9.5\t-1e40\t1\tFFFFFF\t0\t-1\t\r\n"},
      {"labels", "Zavrel Labels\r\nFFFFFF,1e40,9.5,B,0,-1\r\n"},
      {"kml", "<kml><Placemark><name>C</name><Point><coordinates>9.5,1e40,1e40</coordinates>"
              "</Point></Placemark></kml>"},
  };
  for (const auto& c : cases) {
    QByteArray bytes = c.bytes;
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    const QByteArray form(c.form);
    const LoadedUnitList list =
        form == "text" ? ReadUnitText(buffer) : form == "labels" ? ReadLabels(buffer) : ScanUnitKml(bytes);
    ASSERT_EQ(list.Entries.size(), 1u) << c.form;
    const network::UnitRecord& u = list.Entries[0].Unit;
    EXPECT_EQ(u.Latitude, 0.0f) << c.form;
    EXPECT_EQ(u.Longitude, 9.5f) << c.form;
    EXPECT_EQ(u.Elevation, 0.0f) << c.form;
  }
}

// A position beyond the globe as a project file holds it (latitude beyond 90
// degrees, longitude beyond 540 either way) is no unit's: such an entry is
// left out and the file named with how many were. Taken in, the unit was
// saved with the project and, at its next opening, put at latitude or
// longitude 0 as a field repaired.
TEST_F(UnitListFiles, EntriesBeyondTheGlobeAreLeftOutAndSaid) {
  const struct {
    const char* name;
    QByteArray bytes;
  } cases[] = {
      {"far.txt", "Unit\tEnabled\tLat\tLon\tElev\tIcon\tColor\tStyle\tBack\tText\r\n"
                  "North\t1\t95\t9.5\t400\t1\tFFFFFF\t0\t0\t\r\n"
                  "Pole\t1\t-90\t-540\t10\t1\tFFFFFF\t0\t0\t\r\n"
                  "East\t1\t47\t540.5\t400\t1\tFFFFFF\t0\t0\t\r\n"
                  "Hill\t1\t47.5\t9.5\t400\t1\tFFFFFF\t0\t0\t\r\n"},
      {"far.dat", "Zavrel Labels\r\nFFFFFF,95,9.5,North,0,0\r\nFFFFFF,-90,-540,Pole,0,0\r\n"
                  "FFFFFF,47,540.5,East,0,0\r\nFFFFFF,47.5,9.5,Hill,0,0\r\n"},
      {"far.kml", "<kml><Placemark><name>North</name><coordinates>9.5,95,400</coordinates></Placemark>"
                  "<Placemark><name>Pole</name><coordinates>-540,-90,10</coordinates></Placemark>"
                  "<Placemark><name>East</name><coordinates>540.5,47,400</coordinates></Placemark>"
                  "<Placemark><name>Hill</name><coordinates>9.5,47.5,400</coordinates></Placemark></kml>"},
  };
  for (const auto& c : cases) {
    const QString path = Path(QString::fromLatin1(c.name));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(c.bytes);
    f.close();
    const UnitListRead r = ReadUnitListFile(path);
    EXPECT_TRUE(r.Read) << c.name;
    QStringList names;
    for (const LoadedUnit& e : r.List.Entries) names << e.Display;
    EXPECT_EQ(names, QStringList({QStringLiteral("Pole"), QStringLiteral("Hill")})) << c.name;
    EXPECT_EQ(r.List.Count, 2) << c.name;
    EXPECT_TRUE(r.Message.contains(path)) << c.name << " " << r.Message.toStdString();
    EXPECT_TRUE(r.Message.startsWith(QStringLiteral("2 "))) << c.name << " " << r.Message.toStdString();
  }
  // A list of positions on the globe says nothing.
  NetworkModel m = Fixture();
  ExportUnitList(m, std::vector<bool>(5, true), Path(QStringLiteral("near.txt")), {});
  EXPECT_TRUE(ReadUnitListFile(Path(QStringLiteral("near.txt"))).Message.isEmpty());
}

TEST(UnitNumbers, FormsAndReading) {
  EXPECT_EQ(PointNumber(47.123456f), QStringLiteral("47.12346"));
  EXPECT_EQ(PointNumber(412.5f), QStringLiteral("412.5"));
  EXPECT_EQ(PointNumber(-3.0f), QStringLiteral("-3"));
  EXPECT_EQ(HexNumber(0), QStringLiteral("0"));
  EXPECT_EQ(HexNumber(0x00ABCDEF), QStringLiteral("ABCDEF"));
  EXPECT_EQ(HexNumber(-1), QStringLiteral("FFFFFFFF"));
  struct {
    const char* text;
    double value;
  } reads[] = {{"12.5abc", 12.5}, {" - 4 5", -45}, {"1e3", 1000}, {"x1", 0}, {"", 0}, {"\t7\n.5", 7.5}};
  for (const auto& r : reads) EXPECT_EQ(ReadFieldNumber(QString::fromUtf8(r.text)), r.value) << r.text;
  int16_t s = 7;
  EXPECT_FALSE(RoundToInt16(40000, s));
  EXPECT_EQ(s, 7);
  EXPECT_TRUE(RoundToInt16(2.5, s));
  EXPECT_EQ(s, 2);
  int16_t style = 0;
  uint8_t byte = 0;
  struct {
    int32_t code;
    int16_t style;
    uint8_t byte;
  } icons[] = {{0, 0, 255}, {1, 0, 0}, {256, 3, 255}, {257, 1, 0}, {1024, 3, 255}};
  for (const auto& i : icons) {
    DecodeIconCode(i.code, style, byte);
    EXPECT_EQ(style, i.style) << i.code;
    EXPECT_EQ(byte, i.byte) << i.code;
  }
}

}  // namespace
}  // namespace editors
