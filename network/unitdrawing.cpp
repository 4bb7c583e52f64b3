/*
 * Draws the network's units on picture windows, each as an icon or cross with a label, painted
 * into the picture and also placed as controls on the window. DrawUnits picks the windows and
 * passes them to DrawUnitsOn, which decides once which units may show and then runs a UnitPainter
 * over each window. SetUnitPosition moves the current unit, looks up its elevation and redraws it
 * through the same path. The antenna calls paint gain patterns around a position, using the same
 * conversion from geographic position to pixel as the units.
 */
#include "network/unitdrawing.h"

#include <algorithm>

#include "core/guard.h"
#include "core/programsettings.h"
#include "core/rounding.h"
#include "core/texts.h"
#include "geodesy/transforms.h"
#include "network/antenna.h"
#include "network/networkstate.h"
#include "network/overlaygeometry.h"
#include "network/ports.h"
#include "network/unitvalues.h"
#include "pictures/pictureset.h"
#include "terrain/formats/directreaders.h"
#include "terrain/sampling.h"
#include "terrain/terrainstate.h"

namespace network {
namespace {

using pictures::OverlayWindow;

// Pictures that get units: georeferenced (type 1 or 2) and not stereo.
bool TakesUnits(const OverlayWindow& w) {
  const pictures::PictureRecord& r = w.Record();
  return geodesy::HasGeographicFrame(r.Pictype) && !r.Source.toLower().startsWith(QLatin1String("stereo"));
}

bool MemberOfVisibleNet(const NetworkModel& m, int32_t unit) {
  for (int n = 1; n <= m.NetCount; ++n)
    if (m.IsMember(n, unit) && m.Nets[size_t(n)].TopologyFlags >= 256) return true;
  return false;
}

// The drawing of one unit on one window (steps 4.3.1 to 4.3.11).
struct UnitPainter {
  OverlayWindow& w;
  NetworkModel& m;
  int16_t mode;
  bool paintAllowed;    // modes 0 and 1, and not recording every APRS position
  QString fontName;
  double fontSize;
  // Starts at 0 on each window, because DrawUnitsOn makes a new painter for each. A unit without
  // an icon therefore gets its cross in the colour of the unit drawn before it, not its own.
  int32_t drawColour = 0;  // the box's drawing colour: the last unit's label colour

  void Draw(int32_t i, bool drawable) {
    pictures::Surface& s = w.Paint();
    const UnitRecord& u = m.Units[size_t(i)];
    double x = 0, y = 0;
    // A position of exactly 0, 0 counts as not placed. UnitPixelIn comes last because it also
    // fills x and y, which everything below relies on.
    if (!drawable || (u.Longitude == 0 && u.Latitude == 0) || !UnitPixelIn(w, u.Longitude, u.Latitude, x, y)) {
      w.HideUnit(i);
      return;
    }
    const int16_t code = GetUnitIcon(m, i);
    int icon = -1;
    double top = y;
    if (code >= 1 && s.IconCount() > 0) {
      // Codes count from 1 and icons from 0, and a code past the end takes the last icon: code 9
      // with 5 icons gives index 4.
      icon = std::min(code - 1, s.IconCount() - 1);
      // The icon is centred on the unit's pixel and the label starts at its lower edge: for y 100
      // and a height of 32, top is 116 and the icon begins at 84. Without an icon the label starts
      // at y itself.
      top = y + s.IconHeight(icon) / 2.0;
    } else if (paintAllowed) {
      // The 5-pixel cross, in the colour the box has now.
      s.PaintLine(x - 2, y, x + 3, y, drawColour, 1, false);
      s.PaintLine(x, y - 2, x, y + 3, drawColour, 1, false);
    }
    const bool bold = (size_t(i) < m.StudyUnitFlags.size()) && (m.StudyUnitFlags[size_t(i)] & 1);
    drawColour = u.ForeColor;
    s.SetPaintFont(fontName, fontSize, bold);

    QString caption, painted;
    // Style bit 0x80 suppresses the name: both texts stay empty, so no box or text is painted.
    if (!(u.Style & 0x80)) {
      const QString name = u.Name.trimmed();
      // Doubled for a label that reads a single & as a shortcut mark; the painted text keeps the
      // name as it is.
      caption = QString(name).replace(QLatin1Char('&'), QLatin1String("&&"));
      painted = name + QLatin1Char(' ');
    }
    // A blank name leaves only the added space in painted, which must not count as text.
    const bool hasText = !painted.trimmed().isEmpty();
    const bool opaque = hasText && !(u.Style & 1);
    pictures::UnitLabelLook look{caption, fontName, fontSize, bold, u.ForeColor, u.BackColor, opaque};
    // The look is set before anything is placed because the label's width decides the left edge,
    // which the painted text and the label then share.
    const double labelWidth = w.SetUnitLabel(i, look);
    const double left = UnitLabelLeft(x, labelWidth, u.Style);
    if (opaque && paintAllowed)
      s.PaintBox(left, top, left + s.TextWidth(painted) - 1, top + s.TextHeight(painted) - 1, u.BackColor);
    // Reached in trail mode, and also in modes 0 and 1 while every APRS position is recorded; only
    // the trail paints a mark here.
    if (!paintAllowed) {
      if (mode == kDrawUnitsTrail) s.PaintCircle(x, y, 2, u.BackColor, u.ForeColor);
    } else if (hasText) {
      s.PaintText(left, top, painted, u.ForeColor);
    }
    if (icon < 0) {
      w.PlaceUnitIcon(i, -1, 0, 0);
    } else {
      // For x 100 and a width of 15 the left edge is 92.5: the painted icon is rounded to the even
      // 92, while the control is given 92.5.
      const double iconLeft = x - s.IconWidth(icon) / 2.0;
      const double iconTop = top - s.IconHeight(icon);
      // The icon is painted even while every APRS position is recorded.
      if (mode == kDrawUnitsPaint || mode == kDrawUnitsClearFirst)
        s.PaintIcon(icon, core::RoundHalfEven(iconLeft), core::RoundHalfEven(iconTop));
      w.PlaceUnitIcon(i, icon, iconLeft, iconTop);
    }
    w.PlaceUnitLabel(i, left, top, hasText);
  }
};

}  // namespace

// The frame is built from the window's present record and box size on each call. x and y are
// written even when the point lies outside, so callers must go by the result.
bool UnitPixelIn(const OverlayWindow& window, float longitude, float latitude, double& x, double& y) {
  const geodesy::PictureFrame f = pictures::FrameOf(window.Record(), window.BoxWidth(), window.BoxHeight());
  float px = 0, py = 0;
  const bool inside = geodesy::ConvertGeoToPixel(f, longitude, latitude, px, py) != 0;
  x = px;
  y = py;
  return inside;
}

// Zero selects the small font as set; any other value takes the window's own font, 3 larger than
// the small size, so 8 becomes 11.
UnitLabelFontChoice UnitLabelFont(int16_t largeUnitLabels, const QString& windowFontName) {
  const core::TextStateRecord& t = core::TextState();
  if (largeUnitLabels == 0) return {t.SmallFontName, double(t.SmallFontSize)};
  return {windowFontName, double(t.SmallFontSize) + 3};
}

bool IsUnitDrawable(const NetworkModel& model, int32_t unit, bool onlyMembers) {
  // IsUnit must come first, as it guards the index into Units. Bit 0 of Flags is the enabled mark.
  if (!model.IsUnit(unit) || !(model.Units[size_t(unit)].Flags & 1)) return false;
  return !onlyMembers || MemberOfVisibleNet(model, unit);
}

bool DrawUnitsOn(const std::vector<OverlayWindow*>& windows, NetworkModel& model, int32_t unit, int16_t mode,
                 const std::function<bool()>& going) {
  // Events are let through below: the user may close a picture window then,
  // and it is freed. A given window that is a picture window now is drawn on
  // only while it still is one; others (a study's own picture) always.
  auto listed = [](const OverlayWindow* w) {
    // Only the pointer is compared, never read through, so a window that is already freed can be
    // asked about.
    const std::vector<OverlayWindow*> open = pictures::OverlayWindows();
    return std::find(open.begin(), open.end(), w) != open.end();
  };
  std::vector<uint8_t> pictureWindow(windows.size(), 0);
  // Must be noted before the first PumpEvents. Later, a picture window closed meanwhile would look
  // like one that never was in the list, and would be drawn on after it was freed.
  for (size_t k = 0; k < windows.size(); ++k) pictureWindow[k] = listed(windows[k]);
  Ports& ports = NetworkPorts();
  ports.BusyPointer(true);
  ports.PumpEvents();
  // A number that is no unit means all units, from 1 to UnitCount.
  const bool single = model.IsUnit(unit);
  const int32_t first = single ? unit : 1;
  const int32_t last = single ? unit : model.UnitCount;
  const core::ProgramSettingsRecord& s = core::ProgramSettings();
  // A single requested unit is shown even when it belongs to no visible net.
  const bool onlyMembers = s.ShowOnlyMemberUnits != 0 && last > first;
  // Indexed by unit number, hence one element more than last; with no units only the unused
  // element 0 remains and the loops do not run.
  std::vector<uint8_t> drawable(size_t(std::max(last, 0) + 1), 0);
  for (int32_t i = first; i <= last; ++i) drawable[size_t(i)] = IsUnitDrawable(model, i, onlyMembers);
  const bool recordingAprs = ports.RecordingAprsPositions();

  for (size_t k = 0; k < windows.size(); ++k) {
    OverlayWindow* w = windows[k];
    if (pictureWindow[k] && !listed(w)) continue;
    core::RunGuarded("DrawUnits", [&] {
      if (!TakesUnits(*w)) return;
      if (mode == kDrawUnitsClearFirst) w->PicCls();
      const UnitLabelFontChoice font = UnitLabelFont(s.UnitFontSize, w->Paint().WindowFontName());
      UnitPainter painter{*w, model, mode, mode < 2 && !recordingAprs, font.Name, font.Size};
      w->Paint().SetPaintFont(painter.fontName, painter.fontSize, false);
      const int32_t controls = w->UnitControlLastIndex();
      // Units above the window's last control index are skipped: with 10 units and a last index of
      // 8, units 9 and 10 are not drawn there.
      for (int32_t i = first; i <= last && i <= controls; ++i)
        core::RunGuarded("DrawUnits", [&] { painter.Draw(i, drawable[size_t(i)] != 0); });
    });
    ports.PumpEvents();
    // Asked after each window, once events have run. A stop keeps what is already drawn, and the
    // busy pointer is switched off on this way out too.
    if (going && !going()) {
      ports.BusyPointer(false);
      return false;
    }
  }
  ports.BusyPointer(false);
  return true;
}

bool DrawUnits(int32_t unit, int16_t mode, const std::function<bool()>& going) {
  std::vector<OverlayWindow*> windows = pictures::OverlayWindows();
  // A redraw that clears first puts each picture back to its committed
  // image: the picture a running job draws on is left alone until it ends.
  if (mode == kDrawUnitsClearFirst)
    std::erase_if(windows, [](OverlayWindow* w) { return pictures::IsRunningJobPicture(w->ShownPicture()); });
  return DrawUnitsOn(windows, NetworkState(), unit, mode, going);
}

void SetUnitPosition(float longitude, float latitude) {
  NetworkStateRecord& m = NetworkState();
  const int16_t unit = m.CurrentUnit;
  if (!m.IsUnit(unit)) return;  // an index above the array is the geographic cursor's
  UnitRecord& u = m.Units[size_t(unit)];
  u.Longitude = longitude;
  u.Latitude = latitude;
  float elevation = 0;
  bool counted = false;
  core::RunGuarded("SetUnitPosition", [&] {
    if (terrain::TerrainState().DirectElevationSource != 0) {
      // The two lookups differ: this one takes latitude first and succeeds from 0 up, the grid one
      // takes longitude first and succeeds on anything but 0.
      counted = terrain::GetDirectElevation(latitude, longitude, elevation) >= 0;
    } else {
      float x = 0, y = 0;
      uint8_t landCover = 0;
      counted = terrain::ConvertGeoToGridCell(longitude, latitude, x, y, elevation, 0, landCover) != 0;
    }
  });
  // A lookup that finds nothing leaves counted false, so the unit gets 0 instead of keeping the
  // elevation of its former place.
  u.Elevation = counted ? elevation : 0;
  DrawUnits(unit, kDrawUnitsClearFirst);
  UnitPlaced(unit);
}

// SetUnitPosition calls this last, when the new position and elevation are already stored.
void UnitPlaced(int16_t unit) {
  NetworkState().NetRedrawPending = -1;
  NetworkPorts().SendUnitPosition(unit);
}

void DrawAntennaPatternOverlay(OverlayWindow& window, int32_t unit, const QString& antennaFile, float antennaAzimuth,
                               bool background, bool large) {
  const NetworkStateRecord& m = NetworkState();
  if (!m.IsUnit(unit) || size_t(unit) >= m.Units.size()) return;
  const UnitRecord& u = m.Units[size_t(unit)];
  DrawAntennaPatternOverlayAt(window, u.Longitude, u.Latitude, antennaFile, antennaAzimuth, background, large);
}

void DrawAntennaPatternOverlayAt(OverlayWindow& window, float longitude, float latitude, const QString& antennaFile,
                                 float antennaAzimuth, bool background, bool large) {
  core::RunGuarded("DrawAntennaPatternOverlay", [&] {
    double x = 0, y = 0;
    // A centre off the picture draws nothing, even where the outline would reach into it.
    if (!UnitPixelIn(window, longitude, latitude, x, y)) return;
    const double radius = large ? 60 : 30;
    pictures::Surface& surface = window.Paint();
    // Red is in the low byte, so 0x00FFFF is full red and green: yellow.
    constexpr int32_t kGrey = 0x808080, kBlack = 0, kYellow = 0x00FFFF;
    if (background) surface.PaintMaskDisc(x, y, radius, kGrey);
    const int16_t slot = LoadAntennaPattern(antennaFile);
    const PixelPoint centre{x, y};
    // The 361 points of the outline; 0 and 360 close the path.
    std::vector<PixelPoint> points(361);
    for (int a = 0; a <= 360; ++a)
      points[size_t(a)] =
          PatternOverlayPoint(centre, radius, a, ComputeAntennaGain(float(a), 0, antennaAzimuth, 0, slot));
    auto outline = [&](int32_t colour, int width) {
      surface.PaintPoint(points[0].x, points[0].y, colour);
      for (size_t a = 1; a < points.size(); ++a)
        surface.PaintLine(points[a - 1].x, points[a - 1].y, points[a].x, points[a].y, colour, width, false);
    };
    // The order matters: the black line, 3 wide, lies under the yellow one, 1 wide, and leaves a
    // dark edge on both sides.
    outline(kBlack, 3);
    surface.PaintCircle(x, y, 1, kBlack, kYellow);
    outline(kYellow, 1);
  });
}

void DrawNetAntennaPatterns(OverlayWindow& window, int16_t combineNet, int16_t combineMobileUnit,
                            const std::function<bool(int16_t unit, float& longitude, float& latitude)>& placeOf,
                            const std::vector<int16_t>* studyUnitFlags) {
  const NetworkStateRecord& m = NetworkState();
  const int16_t options = core::ProgramSettings().StudyOptions;
  // A list given by the caller replaces the stored flags and also sets how many units are looked
  // at.
  const std::vector<int16_t>& flags = studyUnitFlags ? *studyUnitFlags : m.StudyUnitFlags;
  for (size_t i = 1; i < flags.size(); ++i) {
    // Both low bits must be set: flags of 3 or 7 pass, 1 or 2 do not.
    if ((flags[i] & 3) != 3 || int(i) == combineMobileUnit || !m.IsMember(combineNet, int(i))) continue;
    const QString file = i < m.StudyAntennaFile.size() ? m.StudyAntennaFile[i] : QString();
    const float azimuth = i < m.StudyAntennaAzimuth.size() ? m.StudyAntennaAzimuth[i] : 0.0f;
    float longitude = 0, latitude = 0;
    // A place from placeOf wins; without the function, or when it returns false, the unit's stored
    // position is used. Option bit 0x0008 drops the grey disc and 0x0010 halves the radius from 60
    // to 30.
    if (placeOf && placeOf(int16_t(i), longitude, latitude))
      DrawAntennaPatternOverlayAt(window, longitude, latitude, file, azimuth, !(options & 0x0008), !(options & 0x0010));
    else
      DrawAntennaPatternOverlay(window, int32_t(i), file, azimuth, !(options & 0x0008), !(options & 0x0010));
  }
}

}  // namespace network
