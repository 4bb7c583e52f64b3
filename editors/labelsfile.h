#pragma once
// The labels form of a unit list: the program's map-label file, a header
// line and one comma-separated line per label (colour, latitude, longitude,
// text, placement, box colour). Code page 1256, CR LF line ends. The map
// label overlays read and write the same form.
#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

#include "editors/unitlist.h"
#include "network/networkmodel.h"

namespace editors {

// ---- The label file as the map overlays draw it ----

// Bounds of what is read: a larger file, or a longer line, is refused.
constexpr qint64 kLabelFileByteLimit = 64LL * 1024 * 1024;
constexpr qsizetype kLabelLineByteLimit = 64 * 1024;
// Why a file over those bounds is refused, after its path; stored texts
// (core::ResolveText), shared by the readers of object files.
extern const char kLargerThan64MiB[];      // "larger than 64 MiB"
extern const char kLineLongerThan64KiB[];  // "line %1 is longer than 64 KiB"

// The box behind a label's text: field 6 empty or missing (the default box:
// the text colour's complement unless drawing is transparent), "-1" (none),
// or a colour.
enum class LabelBox : uint8_t { Default, None, Colour };

struct LabelRecord {
  int32_t textColor = 0;  // field 1, hexadecimal, 0x00BBGGRR
  float latitude = 0;     // field 2
  float longitude = 0;    // field 3, east positive once the file's sign is applied
  QString text;           // field 4 without surrounding blanks
  int16_t placement = 0;  // field 5: 1 to 4 when it reads exactly so, else 0
  double placementValue = 0;  // field 5 as read (0 when missing or not a number)
  LabelBox box = LabelBox::Default;
  int32_t boxColor = 0;   // field 6, low 24 bits, with LabelBox::Colour
};

// The first field of a file's first line decides the sign of its
// longitudes: east positive when it begins with the product word (any case),
// else every longitude is negated.
bool DeclaresEastPositive(const QString& firstField);
// A cities file ("cities...", any case): read from the program folder, its
// sixth field ignored (every label gets the default box).
bool IsCitiesFileName(const QString& name);
// One record from the fields of a line (at most six used); false for fewer
// than three fields.
bool LabelRecordFromFields(const QStringList& fields, float longitudeSign, bool citiesFile, LabelRecord& record);

// A whole label file: lines end at LF (CR dropped), code page 1256, fields
// comma-separated with quotes grouping. False with the error naming the file
// (and the line) for a file over 64 MiB or a line over 64 KiB; records is
// then left as it was.
bool DecodeLabelFile(const QByteArray& bytes, const QString& path, bool citiesFile, std::vector<LabelRecord>& records,
                     QString* error);

// A label text as a field of a label file: commas become full stops; a text
// that holds a double quote is enclosed in double quotes with each of its
// quotes doubled (the readers undo both), so that its quote does not group
// the rest of the line into the text. A label is one line: a line break or
// other character below 32 (kept by a text box from pasted text) is a blank.
QString LabelTextField(QString text);

// The line of one unit, without the line end.
QString LabelsLine(const network::NetworkModel& model, int unit);

// Reads a labels file from its header line ("Zavrel Labels", any case, blanks
// around it ignored); a wrong header ends the reading with nothing read. Each
// line of four fields or more is a LabelRecord (longitudes as written); one
// without a latitude, or at (0, 0), is passed over. Every entry is enabled, at
// elevation 0, with icon code 1 and no description; a placement other than 0
// gives style 1 and the default box, else the box ("-1" white) or the
// complement of the label colour.
LoadedUnitList ReadLabels(QIODevice& file);

}  // namespace editors
