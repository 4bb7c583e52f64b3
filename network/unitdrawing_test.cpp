/*
 * Checks the unit drawing by letting it paint into a fake picture window and comparing the
 * recorded calls with pixels worked out by hand. The fixture holds one such window and three units
 * at known places; a test changes the network, the settings or the window, draws, and then reads
 * the paint strings and the label and icon maps. Network state, program settings and text settings
 * are global, so SetUp puts them in a known state before each test. A port or window lister that a
 * test installs is taken out again by that test.
 */
#include "network/unitdrawing.h"

#include <gtest/gtest.h>

#include <map>

#include "core/programsettings.h"
#include "core/texts.h"
#include "network/networkmodel.h"
#include "network/networkstate.h"
#include "network/ports.h"
#include "network/unitvalues.h"
#include "pictures/testsurface.h"

namespace network {
namespace {

// A picture window that records what the drawing does to it: a 200 x 100
// map picture from 10 E to 12 E and 46 N to 47 N (100 pixels a degree of
// longitude, 100 a degree of latitude), icons of 16 x 16 and text 6 pixels a
// character, 10 high.
class RecordingWindow : public pictures::OverlayWindow {
 public:
  // The last look and place given to a unit's label control. SetUnitLabel enables it,
  // PlaceUnitLabel decides whether it shows, and HideUnit clears both flags, so a test can tell
  // the three calls apart.
  struct Label {
    pictures::UnitLabelLook look;
    double left = 0, top = 0;
    bool visible = false, enabled = false;
  };
  // The icon is an element of the icon list counted from 0; -1 stands for no icon and is also what
  // HideUnit leaves behind.
  struct Icon {
    int icon = -1;
    double left = 0, top = 0;
  };

  // The corners run clockwise from the north-west: 1 is 10 E 47 N, 2 is 12 E 47 N, 3 is 12 E 46 N
  // and 4 is 10 E 46 N.
  RecordingWindow() {
    record.Pictype = 1;
    record.lon1 = record.lon4 = 10;
    record.lon2 = record.lon3 = 12;
    record.lat1 = record.lat2 = 47;
    record.lat3 = record.lat4 = 46;
  }

  // Records the painting in this test's own terms: colours in plain hex,
  // icons "at" their corner, the paint font kept but not recorded.
  class Surface : public pictures::testing::RecordingSurface {
   public:
    // Two degrees at 100 pixels each span pixels 0 to 200, hence 201 by 101. The icon elements are
    // 0 to 2, which the test of a too large icon code relies on.
    Surface() : RecordingSurface(201, 101) {
      iconCount = 3;
      fontSize = 0;
    }
    void SetPaintFont(const QString& name, double size, bool) override {
      fontName = name;
      fontSize = size;
    }
    QString WindowFontName() const override { return QStringLiteral("Window Font"); }
    void PaintLine(double x1, double y1, double x2, double y2, int32_t color, int width, bool) override {
      // %g drops trailing zeros and keeps six significant digits, and %x writes colours without
      // leading zeros, so 0x0000FF is recorded as "cff". The expected strings of the tests depend
      // on both.
      Add("line %g,%g-%g,%g c%x w%d", x1, y1, x2, y2, color, width);
    }
    void PaintBox(double x1, double y1, double x2, double y2, int32_t color) override {
      Add("box %g,%g-%g,%g c%x", x1, y1, x2, y2, color);
    }
    void PaintText(double x, double y, const QString& text, int32_t color) override {
      Add("text %g,%g '%s' c%x", x, y, qPrintable(text), color);
    }
    void PaintCircle(double x, double y, double r, int32_t fill, int32_t outline) override {
      Add("circle %g,%g r%g f%x o%x", x, y, r, fill, outline);
    }
    void PaintMaskDisc(double x, double y, double r, int32_t color) override { Add("disc %g,%g r%g c%x", x, y, r, color); }
    void PaintPoint(double x, double y, int32_t color) override { Add("point %g,%g c%x", x, y, color); }
    void PaintIcon(int icon, int32_t x, int32_t y) override { Add("icon %d at %d,%d", icon, x, y); }

   private:
    template <typename... A>
    void Add(const char* format, A... args) {
      char text[200];
      std::snprintf(text, sizeof text, format, args...);
      calls.emplace_back(text);
    }
  };

  pictures::PictureRecord record;
  Surface surface;
  // The highest control index, well above the three units, so that no unit is skipped unless a
  // test lowers it.
  int32_t controls = 10;
  // The very list the surface writes to, not a copy: clearing it here empties the surface's
  // record.
  std::vector<std::string>& painted = surface.calls;  // in order
  std::map<int32_t, Label> labels;
  std::map<int32_t, Icon> iconControls;
  std::vector<int32_t> hidden;
  int cleared = 0;
  QString& fontName = surface.fontName;

  const pictures::PictureRecord& Record() const override { return record; }
  int32_t BoxWidth() const override { return 201; }
  int32_t BoxHeight() const override { return 101; }
  // Forgets what was painted, as clearing a picture does, so after a mode 1 drawing painted[0] is
  // the first call that followed the clearing.
  void PicCls() override {
    ++cleared;
    painted.clear();
  }
  void Refresh() override {}
  pictures::Surface& Paint() override { return surface; }
  int32_t UnitControlLastIndex() const override { return controls; }
  // Indexing the map makes an entry for the unit. A unit without an entry in labels has therefore
  // been neither drawn nor hidden.
  void HideUnit(int32_t unit) override {
    hidden.push_back(unit);
    labels[unit].visible = false;
    labels[unit].enabled = false;
    iconControls[unit].icon = -1;
  }
  // The width returned here is what the drawing centres the label with; visibility is left alone
  // until PlaceUnitLabel.
  double SetUnitLabel(int32_t unit, const pictures::UnitLabelLook& look) override {
    labels[unit].look = look;
    labels[unit].enabled = true;
    return 40;  // every label control is 40 pixels wide
  }
  void PlaceUnitLabel(int32_t unit, double left, double top, bool visible) override {
    labels[unit].left = left;
    labels[unit].top = top;
    labels[unit].visible = visible;
  }
  void PlaceUnitIcon(int32_t unit, int icon, double left, double top) override { iconControls[unit] = {icon, left, top}; }
  void SetLinkLine(int, double, double, double, double) override {}
  void ShowLinkLine(int index, bool visible, int32_t) override { links[index] = visible; }
  void HideToolOverlays() override { toolsHidden = true; }

  std::map<int, bool> links;
  bool toolsHidden = false;

};

class UnitDrawingTest : public ::testing::Test {
 protected:
  // The arrays are allocated after the reset and before anything is stored in them. The small font
  // is fixed at 7 points so that the expected font names and sizes do not depend on the defaults.
  void SetUp() override {
    ResetNetworkState();
    core::ResetProgramSettings();
    core::TextState().SmallFontName = QStringLiteral("Small Fonts");
    core::TextState().SmallFontSize = 7;
    NetworkStateRecord& m = NetworkState();
    AllocateNetworkArrays(m, 2, 3, 1);
    m.Nets[1].TopologyFlags = 256;  // visible
    m.Nets[2].TopologyFlags = 0;    // hidden
    // Unit 1 at pixel (50, 50) with icon 2, unit 2 at (150, 20) without an
    // icon, unit 3 at (100, 80) with icon 1.
    Place(1, 10.5f, 46.5f, QStringLiteral("Alpha"), 2);
    Place(2, 11.5f, 46.8f, QStringLiteral("B&C"), 0);
    Place(3, 11.0f, 46.2f, QStringLiteral("Gamma"), 1);
  }
  // The pixel follows from the window's frame: x is (lon - 10) * 100 and y is (47 - lat) * 100, so
  // 11.5 E 46.8 N lands on (150, 20). SetUnitIcon keeps the enabled bit as the allocation left it.
  void Place(int u, float lon, float lat, const QString& name, int16_t icon) {
    NetworkStateRecord& m = NetworkState();
    m.Units[u].Longitude = lon;
    m.Units[u].Latitude = lat;
    m.Units[u].Name = name;
    m.Units[u].ForeColor = 0x0000FF;
    m.Units[u].BackColor = 0x00FFFF;
    SetUnitIcon(m, u, icon);
  }
  // Names the window itself, so these tests need no window lister.
  void Draw(int32_t unit, int16_t mode) { DrawUnitsOn({&w}, NetworkState(), unit, mode); }
  // Compares whole strings and ignores the order; tests that care about order index painted
  // directly.
  bool Painted(const std::string& what) const {
    return std::find(w.painted.begin(), w.painted.end(), what) != w.painted.end();
  }
  RecordingWindow w;
};

// The 16 pixel icon is centred on (50, 50), so its corner is 50 - 8 = 42 and the label starts at
// 42 + 16 = 58. The painted box ends at 30 + 6 * 6 - 1 = 65 and 58 + 10 - 1 = 67, while the left
// edge comes from the 40 pixel control.
TEST_F(UnitDrawingTest, AUnitWithAnIconHasItAboveItsLabelAndBothPainted) {
  Draw(0, kDrawUnitsPaint);
  const RecordingWindow::Icon& icon = w.iconControls[1];
  EXPECT_EQ(icon.icon, 1);  // code 2 is element 1
  EXPECT_DOUBLE_EQ(icon.left, 42);
  EXPECT_DOUBLE_EQ(icon.top, 42);
  const RecordingWindow::Label& label = w.labels[1];
  EXPECT_DOUBLE_EQ(label.left, 30);  // centred: 50 - 40 / 2
  EXPECT_DOUBLE_EQ(label.top, 58);   // under the icon
  EXPECT_TRUE(label.visible);
  EXPECT_EQ(label.look.Caption, QStringLiteral("Alpha"));
  EXPECT_EQ(label.look.FontName, QStringLiteral("Small Fonts"));
  EXPECT_EQ(label.look.FontSize, 7);
  EXPECT_TRUE(label.look.Opaque);
  // The box is as wide as the painted text "Alpha " (6 characters).
  EXPECT_TRUE(Painted("box 30,58-65,67 cffff"));
  EXPECT_TRUE(Painted("text 30,58 'Alpha ' cff"));
  EXPECT_TRUE(Painted("icon 1 at 42,42"));
  EXPECT_EQ(w.cleared, 0);
}

// The control's caption doubles the ampersand because a single one marks an access key; the
// painted text keeps it single. With no icon the label starts at the point's own y, 20. The box is
// four characters wide: 130 + 4 * 6 - 1 = 153.
TEST_F(UnitDrawingTest, WithoutAnIconAFiveByFiveCrossMarksThePointAndAnAmpersandIsDoubled) {
  Draw(2, kDrawUnitsClearFirst);
  EXPECT_EQ(w.cleared, 1);
  // The cross takes the box's colour, the label text colour of no unit yet.
  EXPECT_EQ(w.painted[0], "line 148,20-153,20 c0 w1");
  EXPECT_EQ(w.painted[1], "line 150,18-150,23 c0 w1");
  EXPECT_EQ(w.iconControls[2].icon, -1);
  EXPECT_EQ(w.labels[2].look.Caption, QStringLiteral("B&&C"));
  EXPECT_DOUBLE_EQ(w.labels[2].top, 20);
  EXPECT_TRUE(Painted("text 130,20 'B&C ' cff"));
  EXPECT_TRUE(Painted("box 130,20-153,29 cffff"));
  // Only unit 2 was drawn.
  EXPECT_EQ(w.labels.count(1), 0u);
}

// The left edges follow from the point at x 50 and the 40 pixel label: 50 - 20, 50 - 40 and 50.
// Mode 0 does not clear the picture, so the record is emptied by hand before each case.
TEST_F(UnitDrawingTest, LabelStyles) {
  struct Case {
    uint8_t style;
    double left;
    bool opaque, visible;
  } cases[] = {
      {0x00, 30, true, true},     // centred under the point
      {0x04, 10, true, true},     // left of the point
      {0x02, 50, true, true},     // right of the point
      {0x01, 30, false, true},    // transparent: no box
      {0x80, 30, false, false},   // no label: the icon alone
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.style));
    NetworkState().Units[1].Style = c.style;
    w.painted.clear();
    Draw(1, kDrawUnitsPaint);
    const RecordingWindow::Label& label = w.labels[1];
    EXPECT_DOUBLE_EQ(label.left, c.left);
    EXPECT_EQ(label.look.Opaque, c.opaque);
    EXPECT_EQ(label.visible, c.visible);
    // rfind with position 0 matches only at the start of the string, so this asks whether a call
    // begins with the word.
    const bool box = std::any_of(w.painted.begin(), w.painted.end(), [](const std::string& s) { return s.rfind("box", 0) == 0; });
    const bool text = std::any_of(w.painted.begin(), w.painted.end(), [](const std::string& s) { return s.rfind("text", 0) == 0; });
    EXPECT_EQ(box, c.opaque);
    EXPECT_EQ(text, c.visible);
    EXPECT_TRUE(Painted("icon 1 at 42,42"));
  }
}

// Each unit fails for a different reason, and all three must go through HideUnit, in unit order,
// rather than just be left out; otherwise controls from an earlier drawing would stay on the
// window.
TEST_F(UnitDrawingTest, UnitsThatAreNotShownHaveTheirControlsHiddenAndTheirLabelDisabled) {
  NetworkStateRecord& m = NetworkState();
  m.Units[1].Flags = 0;                               // disabled
  m.Units[2].Longitude = m.Units[2].Latitude = 0;     // not placed
  m.Units[3].Longitude = 13;                          // outside the picture
  Draw(0, kDrawUnitsPaint);
  EXPECT_EQ(w.hidden, (std::vector<int32_t>{1, 2, 3}));
  EXPECT_TRUE(w.painted.empty());
  for (int u = 1; u <= 3; ++u) EXPECT_FALSE(w.labels[u].enabled);
}

// Unit 2 belongs to no net and unit 3 only to net 2, whose TopologyFlags lack the visible bit, so
// a full redraw hides both. Drawing unit 3 by its number skips the membership test. The hidden
// list is emptied in between because it only grows.
TEST_F(UnitDrawingTest, OnlyMembersOfVisibleNetsInAFullRedrawButAUnitAloneIsAlwaysDrawn) {
  core::ProgramSettings().ShowOnlyMemberUnits = 1;
  NetworkStateRecord& m = NetworkState();
  m.NetMembership(1, 1) = 0x80;  // visible net
  m.NetMembership(2, 3) = 0x80;  // hidden net only
  Draw(0, kDrawUnitsPaint);
  EXPECT_EQ(w.hidden, (std::vector<int32_t>{2, 3}));
  w.hidden.clear();
  Draw(3, kDrawUnitsPaint);
  EXPECT_TRUE(w.hidden.empty());
  EXPECT_TRUE(w.labels[3].visible);
}

// Code 40 is element 39, far beyond the three icons, and is brought down to element 2.
TEST_F(UnitDrawingTest, AnIconCodeBeyondTheListShowsTheLastIcon) {
  SetUnitIcon(NetworkState(), 1, 40);
  Draw(1, kDrawUnitsPaint);
  EXPECT_EQ(w.iconControls[1].icon, 2);
}

// Mode 1 is used because it would clear the picture: a count of 0 shows that such a window is
// passed over before the clearing, not only before the units.
TEST_F(UnitDrawingTest, PicturesOfOtherTypesAndStereoPicturesAreLeftAlone) {
  for (int16_t type : {0, 3, 4}) {
    w.record.Pictype = type;
    Draw(0, kDrawUnitsClearFirst);
  }
  w.record.Pictype = 2;
  w.record.Source = QStringLiteral("Stereo view");
  Draw(0, kDrawUnitsClearFirst);
  EXPECT_EQ(w.cleared, 0);
  EXPECT_TRUE(w.labels.empty());
  EXPECT_TRUE(w.hidden.empty());
}

// In "fffff off" the first f and the o are the labels of fill and outline, so the fill is ffff and
// the outline ff, the same values as the units' BackColor and ForeColor. Control mode paints
// nothing yet still places labels and icons.
TEST_F(UnitDrawingTest, TrailModePaintsOnlyADotAndControlModeNothing) {
  Draw(0, kDrawUnitsTrail);
  EXPECT_EQ(w.painted, (std::vector<std::string>{"circle 50,50 r2 fffff off", "circle 150,20 r2 fffff off",
                                                  "circle 100,80 r2 fffff off"}));
  w.painted.clear();
  Draw(0, kDrawUnitsControls);
  EXPECT_TRUE(w.painted.empty());
  EXPECT_TRUE(w.labels[2].visible);
  EXPECT_EQ(w.iconControls[3].icon, 0);
}

// Unit 2 has no icon and so leaves nothing in the picture, though the controls are still placed.
// The port is set back to null at once so that later tests do not draw as if recording.
TEST_F(UnitDrawingTest, RecordingEveryAprsPositionPaintsIconsButNoCrossBoxOrText) {
  NetworkPorts().RecordingAprsPositions = [] { return true; };
  Draw(0, kDrawUnitsPaint);
  NetworkPorts().RecordingAprsPositions = nullptr;
  EXPECT_EQ(w.painted, (std::vector<std::string>{"icon 1 at 42,42", "icon 0 at 92,72"}));
  EXPECT_TRUE(w.labels[1].visible);
}

// The small size of 7 from SetUp plus 3 gives 10, and the face is the one the surface reports as
// the window's.
TEST_F(UnitDrawingTest, LargeLabelsUseTheWindowsFontThreePointsLarger) {
  core::ProgramSettings().UnitFontSize = 1;
  Draw(1, kDrawUnitsPaint);
  EXPECT_EQ(w.labels[1].look.FontName, QStringLiteral("Window Font"));
  EXPECT_EQ(w.labels[1].look.FontSize, 10);
}

// Unit 1 has no study flag and shows that the bold face is chosen unit by unit.
TEST_F(UnitDrawingTest, AStudyUnitHasABoldLabel) {
  NetworkState().StudyUnitFlags[3] = 1;
  Draw(0, kDrawUnitsPaint);
  EXPECT_TRUE(w.labels[3].look.Bold);
  EXPECT_FALSE(w.labels[1].look.Bold);
}

// The units beyond the last control are not even hidden, since HideUnit would have made an entry.
// The counts come before labels is indexed, which would add entries too.
TEST_F(UnitDrawingTest, AWindowWithFewerControlsSkipsTheUnitsBeyondThem) {
  w.controls = 1;
  Draw(0, kDrawUnitsPaint);
  EXPECT_EQ(w.labels.count(2), 0u);
  EXPECT_EQ(w.labels.count(3), 0u);
  EXPECT_TRUE(w.labels[1].visible);
}

// With three units, index 4 must leave the pending mark at 0; only the second call, for unit 2,
// may set it.
TEST_F(UnitDrawingTest, SetUnitPositionMovesRedrawsAndMarksTheRedrawOnlyForAUnitOfTheArray) {
  NetworkStateRecord& m = NetworkState();
  m.CurrentUnit = 4;  // the geographic cursor's index, beyond the units
  SetUnitPosition(11, 46.5f);
  EXPECT_EQ(m.NetRedrawPending, 0);
  m.CurrentUnit = 2;
  SetUnitPosition(11, 46.5f);
  EXPECT_FLOAT_EQ(m.Units[2].Longitude, 11);
  EXPECT_FLOAT_EQ(m.Units[2].Latitude, 46.5f);
  EXPECT_EQ(m.Units[2].Elevation, 0);  // no map: not on the grid
  EXPECT_NE(m.NetRedrawPending, 0);
}

// The lister holds a pointer to this fixture, so it is removed right after the call, before the
// fixture is destroyed. The ten hidden units match the highest control index, 10, not the three
// units of the network.
TEST_F(UnitDrawingTest, ClearingHidesEveryControlAndRestoresThePictureOfEveryWindow) {
  pictures::SetOverlayWindowLister([this] { return std::vector<pictures::OverlayWindow*>{&w}; });
  w.record.Pictype = 0;  // every picture window, whatever its type
  pictures::ClearPictureOverlays();
  pictures::SetOverlayWindowLister(nullptr);
  EXPECT_TRUE(w.toolsHidden);
  EXPECT_EQ(w.hidden.size(), 10u);
  EXPECT_EQ(w.links.size(), 6u);
  for (const auto& [index, visible] : w.links) EXPECT_FALSE(visible) << index;
  EXPECT_EQ(w.cleared, 1);
}

// The plot is one disc, then a black path of a start point and 360 lines, the centre dot, and the
// same path again, thinner, in yellow. Index 1 + k is thus the black line ending at k degrees: 91
// ends at 90 degrees, on (80, 50), and 362 is the dot. The large plot starts at 50 - 60 = -10,
// outside the picture, and is recorded all the same.
TEST_F(UnitDrawingTest, PatternOverlayOfAnOmnidirectionalAntenna) {
  DrawAntennaPatternOverlay(w, 1, QString(), 0, true, false);
  ASSERT_EQ(w.painted.size(), 1u + 1 + 360 + 1 + 1 + 360);
  EXPECT_EQ(w.painted[0], "disc 50,50 r30 c808080");
  EXPECT_EQ(w.painted[1], "point 50,20 c0");              // north, on the circle
  EXPECT_EQ(w.painted[91], "line 79.9954,49.4764-80,50 c0 w3");  // 90 degrees: east
  EXPECT_EQ(w.painted[362], "circle 50,50 r1 f0 offff");  // black dot, yellow rim
  EXPECT_EQ(w.painted[363], "point 50,20 cffff");
  EXPECT_EQ(w.painted.back(), "line 49.4764,20.0046-50,20 cffff w1");  // the path closes at 360
  w.painted.clear();
  DrawAntennaPatternOverlay(w, 1, QStringLiteral("omni.ant"), 0, false, true);
  EXPECT_EQ(w.painted[0], "point 50,-10 c0");  // no disc; radius 60
}

// A plot needs both flag bits, value 3, so unit 2 drops out with 1, and unit 3 drops out as the
// mobile unit passed in. Without the disc the start point comes first, at 50 - 30 = 20.
TEST_F(UnitDrawingTest, NetPatternsOnlyForSelectedMembersOfTheStudyNetButNotTheMobile) {
  NetworkStateRecord& m = NetworkState();
  m.NetMembership(1, 1) = m.NetMembership(1, 2) = m.NetMembership(1, 3) = 0x80;
  m.StudyUnitFlags[1] = 3;
  m.StudyUnitFlags[2] = 1;  // selected, no pattern
  m.StudyUnitFlags[3] = 3;
  core::ProgramSettings().StudyOptions = 0x0018;  // no background, small
  DrawNetAntennaPatterns(w, 1, 3);
  ASSERT_FALSE(w.painted.empty());
  EXPECT_EQ(w.painted[0], "point 50,20 c0");
  EXPECT_EQ(w.painted.size(), 1u + 360 + 1 + 1 + 360);  // unit 1 only
  w.painted.clear();
  DrawNetAntennaPatterns(w, 2, 0);  // nobody is a member of net 2
  EXPECT_TRUE(w.painted.empty());
}

}  // namespace
}  // namespace network
