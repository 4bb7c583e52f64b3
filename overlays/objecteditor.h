#pragma once
// The object editor's model: the edited track or label file as its list of
// text lines (a track's six header lines, or a label file's header, then one
// line a point or label), the selection and focus, the point options (a new
// segment next, metres or feet), the edited file; loading (track, label and
// KML files), saving, editing one line, deleting, finding segments; and what
// the window shows of it, as state. The window (ui/frmObject) only shows it.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

namespace overlays {

// The editor's program-wide state, read by the picture windows.
struct ObjectEditorStateRecord {
  int16_t ObjectEditorMode = 0;     // 0 a track file, 1 a label file (kept when the editor closes)
  bool ObjectEditorAdding = false;  // clicks and Enter in a picture add points
};
ObjectEditorStateRecord& ObjectEditorState();

// Bounds of what is loaded: a larger file, or a longer line, is refused.
constexpr qint64 kObjectFileByteLimit = 64LL * 1024 * 1024;
constexpr qsizetype kObjectLineByteLimit = 64 * 1024;

// The label file's header line.
QString LabelFileHeader();
// Why a labels file without that header is refused, after its path (a stored
// text, core::ResolveText; %1 the header).
extern const char kFirstLineIsNot[];  // "line 1 is not «%1»"

// What the file display shows (updatefile).
struct ObjectFileDisplay {
  bool labelMode = false;
  int32_t entryCount = 0;   // data lines
  QString fileName;         // the name part of the edited file
  int32_t lineColor = 0;    // track: line 5, field 3
  QString lineWidth;        // track: line 5, field 2
  bool metric = true;       // track: altitudes in metres
};

// What the selection display shows (updatelist).
struct ObjectSelectionDisplay {
  bool labelMode = false;
  bool editing = false;      // exactly one line selected, the focused line a data line
  int32_t entryNumber = 0;   // after " #": a label's list index, a point's number (index - 5)
  float latitude = 0, longitude = 0;
  QString text;              // label text, or a point's segment code
  QString altitude;          // a point's altitude
  int32_t textColor = 0;     // a label's text colour (or the track's line colour)
  bool transparent = false;  // a label without box
  int32_t boxColor = 0xFFFFFF;
  int16_t placement = 0;
  bool showStartAdding = false;   // Command3 without an entry shown: only a started file's header alone
  bool showDelete = false;        // Command4
  bool adding = false;            // Command3 reads "stop adding"
};

class ObjectEditor {
 public:
  // The list, its selection (one flag a line) and the focused line (-1 none).
  QStringList lines;
  std::vector<bool> selected;
  int32_t focus = -1;
  bool wsns = false;    // the next point from a picture starts a segment
  bool Metric = true;   // track altitudes in metres, else feet
  bool Utf8 = false;    // labels or a track read as UTF-8 behind the mark: saved the same way
  QString EditedFile;
  bool saveEnabled = false;  // mnuSave: after the first New or successful Load

  int16_t Mode() const { return ObjectEditorState().ObjectEditorMode; }
  // Header lines: six for a track, one for labels.
  int32_t HeaderLines() const;
  int32_t EntryCount() const;

  // The folder the editor starts in: the object folder (ObjectDrive), or
  // the program's object folder when that does not exist.
  static QString StartFolder(const QString& objectDrive, const QString& programFolder);

  // New track (metres, "L1X-line00.plt" in the object folder) or label file
  // ("labels.dat"); adding on.
  void NewTrack(const QString& objectFolder, const QDateTime& now);
  void NewLabels(const QString& objectFolder);

  // Loads a track (".plt"), a label file (any other extension) or a KML
  // file's lines as a new track (".kml"). False with the error naming the
  // file (and line) when it is missing, too large, has a line too long or a
  // label file lacks its header; the list is then kept. Adding off; the
  // first data line is selected. elevation (may be empty) gives the terrain
  // height of a KML point whose altitude is 0.
  using ElevationSource = std::function<bool(double latitude, double longitude, float& elevation)>;
  bool Load(const QString& path, const ElevationSource& elevation, QString* error);
  // Writes the list (a track's count recomputed) through a temporary file;
  // false with the error naming the file, the list and EditedFile kept.
  bool Save(const QString& path, QString* error);
  // The bytes Save writes.
  QByteArray Encoded() const;

  // getprm: the n-th comma-separated field (from 1) of a line, quotes
  // dropped; empty when the line has fewer.
  QString Field(int32_t index, int n) const;

  // Selects one line alone and focuses it; -1 clears the selection.
  void SelectOnly(int32_t index);
  int32_t SelectedCount() const;
  // Exactly one line selected and the focused line a data line.
  bool EditingOne() const;

  // Writes the focused label (label mode, a data line focused): colour in
  // upper-case hexadecimal, position with five decimals, the text with its
  // commas as dots, placement, "-1" or the box colour.
  bool SetLabel(int32_t textColor, float latitude, float longitude, const QString& text, int16_t placement,
                bool transparent, int32_t boxColor);
  // Writes the focused point (track mode, a point line focused).
  bool SetLine(float latitude, float longitude, double segment, double altitude);
  // The track's line width (1..9) and colour in line 5, when its first field is "0".
  void SetWidth(int32_t width);
  void SetLineColor(int32_t color);
  // Removes the selected data lines (the header stays).
  void DeleteSelected();
  // Selects the next point whose segment code reads 1 after the focused
  // line; nothing selected when there is none.
  void FindNextSegment();

  ObjectFileDisplay FileDisplay() const;
  ObjectSelectionDisplay SelectionDisplay() const;

 private:
  void Adopt(QStringList newLines, int16_t mode, const QString& path);
};

// The KML import: every coordinates element's tuples (split at white space,
// numbers at commas; two numbers get altitude 0) as point lines, the first of
// each element starting a segment; a tuple at 0, 0 is left out; an altitude
// of 0 becomes the terrain height where elevation gives one.
QStringList KmlPointLines(const QByteArray& bytes, const ObjectEditor::ElevationSource& elevation);

// The lines of a label file as the editor keeps them (header checked
// first, empty lines dropped, at most six fields trimmed and joined, missing
// fields filled, commas in the text turned to dots). False with the error
// for a wrong header.
bool LabelEditorLines(const QByteArray& bytes, const QString& path, QStringList& lines, QString* error);

}  // namespace overlays
