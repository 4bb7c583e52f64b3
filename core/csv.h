#pragma once
// Delimited text records (comma, semicolon or TAB separated), as the
// program's lists, label files and exports store them.
#include <QBuffer>
#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace core {

// Reads one record of a delimited text file opened as raw bytes: separator
// TAB in mode 1, ';' in mode 5, ',' otherwise; outside TAB mode double quotes
// group and are removed as the file's quoting asks. fields keeps its size
// (the caller's array): every element is emptied first, fields beyond its
// size are dropped. Returns the number of fields, 0 for an empty line or at
// the end of the file. Bytes are code page 1256. A line is kept up to
// kMaxCsvLineBytes; the rest of a longer one is read over (a line of hundreds
// of megabytes would otherwise take gigabytes as fields and text).
constexpr qsizetype kMaxCsvLineBytes = 1 << 20;
int16_t ReadCsvRecord(QIODevice& file, QStringList& fields, int16_t mode);
// The same with the fields as UTF-8 text (a file that began with the mark).
int16_t ReadCsvRecordUtf8(QIODevice& file, QStringList& fields, int16_t mode);
// Reads over the UTF-8 byte-order mark when the file's next bytes are it:
// true for a file so marked, whose text is then UTF-8.
bool SkipUtf8Mark(QIODevice& file);
// The next line of the device, its line end included, when it holds at most
// maxBytes bytes before its line end; a longer line gives its first
// maxBytes + 1 bytes, its rest is read over up to and including its line end,
// and *overlong is set. With end >= 0 (the length a file had when its
// reading began, though it may grow) a line is read no further than end, and
// the rest of an overlong one only while the position is before end.
QByteArray ReadBoundedLine(QIODevice& file, qint64 maxBytes, bool* overlong, qint64 end = -1);
// The same on raw bytes.
int16_t ReadCsvRecordBytes(QIODevice& file, QList<QByteArray>& fields, int16_t mode);
// One line already in memory, split the same way into as many fields as it holds.
QStringList ReadCsvRecord(const QString& line, int16_t mode = 2);

// The text of bytes behind a UTF-16 byte-order mark (HasUtf16Mark) as UTF-8
// behind the UTF-8 mark, which the readers take as UTF-8 text; any other
// bytes as they are.
QByteArray Utf16AsMarkedUtf8(const QByteArray& bytes);

// The device to read a text from: for one whose next bytes are a UTF-16
// mark, `converted`, holding the rest of it (at most limit bytes) as
// Utf16AsMarkedUtf8 gives it, opened for reading; any other device itself,
// nothing read. Null when the UTF-16 text is longer than limit.
QIODevice* Utf16AsUtf8Device(QIODevice& file, qint64 limit, QBuffer& converted);

// Line ends of a text with CRs and no LF at all (a classic Mac editor's or
// spreadsheet's: its line ends are lone CRs): the same text with each CR an
// LF. Any other text as it is: a CR before an LF (CR LF, an editor's CR CR
// LF) is no line end, and the line readers drop it.
QByteArray LoneCrLinesAsLf(QByteArray bytes);
// The device to read a text's lines from: for one whose text from its
// position on has CRs and no LF, `converted`, holding that text (at most
// limit bytes) as LoneCrLinesAsLf gives it, opened for reading; any other
// device itself, at the position it was (a longer text of lone CRs too, as
// one line), and a sequential device as it is. Only the text up to its
// first LF is looked at.
QIODevice* LoneCrLinesAsLfDevice(QIODevice& file, qint64 limit, QBuffer& converted);

// A text file's bytes without the end-of-file marks (Ctrl-Z, 0x1A) an old
// editor may leave as its last bytes; a Ctrl-Z inside the text stays.
QByteArray WithoutEndOfFileMarks(const QByteArray& bytes);

}  // namespace core
