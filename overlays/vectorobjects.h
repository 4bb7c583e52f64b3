#pragma once
// The vector objects: track files drawn as lines ("L0*.plt" .. "L9*.plt")
// or filled areas ("F0*.plt" .. "F9*.plt") and label files ("*.dat"), found
// in the program's object folder, in the object folder (the setting
// ObjectDrive) and in its tree of one-degree tile folders ("object/E051/N35/"
// holds the square from 51 E, 35 N to 52 E, 36 N). A track file whose name
// has "m" as its third character is drawn with the mask pen (its colour
// ANDed with the picture, a tint); every other in the copy pen.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>

#include "overlays/annotation.h"

namespace pictures {
class OverlayWindow;
}

namespace overlays {

// Bounds of what is read: a larger file is skipped and said (naming it
// through the job sink), a longer line skipped.
constexpr qint64 kVectorFileByteLimit = 64LL * 1024 * 1024;
constexpr qsizetype kVectorLineByteLimit = 64 * 1024;

// ---- Where the objects lie ----

// The object folder (ObjectDrive, trimmed, "\" read as "/", no trailing
// separator). A drive letter ("C", "C:", "X:\maps") stands for the program
// folder's object folder, as the stored values of other systems do here.
QString ObjectFolderOf(const QString& objectDrive, const QString& programFolder);
// The root of the tile tree: the object folder with one trailing "/object"
// removed, so "/data/maps" and "/data/maps/object/" share a root; a drive
// letter gives the program folder.
QString ObjectTreeRoot(const QString& objectDrive, const QString& programFolder);
// The tile folder of a whole-degree longitude and latitude ("E009/N47/",
// "W001/S01/"); longitudes above 179 or below -180 are brought back by 360.
QString TileFolderName(int longitude, int latitude);
// Every folder searched, in order: the program's object folder, the object
// folder, then the tile folders over the box (longitude outer, west to east;
// latitude inner, south to north); without a box (a picture without corners)
// only the first two. A folder already listed is not listed again.
QStringList VectorObjectFolders(const QString& objectDrive, const QString& programFolder, const GeoBox* box);

// ---- Reading a track file as the overlay does ----

// The style and count of a track file: line 1 one field, line 5 more than
// two (width and colour numbers), line 6 one field.
struct VectorTrackStyle {
  int32_t width = 1;   // line 5, field 2, rounded
  int32_t color = 0;   // line 5, field 3, rounded (0x00BBGGRR)
  int32_t count = 0;   // line 6, rounded
};

// Reads a track file's bytes line by line (LF, CR dropped; comma fields with
// quotes grouping) without copying them; a file with CRs and no LF at all
// (an old Mac editor's) has its CRs as line ends, read from a copy.
class VectorTrackReader {
 public:
  explicit VectorTrackReader(const QByteArray& bytes);
  // The six header lines; false when the file is to be skipped (field
  // counts, a width or colour that is not a number, a line over 64 KiB).
  bool ReadHeader(VectorTrackStyle& style);
  // The next point; false at the end, at a line with fewer than three
  // fields or one over 64 KiB.
  bool NextPoint(double& latitude, double& longitude, bool& segmentStart);

 private:
  bool NextLine(const char*& begin, const char*& end);
  const QByteArray bytes_;
  qsizetype at_ = 0;
};

// ---- Drawing ----

// Draws one track file's bytes on the window: areas (filled rings without
// outline, a ring drawn only when one of its vertices lies in the picture)
// or lines (a segment drawn only when one of its ends lies in the picture),
// in the mask or copy pen, with vertex markers on lines when asked. Segments
// and rings are cut to a band 100 pixels wide around the picture, keeping
// their shape up to the picture's edge. Shows progress
// about ten times through the sink (the maximum the point count) and stops
// when the job is stopped; a stopped area file leaves its last ring unfilled.
void DrawTrackObject(pictures::OverlayWindow& window, const QByteArray& bytes, bool areas, bool mask, bool markers,
                     core::JobSink& sink);

// Draws every object file matching the pattern ("F3*.plt", "*.dat") from the
// object folders, in name order within a folder; a pattern with a folder
// part draws the first match of that folder only. areaMode non-zero draws
// track files as areas; markers non-zero marks the vertices of lines. Label
// files ("...dat") always go to the label drawer. Draws only while the
// sink's job goes on (through the program's job control: while a job runs);
// nothing is committed and nothing is said: a file that cannot be read is
// skipped.
void DrawVectorObjects(pictures::OverlayWindow* window, const QString& pattern, int16_t areaMode, int16_t markers,
                       core::JobSink& sink);
// The same on the picture set's current picture (filled: areaMode -1), its
// window told of what changed; nothing without a current picture.
void DrawVectorObjectsOnCurrentPicture(const QString& pattern, bool fill, int16_t markers, core::JobSink& sink);

}  // namespace overlays
