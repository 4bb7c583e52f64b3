#include "overlays/objecteditor.h"

#include <QStringEncoder>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

#include <tuple>

#include "core/paths.h"
#include "core/programsettings.h"
#include "core/texts.h"
#include "editors/labelsfile.h"
#include "route/trackfile.h"

namespace overlays {
namespace {

class ObjectEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    drive_ = core::ProgramSettings().ObjectDrive;
    ObjectEditorState() = ObjectEditorStateRecord{};
  }
  void TearDown() override {
    core::ProgramSettings().ObjectDrive = drive_;
    ObjectEditorState() = ObjectEditorStateRecord{};
  }
  QString Write(const char* name, const QByteArray& bytes) {
    QFile f(dir_.filePath(QString::fromLatin1(name)));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return f.fileName();
  }
  static QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  QTemporaryDir dir_;
  QString drive_;
  ObjectEditor editor_;
};

TEST_F(ObjectEditorTest, NewTrackSavedAtOnceHasSixLinesEndingInZero) {
  editor_.NewTrack(dir_.path(), QDateTime(QDate(2026, 12, 13), QTime(9, 5)));
  EXPECT_EQ(editor_.EditedFile, dir_.path() + QStringLiteral("/L1X-line00.plt"));
  EXPECT_TRUE(ObjectEditorState().ObjectEditorAdding);
  EXPECT_TRUE(editor_.saveEnabled);
  ASSERT_TRUE(editor_.Save(editor_.EditedFile, nullptr));
  const QList<QByteArray> lines = Read(editor_.EditedFile).split('\n');
  ASSERT_EQ(lines.size(), 7);  // six lines and the empty rest after the last CR LF
  EXPECT_EQ(lines[0], "OziExplorer Track Point File Version 2.1\r");
  EXPECT_TRUE(lines[4].startsWith("0,1,0,"));
  EXPECT_EQ(lines[5], "0\r");
  EXPECT_EQ(core::ProgramSettings().ObjectDrive, dir_.path() + QLatin1Char('/'));
}

TEST_F(ObjectEditorTest, ForeignTrackLoadsFourFieldsAndSavesTheTrueCount) {
  const QString path = Write("walk.plt",
                             "OziExplorer Track Point File Version 2.1\r\nWGS 84\r\nAltitude is in FEET  \r\n"
                             "Reserved 3\r\n0,2,255,walk,1,0,2,8421504\r\n7\r\n"
                             "47.5, 9.5,1,1200,45000.1,13-Dec-26,09:00\r\n\r\n47.6,9.6,0,1250,45000.2,13-Dec-26,09:01\r\n");
  ASSERT_TRUE(editor_.Load(path, {}, nullptr));
  EXPECT_FALSE(editor_.Metric);
  EXPECT_FALSE(ObjectEditorState().ObjectEditorAdding);
  EXPECT_EQ(editor_.lines, QStringList({"OziExplorer Track Point File Version 2.1", "WGS 84", "Altitude is in FEET",
                                        "Reserved 3", "0,2,255,walk", "7", "47.5,9.5,1,1200", "47.6,9.6,0,1250"}));
  EXPECT_EQ(editor_.focus, 6);  // the first point is selected
  EXPECT_TRUE(editor_.selected[6]);
  EXPECT_EQ(editor_.SelectionDisplay().entryNumber, 1);
  EXPECT_EQ(editor_.SelectionDisplay().altitude, QStringLiteral("1200"));
  const ObjectFileDisplay file = editor_.FileDisplay();
  EXPECT_EQ(file.entryCount, 2);
  EXPECT_EQ(file.lineColor, 255);
  EXPECT_EQ(file.lineWidth, QStringLiteral("2"));
  EXPECT_EQ(editor_.Encoded(),
            "OziExplorer Track Point File Version 2.1\r\nWGS 84\r\nAltitude is in FEET\r\nReserved 3\r\n0,2,255,walk\r\n"
            "2\r\n47.5,9.5,1,1200\r\n47.6,9.6,0,1250\r\n");
}

// An editor holding no file shows 0 entries and offers no adding (its
// points would have no header to be saved or drawn with); a started file
// offers it until its first point.
TEST_F(ObjectEditorTest, AnEmptyEditorShowsNoEntries) {
  EXPECT_EQ(editor_.FileDisplay().entryCount, 0);  // not "-6": no header lines yet
  EXPECT_FALSE(editor_.SelectionDisplay().showStartAdding);
  editor_.NewTrack(dir_.path(), QDateTime::currentDateTime());
  editor_.SelectOnly(-1);
  EXPECT_TRUE(editor_.SelectionDisplay().showStartAdding);
  editor_.lines << QStringLiteral("47.5,9.5,0,400");
  EXPECT_FALSE(editor_.SelectionDisplay().showStartAdding);
}

// A labels file saved by an editor with the UTF-8 byte-order mark is UTF-8
// text after its mark, as the map's labels and the unit import read it: its
// header is the labels header and its texts keep their letters.
TEST_F(ObjectEditorTest, ALabelFileMarkedAsUtf8LoadsAsUtf8AfterItsMark) {
  const QString text = QStringLiteral("\u0633\u0627\u062D\u0644 \u06CC\u06A9");
  const QByteArray body = (QStringLiteral("Zavrel Labels\r\nFF,35.5,51,") + text + QStringLiteral(",2,FFFFFF\r\n")).toUtf8();
  QString error;
  ASSERT_TRUE(editor_.Load(Write("marked.dat", QByteArray("\xEF\xBB\xBF", 3) + body), {}, &error))
      << error.toStdString();
  EXPECT_EQ(editor_.Mode(), 1);
  EXPECT_EQ(editor_.lines, QStringList({QStringLiteral("Zavrel Labels"), QStringLiteral("FF,35.5,51,") + text +
                                                                           QStringLiteral(",2,FFFFFF")}));
}

// An old editor's end-of-file mark after the last line was an editor line
// of its own, written back by every save.
TEST_F(ObjectEditorTest, AnEndOfFileMarkIsNoLine) {
  ASSERT_TRUE(editor_.Load(Write("eof.dat", "Zavrel Labels\r\nFF,35.5,51,Hill\r\n\x1a"), {}, nullptr));
  ASSERT_EQ(editor_.lines.size(), 2);
  EXPECT_TRUE(editor_.lines[1].startsWith(QStringLiteral("FF,35.5,51,Hill"))) << editor_.lines[1].toStdString();
}

TEST_F(ObjectEditorTest, LabelFilesLoadWithTheirHeader) {
  const QString good = Write("a.dat", "zavrel labels\r\nFF,35.5,51\r\n\"FF\",35.5,51,\"Port, east\",2,FFFFFF\r\n");
  ASSERT_TRUE(editor_.Load(good, {}, nullptr));
  EXPECT_EQ(editor_.Mode(), 1);
  EXPECT_EQ(editor_.lines,
            QStringList({"zavrel labels", "FF,35.5,51 ,0 ,0 ,-1", "FF,35.5,51,Port. east,2,FFFFFF"}));
  EXPECT_EQ(editor_.focus, 1);
  const ObjectSelectionDisplay d = editor_.SelectionDisplay();
  EXPECT_TRUE(d.labelMode && d.editing && d.transparent);
  EXPECT_EQ(d.text, QStringLiteral("0 "));  // the filled field keeps the blank before the next

  // A wrong header, or a missing file, names the file and keeps the list.
  const QStringList before = editor_.lines;
  QString error;
  EXPECT_FALSE(editor_.Load(Write("b.dat", "Zavrel Labels,more\r\nFF,35.5,51,A\r\n"), {}, &error));
  EXPECT_TRUE(error.endsWith(QStringLiteral("b.dat: ") + core::ResolveText(kFirstLineIsNot).arg(QStringLiteral("Zavrel Labels"))))
      << error.toStdString();
  EXPECT_FALSE(editor_.Load(dir_.filePath(QStringLiteral("none.dat")), {}, &error));
  EXPECT_TRUE(error.contains(QStringLiteral("none.dat"))) << error.toStdString();
  EXPECT_FALSE(editor_.Load(Write("c.dat", "Zavrel Labels\r\n" + QByteArray(70000, 'x') + "\r\n"), {}, &error));
  EXPECT_TRUE(error.endsWith(QStringLiteral("c.dat: ") + core::ResolveText(editors::kLineLongerThan64KiB).arg(2)))
      << error.toStdString();
  EXPECT_EQ(editor_.lines, before);
  EXPECT_EQ(editor_.EditedFile, good);

  // Each message gives the file's name once, then what was wrong.
  const QString folder = dir_.filePath(QStringLiteral("folder.plt"));
  ASSERT_TRUE(QDir().mkdir(folder));
  const struct {
    QString path;
    QString reason;
  } once[] = {
      {dir_.filePath(QStringLiteral("b.dat")), core::ResolveText(kFirstLineIsNot).arg(LabelFileHeader())},
      {dir_.filePath(QStringLiteral("none.dat")), core::CannotBeOpenedText()},
      {folder, core::NotARegularFileText()},
      {Write("short.plt", "OziExplorer\r\nWGS 84\r\n"), core::ResolveText(route::kTooFewLines).arg(2)},
  };
  for (const auto& c : once) {
    EXPECT_FALSE(editor_.Load(c.path, {}, &error));
    EXPECT_EQ(error.count(QFileInfo(c.path).fileName()), 1) << error.toStdString();
    EXPECT_TRUE(error.contains(c.reason)) << error.toStdString();
  }
}

TEST_F(ObjectEditorTest, EditingLinesAndLabels) {
  editor_.NewLabels(dir_.path());
  editor_.lines << "FF,35.5,51,A,0,-1";
  editor_.SelectOnly(1);
  ASSERT_TRUE(editor_.SetLabel(0xFF, 90.0f, -51.25f, QStringLiteral(" Station, A "), 1, false, 0xFFFFFF));
  EXPECT_EQ(editor_.lines[1], QStringLiteral("FF,90.00000,-51.25000,Station. A,1,FFFFFF"));

  editor_.NewTrack(dir_.path(), QDateTime::currentDateTime());
  editor_.lines << "47.5,9.5,1,100" << "47.6,9.6,0,110" << "47.7,9.7,1,120";
  editor_.SelectOnly(6);
  ASSERT_TRUE(editor_.SetLine(47.25f, 9.0f, 1, 12.5));
  EXPECT_EQ(editor_.lines[6], QStringLiteral("47.25000,9.00000,1,12.5"));
  EXPECT_FALSE(editor_.SetLabel(0, 0, 0, QString(), 0, true, 0));  // not in label mode
  editor_.SetWidth(3);
  editor_.SetLineColor(65280);
  EXPECT_TRUE(editor_.lines[4].startsWith(QStringLiteral("0,3,65280,")));

  // Find next segment: from the first point to the third, then nothing.
  editor_.FindNextSegment();
  EXPECT_EQ(editor_.focus, 8);
  editor_.FindNextSegment();
  EXPECT_EQ(editor_.SelectedCount(), 0);

  // Deleting the header and a point removes the point only.
  editor_.selected.assign(size_t(editor_.lines.size()), false);
  editor_.selected[0] = editor_.selected[7] = true;
  editor_.DeleteSelected();
  EXPECT_EQ(editor_.lines.size(), 8);
  EXPECT_EQ(editor_.lines[7], QStringLiteral("47.7,9.7,1,120"));
}

// A labels file an old Mac editor saved (lone CRs as line ends, no LF
// anywhere) loads the lines it loads with CR LF, LF or an editor's CR CR LF;
// read as one line, it was refused for its first line.
TEST_F(ObjectEditorTest, ALabelsFileOfEveryLineEndLoadsTheSameLines) {
  const QByteArray body = "Zavrel Labels\r\nFF,47.25,9.34,Saentis,2,0\r\nFF,47.5,9.5,Pfaender\r\n";
  ASSERT_TRUE(editor_.Load(Write("crlf.dat", body), {}, nullptr));
  const QStringList expected = editor_.lines;
  ASSERT_GE(expected.size(), 3);
  for (const char* ending : {"\n", "\r", "\r\r\n"}) {
    SCOPED_TRACE(QByteArray(ending).toHex().toStdString());
    QString error;
    ASSERT_TRUE(editor_.Load(Write("ends.dat", QByteArray(body).replace("\r\n", ending)), {}, &error))
        << error.toStdString();
    EXPECT_EQ(editor_.lines, expected);
  }
}

// A track an old Mac editor saved (lone CRs, no LF anywhere) loads the
// lines it loads with CR LF, LF or CR CR LF; with more than 64 KiB of points
// it was refused as a line longer than 64 KiB, under that as too few lines.
TEST_F(ObjectEditorTest, ATrackOfEveryLineEndLoadsTheSameLines) {
  QByteArray body = "OziExplorer Track Point File Version 2.1\r\nWGS 84\r\nAltitude is in Feet\r\nReserved 3\r\n"
                    "0,2,255,shore\r\n3000\r\n";
  for (int i = 0; i < 3000; ++i) body += "47." + QByteArray::number(10000 + i) + ",9.50000,0,1309\r\n";
  ASSERT_GT(body.size(), 64 * 1024);
  ASSERT_TRUE(editor_.Load(Write("crlf.plt", body), {}, nullptr));
  const QStringList expected = editor_.lines;
  ASSERT_EQ(expected.size(), 3006);
  for (const char* ending : {"\n", "\r", "\r\r\n"}) {
    SCOPED_TRACE(QByteArray(ending).toHex().toStdString());
    QString error;
    ASSERT_TRUE(editor_.Load(Write("ends.plt", QByteArray(body).replace("\r\n", ending)), {}, &error))
        << error.toStdString();
    EXPECT_EQ(editor_.lines, expected);
  }
}

// A label text with double quotes is saved so that the map's label reader
// gets it whole with its placement and box, and loading and saving the file
// again gives the same bytes (an odd quote took the rest of the line into the
// text, and the box was lost).
// A labels file or a track read as UTF-8 (behind its mark) or UTF-16 is
// saved as UTF-8: its letters outside the code page (a Swiss 'ä', a Chinese name) were
// written as code page text and came back as '?', lost on the first save. A
// new labels file is still written as code page text.
TEST_F(ObjectEditorTest, AFileReadAsUtf8IsSavedAsUtf8KeepingEveryLetter) {
  const QString text = QStringLiteral("S\u00E4ntis \u0633\u0627\u062D\u0644 \u5C71");
  const struct {
    const char* name;
    QString body;
  } files[] = {
      {"marked.dat", QStringLiteral("Zavrel Labels\r\nFF,47.25,9.34,") + text + QStringLiteral(",2,0 ,-1\r\n")},
      {"marked.plt", QStringLiteral("OziExplorer Track Point File Version 2.1\r\nWGS 84\r\nAltitude is in Feet\r\n"
                                    "Reserved 3\r\n0,2,255,") +
                         text + QStringLiteral("\r\n1\r\n47.5,9.5,0,1000\r\n")},
  };
  // Saved as UTF-16 behind its mark (an editor's "Unicode" form), the file
  // is read as the same text: read as code page bytes it was no labels file
  // and no track.
  const auto utf16 = [](const QString& body) { return "\xFF\xFE" + QByteArray(QStringEncoder(QStringConverter::Utf16LE)(body)); };
  for (const auto& f : files) {
    SCOPED_TRACE(f.name);
    std::vector<editors::LabelRecord> records;
    if (QByteArray(f.name).endsWith("dat")) {
      ASSERT_TRUE(editors::DecodeLabelFile(utf16(f.body), QString::fromLatin1(f.name), false, records, nullptr));
      ASSERT_EQ(records.size(), 1u);
      EXPECT_EQ(records[0].text, text);
    }
    ASSERT_TRUE(editor_.Load(Write(f.name, utf16(f.body)), {}, nullptr));
    const QStringList fromUtf16 = editor_.lines;
    const QString saved16 = dir_.filePath(QStringLiteral("saved16.") + QString::fromLatin1(f.name).right(3));
    ASSERT_TRUE(editor_.Save(saved16, nullptr));
    EXPECT_TRUE(Read(saved16).startsWith("\xEF\xBB\xBF"));
    ASSERT_TRUE(editor_.Load(Write(f.name, QByteArray("\xEF\xBB\xBF", 3) + f.body.toUtf8()), {}, nullptr));
    const QStringList loaded = editor_.lines;
    EXPECT_EQ(fromUtf16, loaded);
    const QString path = dir_.filePath(QStringLiteral("saved.") + QString::fromLatin1(f.name).right(3));
    ASSERT_TRUE(editor_.Save(path, nullptr));
    EXPECT_TRUE(Read(path).startsWith("\xEF\xBB\xBF"));
    ASSERT_TRUE(editor_.Load(path, {}, nullptr));
    EXPECT_EQ(editor_.lines, loaded);
  }
  // The map's labels read the saved labels file with every letter.
  const QString labels = dir_.filePath(QStringLiteral("saved.dat"));
  std::vector<editors::LabelRecord> records;
  ASSERT_TRUE(editors::DecodeLabelFile(Read(labels), labels, false, records, nullptr));
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].text, text);

  editor_.NewLabels(dir_.path());
  ASSERT_TRUE(editor_.Save(labels, nullptr));
  EXPECT_EQ(Read(labels), QByteArray("Zavrel Labels\r\n"));
}

// A label typed into a new labels file in letters the code page does not
// hold (Hebrew, a Chinese name, a Swiss 'ä') was written as '?' to the saved
// file and to the file Draw puts on the map; such a list is written as UTF-8
// behind the mark, and one the code page holds stays code page text.
TEST_F(ObjectEditorTest, ANewLabelInLettersOutsideTheCodePageIsSavedWhole) {
  const struct {
    const char* text;
    bool marked;
  } cases[] = {{"\u05EA\u05D7\u05E0\u05D4 North", true},
               {"\u5C71 peak", true},
               {"S\u00E4ntis", true},
               {"\u0633\u0627\u062D\u0644 \u06AF\u06A9", false},
               {"Station A", false}};
  for (const auto& [text, marked] : cases) {
    SCOPED_TRACE(text);
    editor_.NewLabels(dir_.path());
    editor_.lines << QString();
    editor_.SelectOnly(1);
    ASSERT_TRUE(editor_.SetLabel(0xFF, 47.5f, 9.5f, QString::fromUtf8(text), 0, true, 0));
    const QString path = dir_.filePath(QStringLiteral("new.dat"));
    ASSERT_TRUE(editor_.Save(path, nullptr));
    const QByteArray saved = Read(path);
    EXPECT_EQ(saved.startsWith("\xEF\xBB\xBF"), marked);
    std::vector<editors::LabelRecord> records;
    ASSERT_TRUE(editors::DecodeLabelFile(saved, path, false, records, nullptr));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].text, QString::fromUtf8(text));
    ASSERT_TRUE(editor_.Load(path, {}, nullptr));
    EXPECT_EQ(editor_.Field(1, 4), QString::fromUtf8(text));
  }
  // The Persian yeh is written as the code page's nearest letter, as it
  // always was: such a file stays code page text.
  editor_.NewLabels(dir_.path());
  editor_.lines << QString();
  editor_.SelectOnly(1);
  ASSERT_TRUE(editor_.SetLabel(0xFF, 47.5f, 9.5f, QStringLiteral("\u06CC\u06A9"), 0, true, 0));
  ASSERT_TRUE(editor_.Save(dir_.filePath(QStringLiteral("yeh.dat")), nullptr));
  const QByteArray yeh = Read(dir_.filePath(QStringLiteral("yeh.dat")));
  EXPECT_TRUE(yeh.startsWith("Zavrel Labels\r\n"));
  EXPECT_TRUE(yeh.endsWith(",\xED\x98,0,-1\r\n"));
}

TEST_F(ObjectEditorTest, LabelTextsWithDoubleQuotesSurviveSaveDrawAndReload) {
  // Commas become points; a line break or TAB a text box kept from pasted
  // text is a blank (a label is one line of the file).
  const struct {
    const char* text;
    const char* stored;
  } cases[] = {{"5\" gun", "5\" gun"},         {"\"Alpha\"", "\"Alpha\""}, {"a \"b\", c", "a \"b\". c"},
               {"\"", "\""},                   {"Peak\r\nNorth", "Peak  North"}, {"Col\tA", "Col A"},
               {"\"x\ny\"", "\"x y\""}};
  for (const auto& [text, stored] : cases) {
    SCOPED_TRACE(text);
    editor_.NewLabels(dir_.path());
    editor_.lines << QString();
    editor_.SelectOnly(1);
    ASSERT_TRUE(editor_.SetLabel(0xFF, -33.5f, -70.25f, QString::fromUtf8(text), 2, false, 0x00FF00));
    const QString path = dir_.filePath(QStringLiteral("quoted.dat"));
    ASSERT_TRUE(editor_.Save(path, nullptr));
    const QByteArray saved = Read(path);
    std::vector<editors::LabelRecord> records;
    ASSERT_TRUE(editors::DecodeLabelFile(saved, path, false, records, nullptr));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].text, QString::fromUtf8(stored));
    EXPECT_EQ(records[0].placement, 2);
    EXPECT_EQ(records[0].box, editors::LabelBox::Colour);
    EXPECT_EQ(records[0].boxColor, 0x00FF00);
    EXPECT_EQ(records[0].latitude, -33.5f);
    EXPECT_EQ(records[0].longitude, -70.25f);
    ASSERT_TRUE(editor_.Load(path, {}, nullptr));
    ASSERT_TRUE(editor_.Save(path, nullptr));
    EXPECT_EQ(Read(path), saved);
  }
}

// The edit panel shows a label's text as it stands, double quotes included,
// so that a change to another of its fields (the placement, the box, the
// position) writes the text back as it was; the quotes were dropped from the
// text shown and then from the label.
TEST_F(ObjectEditorTest, ALabelTextWithDoubleQuotesShowsAndStaysWhole) {
  const char* const texts[] = {"5\" gun", "\"Alpha\"", "a \"b\" c", "\"", "plain"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    editor_.NewLabels(dir_.path());
    editor_.lines << QString();
    editor_.SelectOnly(1);
    ASSERT_TRUE(editor_.SetLabel(0xFF, -33.5f, -70.25f, QString::fromUtf8(text), 2, false, 0x00FF00));
    const QString line = editor_.lines[1];
    const ObjectSelectionDisplay d = editor_.SelectionDisplay();
    EXPECT_EQ(d.text, QString::fromUtf8(text));
    EXPECT_EQ(d.placement, 2);
    EXPECT_FALSE(d.transparent);
    // Another field changed in the panel: the text goes back as shown.
    ASSERT_TRUE(editor_.SetLabel(d.textColor, d.latitude, d.longitude, d.text, 3, d.transparent, d.boxColor));
    QString expected = line;
    expected.replace(QStringLiteral(",2,FF00"), QStringLiteral(",3,FF00"));
    EXPECT_EQ(editor_.lines[1], expected);
  }
}

// Track heights are file numbers with a point whatever the user's locale:
// under a Persian or Arabic one the separator (the momayyez) has no byte in
// code page 1256, so a saved track would hold "12?5" and read back as 12.
TEST_F(ObjectEditorTest, TrackHeightsKeepThePointUnderEveryLocale) {
  const QLocale before;
  const ObjectEditor::ElevationSource terrain = [](double, double, float& h) {
    h = 412.25f;
    return true;
  };
  for (const QLocale& locale : {QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::Persian, QLocale::Iran),
                                QLocale(QLocale::Arabic, QLocale::Egypt)}) {
    SCOPED_TRACE(locale.name().toStdString());
    QLocale::setDefault(locale);
    editor_.NewTrack(dir_.path(), QDateTime::currentDateTime());
    editor_.lines << "47.5,9.5,1,100";
    editor_.SelectOnly(6);
    const bool set = editor_.SetLine(47.25f, 9.0f, 1, 12.5);
    const QStringList fromKml = KmlPointLines("<coordinates>9.1,47.1,0</coordinates>", terrain);
    QLocale::setDefault(before);
    ASSERT_TRUE(set);
    EXPECT_EQ(editor_.lines[6], QStringLiteral("47.25000,9.00000,1,12.5"));
    EXPECT_EQ(fromKml, QStringList{QStringLiteral("47.1,9.1,1,412.25")});
  }
}

TEST_F(ObjectEditorTest, AFailedSaveKeepsTheFileName) {
  editor_.NewTrack(dir_.path(), QDateTime::currentDateTime());
  QString error;
  EXPECT_FALSE(editor_.Save(dir_.filePath(QStringLiteral("no/such/folder/x.plt")), &error));
  EXPECT_TRUE(error.contains(QStringLiteral("x.plt"))) << error.toStdString();
  EXPECT_EQ(editor_.EditedFile, dir_.path() + QStringLiteral("/L1X-line00.plt"));
}

// A track or labels file of more than 32768 lines loads whole and saves
// whole: kept to its first 32768 lines, a save wrote the rest away.
TEST_F(ObjectEditorTest, AFileOfMoreThan32768LinesLoadsAndSavesWhole) {
  constexpr int kPoints = 33000;
  QByteArray track = "OziExplorer Track Point File Version 2.1\r\nWGS 84\r\nAltitude is in metre\r\nReserved 3\r\n"
                     "0,1,255,long\r\n" + QByteArray::number(kPoints) + "\r\n";
  QByteArray labels = "Zavrel Labels\r\n";
  for (int k = 0; k < kPoints; ++k) {
    const QByteArray lat = QByteArray::number(47 + k * 1e-5, 'f', 5);
    track += lat + ",9.50000,0," + QByteArray::number(k % 900) + "\r\n";
    labels += "FF," + lat + ",9.50000,P" + QByteArray::number(k) + ",0,-1\r\n";
  }
  for (const auto& [name, bytes, header] : {std::tuple{"long.plt", track, 6}, std::tuple{"many.dat", labels, 1}}) {
    const QString path = Write(name, bytes);
    QString error;
    ASSERT_TRUE(editor_.Load(path, {}, &error)) << error.toStdString();
    EXPECT_EQ(editor_.lines.size(), header + kPoints) << name;
    EXPECT_EQ(editor_.FileDisplay().entryCount, kPoints) << name;
    ASSERT_TRUE(editor_.Save(path, &error)) << error.toStdString();
    EXPECT_EQ(Read(path), bytes) << name;
  }
}

struct KmlCase {
  const char* what;
  QByteArray kml;
  QStringList points;
};

TEST_F(ObjectEditorTest, KmlCoordinates) {
  // Terrain covers the area east of 9 E at 412.25 m.
  const ObjectEditor::ElevationSource terrain = [](double, double lon, float& h) {
    h = 412.25f;
    return lon > 9;
  };
  const KmlCase cases[] = {
      {"two elements of three points",
       "<kml><Placemark><LineString><coordinates>9.1,47.1,10 9.2,47.2,20 9.3,47.3,30</coordinates></LineString>"
       "<LineString><Coordinates>\n 9.4,47.4,40\n9.5,47.5,50\t9.6,47.6,60 </Coordinates></LineString></Placemark></kml>",
       {"47.1,9.1,1,10", "47.2,9.2,0,20", "47.3,9.3,0,30", "47.4,9.4,1,40", "47.5,9.5,0,50", "47.6,9.6,0,60"}},
      {"a tuple at 0,0 left out",
       "<coordinates>0,0,0 9.1,47.1,10 9.2,47.2,20</coordinates>", {"47.1,9.1,1,10", "47.2,9.2,0,20"}},
      {"altitude 0 from the terrain, else kept",
       "<coordinates>9.1,47.1,0 8.9,47.2,0</coordinates>", {"47.1,9.1,1,412.25", "47.2,8.9,0,0"}},
      {"two numbers get altitude 0", "<coordinates>9.1,47.1 8.9,47.2</coordinates>",
       {"47.1,9.1,1,412.25", "47.2,8.9,0,0"}},
      {"words of other elements", "<name>a b, c</name><coordinates>9.1,47.1,5</coordinates>", {"47.1,9.1,1,5"}},
      // Numbers keep their text (letters lower-cased) and read as their
      // leading number; a tuple of four numbers is no point.
      {"signs, exponents and trailing letters",
       "<coordinates>+9.1E0,4.71E1,1E1 9.2x,47.2,-5 9.3,47.3,7,99 9.4,47.4,.</coordinates>",
       {"4.71e1,+9.1e0,1,1e1", "47.2,9.2x,0,-5", "47.4,9.4,0,412.25"}},
      // Out-of-range numbers, exponents without digits and bare signs read
      // as LeadingNumber reads them; an altitude that underflows is 0.
      {"out of range, cut exponents and bare signs",
       "<coordinates>1e999,47,3 -,47.1,2 9.3,1e,5 9.5,47.5,-1e-400 9.6,+.5,3 -,-,4</coordinates>",
       {"47,1e999,1,3", "47.1,-,0,2", "1e,9.3,0,5", "47.5,9.5,0,412.25", "+.5,9.6,0,3"}},
      {"a no-break space before a number is trimmed when it is read", "<coordinates>\xA0" "9.5,47.5,3</coordinates>",
       {"47.5,\u00A09.5,1,3"}},
  };
  for (const KmlCase& c : cases) EXPECT_EQ(KmlPointLines(c.kml, terrain), c.points) << c.what;

  ASSERT_TRUE(editor_.Load(Write("trip.KML", cases[0].kml), terrain, nullptr));
  EXPECT_EQ(editor_.lines.size(), 12);
  EXPECT_EQ(editor_.lines[5], QStringLiteral("6"));
  EXPECT_EQ(editor_.EditedFile, dir_.filePath(QStringLiteral("trip.plt")));
  EXPECT_EQ(editor_.Mode(), 0);
}

}  // namespace
}  // namespace overlays
