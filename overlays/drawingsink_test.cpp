// The drawing tools run as jobs of the sink they are given and touch nothing
// else of the program's job control: with the program's job control idle
// they draw, end every job they begin, say their messages through the sink
// and leave off when the sink is stopped.
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "core/jobs.h"
#include "core/texts.h"
#include "geodesy/geodesystate.h"
#include "geodesy/utm.h"
#include "network/networkmodel.h"
#include "network/networkstate.h"
#include "overlays/annotation.h"
#include "overlays/coordgrid.h"
#include "overlays/objectsfile.h"
#include "overlays/rangerings.h"
#include "overlays/testpicture.h"
#include "overlays/utmgrid.h"
#include "overlays/vectorobjects.h"

namespace overlays {
namespace {

using testing::CountingSink;
using testing::PixelStandIn;

// 9 E to 10 E, 48 N to 47 N: the object tree's E009/N47 tile.
constexpr float kWest = 9, kNorth = 48, kEast = 10, kSouth = 47;

class DrawingSinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QLocale::setDefault(QLocale::c());
    core::ResetJobControl();
    network::ResetNetworkState();
    network::AllocateNetworkArrays(1, 3, 1);
    network::NetworkState().CurrentUnit = 0;
    geodesy::ResetGeodesyState();
    QString utm = QStringLiteral("UTM");
    geodesy::SelectCoordinateSystem(utm);
    geodesy::GeodesyState().CursorLongitude = (kWest + kEast) / 2;
    geodesy::GeodesyState().CursorLatitude = (kNorth + kSouth) / 2;
    core::TextState().DegreeSign = QStringLiteral("d");
    QFile f(dir_.filePath(QStringLiteral("objects.txt")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("BEGIN LINE\n47.5,9.2\n47.5,9.8\nEND\nBEGIN NOTE\n47.5,9.5,A\nEND\n");
  }
  void TearDown() override {
    network::ResetNetworkState();
    geodesy::ResetGeodesyState();
    core::ResetJobControl();
  }

  struct Tool {
    const char* name;
    std::function<void(pictures::OverlayWindow*, core::JobSink&)> draw;
    int jobs;        // jobs the tool begins (and ends) itself
    bool keeps;      // it ends with the keep question
    int messages;    // messages said on a full run
  };
  std::vector<Tool> Tools() const {
    const QString objects = dir_.filePath(QStringLiteral("objects.txt"));
    return {
        {"grid", [](pictures::OverlayWindow* w, core::JobSink& s) { DrawGridLines(w, 2, 0xFF, 1, s); }, 1, true, 0},
        {"UTM grid", [](pictures::OverlayWindow* w, core::JobSink& s) { DrawUtmGridLines(w, 2, 0xFF, 0, s); }, 1,
         true, 1},
        {"range rings",
         [](pictures::OverlayWindow* w, core::JobSink& s) {
           DrawRangeRings(w, RingRequest{2, 10, kRingLines | kRingRadials | kRingLabels, 0xFF, 0}, s);
         },
         1, true, 0},
        {"objects file", [objects](pictures::OverlayWindow* w, core::JobSink& s) { DrawObjectsFile(w, objects, s); },
         1, true, 0},
        // The caller's job: the vector objects begin none.
        {"vector objects",
         [](pictures::OverlayWindow* w, core::JobSink& s) {
           DrawVectorObjects(w, QStringLiteral(ZV_TESTDATA_DIR "/objecttree/object/E009/N47/F*.plt"), -1, 0, s);
         },
         0, false, 0},
    };
  }
  static size_t Drawn(const PixelStandIn& p) { return p.painted.size() + p.strokes.size(); }

  QTemporaryDir dir_;
};

TEST_F(DrawingSinkTest, ToolsRunOnTheSinkAloneWhileTheProgramIsIdle) {
  for (const Tool& tool : Tools()) {
    PixelStandIn picture(500, 500, kWest, kNorth, kEast, kSouth);
    testing::BoundOverlays ports(&picture);
    testing::MessageRecorder shown;
    CountingSink sink;
    tool.draw(&picture, sink);
    EXPECT_GT(Drawn(picture), 0u) << tool.name;
    EXPECT_EQ(sink.begins, tool.jobs) << tool.name;
    EXPECT_EQ(sink.ends, tool.jobs) << tool.name;
    EXPECT_EQ(ports.asked.size(), tool.keeps ? 1u : 0u) << tool.name;
    EXPECT_EQ(int(sink.messages.size()), tool.messages) << tool.name;
    EXPECT_TRUE(shown.prompts.empty()) << tool.name << ": a message went past the sink";
    EXPECT_EQ(core::JobState(), 0) << tool.name;
    if (tool.keeps) {
      EXPECT_EQ(ports.jobStateAtQuestion, 0) << tool.name;
    }
  }
}

TEST_F(DrawingSinkTest, AStoppedSinkEndsTheJobWithoutTheQuestion) {
  for (const Tool& tool : Tools()) {
    PixelStandIn full(500, 500, kWest, kNorth, kEast, kSouth);
    {
      testing::BoundOverlays ports(&full);
      CountingSink sink;
      tool.draw(&full, sink);
    }
    PixelStandIn picture(500, 500, kWest, kNorth, kEast, kSouth);
    testing::BoundOverlays ports(&picture);
    testing::MessageRecorder shown;
    CountingSink sink(1);
    sink.stopAt = 1;  // the track files report progress instead of pumping
    tool.draw(&picture, sink);
    EXPECT_LT(Drawn(picture), Drawn(full)) << tool.name;
    EXPECT_EQ(sink.begins, tool.jobs) << tool.name;
    EXPECT_EQ(sink.ends, tool.jobs) << tool.name;
    EXPECT_TRUE(ports.asked.empty()) << tool.name;
    EXPECT_TRUE(sink.messages.empty()) << tool.name << ": the closing message after a Stop";
    EXPECT_TRUE(shown.prompts.empty()) << tool.name;
  }
}

// Refusals before any drawing begin no job and end none (an end with no job
// running says "stopped by user." on the status line); the message goes to
// the sink.
TEST_F(DrawingSinkTest, RefusalsBeginAndEndNoJob) {
  struct Case {
    const char* name;
    std::function<void(pictures::OverlayWindow*, core::JobSink&)> draw;
    int messages;
  } cases[] = {
      {"grid on no picture", [](pictures::OverlayWindow*, core::JobSink& s) { DrawGridLines(nullptr, 2, 0, 1, s); }, 0},
      {"UTM grid too wide for its spacing",
       [](pictures::OverlayWindow* w, core::JobSink& s) { DrawUtmGridLines(w, 0, 0, 0, s); }, 1},
      {"rings of step 0",
       [](pictures::OverlayWindow* w, core::JobSink& s) { DrawRangeRings(w, RingRequest{2, 0, kRingLines, 0, 0}, s); },
       1},
  };
  for (const Case& c : cases) {
    PixelStandIn picture(500, 500, kWest, kNorth, kEast, kSouth);
    testing::BoundOverlays ports(&picture);
    testing::MessageRecorder shown;
    CountingSink sink;
    c.draw(&picture, sink);
    EXPECT_EQ(Drawn(picture), 0u) << c.name;
    EXPECT_EQ(sink.begins, 0) << c.name;
    EXPECT_EQ(sink.ends, 0) << c.name;
    EXPECT_EQ(int(sink.messages.size()), c.messages) << c.name;
    EXPECT_TRUE(shown.prompts.empty()) << c.name;
    EXPECT_TRUE(ports.asked.empty()) << c.name;
  }
}

// A drawing that throws inside its job (here the window refusing to show
// what was painted) ends the job it began, asks nothing, and says on the
// status line that it failed and why, after the end: the grid, the UTM grid
// and the rings left their job running (the menus locked) with the throw
// gone on out of them.
TEST_F(DrawingSinkTest, AThrowInsideTheDrawingEndsItsJobAsAFailure) {
  class RefusingWindow : public PixelStandIn {
   public:
    using PixelStandIn::PixelStandIn;
    void Refresh() override { throw std::runtime_error("refresh refused"); }
  };
  for (const Tool& tool : Tools()) {
    if (tool.jobs == 0) continue;  // the caller's job: the caller ends it
    RefusingWindow picture(500, 500, kWest, kNorth, kEast, kSouth);
    testing::BoundOverlays ports(&picture);
    testing::MessageRecorder shown;
    CountingSink sink;
    EXPECT_NO_THROW(tool.draw(&picture, sink)) << tool.name;
    EXPECT_EQ(sink.begins, 1) << tool.name;
    EXPECT_EQ(sink.ends, 1) << tool.name;
    EXPECT_TRUE(sink.stopped) << tool.name << ": the end reads \"completed.\"";
    EXPECT_TRUE(ports.asked.empty()) << tool.name;
    const QString said = sink.statusTexts.empty() ? QString() : sink.statusTexts.back();
    EXPECT_TRUE(said.contains(QStringLiteral("refresh refused"))) << tool.name << ": " << said.toStdString();
  }
}

}  // namespace
}  // namespace overlays
