#pragma once
// The coverage log covlog.txt in the program folder: one entry per finished
// coverage study since the program started (start-up deletes the file).
// An entry is a line with the product name, date and time, then the text as
// given; lines end in CR LF, text in the active code page.
#include <QDateTime>
#include <QString>

namespace studies {

// The entry's first line: "Zavrel MM-DD-YYYY HH:MM:SS".
QString CoverageLogHeading(const QDateTime& when);

// Appends one entry to the file; every failure is ignored (nothing more is
// written for that entry).
void AppendCoverageLogTo(const QString& path, const QString& text, const QDateTime& when);

// The studies' covered-area text: "area under coverage ", the area in
// whole km2, a space, a no-break space, "square kilometres".
QString CoverageAreaText(double areaKm2);
// What joins the area text to the picture's caption in a log entry: a
// space, a no-break space, "on", a space.
QString CoverageOnText();

// program folder/covlog.txt, now.
QString CoverageLogPath();
void AppendCoverageLog(const QString& text);

}  // namespace studies
