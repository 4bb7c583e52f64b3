#include "radiolink/networkdrawing.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTemporaryDir>

#include <cmath>

#include "core/jobs.h"
#include "core/ports.h"
#include "core/programsettings.h"
#include "core/startup.h"
#include "network/antenna.h"
#include "network/networkmodel.h"
#include "network/networkstate.h"
#include "network/ports.h"
#include "network/patterngen.h"
#include "network/unitdrawing.h"
#include "network/unitvalues.h"
#include "pictures/imagelib.h"
#include "pictures/ui/frmPic.h"
#include "pictures/ui/linecontrol.h"
#include "pictures/ui/picturebox.h"
#include "radiolink/linkstatus.h"

namespace radiolink {
namespace {

using pictures::frmPic;

// A white 201 x 101 map picture from 10 E to 12 E and 46 N to 47 N in a real
// picture window, drawn off screen: 100 pixels a degree both ways.
class NetworkDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    core::ResetJobControl();
    core::ResetProgramSettings();
    network::ResetNetworkState();
    LinkStatusCube().Shrink();
  }
  void TearDown() override {
    core::JobState() = 0;
    for (frmPic* w : pictures::PictureWindows()) delete w;
    core::CorePorts().UnitLastIndex = nullptr;
    core::ResetJobControl();
    network::ResetNetworkState();
  }

  // The network first: the window makes one label and icon per unit.
  void Units(int16_t count) {
    network::AllocateNetworkArrays(network::NetworkState(), 1, count, 1);
    network::NetworkState().Nets[1].TopologyFlags = 256;  // a visible voice net
    core::CorePorts().UnitLastIndex = [] { return int32_t(network::NetworkState().UnitCount); };
    window = pictures::CreatePictureWindow();
    window->Pic().dib = pictures::AllocDib(201, 101);
    window->PicCls();
    window->Pic().Pictype = 1;
    window->Pic().lon1 = window->Pic().lon4 = 10;
    window->Pic().lon2 = window->Pic().lon3 = 12;
    window->Pic().lat1 = window->Pic().lat2 = 47;
    window->Pic().lat3 = window->Pic().lat4 = 46;
  }
  // Unit u at pixel (x, y), with no icon and no label.
  void Put(int u, double x, double y) {
    network::UnitRecord& r = network::NetworkState().Units[u];
    r.Longitude = float(10 + x / 100);
    r.Latitude = float(47 - y / 100);
    r.Style = 0x80;
    network::SetUnitIcon(network::NetworkState(), u, 0);
  }
  QRgb Pixel(int x, int y) const { return window->Picture1->Image().pixel(x, y); }
  static QRgb Rgb(int32_t bgr) { return qRgb(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }
  // The network redrawn with chosen qualities q(net 1, j, i) for i < j.
  void Redraw(int16_t mode, const std::vector<std::tuple<int, int, uint8_t>>& qualities) {
    core::JobControlSink program;
    RedrawNetworkWith(mode, program, [&](core::JobSink& sink) {
      sink.Begin(20);
      const network::NetworkStateRecord& m = network::NetworkState();
      sink.SetMaximum(float(m.UnitCount * (m.UnitCount - 1)));
      LinkStatusCube().Reset(m.NetCount, m.UnitCount);
      for (const auto& [i, j, q] : qualities) LinkStatusCube()(1, j, i) = q;
      return true;
    });
  }

  frmPic* window = nullptr;
};

// Six horizontal links, one per class, from x = 20 to 180 at rows 10, 25 ... 85.
struct ClassRow {
  int lineClass;
  uint8_t quality;  // T1 = 47 (-3 dB), T2 = 53 (+3 dB)
  int y;
};
constexpr ClassRow kRows[] = {{1, 40, 10}, {2, 45, 25}, {3, 50, 40}, {4, 54, 55}, {5, 57, 70}, {6, 60, 85}};

TEST_F(NetworkDrawing, EachLineClassHasItsColourDashAndShadow) {
  for (const bool dark : {false, true}) {
    SCOPED_TRACE(dark);
    Units(12);
    network::NetworkState().LinkStyleBytes = {0, 175, 181, uint8_t(dark ? 129 : 128)};
    std::vector<std::tuple<int, int, uint8_t>> qualities;
    for (int k = 0; k < 6; ++k) {
      Put(2 * k + 1, 20, kRows[k].y);
      Put(2 * k + 2, 180, kRows[k].y);
      qualities.emplace_back(2 * k + 1, 2 * k + 2, kRows[k].quality);
    }
    Redraw(kRedrawAll, qualities);
    for (const ClassRow& row : kRows) {
      SCOPED_TRACE(row.lineClass);
      const LinkLineStyle& style = LinkLineStyleOf(row.lineClass);
      int coloured = 0, gaps = 0;
      for (int x = 90; x < 110; ++x) (Pixel(x, row.y) == Rgb(style.Color) ? coloured : gaps)++;
      EXPECT_GT(coloured, 0);
      // A dotted line leaves the shadow (or the picture) between its dots.
      EXPECT_EQ(gaps > 0, style.Dotted);
      const QRgb below = Pixel(100, row.y + 1);
      if (dark) EXPECT_EQ(below, Rgb(style.ShadowColor));
      else EXPECT_EQ(below, qRgb(255, 255, 255)) << "no shadow";
      // Classes 1 and 6 are two pixels wide.
      EXPECT_EQ(Pixel(100, row.y - 1) == Rgb(style.Color), style.Width == 2);
    }
    EXPECT_EQ(LinkStatusCube().cells().size(), 1u);  // released
    EXPECT_EQ(core::JobState(), 0);                  // the job ended
    delete window;
  }
}

TEST_F(NetworkDrawing, NoLineWhenTheThreeShowBitsAreClearOrOnlyUnitsAreDrawn) {
  Units(2);
  Put(1, 20, 50);
  Put(2, 180, 50);
  network::NetworkState().LinkStyleBytes = {0, 47, 53, 1};
  Redraw(kRedrawAll, {{1, 2, 40}});
  EXPECT_EQ(Pixel(100, 50), qRgb(255, 255, 255));
  network::NetworkState().LinkStyleBytes = {0, 175, 181, 129};
  bool computed = false;
  core::JobControlSink program;
  RedrawNetworkWith(kRedrawUnits, program, [&](core::JobSink&) { return computed = true; });
  EXPECT_FALSE(computed);
  EXPECT_EQ(Pixel(100, 50), qRgb(255, 255, 255));
  EXPECT_EQ(core::JobState(), 0);
}

// Stop pressed during the link lines of a large network: the lines so far
// stay, no unit is drawn, the status is released and the job ends.
TEST_F(NetworkDrawing, StopDuringTheLinesOfALargeNetworkKeepsTheLinesAndDrawsNoUnits) {
  struct StopAtFirstPump : core::JobUi {
    int pumps = 0;  // while the job runs: the first is Stop
    void PumpEvents() override {
      if (core::JobState() == 20 && ++pumps == 1) core::JobState() = 0;
    }
  } ui;
  const int16_t units = 2000;
  Units(units);
  std::vector<std::tuple<int, int, uint8_t>> all;
  for (int u = 1; u <= units; ++u) {
    Put(u, 5 + (u * 37) % 191, 5 + (u * 53) % 91);
    network::NetworkState().Units[u].Style = 0;  // with a label
    network::NetworkState().Units[u].Name = QStringLiteral("U");
  }
  core::SetJobUi(&ui);
  core::JobControlSink program;
  RedrawNetworkWith(kRedrawAll, program, [&](core::JobSink& sink) {
    sink.Begin(20);
    sink.SetMaximum(float(units) * (units - 1));
    LinkStatusCube().Reset(1, units);
    for (int i = 1; i < units; ++i)
      for (int j = i + 1; j <= units; ++j) LinkStatusCube()(1, j, i) = 60;
    return true;
  });
  core::SetJobUi(nullptr);
  EXPECT_GE(ui.pumps, 1);
  int drawn = 0;
  for (int y = 0; y < 101; ++y)
    for (int x = 0; x < 201; ++x) drawn += Pixel(x, y) != qRgb(255, 255, 255);
  EXPECT_GT(drawn, 0);
  for (int u = 1; u <= units; ++u) ASSERT_TRUE(window->Label4[size_t(u)]->isHidden()) << u;
  EXPECT_EQ(LinkStatusCube().cells().size(), 1u);
  EXPECT_EQ(core::JobState(), 0);
}

// Stop pressed while the units of a redraw are drawn (the events run after
// each picture): the pictures drawn so far keep their units, the others get
// none, and the job ends. Both redraws that draw units.
TEST_F(NetworkDrawing, StopWhileTheUnitsAreDrawnLeavesTheLaterPicturesWithoutUnits) {
  for (const int16_t mode : {kRedrawUnits, kRedrawAll}) {
    SCOPED_TRACE(mode);
    const int16_t units = 50;
    Units(units);
    frmPic* first = window;
    Units(units);  // a second picture window; the arrays as before
    frmPic* second = window;
    for (int u = 1; u <= units; ++u) {
      Put(u, 5 + (u * 37) % 191, 5 + (u * 53) % 91);
      network::NetworkState().Units[u].Style = 0;
      network::NetworkState().Units[u].Name = QStringLiteral("U");
    }
    // Stop is pressed as soon as one picture shows its units.
    network::NetworkPorts().PumpEvents = [&] {
      if (core::JobState() != 20) return;
      for (frmPic* w : {first, second})
        if (!w->Label4[1]->isHidden()) core::JobState() = 0;
    };
    Redraw(mode, {});
    network::NetworkPorts().PumpEvents = nullptr;
    int shown = 0;
    for (frmPic* w : {first, second}) shown += !w->Label4[1]->isHidden();
    EXPECT_EQ(shown, 1) << "one picture drawn, the other left without units";
    EXPECT_EQ(LinkStatusCube().cells().size(), 1u);
    EXPECT_EQ(core::JobState(), 0);
    delete first;
    delete second;
  }
}

TEST_F(NetworkDrawing, UnitsWithoutIconsAreMarkedByACrossAndTrailsByADot) {
  Units(2);
  Put(1, 50, 50);
  Put(2, 150, 50);
  network::UnitRecord& u = network::NetworkState().Units[2];
  u.ForeColor = 0x0000FF;  // red outline
  u.BackColor = 0xFF0000;  // blue fill
  network::DrawUnits(0, network::kDrawUnitsClearFirst);
  // The cross's arms reach 2 pixels to the left and top, 2 to the right and bottom.
  for (const QPoint p : {QPoint(48, 50), QPoint(52, 50), QPoint(50, 48), QPoint(50, 52)})
    EXPECT_NE(Pixel(p.x(), p.y()), qRgb(255, 255, 255)) << p.x() << "," << p.y();
  for (const QPoint p : {QPoint(47, 50), QPoint(53, 50), QPoint(50, 53), QPoint(49, 49)})
    EXPECT_EQ(Pixel(p.x(), p.y()), qRgb(255, 255, 255)) << p.x() << "," << p.y();
  network::DrawUnits(2, network::kDrawUnitsTrail);
  EXPECT_EQ(Pixel(150, 50), qRgb(0, 0, 255));  // filled in the back colour
  EXPECT_EQ(Pixel(152, 50), qRgb(255, 0, 0));  // outlined in the label colour
  EXPECT_EQ(Pixel(154, 50), qRgb(255, 255, 255));
}

TEST_F(NetworkDrawing, LabelsAndIconsSitOnTheirUnit) {
  Units(3);
  for (int u = 1; u <= 3; ++u) {
    Put(u, 100, 20 + 30 * (u - 1));
    network::NetworkState().Units[u].Name = QStringLiteral("Label");
    network::SetUnitIcon(network::NetworkState(), u, 5);
  }
  network::NetworkState().Units[1].Style = 0;     // centred
  network::NetworkState().Units[2].Style = 0x04;  // to the left
  network::NetworkState().Units[3].Style = 0x02;  // to the right
  network::DrawUnits(0, network::kDrawUnitsPaint);
  const QLabel* l1 = window->Label4[1];
  const QLabel* l2 = window->Label4[2];
  const QLabel* l3 = window->Label4[3];
  ASSERT_FALSE(l1->isHidden());
  EXPECT_NEAR(l1->x(), 100 - l1->width() / 2.0, 0.5);
  EXPECT_EQ(l2->x() + l2->width(), 100);
  EXPECT_EQ(l3->x(), 100);
  EXPECT_EQ(l1->y(), 28);  // below the 16-pixel icon
  EXPECT_EQ(window->Image1[1]->geometry(), QRect(92, 12, 16, 16));
  EXPECT_FALSE(window->Image1[1]->isHidden());
  // The icon is painted into the picture too: its centre is not white.
  EXPECT_NE(Pixel(100, 20), qRgb(255, 255, 255));
}

TEST_F(NetworkDrawing, TheDisplayedLinkIsAShaftWithAnArrowHeadAtItsMiddle) {
  Units(3);
  Put(1, 100, 10);   // A straight above B
  Put(2, 100, 90);
  Put(3, 250, 50);   // outside the picture
  for (const bool dark : {true, false}) {
    network::NetworkState().LinkStyleBytes[3] = dark ? 129 : 128;
    DrawLinkOnPicture(window->Overlays(), 1, 2, 0x00FFFF);
    const auto& line = window->Line4;
    EXPECT_EQ(line[0]->X1Y1(), QPointF(100, 10));
    EXPECT_EQ(line[0]->X2Y2(), QPointF(100, 90));
    EXPECT_EQ(line[1]->X1Y1(), QPointF(100, 50));
    // t = 3 pi / 2: both strokes point up toward A, mirrored about the shaft.
    EXPECT_NEAR(line[1]->X2Y2().y(), 50 - 30 * std::cos(2.7 - M_PI), 1e-9);
    EXPECT_NEAR(line[1]->X2Y2().x() - 100, -(line[2]->X2Y2().x() - 100), 1e-9);
    EXPECT_NEAR(line[1]->X2Y2().y(), line[2]->X2Y2().y(), 1e-9);
    for (int k = 0; k < 3; ++k) {
      EXPECT_FALSE(line[k]->isHidden());
      EXPECT_EQ(line[k]->BorderColor(), QColor(255, 255, 0));
      EXPECT_EQ(line[k + 3]->isHidden(), !dark);
      EXPECT_EQ(line[k + 3]->X1Y1(), line[k]->X1Y1());
    }
  }
  DrawLinkOnPicture(window->Overlays(), 1, 3, 0x00FFFF);
  for (int k = 0; k < 6; ++k) EXPECT_TRUE(window->Line4[k]->isHidden());
  // The picture itself is never touched.
  EXPECT_EQ(Pixel(100, 50), qRgb(255, 255, 255));
}

TEST_F(NetworkDrawing, PatternOverlaysOfAnOmniAndOfTheShippedYagi) {
  QTemporaryDir antennas;
  for (const network::ShippedPattern& p : network::ShippedPatterns()) {
    QFile f(antennas.filePath(p.fileName));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(p.text);
  }
  core::StartupState().AntennaFolder = antennas.path() + QLatin1Char('/');
  Units(1);
  Put(1, 100, 50);
  network::DrawAntennaPatternOverlay(window->Overlays(), 1, QString(), 0, true, false);
  const QRgb yellow = qRgb(255, 255, 0);
  // The omni: a yellow circle of 30 pixels on a black band, a grey disc inside.
  for (const QPoint p : {QPoint(100, 20), QPoint(130, 50), QPoint(100, 80), QPoint(70, 50)})
    EXPECT_EQ(Pixel(p.x(), p.y()), yellow) << p.x() << "," << p.y();
  EXPECT_EQ(Pixel(100, 19), qRgb(0, 0, 0));  // on the black band
  EXPECT_EQ(Pixel(115, 50), qRgb(128, 128, 128));  // white AND grey
  EXPECT_EQ(qAlpha(window->Picture1->Image().pixel(115, 50)), 255);
  EXPECT_EQ(Pixel(100, 50), qRgb(0, 0, 0));         // the centre dot
  EXPECT_EQ(Pixel(135, 50), qRgb(255, 255, 255));   // outside the disc

  window->PicCls();
  // The yagi turned to the east, large, without its disc: 0 dB 60 pixels to
  // the right, the back lobe (-18 dB) 6 pixels to the left.
  network::DrawAntennaPatternOverlay(window->Overlays(), 1, QStringLiteral("yagi.ant"), 90, false, true);
  EXPECT_EQ(Pixel(160, 50), yellow);
  EXPECT_EQ(Pixel(94, 50), yellow);
  EXPECT_EQ(Pixel(100, 20), qRgb(255, 255, 255));
  EXPECT_EQ(Pixel(115, 45), qRgb(255, 255, 255));  // no disc
  core::StartupState().AntennaFolder.clear();
}

}  // namespace
}  // namespace radiolink
