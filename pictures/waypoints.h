#pragma once
// The point that a click or Enter in a picture adds to the object editor's
// list while it takes points from the map: the line for a track or a label
// file, and its place in the list.
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace pictures {

// What the object editor holds for a new point.
struct WaypointEditorState {
  bool LabelMode = false;  // a label file, not a track
  bool NewSegment = false;  // wsns: the point starts a new segment (cleared when read)
  bool Metric = true;       // altitudes in metres, else feet
  int32_t HeaderLines = 0;  // the file's header lines at the top of the list (never split by a point)
};

// The list line of a point: a track point "lat,lon,break,altitude", a first
// label "FF,lat,lon,,0,-1", a further label copying colour, text, style and
// background of the first label line (list line 1). Coordinates with five
// decimals and a point.
QString WaypointLine(const QStringList& lines, WaypointEditorState& editor, float latitude, float longitude,
                     float elevation);

// Puts the line after the one selected line (at the end with none selected
// or the last one; after the last header line when a header line is
// selected), deselects the others and selects the new one. Nothing with two
// or more lines selected: returns -1; else the new line's index.
int32_t InsertWaypoint(QStringList& lines, std::vector<bool>& selected, const QString& line, int32_t headerLines = 0);

}  // namespace pictures
