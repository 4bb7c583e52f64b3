/*
 * Builds the report text in memory while a column counter keeps pace, so tab stops become blanks.
 */
#include "radiolink/reportchannel.h"

#include "core/texts.h"

namespace radiolink {

ReportColumns::Move ReportColumns::Tab(int column) {
  if (column < 1) column = 1;
  Move m;
  if (next_ > column) {
    m.newLine = true;
    m.blanks = column - 1;
  } else {
    m.blanks = column - next_;
  }
  next_ = column;
  return m;
}

void ReportColumns::Advance(const QString& text) {
  // Only text after the last CR LF counts: "ab\r\ncd" gives 1 + 6 - 2 - 2 = 3.
  const qsizetype end = text.lastIndexOf(QLatin1String("\r\n"));
  if (end < 0) next_ += int(text.size());
  else next_ = 1 + int(text.size() - end - 2);
}

void ReportTextFile::Text(const QString& text) {
  text_ += text;
  columns_.Advance(text);
}

void ReportTextFile::Tab(int column) {
  const ReportColumns::Move m = columns_.Tab(column);
  if (m.newLine) text_ += QLatin1String("\r\n");
  // Tab has already moved the column, so these blanks must not go through Advance.
  text_ += QString(m.blanks, QLatin1Char(' '));
}

QByteArray ReportTextFile::Bytes() const { return core::kUtf8Mark.toByteArray() + text_.toUtf8(); }

}  // namespace radiolink
