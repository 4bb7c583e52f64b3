#pragma once
// What the map pictures' logic asks of the subsystems above them. The
// program's composition root binds every one; unbound, a port does nothing
// and answers its result's default, so the picture logic and its tests run
// on their own.
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

#include "core/port.h"

namespace pictures {

struct PictureRecord;
struct WaypointEditorState;
struct MapFitValues;

struct Ports {
  // The 3-D views: the pixel of a geographic point (with its elevation) in a
  // 3-D picture; false when it cannot be projected.
  core::Port<bool(const PictureRecord& picture, float longitude, float latitude, float elevation, float& x, float& y)>
      LoadView3DParams{"pictures.LoadView3DParams"};
  // The map-properties window, modeless, centred on a position (double
  // click); and modal, filled with the values fitting a picture or the
  // network's units (a negative width or height leaves the map's).
  core::Port<void(float longitude, float latitude)> ShowMapPropertiesAt{"pictures.ShowMapPropertiesAt"};
  core::Port<void(const MapFitValues& fit)> ShowFittedMapProperties{"pictures.ShowFittedMapProperties"};

  // ---- The units of the network as the pictures show them (indices from 1).
  core::Port<QString(int16_t unit)> UnitName{"pictures.UnitName"};
  core::Port<void(int16_t unit, const QString& name)> SetUnitName{"pictures.SetUnitName"};
  core::Port<QString(int16_t unit)> UnitText{"pictures.UnitText"};
  core::Port<bool(int16_t unit)> UnitLocked{"pictures.UnitLocked"};
  core::Port<bool(int16_t unit, float& longitude, float& latitude)> UnitPosition{"pictures.UnitPosition"};
  // Study flags of every unit, element 0 unused; and one unit's set.
  core::Port<std::vector<int16_t>()> StudyUnitFlags{"pictures.StudyUnitFlags"};
  core::Port<void(int16_t unit, int16_t flags)> SetStudyUnitFlags{"pictures.SetStudyUnitFlags"};
  core::Port<void(int16_t unit)> SetCurrentUnit{"pictures.SetCurrentUnit"};
  // The two units of the radio link window (StudyTxUnit, StudyRxUnit).
  core::Port<void(int16_t& tx, int16_t& rx)> StudyUnits{"pictures.StudyUnits"};
  core::Port<void(int16_t tx, int16_t rx)> SetStudyUnits{"pictures.SetStudyUnits"};
  // Redraws one unit's icon and label in every picture (DrawUnits(unit, 1)).
  core::Port<void(int16_t unit)> DrawUnit{"pictures.DrawUnit"};
  // Moves CurrentUnit to a position at the user's request (its ground
  // elevation, drawing, sending; the network is marked changed).
  core::Port<void(float longitude, float latitude)> SetUnitPosition{"pictures.SetUnitPosition"};
  // The radio link window on the two units, modeless.
  core::Port<void(int16_t tx, int16_t rx)> OpenLinkWindow{"pictures.OpenLinkWindow"};
  // The unit dialog on CurrentUnit, modal.
  core::Port<void()> ShowUnitDialog{"pictures.ShowUnitDialog"};
  // APRS reception is on (AprsMode bit 0), and the stations received so far
  // with their last reports.
  core::Port<bool()> AprsReceptionOn{"pictures.AprsReceptionOn"};
  core::Port<void(QStringList& calls, QStringList& reports)> AprsStations{"pictures.AprsStations"};

  // ---- The object editor taking points from the map.
  core::Port<bool()> ObjectEntryMode{"pictures.ObjectEntryMode"};
  core::Port<bool()> ObjectEditorMinimised{"pictures.ObjectEditorMinimised"};
  // Its list lines with their selection and its point options; false without a list.
  core::Port<bool(WaypointEditorState& editor, QStringList& lines, std::vector<bool>& selected)> ObjectEditorList{
      "pictures.ObjectEditorList"};
  core::Port<void(const WaypointEditorState& editor, const QStringList& lines, const std::vector<bool>& selected)>
      SetObjectEditorList{"pictures.SetObjectEditorList"};

  // A picture (not the world map) was saved under a new name by the save
  // picture command: the project file lists its pictures by name.
  core::Port<void()> PictureSavedUnderNewName{"pictures.PictureSavedUnderNewName"};

  // ---- Picture effects: a new quadrilateral picture from the active one,
  // turned by the angle (degrees) and scaled.
  core::Port<void(float angle, double scale)> RotatePicture{"pictures.RotatePicture"};
};

Ports& PicturePorts();

}  // namespace pictures
