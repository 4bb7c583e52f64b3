/*
 * Builds the text line for a new point and inserts it into a list whose selection is a parallel
 * vector of flags. WaypointLine reads the list without changing it, but a track point clears
 * NewSegment. InsertWaypoint changes list and flags together and leaves the new line selected, so
 * the next point lands after it.
 */
#include "pictures/waypoints.h"

#include <algorithm>

#include "core/rounding.h"

namespace pictures {
namespace {

// QString::number ignores the locale, so the decimal mark cannot become a comma and split a field.
QString Fixed5(float v) { return QString::number(double(v), 'f', 5); }

// The text from the start up to and including the n-th comma (n counted from
// 1); the whole text when it has fewer.
qsizetype AfterComma(const QString& text, int n) {
  qsizetype at = -1;
  for (int i = 0; i < n; ++i) {
    at = text.indexOf(QLatin1Char(','), at + 1);
    // Callers test for > 0, since a found comma gives at least 1.
    if (at < 0) return -1;
  }
  return at + 1;
}

}  // namespace

QString WaypointLine(const QStringList& lines, WaypointEditorState& editor, float latitude, float longitude,
                     float elevation) {
  const QString position = Fixed5(latitude) + QLatin1Char(',') + Fixed5(longitude);
  if (!editor.LabelMode) {
    const int32_t altitude = core::RoundHalfEven(editor.Metric ? double(elevation) : double(elevation) / 0.3048);
    const QString line = position + QLatin1Char(',') + (editor.NewSegment ? QLatin1Char('1') : QLatin1Char('0')) +
                         QLatin1Char(',') + QString::number(altitude);
    editor.NewSegment = false;
    return line;
  }
  if (lines.size() < 2) return QStringLiteral("FF,") + position + QStringLiteral(",,0,-1");
  const QString& first = lines[1];
  const qsizetype colourEnd = AfterComma(first, 1);
  const qsizetype restStart = AfterComma(first, 3);
  const QString colour = colourEnd > 0 ? first.left(colourEnd) : first + QLatin1Char(',');
  // Starting one back keeps the third comma: "FF00,46.00000,8.00000,Peak,2,255" gives restStart 22
  // and rest ",Peak,2,255".
  const QString rest = restStart > 0 ? first.mid(restStart - 1) : QString();
  return colour + position + rest;
}

int32_t InsertWaypoint(QStringList& lines, std::vector<bool>& selected, const QString& line, int32_t headerLines) {
  // Missing flags count as unselected, and surplus ones are dropped before counting.
  selected.resize(size_t(lines.size()), false);
  const auto count = std::count(selected.begin(), selected.end(), true);
  if (count >= 2) return -1;
  const auto it = std::find(selected.begin(), selected.end(), true);
  int32_t c = it == selected.end() ? -1 : int32_t(it - selected.begin());
  // A selected header line: the point goes after the header.
  if (c >= 0 && c < headerLines - 1) c = std::min<int32_t>(headerLines, int32_t(lines.size())) - 1;
  std::fill(selected.begin(), selected.end(), false);
  int32_t at = 0;
  if (c < 0 || c == lines.size() - 1) {
    lines.append(line);
    at = int32_t(lines.size() - 1);
  } else {
    lines.insert(c + 1, line);
    at = c + 1;
  }
  selected.assign(size_t(lines.size()), false);
  selected[size_t(at)] = true;
  return at;
}

}  // namespace pictures
