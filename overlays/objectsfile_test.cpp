#include "overlays/objectsfile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <stdexcept>

#include "core/jobs.h"
#include "core/jobsink.h"
#include "core/texts.h"
#include "editors/labelsfile.h"
#include "overlays/testpicture.h"

namespace overlays {
namespace {

using testing::BoundOverlays;
using testing::MessageRecorder;
using testing::PixelStandIn;

// 9 E to 10 E, 48 N to 47 N on 500 x 500 pixels.
class ObjectsFileTest : public ::testing::Test {
 protected:
  void SetUp() override { core::ResetJobControl(); }
  void TearDown() override { core::ResetJobControl(); }
  QString Write(const QByteArray& bytes) {
    QFile f(dir_.filePath(QStringLiteral("objects.txt")));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return f.fileName();
  }
  // The calls painted for a file, read and painted inside a job.
  std::vector<std::string> Painted(const QByteArray& bytes) {
    PixelStandIn p(500, 500, 9, 48, 10, 47);
    core::QuietJobSink quiet;
    PaintObjects(p, ReadObjectsFile(bytes, QStringLiteral("o.txt")).records, quiet);
    return p.painted;
  }
  QTemporaryDir dir_;
  core::JobControlSink sink;
};

TEST_F(ObjectsFileTest, WorkedExampleDrawsARedLineAndANoteOnWhite) {
  PixelStandIn p(500, 500, 9, 48, 10, 47);
  BoundOverlays bound(&p);
  DrawObjectsFile(&p, Write("BEGIN STYLE\r\n255,2,1,16777215\r\nEND\r\nBEGIN LINE\r\n47.5,9.2\r\n47.5,9.8\r\nEND\r\n"
                            "BEGIN NOTE\r\n47.5,9.2,Start\r\nEND\r\n"), sink);
  // The line from (100, 250) to (399, 250), two pixels wide.
  EXPECT_EQ(p.ColorAt(250, 250), 0x0000FF);
  EXPECT_EQ(p.ColorAt(250, 251) == 0x0000FF || p.ColorAt(250, 249) == 0x0000FF, true);
  EXPECT_EQ(p.ColorAt(250, 253), 0xFFFFFF);
  // "Start" (30 x 10 in the stand-in's metrics) centred on (100, 250), on a white box.
  const std::vector<std::string> tail(p.painted.end() - 2, p.painted.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"box 85,245-114,254 cffffff", "text 85,245 'Start' c0000ff"}));
  EXPECT_EQ(bound.asked, std::vector<QString>{QStringLiteral("objects")});
  EXPECT_EQ(core::JobState(), 0);
}

struct ObjectsCase {
  const char* what;
  QByteArray file;
  std::vector<std::string> painted;
};

TEST_F(ObjectsFileTest, BlocksAndRecords) {
  const ObjectsCase cases[] = {
      {"an empty line ends the file",
       "BEGIN NOTE\n47.5,9.5,A\n\n47.5,9.5,B\n", {"text 247,245 'A' c000000"}},
      {"a second BEGIN LINE lifts the pen",
       "BEGIN LINE\n47.5,9.2\n47.5,9.4\nBEGIN LINE\n47.4,9.2\n47.4,9.4\n",
       {"stroke 2 c000000 copy", "stroke 2 c000000 copy"}},
      {"lines outside are drawn, clipped by the surface", "BEGIN LINE\n49,9.2\n49,9.4\n", {"stroke 2 c000000 copy"}},
      {"notes outside are not", "BEGIN SYMBOL\n49,9.5,A\nEND\n", {}},
      {"keywords in any case, blanks around them", "  begin symbol  ,x\n47.5,9.5,A\n", {"text 247,245 'A' c000000"}},
      {"two blanks inside a keyword make a record", "BEGIN NOTE\nBEGIN  NOTE,9.5,B\n47.5,9.5,A\n",
       {"text 247,245 'A' c000000"}},
      {"records after END and before BEGIN", "BEGIN NOTE\nEND\n47.5,9.5,A\n", {}},
      {"a Ctrl-Z an old editor left at the end is no point",
       "BEGIN LINE\r\n47.5,9.2\r\n47.5,9.4\r\n\x1a", {"stroke 2 c000000 copy"}},
      {"a style changes what follows", "BEGIN STYLE\n16711680,1,1,65280\nEND\nBEGIN SYMBOL\n47.5,9.5,AB\n",
       {"box 244,245-255,254 c00ff00", "text 244,245 'AB' cff0000"}},
  };
  for (const ObjectsCase& c : cases) EXPECT_EQ(Painted(c.file), c.painted) << c.what;
}

// A file an old Mac editor saved (lone CRs as line ends, no LF at all) draws
// what it draws with CR LF or LF; read as one line, its first keyword ran on
// into the records after it and nothing was drawn.
TEST_F(ObjectsFileTest, EveryFormOfLineEndDrawsTheSame) {
  const QByteArray text = "BEGIN STYLE\r\n16711680,1,1,65280\r\nEND\r\nBEGIN LINE\r\n47.5,9.2\r\n47.5,9.4\r\nEND\r\n"
                          "BEGIN SYMBOL\r\n47.5,9.5,AB\r\n\r\n47.5,9.5,C\r\n";
  const std::vector<std::string> painted{"stroke 2 cff0000 copy", "box 244,245-255,254 c00ff00",
                                         "text 244,245 'AB' cff0000"};
  for (const char* ending : {"\r\n", "\n", "\r"})
    EXPECT_EQ(Painted(QByteArray(text).replace("\r\n", ending)), painted) << QByteArray(ending).toHex().toStdString();
}

// A line to a point far off the picture (a latitude or longitude of ten
// million degrees, as a hostile file holds) leaves the picture towards that
// point: from the middle (250, 250) straight up for the far north, down for
// the far south, right for the far east, left for the far west. Its pixel
// lies at the edge of the 32-bit range, and the step to it overflowed: the
// lines to the far north and the far west were drawn the other way.
TEST_F(ObjectsFileTest, ALineToAPointFarOffThePictureLeavesItTowardsThatPoint) {
  struct Case {
    const char* far;
    int dx, dy;  // the direction the line leaves the middle in
  } cases[] = {{"1e7,9.5", 0, -1}, {"-1e7,9.5", 0, 1}, {"47.5,1e7", 1, 0}, {"47.5,-1e7", -1, 0}};
  for (const Case& c : cases) {
    for (const char* width : {"1", "3"}) {
      PixelStandIn p(501, 501, 9, 48, 10, 47);
      core::QuietJobSink quiet;
      const QByteArray file = QByteArray("BEGIN STYLE\n255,") + width + ",0,0\nEND\nBEGIN LINE\n47.5,9.5\n" + c.far + "\n";
      PaintObjects(p, ReadObjectsFile(file, QStringLiteral("o.txt")).records, quiet);
      // Red at the far end of the picture on the line's side, none on the other side.
      EXPECT_EQ(p.ColorAt(250 + 240 * c.dx, 250 + 240 * c.dy), 0x0000FF) << c.far << " width " << width;
      EXPECT_EQ(p.ColorAt(250 - 240 * c.dx, 250 - 240 * c.dy), 0xFFFFFF) << c.far << " width " << width;
    }
  }
}

TEST_F(ObjectsFileTest, AnErrorLeavesTheDrawingUnkeptAndNamesTheLine) {
  PixelStandIn p(500, 500, 9, 48, 10, 47);
  BoundOverlays bound(&p);
  MessageRecorder messages;
  DrawObjectsFile(&p, Write("BEGIN NOTE\n47.5,9.5,A\nBEGIN STYLE\n255\n47.5,9.5,B\n"), sink);
  EXPECT_EQ(p.Texts(), std::vector<std::string>{"A"});
  EXPECT_TRUE(bound.asked.empty());
  ASSERT_EQ(messages.prompts.size(), 1u);
  EXPECT_TRUE(messages.prompts[0].endsWith(core::ResolveText(kWidthBelowOne).arg(QStringLiteral("objects.txt"), QStringLiteral("4"))))
      << messages.prompts[0].toStdString();
  EXPECT_EQ(core::JobState(), 0);

  // A file that cannot be opened draws and asks nothing.
  DrawObjectsFile(&p, dir_.filePath(QStringLiteral("none.txt")), sink);
  EXPECT_TRUE(bound.asked.empty());
  EXPECT_EQ(messages.prompts.size(), 1u);

  // One beyond the size the program reads is refused, naming it and why.
  QFile big(dir_.filePath(QStringLiteral("big.txt")));
  ASSERT_TRUE(big.open(QIODevice::WriteOnly));
  ASSERT_TRUE(big.resize(kObjectsFileByteLimit + 1));  // sparse
  big.close();
  DrawObjectsFile(&p, big.fileName(), sink);
  EXPECT_TRUE(bound.asked.empty());
  ASSERT_EQ(messages.prompts.size(), 2u);
  EXPECT_TRUE(messages.prompts[1].startsWith(QDir::toNativeSeparators(big.fileName()) + QStringLiteral(": ")))
      << messages.prompts[1].toStdString();
  EXPECT_TRUE(messages.prompts[1].endsWith(core::ResolveText(editors::kLargerThan64MiB)))
      << messages.prompts[1].toStdString();
  EXPECT_EQ(core::JobState(), 0);
}

// A file refused for its size, an error in it, or a window that throws while
// the objects are drawn ends the job as a failure: the box's text stands on
// the status line, where "completed." stood. A file drawn to its end still
// says "completed.".
TEST_F(ObjectsFileTest, AFailedDrawingSaysSoOnTheStatusLine) {
  struct ThrowingStandIn : PixelStandIn {
    using PixelStandIn::PixelStandIn;
    void Refresh() override { throw std::runtime_error("no room"); }
  };
  const QString good = Write("BEGIN LINE\r\n47.5,9.2\r\n47.5,9.8\r\nEND\r\n");
  const QString bad = dir_.filePath(QStringLiteral("bad.txt"));
  {
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("BEGIN STYLE\n255\n47.5,9.5,B\n");
  }
  const QString big = dir_.filePath(QStringLiteral("big.txt"));
  {
    QFile f(big);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_TRUE(f.resize(kObjectsFileByteLimit + 1));  // sparse
  }
  const struct {
    const char* what;
    QString path;
    bool throws;
    QString status;  // empty: the box's text
  } cases[] = {
      {"drawn", good, false, core::CompletedText()},
      {"an error in the file", bad, false, {}},
      {"too large", big, false, {}},
      {"the window throws", good, true, {}},
  };
  for (const auto& c : cases) {
    ThrowingStandIn thrower(500, 500, 9, 48, 10, 47);
    PixelStandIn plain(500, 500, 9, 48, 10, 47);
    PixelStandIn& p = c.throws ? thrower : plain;
    BoundOverlays bound(&p);
    MessageRecorder messages;
    DrawObjectsFile(&p, c.path, sink);
    const QString status = core::JobControl().StatusText;
    if (c.status.isEmpty()) {
      ASSERT_EQ(messages.prompts.size(), 1u) << c.what;
      EXPECT_EQ(status, messages.prompts[0]) << c.what;
      EXPECT_TRUE(bound.asked.empty()) << c.what;
    } else {
      EXPECT_EQ(status, c.status) << c.what;
      EXPECT_TRUE(messages.prompts.empty()) << c.what;
    }
    EXPECT_EQ(core::JobState(), 0) << c.what;
  }
}

// A drawing that throws something other than a standard exception ends its
// job as the others do, saying what failed without a reason; it went on up
// out of the drawing and left the job running.
TEST_F(ObjectsFileTest, ADrawingThatThrowsNoStandardExceptionFailsToo) {
  struct NotStandard {};
  struct ThrowingStandIn : PixelStandIn {
    using PixelStandIn::PixelStandIn;
    void Refresh() override { throw NotStandard{}; }
  };
  ThrowingStandIn p(500, 500, 9, 48, 10, 47);
  BoundOverlays bound(&p);
  MessageRecorder messages;
  EXPECT_NO_THROW(DrawObjectsFile(&p, Write("BEGIN LINE\r\n47.5,9.2\r\n47.5,9.8\r\nEND\r\n"), sink));
  const QString failed = QString::fromUtf8("\u062E\u0637\u0627 \u062F\u0631 \u0631\u0633\u0645 \u0627\u0634\u06CC\u0627");
  EXPECT_EQ(messages.prompts, std::vector<QString>{failed});
  EXPECT_EQ(core::JobControl().StatusText, failed);
  EXPECT_TRUE(bound.asked.empty());
  EXPECT_EQ(core::JobState(), 0);
}

}  // namespace
}  // namespace overlays
