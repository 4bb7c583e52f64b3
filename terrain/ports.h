#pragma once
// What terrain's logic and windows ask of the subsystems above them and of
// other subsystems' windows. The program's composition root binds every one
// (core/port.h); unbound, a port does nothing and answers its result's
// default, so the terrain model and its tests run on their own.
#include <QString>
#include <QStringList>

#include <cstdint>

#include "core/jobsink.h"
#include "core/port.h"

class QImage;
class QWidget;

namespace terrain {

struct MapHistoryEntry;

struct Ports {
  // ---- map pictures
  // Recomputes the elevation colour scale of the map drawing from the map's height range.
  core::Port<void()> RebuildColorThresholds{"terrain.RebuildColorThresholds"};
  // Draws the new map into a picture window after an extraction.
  core::Port<void(const QString& pictureFile)> DrawMapPicture{"terrain.DrawMapPicture"};
  // Greys the active picture (the extraction's grey-page option), a job of the sink.
  core::Port<void(core::JobSink& sink)> GreyActivePicture{"terrain.GreyActivePicture"};
  // Rewrites a downloaded PNG that arrived under a .jpg name as a 24-bit JPEG; false when it could not.
  core::Port<bool(const QString& source, const QString& target)> ConvertImage{"terrain.ConvertImage"};
  // The 50 x 50 pixels of the active picture window centred on the cursor,
  // or a null image when there is none or the cursor lies outside.
  core::Port<QImage(float longitude, float latitude)> PictureAroundCursor{"terrain.PictureAroundCursor"};
  // The picture windows' switching keys (virtual-key code, shift code),
  // pressed in the grid window, the radio link window or the route window:
  // brings the chosen picture window forward.
  core::Port<void(int16_t key, int16_t shift)> SwitchPictureByKey{"terrain.SwitchPictureByKey"};
  // The world map, for picking the map centre.
  core::Port<void()> ShowWorldMap{"terrain.ShowWorldMap"};

  // ---- map imagery
  core::Port<void()> ShowMergeDialog{"terrain.ShowMergeDialog"};  // the extraction's merge option

  // ---- network model
  // The longitude and latitude of a unit; false when the index names no unit.
  core::Port<bool(int16_t unit, float* longitude, float* latitude)> UnitPosition{"terrain.UnitPosition"};
  // Bearings in degrees from unit a to b and from b to a; both -1 on failure.
  core::Port<void(int16_t a, int16_t b, double* azimuth, double* backAzimuth)> ComputeUnitBearings{
      "terrain.ComputeUnitBearings"};
  // Names of the project's units in index order.
  core::Port<QStringList()> UnitNames{"terrain.UnitNames"};
  // Raises the units' ground heights from the new grid (the extraction's option).
  core::Port<void()> AdjustUnitHeights{"terrain.AdjustUnitHeights"};
  // Redraws the network when auto redraw is ticked and it has at most 50
  // units; otherwise computes the radio link window's link again, as a
  // redraw does (the map under it changed).
  core::Port<void()> RedrawNetworkIfSmall{"terrain.RedrawNetworkIfSmall"};

  // ---- main window
  // "Options - Internet - SRTM" from the menu captions (the SRTM folder warning).
  core::Port<QString()> SrtmWarningHeading{"terrain.SrtmWarningHeading"};

  // ---- downloads: the land-cover loader fetches and unpacks its tiles
  // through the download service and the archive layer.
  // Fetches a file: 0 failed, 1 done, 2 missing or refused.
  core::Port<int16_t(const QString& address, const QString& localFile, const QString& caption, core::JobSink& sink)>
      DownloadFile{
      "terrain.DownloadFile"};
  // Extracts the member of a zip archive named member (without regard to
  // case; the archive's other members are not written) into a folder,
  // overwriting; false on failure.
  core::Port<bool(const QString& archive, const QString& folder, const QString& member)> UnzipToFolder{
      "terrain.UnzipToFolder"};

  // ---- windows
  // The coordinate entry window (geodesy), modal over owner, opened on the
  // given position; true and the new position on OK.
  core::Port<bool(QWidget* owner, float* longitude, float* latitude)> EnterPosition{"terrain.EnterPosition"};
  // A map file was loaded from or saved to this path (as given, or the file
  // a load found elsewhere when the name given names none): the project names
  // it as its map.
  core::Port<void(const QString& path)> MapFileNamed{"terrain.MapFileNamed"};
  // The data options put another land-height file in use (loaded or saved
  // there): the project names it as its land-height file.
  core::Port<void()> LandHeightFileChanged{"terrain.LandHeightFileChanged"};

  // ---- the propagation model's callers (radiolink)
  // The data options dialog's speed test of the propagation model: runs it
  // and shows the relative times (refused while a job runs).
  core::Port<void()> RunModelSpeedTest{"terrain.RunModelSpeedTest"};
};

Ports& TerrainPorts();

}  // namespace terrain
