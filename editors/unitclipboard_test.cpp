#include "editors/unitclipboard.h"

#include <gtest/gtest.h>

#include <clocale>
#include <utility>

namespace editors {
namespace {

const QLocale kDot = QLocale::c();
const QLocale kGerman(QLocale::German, QLocale::Germany);

TEST(UnitClipboardText, TabSeparatedLineInTheLocalesForm) {
  EXPECT_EQ(UnitClipboardText(35.5f, 51.25f, 900, kDot), QStringLiteral("35.5\t51.25\t900\r\n"));
  EXPECT_EQ(UnitClipboardText(35.25f, -0.5f, -12.5f, kGerman), QStringLiteral("35,25\t-0,5\t-12,5\r\n"));
  // Seven significant digits of a single where they hold it, no grouping.
  EXPECT_EQ(UnitClipboardText(35.12346f, 1234.5f, 9999, kDot), QStringLiteral("35.12346\t1234.5\t9999\r\n"));
  // Plain digits and a plain minus under every locale (the Persian one writes
  // its own digits and minus otherwise); only the separator is the user's.
  const QLocale persian(QLocale::Persian, QLocale::Iran);
  const QString point = persian.decimalPoint();
  EXPECT_EQ(UnitClipboardText(35.25f, -0.5f, 1200, persian),
            QStringLiteral("35") + point + QStringLiteral("25\t-0") + point + QStringLiteral("5\t1200\r\n"));
  const UnitPaste back = ReadUnitPaste(UnitClipboardText(35.25f, -0.5f, 1200, persian), persian);
  ASSERT_TRUE(back.HasPosition);
  EXPECT_DOUBLE_EQ(back.Latitude, 35.25);
  EXPECT_DOUBLE_EQ(back.Longitude, -0.5);
}

TEST(ReadUnitPaste, CopiedTextReadsBack) {
  for (const QLocale& l : {kDot, kGerman}) {
    const UnitPaste p = ReadUnitPaste(UnitClipboardText(35.5f, 51.25f, 900, l), l);
    EXPECT_EQ(p.Form, PasteForm::Tab);
    ASSERT_TRUE(p.HasPosition);
    EXPECT_DOUBLE_EQ(p.Latitude, 35.5);
    EXPECT_DOUBLE_EQ(p.Longitude, 51.25);
    EXPECT_TRUE(p.HasElevation);
    EXPECT_EQ(p.ElevationText, QStringLiteral("900"));
    EXPECT_FALSE(p.HasName);
    // A position placed by a click comes back as the same singles: in seven
    // digits a unit pasted east of 100 degrees moved up to 5 m.
    for (const auto& [lat, lon] : {std::pair{-33.8688197f, 151.2092955f}, std::pair{35.1234567f, -179.99999f}}) {
      const UnitPaste q = ReadUnitPaste(UnitClipboardText(lat, lon, 900, l), l);
      ASSERT_TRUE(q.HasPosition);
      EXPECT_EQ(float(q.Latitude), lat);
      EXPECT_EQ(float(q.Longitude), lon);
    }
  }
}

TEST(ReadUnitPaste, Forms) {
  struct {
    const char* text;
    QLocale locale;
    PasteForm form;
    bool position;
    double lat, lon;
    const char* elevation;  // null: no elevation stored
  } cases[] = {
      {"35.7,51.4", kDot, PasteForm::Comma, true, 35.7, 51.4, "0"},
      {"35.7,51.4,1200", kDot, PasteForm::Comma, true, 35.7, 51.4, "1200"},
      {" 35.7 , 51.4 , 1200.5", kGerman, PasteForm::Comma, true, 35.7, 51.4, "1200,5"},
      {"35.7,51.4", kGerman, PasteForm::Comma, true, 35.7, 51.4, "0"},
      {"35.7,51.4,1200,5", kDot, PasteForm::None, false, 0, 0, nullptr},
      {"35.7", kDot, PasteForm::None, false, 0, 0, nullptr},  // no tab, no comma
      {"", kDot, PasteForm::None, false, 0, 0, nullptr},
      // Decimal commas without a full stop: the tab form, in the user's form.
      {"35,5\t51,25\t900,5\r\n", kGerman, PasteForm::Tab, true, 35.5, 51.25, "900,5"},
      // One tab: no elevation text, which stores 0.
      {"35.5\t51.25", kDot, PasteForm::Tab, true, 35.5, 51.25, ""},
      // Line breaks dropped anywhere, fields after the third tab ignored.
      {"3\r\n5.5\t51.2\n5\t9\r00\tjunk\tmore", kDot, PasteForm::Tab, true, 35.5, 51.25, "900"},
      // A latitude that is not a number: no position, the elevation still stored.
      {"north\t51\t100", kDot, PasteForm::Tab, false, 0, 0, "100"},
      {"abc,51.4", kDot, PasteForm::Comma, false, 0, 0, "0"},
      // Beyond the globe: nothing changes.
      {"500\t51\t100", kDot, PasteForm::None, false, 0, 0, nullptr},
      {"35.7,181.5", kDot, PasteForm::None, false, 0, 0, nullptr},
      // Pasted from a Persian text: Persian digits, the momayyez, direction
      // marks are the position they write (it was no number, and the comma
      // form set the elevation to 0 and left the unit where it was).
      {"\u06F3\u06F5\u066B\u06F7\t\u06F5\u06F1\u066B\u06F4\t\u06F9\u06F0\u06F0", kDot, PasteForm::Tab, true, 35.7, 51.4,
       "\u06F9\u06F0\u06F0"},
      {"\u06F3\u06F5.\u06F7,\u06F5\u06F1.\u06F4", kGerman, PasteForm::Comma, true, 35.7, 51.4, "0"},
      {"\u200F-33.9\t\u200F151.2\t5", kDot, PasteForm::Tab, true, -33.9, 151.2, "5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const UnitPaste p = ReadUnitPaste(QString::fromUtf8(c.text), c.locale);
    EXPECT_EQ(p.Form, c.form);
    EXPECT_EQ(p.HasPosition, c.position);
    if (c.position) {
      EXPECT_NEAR(p.Latitude, c.lat, 1e-9);
      EXPECT_NEAR(p.Longitude, c.lon, 1e-9);
    }
    EXPECT_EQ(p.HasElevation, c.elevation != nullptr);
    if (c.elevation) {
      EXPECT_EQ(p.ElevationText, QString::fromUtf8(c.elevation));
    }
    EXPECT_FALSE(p.HasName);
  }
}

TEST(ReadUnitPaste, Placemarks) {
  struct {
    const char* text;
    bool name;
    const char* nameText;
    bool position;
    double lat, lon;
    const char* elevation;
  } cases[] = {
      {"<Placemark><name>Site A</name><Point><coordinates>51.25,35.5,1200</coordinates></Point></Placemark>", true,
       "Site A", true, 35.5, 51.25, "1200.0"},
      // Coordinates spread over lines.
      {"<placemark>\n<name>X &amp; Y</name>\n<coordinates>\n   51.25,\n 35.5 ,\t1200\n</coordinates></placemark>",
       true, "X &amp; Y", true, 35.5, 51.25, "1200.0"},
      // Capitals anywhere in the tags.
      {"<PLACEMARK><NAME>Top</NAME><COORDINATES>51,35,7</COORDINATES></PLACEMARK>", true, "Top", true, 35, 51,
       "7.0"},
      // Longitude and latitude alone place the unit and leave its elevation to the terrain.
      {"<Placemark><coordinates>51.25,35.5</coordinates></Placemark>", false, "", true, 35.5, 51.25, nullptr},
      // Without coordinates a name still renames.
      {"<Placemark><name>Only</name></Placemark>", true, "Only", false, 0, 0, nullptr},
      // An end tag before its start tag gives nothing.
      {"</name></coordinates><Placemark><name>N<coordinates>1,2,3", false, "", false, 0, 0, nullptr},
      // The part ends at the first end tag: a second placemark is not read.
      {"<Placemark><name>A</name></Placemark><Placemark><coordinates>5,6,7</coordinates></Placemark>", true, "A",
       false, 0, 0, nullptr},
      // Numbers stop at what cannot continue them; no digits read 0.
      {"<placemark><coordinates>51.2e,x,12m</coordinates>", false, "", true, 0, 51.2, "12.0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const UnitPaste p = ReadUnitPaste(QString::fromUtf8(c.text), kDot);
    EXPECT_EQ(p.Form, PasteForm::Placemark);
    EXPECT_EQ(p.HasName, c.name);
    if (c.name) {
      EXPECT_EQ(p.Name, QString::fromUtf8(c.nameText));
    }
    EXPECT_EQ(p.HasPosition, c.position);
    if (c.position) {
      EXPECT_NEAR(p.Latitude, c.lat, 1e-9);
      EXPECT_NEAR(p.Longitude, c.lon, 1e-9);
    }
    EXPECT_EQ(p.HasElevation, c.elevation != nullptr);
    if (c.elevation) {
      EXPECT_EQ(p.ElevationText, QString::fromUtf8(c.elevation));
    }
  }
  // The elevation text in the user's form; a placemark off the globe changes nothing.
  EXPECT_EQ(ReadUnitPaste(QStringLiteral("<placemark><coordinates>1,2,3.26</coordinates>"), kGerman).ElevationText,
            QStringLiteral("3,3"));
  EXPECT_EQ(ReadUnitPaste(QStringLiteral("<placemark><name>A</name><coordinates>1,95,3</coordinates>"), kDot).Form,
            PasteForm::None);
}

// The process locale of a decimal-comma country does not change how a comma
// line is read.
TEST(ReadUnitPaste, CommaLineUnderADecimalCommaProcessLocale) {
  const QLocale saved;
  QLocale::setDefault(kGerman);
  const char* old = std::setlocale(LC_ALL, nullptr);
  const std::string keep = old ? old : "C";
  std::setlocale(LC_ALL, "de_DE.UTF-8");
  const UnitPaste p = ReadUnitPaste(QStringLiteral("35.7,51.4"));
  std::setlocale(LC_ALL, keep.c_str());
  QLocale::setDefault(saved);
  ASSERT_TRUE(p.HasPosition);
  EXPECT_DOUBLE_EQ(p.Latitude, 35.7);
  EXPECT_DOUBLE_EQ(p.Longitude, 51.4);
  EXPECT_EQ(p.ElevationText, QStringLiteral("0"));
}

}  // namespace
}  // namespace editors
