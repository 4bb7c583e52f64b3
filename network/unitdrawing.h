#pragma once
// The units of the network on every map picture window: an icon and a name
// label as floating controls of the window, and the same painted into the
// picture's image (what a saved or printed picture shows); moving a unit;
// clearing every overlay; and the antenna pattern plots of coverage pictures.
// All of it goes through the windows' OverlayWindow side, so it runs and is
// tested without windows.
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

#include "pictures/overlaywindow.h"

namespace network {

struct NetworkModel;

// Modes of DrawUnits.
enum UnitDrawMode : int16_t {
  kDrawUnitsPaint = 0,       // paint and place the controls
  kDrawUnitsClearFirst = 1,  // PicCls first, then as 0
  kDrawUnitsTrail = 2,       // only a trail dot is painted
  kDrawUnitsControls = 3,    // only the controls are placed
};

// Draws one unit (an index of the unit array) or every unit (any other
// value) on every picture window of type 1 or 2 that is not a stereo picture.
// going, when given, is asked after each window, once its events have run: a
// job drawing the units is stopped there, and the windows not yet drawn get
// no units. False when it stopped the drawing.
bool DrawUnits(int32_t unit, int16_t mode, const std::function<bool()>& going = {});
// The same onto the given windows, from the given model (tests, callers with
// their own list).
bool DrawUnitsOn(const std::vector<pictures::OverlayWindow*>& windows, NetworkModel& model, int32_t unit,
                 int16_t mode, const std::function<bool()>& going = {});

// The font of unit labels: the small-text font with LargeUnitLabels 0, else
// the window's own face at the small size + 3 points. The maps and the unit
// dialog's preview both take it from here, so they agree.
struct UnitLabelFontChoice {
  QString Name;
  double Size = 0;
};
UnitLabelFontChoice UnitLabelFont(int16_t largeUnitLabels, const QString& windowFontName);

// A unit is drawn when enabled and, with ShowOnlyMemberUnits while all units
// are drawn, a member of a visible net.
bool IsUnitDrawable(const NetworkModel& model, int32_t unit, bool onlyMembers);

// Moves CurrentUnit to the position, takes its ground elevation, redraws it
// (DrawUnits mode 1) and marks the network for the timer's redraw. A
// CurrentUnit outside the unit array changes nothing.
void SetUnitPosition(float longitude, float latitude);
// What follows a unit placed anew, by SetUnitPosition or by the unit
// dialog's undo putting a moved unit back: the network marked for the
// timer's redraw and the unit's place sent to the live-position peers (the
// port sends only while the channel is on).
void UnitPlaced(int16_t unit);

// The unit's pixel position in a window: false when it is outside the
// picture (or the window has no geographic frame).
bool UnitPixelIn(const pictures::OverlayWindow& window, float longitude, float latitude, double& x, double& y);

// The antenna pattern of a unit as a polar plot at its place: radius 60
// pixels (large) or 30 at 0 dB, the grey disc under it with background.
void DrawAntennaPatternOverlay(pictures::OverlayWindow& window, int32_t unit, const QString& antennaFile,
                               float antennaAzimuth, bool background, bool large);
// The same plot at a given place: a study draws it where the unit stood when
// the study began, at the centre of what it drew, though a live fix has
// moved the unit since.
void DrawAntennaPatternOverlayAt(pictures::OverlayWindow& window, float longitude, float latitude,
                                 const QString& antennaFile, float antennaAzimuth, bool background, bool large);
// The plots of the units chosen for the combined coverage study (bits 0 and
// 1 of StudyUnitFlags, members of combineNet, not the mobile unit) on the
// study's picture window; the background and size follow StudyOptions.
// placeOf, when given, tells the place to draw a unit's plot at (the place
// the study took it from); a unit it does not know is drawn where it stands.
// studyUnitFlags, when given, stands for StudyUnitFlags (the flags as the
// study took them at its start).
void DrawNetAntennaPatterns(pictures::OverlayWindow& window, int16_t combineNet, int16_t combineMobileUnit,
                            const std::function<bool(int16_t unit, float& longitude, float& latitude)>& placeOf = {},
                            const std::vector<int16_t>* studyUnitFlags = nullptr);

}  // namespace network
