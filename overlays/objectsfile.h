#pragma once
// The objects file: a text file of blocks ("BEGIN STYLE", "BEGIN LINE",
// "BEGIN SYMBOL", "BEGIN NOTE", each closed by "END") whose records set the
// pen and box, give the points of polylines and place texts by latitude and
// longitude. Read into drawing records, then painted over a picture.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

#include "core/jobsink.h"

namespace pictures {
class OverlayWindow;
}

namespace overlays {

constexpr qint64 kObjectsFileByteLimit = 64LL * 1024 * 1024;
constexpr qsizetype kObjectsLineByteLimit = 64 * 1024;
// Why a line width below 1 is refused (a stored text, core::ResolveText; %1
// the path, %2 the line).
extern const char kWidthBelowOne[];  // "%1: line %2: a line width below 1"
// What a drawing of objects that failed says before why (a stored text).
extern const char kObjectsDrawFailed[];  // "error drawing the objects: "

struct ObjectsRecord {
  enum Kind : uint8_t {
    Style,      // colour, width, box flag, box colour
    LiftPen,    // "BEGIN LINE": the next point starts a polyline
    LinePoint,  // latitude, longitude
    Text,       // a symbol or note: latitude, longitude, text
  };
  Kind kind = Style;
  int32_t color = 0;
  int32_t width = 1;
  bool box = false;
  int32_t boxColor = 0;
  double latitude = 0, longitude = 0;
  QString text;
};

struct ObjectsFileContents {
  std::vector<ObjectsRecord> records;  // up to the end, an empty line or the error
  QString error;                       // names the file and line; empty when read to its end
};

// Reads the records; a style width below 1 or a line over 64 KiB ends the
// reading with an error naming the file and line.
ObjectsFileContents ReadObjectsFile(const QByteArray& bytes, const QString& path);

// Paints the records (a fresh pen: black, width 1, no box; texts in the
// small label font, centred on their points and only inside the picture),
// pumping events through the sink before each; false when the job was
// stopped.
bool PaintObjects(pictures::OverlayWindow& window, const std::vector<ObjectsRecord>& records, core::JobSink& sink);

// The import as a job of the sink: the window becomes the current picture,
// job 1, the file drawn, the keep question ("objects"), the end of the job.
// A file that cannot be read draws nothing; an error in it is shown through
// the sink, and what was drawn stays unkept without the question. A refused
// file, an error or an exception ends the job as a stop does and then stands
// on the status line.
void DrawObjectsFile(pictures::OverlayWindow* window, const QString& path, core::JobSink& sink);

}  // namespace overlays
