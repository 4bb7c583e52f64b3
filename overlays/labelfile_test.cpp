#include "overlays/labelfile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/jobsink.h"
#include "core/paths.h"
#include "core/programsettings.h"
#include "core/texts.h"
#include "editors/labelsfile.h"
#include "overlays/testpicture.h"
#include "overlays/vectorobjects.h"

namespace overlays {
namespace {

using testing::AnnotationStandIn;

// 50 E to 52 E, 36 N to 35 N on 201 x 101 pixels: 100 pixels a degree.
class LabelFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    settings_ = core::ProgramSettings();
    core::ProgramSettings().DrawTransparent = -1;
    core::SetProgramFolderForTests(dir_.path());
  }
  void TearDown() override {
    core::ProgramSettings() = settings_;
    core::SetProgramFolderForTests(QString());
  }
  std::vector<std::string> Draw(const char* name, const QByteArray& bytes) {
    QFile f(dir_.filePath(QString::fromLatin1(name)));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    AnnotationStandIn picture(201, 101, 50, 36, 52, 35);
    DrawLabelFile(&picture, f.fileName());
    return picture.painted;
  }
  QTemporaryDir dir_;
  core::ProgramSettingsRecord settings_;
};

struct LabelCase {
  const char* what;
  QByteArray file;
  std::vector<std::string> painted;
};

TEST_F(LabelFileTest, RecordsAsDrawn) {
  const std::vector<std::string> mark = {"line 98,50-103,50 c0000ff w1", "line 100,48-100,53 c0000ff w1"};
  auto with = [&](std::vector<std::string> rest) {
    std::vector<std::string> all = mark;
    all.insert(all.end(), rest.begin(), rest.end());
    return all;
  };
  const LabelCase cases[] = {
      // Without the header every longitude is negated: -51 lies outside.
      {"no header", "FF,35.5,51,A,0\r\n", {}},
      {"no header, west positive", "FF,35.5,-51,A,0\r\nFF,35.5,51,B,0\r\n", with({"text 100,50 'A' c0000ff"})},
      {"header", "Zavrel Labels\r\nFF,35.5,51,A,0\r\n", with({"text 100,50 'A' c0000ff"})},
      {"header only", "Zavrel Labels\r\n", {}},
      // Three fields: the mark and an empty text, no box while drawing is transparent.
      {"three fields", "zavrel\nFF,35.5,51\n", with({"text 100,50 '' c0000ff"})},
      {"above right", "zavrel\nFF,35.5,51,AB,1\n", with({"text 100,40 'AB' c0000ff"})},
      {"above left", "zavrel\nFF,35.5,51,AB,2\n", with({"text 88,40 'AB' c0000ff"})},
      {"below left", "zavrel\nFF,35.5,51,AB,3\n", with({"text 88,50 'AB' c0000ff"})},
      {"centred, no mark", "zavrel\nFF,35.5,51,AB,4\n", {"text 94,45 'AB' c0000ff"}},
      {"code 5 as 0", "zavrel\nFF,35.5,51,AB,5\n", with({"text 100,50 'AB' c0000ff"})},
      {"code 1.0 is 1", "zavrel\nFF,35.5,51,AB,1.0\n", with({"text 100,40 'AB' c0000ff"})},
      {"code 1.5 is 0", "zavrel\nFF,35.5,51,AB,1.5\n", with({"text 100,50 'AB' c0000ff"})},
      {"no box", "zavrel\nFF,35.5,51,AB,0, -1 \n", with({"text 100,50 'AB' c0000ff"})},
      {"white box as large as the text", "zavrel\nFF,35.5,51,AB,0,FFFFFF\n",
       with({"box 100,50-112,60 cffffff", "text 100,50 'AB' c0000ff"})},
      {"quoted comma", "zavrel\nFF,35.5,51,\"A,B\",0\n", with({"text 100,50 'A,B' c0000ff"})},
      {"outside", "zavrel\nFF,37,51,AB,0,FFFFFF\n", {}},
  };
  for (const LabelCase& c : cases) EXPECT_EQ(Draw("labels.dat", c.file), c.painted) << c.what;
}

TEST_F(LabelFileTest, DefaultBoxAndCitiesFiles) {
  core::ProgramSettings().DrawTransparent = 0;
  // An empty sixth field gives the default box: the text colour's complement.
  EXPECT_EQ(Draw("labels.dat", "zavrel\nFF,35.5,51,AB,4,\n"),
            (std::vector<std::string>{"box 94,45-106,55 cffff00", "text 94,45 'AB' c0000ff"}));
  // In a cities file (from the program folder) the sixth field is ignored.
  EXPECT_EQ(Draw("Cities.dat", "zavrel\nFF,35.5,51,AB,4,-1\n"),
            (std::vector<std::string>{"box 94,45-106,55 cffff00", "text 94,45 'AB' c0000ff"}));
  AnnotationStandIn picture(201, 101, 50, 36, 52, 35);
  DrawLabelFile(&picture, QStringLiteral("/elsewhere/cities.dat"));
  EXPECT_EQ(picture.Texts(), std::vector<std::string>{"AB"});
}

// A labels file saved by an editor with the UTF-8 byte-order mark is UTF-8
// text after its mark: its header still declares east positive and its
// texts keep their letters; without the mark the bytes are code page text.
TEST_F(LabelFileTest, AFileMarkedAsUtf8IsReadAsUtf8AfterItsMark) {
  const QByteArray body = QStringLiteral("Zavrel Labels\r\nFF,35.5,51,\u0633\u0627\u062D\u0644 \u06CC\u06A9,0\r\n").toUtf8();
  std::vector<editors::LabelRecord> records;
  ASSERT_TRUE(editors::DecodeLabelFile(QByteArray("\xEF\xBB\xBF", 3) + body, QStringLiteral("marked.dat"), false,
                                       records, nullptr));
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].longitude, 51.0f);
  EXPECT_EQ(records[0].text, QStringLiteral("\u0633\u0627\u062D\u0644 \u06CC\u06A9"));
  // Drawn where it stands.
  EXPECT_EQ(Draw("marked.dat", QByteArray("\xEF\xBB\xBF", 3) + "zavrel\nFF,35.5,51,AB,4\n"),
            std::vector<std::string>{"text 94,45 'AB' c0000ff"});
  // Unmarked, the same bytes are code page text.
  ASSERT_TRUE(editors::DecodeLabelFile(body, QStringLiteral("plain.dat"), false, records, nullptr));
  ASSERT_EQ(records.size(), 1u);
  EXPECT_NE(records[0].text, QStringLiteral("\u0633\u0627\u062D\u0644 \u06CC\u06A9"));
}

// An old editor's end-of-file mark right after the last text is no letter
// of it (it was drawn as a box after the name).
TEST_F(LabelFileTest, AnEndOfFileMarkIsNoLetterOfTheLastText) {
  std::vector<editors::LabelRecord> records;
  ASSERT_TRUE(editors::DecodeLabelFile("zavrel\r\nFF,35.5,51,AB\r\nFF,35.5,51,Tehran\x1a", QStringLiteral("eof.dat"),
                                       false, records, nullptr));
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[1].text, QStringLiteral("Tehran"));
}

// A labels file an old Mac editor saved: lone CRs as line ends (CR with no
// LF anywhere). It reads as with CR LF, LF or an editor's CR CR LF; read as
// one line, it gave no label at all.
TEST_F(LabelFileTest, EveryLineEndGivesTheSameLabels) {
  for (const char* ending : {"\r\n", "\n", "\r", "\r\r\n"}) {
    SCOPED_TRACE(QByteArray(ending).toHex().toStdString());
    const QByteArray body = QByteArray("zavrel\r\nFF,35.5,51,AB,4\r\n\r\nFF,35.25,52,Tehran,0,-1\r\n").replace("\r\n", ending);
    std::vector<editors::LabelRecord> records;
    ASSERT_TRUE(editors::DecodeLabelFile(body, QStringLiteral("ends.dat"), false, records, nullptr));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].text, QStringLiteral("AB"));
    EXPECT_EQ(records[0].longitude, 51.0f);
    EXPECT_EQ(records[0].placement, 4);
    EXPECT_EQ(records[1].text, QStringLiteral("Tehran"));
    EXPECT_EQ(records[1].box, editors::LabelBox::None);
  }
}

TEST_F(LabelFileTest, MissingOrOversizedFilesDrawNothing) {
  AnnotationStandIn picture(201, 101, 50, 36, 52, 35);
  DrawLabelFile(&picture, dir_.filePath(QStringLiteral("none.dat")));
  EXPECT_TRUE(picture.painted.empty());
  QByteArray longLine = "zavrel\nFF,35.5,51,AB,0\nFF,35.5,51,";
  longLine += QByteArray(70 * 1024, 'x');
  EXPECT_TRUE(Draw("long.dat", longLine).empty());
  std::vector<editors::LabelRecord> records(1);
  QString error;
  EXPECT_FALSE(editors::DecodeLabelFile(longLine, QStringLiteral("long.dat"), false, records, &error));
  EXPECT_EQ(records.size(), 1u);
  EXPECT_EQ(error, QStringLiteral("long.dat: ") + core::ResolveText(editors::kLineLongerThan64KiB).arg(3));
}

// A labels file the drawing refuses (a line over 64 KiB, or over 64 MiB in
// all), in an object folder or named, is said through the job naming the
// file and why, as a track over the bound is; it was left undrawn without a
// word, every label of it missing from the map.
TEST_F(LabelFileTest, ARefusedFileIsSaidNamingIt) {
  const QString longPath = dir_.filePath(QStringLiteral("long.dat"));
  QFile longFile(longPath);
  ASSERT_TRUE(longFile.open(QIODevice::WriteOnly));
  longFile.write("Zavrel Labels\nFF,35.5,51,AB,0\nFF,35.5,51," + QByteArray(70 * 1024, 'x') + "\n");
  longFile.close();
  const QString bigPath = dir_.filePath(QStringLiteral("big.dat"));
  QFile big(bigPath);
  ASSERT_TRUE(big.open(QIODevice::WriteOnly));
  big.write("Zavrel Labels\nFF,35.5,51,AB,0\n");
  ASSERT_TRUE(big.resize(editors::kLabelFileByteLimit + 1));  // sparse
  big.close();
  const struct {
    QString path, why;
  } cases[] = {{longPath, core::ResolveText(editors::kLineLongerThan64KiB).arg(3)},
               {bigPath, core::ResolveText(editors::kLargerThan64MiB)}};
  for (const auto& c : cases) {
    AnnotationStandIn picture(201, 101, 50, 36, 52, 35);
    core::QuietJobSink sink;
    DrawLabelFile(&picture, c.path, &sink);
    EXPECT_TRUE(picture.painted.empty());
    EXPECT_EQ(sink.messages, std::vector<QString>{QDir::toNativeSeparators(c.path) + QStringLiteral(": ") + c.why});
  }
  // Found by a pattern in an object folder.
  core::QuietJobSink sink;
  AnnotationStandIn picture(201, 101, 50, 36, 52, 35);
  DrawVectorObjects(&picture, dir_.filePath(QStringLiteral("long.dat")), 0, 0, sink);
  EXPECT_EQ(sink.messages.size(), 1u);
}

// A long label file (about 22 us a label on a real picture: half a minute
// for a million) takes a Stop within a few thousand labels, drawn alone or
// among the objects, not only once every label is drawn.
TEST_F(LabelFileTest, AStopIsTakenWithinAFewThousandLabels) {
  constexpr int kLabels = 100000;
  QByteArray bytes = "Zavrel Labels\r\n";
  for (int i = 0; i < kLabels; ++i) bytes += "FF,35.5,51,L" + QByteArray::number(i) + ",0\r\n";
  QFile f(dir_.filePath(QStringLiteral("many.dat")));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
  f.close();
  for (const bool amongObjects : {false, true}) {
    SCOPED_TRACE(amongObjects ? "among the objects" : "alone");
    AnnotationStandIn picture(201, 101, 50, 36, 52, 35);
    testing::CountingSink sink(1);  // Stop at the first run of events
    if (amongObjects)
      DrawVectorObjects(&picture, f.fileName(), 0, 0, sink);
    else
      DrawLabelFile(&picture, f.fileName(), &sink);
    const size_t drawn = picture.Texts().size();
    EXPECT_GT(drawn, 0u);
    EXPECT_LE(drawn, 5000u) << "labels drawn before the stop was taken";
  }
  // Without a sink every label is drawn.
  AnnotationStandIn picture(201, 101, 50, 36, 52, 35);
  DrawLabelFile(&picture, f.fileName());
  EXPECT_EQ(picture.Texts().size(), size_t(kLabels));
}

}  // namespace
}  // namespace overlays
