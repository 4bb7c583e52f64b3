#pragma once
// The track file (.plt): six header lines (file type, datum, altitude unit,
// reserved, line style, point count), then one point a line: latitude,
// longitude, segment code, altitude, and fields of other producers that no
// reader uses. Comma-separated code page 1256 text; the program writes CR
// LF lines, readers end a line at LF and drop CR. One codec for the route
// reader, the object editor and the vector-object overlay.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <vector>

namespace route {

constexpr qint64 kTrackFileByteLimit = 64LL * 1024 * 1024;
constexpr double kFeetToMetres = 0.3048;

// Why a file with too few lines is refused, after its path (a stored text,
// core::ResolveText; %1 the count of lines).
extern const char kTooFewLines[];  // "%1 lines, a track file has at least six"

// Quick check on the first line: its first field begins with "OZI" in any case.
bool IsTrackFileHead(const QByteArray& firstLine);

// A header line that declares altitudes in feet: without surrounding blanks
// and in lower case it ends with "feet".
bool DeclaresFeet(const QString& line);

// A coordinate as the editor writes it: exactly five decimals, a point, a
// minus sign in front of a negative value (-33.86785), no blanks.
QString FixNbr(float value);

struct TrackPoint {
  float latitude = 0;
  float longitude = 0;
  bool segmentStart = false;  // the line is broken before this point (code exactly 1)
  float altitude = 0;         // in the file's unit
};

struct TrackFileContents {
  std::array<QString, 6> header;  // lines 1 to 6 as read (CR dropped)
  bool feet = false;              // line 3's first field declares feet
  int32_t declaredCount = 0;      // line 6 read as a number
  int16_t lineWidth = 0;          // line 5, field 2
  int32_t lineColor = 0;          // line 5, field 3 (0x00BBGGRR)
  QString description;            // line 5, field 4
  std::vector<TrackPoint> points; // every point line with a latitude field
  // The lines as the object editor keeps them: at most the first four
  // fields of each line, each without surrounding blanks, joined by commas;
  // empty lines dropped.
  QStringList editorLines;
};

// Reads a whole track file into fresh contents. False with an error naming
// the file when it is missing, larger than 64 MiB or has fewer than six
// lines; `out` is then left untouched. A file within the size limit is read
// whole, so the object editor never saves a cut track.
bool ReadTrackFile(const QString& path, TrackFileContents* out, QString* error);
bool DecodeTrackFile(const QByteArray& bytes, const QString& path, TrackFileContents* out, QString* error);

// The six lines of a new, empty track (metres, WGS 84, black line of width 1).
QStringList NewTrackLines(const QDateTime& now);

// What SaveObject writes for an editor list in track form: lines 1 to 5
// without surrounding blanks, the number of point lines in place of line 6,
// then the point lines without surrounding blanks; CR LF, code page 1256,
// or with utf8 the UTF-8 byte-order mark and UTF-8 text (a track read so).
QByteArray EncodeTrackObject(const QStringList& lines, bool utf8 = false);

// Writes it through a temporary file and a rename; false with the error
// naming the file, the old file kept.
bool SaveTrackObject(const QString& path, const QStringList& lines, QString* error);

}  // namespace route
