#include "overlays/objecteditor.h"

#include <string>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>

#include "core/csv.h"
#include "core/numbertext.h"
#include "core/paths.h"
#include "core/programsettings.h"
#include "core/rounding.h"
#include "core/tempfiles.h"
#include "core/codepageholds.h"
#include "core/texts.h"
#include "editors/labelsfile.h"
#include "route/trackfile.h"

namespace overlays {

// Why a labels file is refused for the editor, after its path.
// "line 1 is not «%1»"
const char kFirstLineIsNot[] = "06330637063100200031002000AB0025003100BB0020064606CC0633062A";

namespace {

// True when the code page has a byte (or the platform's nearest letter, as
// for the Persian yeh) for every character of the lines: a letter it lacks
// (Hebrew, a Chinese name, a Swiss 'a' with its dots) is written as '?'.
bool CodePageHoldsAll(const QStringList& lines) {
  for (const QString& line : lines) {
    if (!core::CodePageHolds(line.trimmed())) return false;
  }
  return true;
}

QString Named(const QString& path, const QString& what) {
  return QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), what);
}

// The first line over the limit (from 1), or 0.
int LongLine(const QByteArray& bytes) {
  qsizetype start = 0;
  for (int line = 1; start < bytes.size(); ++line) {
    qsizetype end = bytes.indexOf('\n', start);
    if (end < 0) end = bytes.size();
    if (end - start > kObjectLineByteLimit) return line;
    start = end + 1;
  }
  return 0;
}

QString Hex(int32_t color) { return QString::number(uint32_t(color), 16).toUpper(); }

// The text field of a label line as the user typed it. The label writer puts
// a text that holds a double quote in quotes with its own quotes doubled
// (editors::LabelTextField); it never holds a comma, so the fourth comma
// field is the whole text.
QString LabelText(const QString& line) {
  QString text = line.section(QLatin1Char(','), 3, 3);
  if (text.size() >= 2 && text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"'))) {
    text = text.mid(1, text.size() - 2);
    text.replace(QStringLiteral("\"\""), QStringLiteral("\""));
  }
  return text;
}

}  // namespace

ObjectEditorStateRecord& ObjectEditorState() {
  static ObjectEditorStateRecord state;
  return state;
}

QString LabelFileHeader() { return QStringLiteral("Zavrel Labels"); }

int32_t ObjectEditor::HeaderLines() const { return Mode() == 0 ? 6 : 1; }

int32_t ObjectEditor::EntryCount() const { return int32_t(lines.size()) - HeaderLines(); }

QString ObjectEditor::StartFolder(const QString& objectDrive, const QString& programFolder) {
  QString folder = core::Normalise(objectDrive.trimmed());
  if (folder.size() == 1 && folder[0].isLetter()) folder += QLatin1Char(':');
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  if (QFileInfo(core::FindFileNoCase(folder)).isDir()) return folder;
  return programFolder + QStringLiteral("/object");
}

void ObjectEditor::Adopt(QStringList newLines, int16_t mode, const QString& path) {
  lines = std::move(newLines);
  selected.assign(size_t(lines.size()), false);
  focus = -1;
  ObjectEditorState().ObjectEditorMode = mode;
  EditedFile = path;
  saveEnabled = true;
  Utf8 = false;  // a new list is code page text
}

void ObjectEditor::NewTrack(const QString& objectFolder, const QDateTime& now) {
  Adopt(route::NewTrackLines(now), 0, objectFolder + QStringLiteral("/L1X-line00.plt"));
  Metric = true;
  ObjectEditorState().ObjectEditorAdding = true;
}

void ObjectEditor::NewLabels(const QString& objectFolder) {
  Adopt(QStringList{LabelFileHeader()}, 1, objectFolder + QStringLiteral("/labels.dat"));
  ObjectEditorState().ObjectEditorAdding = true;
}

bool LabelEditorLines(const QByteArray& bytes, const QString& path, QStringList& out, QString* error) {
  QStringList lines;
  // A file that begins with the UTF-8 byte-order mark is UTF-8 text after its
  // mark, as the map's labels and the unit import read it; any other file is
  // code page text.
  const bool marked = core::HasUtf8Mark(bytes);
  qsizetype start = marked ? core::kUtf8Mark.size() : 0;
  for (int number = 1; start < bytes.size(); ++number) {
    qsizetype end = bytes.indexOf('\n', start);
    if (end < 0) end = bytes.size();
    QByteArray raw = bytes.mid(start, end - start);
    start = end + 1;
    if (raw.endsWith('\r')) raw.chop(1);
    QStringList fields = core::ReadCsvRecord(marked ? QString::fromUtf8(raw) : core::CodePageToWide(raw), 2);
    if (fields.size() > 10) fields.resize(10);
    if (number == 1) {
      if (fields.size() != 1 || fields[0].compare(LabelFileHeader(), Qt::CaseInsensitive) != 0) {
        if (error) *error = Named(path, core::ResolveText(kFirstLineIsNot).arg(LabelFileHeader()));
        return false;
      }
    }
    if (raw.isEmpty() || fields.isEmpty()) continue;
    if (fields.size() > 6) fields.resize(6);
    for (QString& f : fields) f = f.trimmed();
    // A comma inside a quoted text would shift the fields once joined, and a
    // quote would group the rest of the line into the text.
    if (fields.size() >= 4) fields[3] = editors::LabelTextField(fields[3]);
    QString line = fields.join(QLatin1Char(','));
    if (fields.size() >= 3 && fields.size() <= 5) {
      for (qsizetype k = fields.size(); k < 5; ++k) line += QStringLiteral(" ,0");
      line += QStringLiteral(" ,-1");
    }
    if (!line.trimmed().isEmpty()) lines << line;
  }
  out = std::move(lines);
  return true;
}

namespace {

// core::LeadingNumber of a token without blanks, read from its bytes when
// they are all ASCII; a token with other bytes (a no-break space the text
// form would trim) is read as its text in the code page.
double TokenNumber(const std::string& s) {
  for (const char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return core::LeadingNumber(core::CodePageToWide(QByteArray::fromStdString(s)));
  double value = 0;
  core::LeadingNumberOfAscii(QByteArrayView(s.data(), qsizetype(s.size())), value);
  return value;
}

}  // namespace

QStringList KmlPointLines(const QByteArray& bytes, const ObjectEditor::ElevationSource& elevation) {
  QStringList points;
  // Short texts, kept without allocating (numbers fit the small-string room).
  std::string buffer;
  bool inTag = false, inCoordinates = false;
  std::string numbers[3];
  int position = 0;  // numbers of the tuple so far
  char segment = '0';
  std::string line;
  auto endNumber = [&] {
    if (!buffer.empty() && !inTag && inCoordinates) {
      if (position < 3) numbers[position] = buffer;
      ++position;
      buffer.clear();
    }
  };
  auto endTuple = [&] {
    if (position == 2 || position == 3) {
      const double latitude = TokenNumber(numbers[1]), longitude = TokenNumber(numbers[0]);
      if (latitude != 0 || longitude != 0) {
        line.assign(numbers[1]).append(1, ',').append(numbers[0]).append(1, ',').append(1, segment).append(1, ',');
        QString text;
        float height = 0;
        const bool noAltitude = position == 2 || TokenNumber(numbers[2]) == 0;
        if (noAltitude && elevation && elevation(latitude, longitude, height)) {
          text = core::CodePageToWide(QByteArray::fromStdString(line)) +
                 core::ShortestPointText(height, 2);
        } else {
          line.append(position == 3 ? numbers[2] : std::string("0"));
          text = core::CodePageToWide(QByteArray::fromStdString(line));
        }
        points << text;
        segment = '0';
      }
    }
    position = 0;
  };
  for (const char raw : bytes) {
    const char c = (raw >= 'A' && raw <= 'Z') ? char(raw + 32) : raw;
    if (c == '<') {
      endNumber();
      if (inCoordinates && !inTag) endTuple();
      buffer.clear();
      inTag = true;
    } else if (c == '>') {
      inTag = false;
      if (buffer == "coordinates") {
        segment = '1';
        inCoordinates = true;
      } else {
        segment = '0';
      }
      if (buffer == "/coordinates") inCoordinates = false;
      buffer.clear();
      position = 0;
    } else if (static_cast<unsigned char>(c) > ' ' && c != ',') {
      buffer += c;
    } else if (!buffer.empty() && !inTag && inCoordinates) {
      endNumber();
      // White space ends a tuple; a comma only its number.
      if (c != ',') endTuple();
    } else if (c != ',' && !inTag && inCoordinates) {
      endTuple();
    }
  }
  return points;
}

bool ObjectEditor::Load(const QString& path, const ElevationSource& elevation, QString* error) {
  auto fail = [&](const QString& what) {
    if (error) *error = Named(path, what);
    return false;
  };
  QFile file;
  QString why;
  if (!core::OpenRegularFile(file, core::FindFileNoCase(path), &why)) {
    if (error) *error = why;  // it names the file already
    return false;
  }
  QByteArray bytes;
  if (file.size() > kObjectFileByteLimit || !core::ReadWholeWithin(file, kObjectFileByteLimit, bytes))
    return fail(core::ResolveText(editors::kLargerThan64MiB));
  // A labels file or track saved as UTF-16 is read, and saved, as the same
  // text in UTF-8; an old editor's end-of-file marks after its last line are
  // no line to be saved back.
  bytes = core::WithoutEndOfFileMarks(core::Utf16AsMarkedUtf8(bytes));
  const QString kind = path.right(3).toLower();
  // A labels file or track an old Mac editor saved has lone CRs as its line
  // ends: read as one line, it was refused for its first line (or, past
  // 64 KiB, as a line too long).
  if (kind != QLatin1String("kml")) bytes = core::LoneCrLinesAsLf(bytes);
  if (kind != QLatin1String("kml")) {
    if (const int line = LongLine(bytes)) return fail(core::ResolveText(editors::kLineLongerThan64KiB).arg(line));
  }
  QStringList newLines;
  int16_t mode = 0;
  QString edited = path;
  bool metric = true;
  int32_t firstData = 6;
  if (kind == QLatin1String("plt")) {
    route::TrackFileContents c;
    if (!route::DecodeTrackFile(bytes, path, &c, error)) return false;
    newLines = c.editorLines;
    metric = !c.feet;
  } else if (kind == QLatin1String("kml")) {
    newLines = route::NewTrackLines(QDateTime::currentDateTime());
    const QStringList points = KmlPointLines(bytes, elevation);
    newLines[5] = QString::number(points.size());
    newLines += points;
    edited = path.left(path.size() - 3) + QStringLiteral("plt");
  } else {
    if (!LabelEditorLines(bytes, path, newLines, error)) return false;
    mode = 1;
    firstData = 1;
    for (int32_t i = 0; i < newLines.size(); ++i)
      if (newLines[i].contains(QLatin1Char(','))) {
        firstData = i;
        break;
      }
  }
  Adopt(std::move(newLines), mode, edited);
  Metric = metric;
  // A labels file or track read as UTF-8 is written back so, keeping the
  // letters the code page has no place for.
  Utf8 = (mode == 1 || kind == QLatin1String("plt")) && core::HasUtf8Mark(bytes);
  core::ProgramSettings().ObjectDrive = core::GetFolderPart(path);
  ObjectEditorState().ObjectEditorAdding = false;
  const int32_t at = std::min<int32_t>(firstData, int32_t(lines.size()) - 1);
  if (at >= HeaderLines()) SelectOnly(at);
  return true;
}

QByteArray ObjectEditor::Encoded() const {
  // Code page text as a new file is, unless that would lose a letter.
  const bool utf8 = Utf8 || !CodePageHoldsAll(lines);
  if (Mode() == 0) return route::EncodeTrackObject(lines, utf8);
  QByteArray bytes = utf8 ? QByteArray(core::kUtf8Mark.data(), core::kUtf8Mark.size()) : QByteArray();
  for (const QString& line : lines)
    bytes += (utf8 ? line.trimmed().toUtf8() : core::WideToCodePage(line.trimmed())) + "\r\n";
  return bytes;
}

bool ObjectEditor::Save(const QString& path, QString* error) {
  if (!core::WriteFileAtomically(path, Encoded(), error)) return false;
  EditedFile = path;
  core::ProgramSettings().ObjectDrive = core::GetFolderPart(path);
  return true;
}

QString ObjectEditor::Field(int32_t index, int n) const {
  if (index < 0 || index >= lines.size() || n < 1) return QString();
  QString line = lines[index];
  line.remove(QLatin1Char('"'));
  const QStringList fields = line.split(QLatin1Char(','));
  return n <= fields.size() ? fields[n - 1] : QString();
}

void ObjectEditor::SelectOnly(int32_t index) {
  selected.assign(size_t(lines.size()), false);
  focus = index;
  if (index >= 0 && index < lines.size()) selected[size_t(index)] = true;
}

int32_t ObjectEditor::SelectedCount() const { return int32_t(std::count(selected.begin(), selected.end(), true)); }

bool ObjectEditor::EditingOne() const {
  return SelectedCount() == 1 && focus >= HeaderLines() && focus < lines.size();
}

bool ObjectEditor::SetLabel(int32_t textColor, float latitude, float longitude, const QString& text,
                            int16_t placement, bool transparent, int32_t boxColor) {
  if (Mode() != 1 || focus < HeaderLines() || focus >= lines.size()) return false;
  const QString t = editors::LabelTextField(text.trimmed());
  lines[focus] = QStringList{Hex(textColor), route::FixNbr(latitude), route::FixNbr(longitude), t,
                             QString::number(placement >= 1 && placement <= 4 ? placement : 0),
                             transparent ? QStringLiteral("-1") : Hex(boxColor)}
                     .join(QLatin1Char(','));
  return true;
}

bool ObjectEditor::SetLine(float latitude, float longitude, double segment, double altitude) {
  if (Mode() != 0 || focus < HeaderLines() || focus >= lines.size()) return false;
  auto plain = [](double v) { return core::ShortestPointText(v, 6); };
  lines[focus] = QStringList{route::FixNbr(latitude), route::FixNbr(longitude), plain(segment), plain(altitude)}
                     .join(QLatin1Char(','));
  return true;
}

void ObjectEditor::SetWidth(int32_t width) {
  if (Mode() != 0 || lines.size() < 5 || Field(4, 1) != QLatin1String("0")) return;
  lines[4] = QStringList{QStringLiteral("0"), QString::number(std::clamp(width, 1, 9)), Field(4, 3), Field(4, 4)}
                 .join(QLatin1Char(','));
}

void ObjectEditor::SetLineColor(int32_t color) {
  if (Mode() != 0 || lines.size() < 5 || Field(4, 1) != QLatin1String("0")) return;
  lines[4] = QStringList{QStringLiteral("0"), Field(4, 2), QString::number(color), Field(4, 4)}.join(QLatin1Char(','));
}

void ObjectEditor::DeleteSelected() {
  selected.resize(size_t(lines.size()), false);
  QStringList kept;
  for (int32_t i = 0; i < lines.size(); ++i)
    if (i < HeaderLines() || !selected[size_t(i)]) kept << lines[i];
  lines = std::move(kept);
  selected.assign(size_t(lines.size()), false);
  focus = -1;
}

void ObjectEditor::FindNextSegment() {
  if (Mode() != 0) return;
  const int32_t from = std::max(focus + 1, 6);
  SelectOnly(-1);
  for (int32_t i = from; i < lines.size(); ++i) {
    if (core::LeadingNumber(Field(i, 3)) == 1) {
      SelectOnly(i);
      return;
    }
  }
}

ObjectFileDisplay ObjectEditor::FileDisplay() const {
  ObjectFileDisplay d;
  d.labelMode = Mode() == 1;
  // An empty list (no file yet) has no header lines to take away: it shows
  // 0 entries, not -6.
  d.entryCount = std::max(0, EntryCount());
  d.fileName = core::GetFileNamePart(EditedFile);
  if (!d.labelMode) {
    d.lineColor = int32_t(core::RoundHalfEven(core::LeadingNumber(Field(4, 3))));
    d.lineWidth = Field(4, 2);
    d.metric = Metric;
  }
  return d;
}

ObjectSelectionDisplay ObjectEditor::SelectionDisplay() const {
  ObjectSelectionDisplay d;
  d.labelMode = Mode() == 1;
  d.adding = ObjectEditorState().ObjectEditorAdding;
  d.editing = EditingOne();
  if (d.editing) {
    if (d.labelMode) {
      d.textColor = core::ParseHex(Field(focus, 1));
      d.transparent = Field(focus, 6) == QLatin1String("-1");
      if (!d.transparent) d.boxColor = core::ParseHex(Field(focus, 6));
      d.latitude = float(core::LeadingNumber(Field(focus, 2)));
      d.longitude = float(core::LeadingNumber(Field(focus, 3)));
      // The text with its double quotes: shown without them, it was written
      // back without them when another field of the label changed.
      d.text = LabelText(lines[focus]);
      const double code = core::LeadingNumber(Field(focus, 5));
      d.placement = (code >= 0 && code <= 4 && code == int(code)) ? int16_t(code) : int16_t(0);
      d.entryNumber = focus;
    } else {
      d.latitude = float(core::LeadingNumber(Field(focus, 1)));
      d.longitude = float(core::LeadingNumber(Field(focus, 2)));
      d.text = Field(focus, 3);
      d.altitude = Field(focus, 4);
      d.entryNumber = focus - 5;
    }
  } else {
    d.showStartAdding = EntryCount() <= 0;
  }
  d.showDelete = SelectedCount() >= 1 && focus >= HeaderLines() && focus < lines.size();
  return d;
}

}  // namespace overlays
