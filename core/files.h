#pragma once
// File and text helpers shared by all three programs. Stored paths may use
// '\' or '/': both are accepted wherever a path is taken apart or opened.
#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <type_traits>

namespace core {

// True when a file or folder of that path exists. The last part may be a
// pattern with '*' and '?' (true when anything matches). Names are compared
// without regard to case, as on the system the stored paths come from.
bool FileExists(const QString& path);

// Spaces at both ends are removed; then the folder part (up to and including
// the last '\', '/' or ':') or the file-name part (after it).
QString GetFolderPart(const QString& path);
QString GetFileNamePart(const QString& path);

// The path of an existing file whose name equals the given one without
// regard to case (the exact name first); the given path when none is found.
// Stored paths may use '\' as separator.
QString FindFileNoCase(const QString& path);

// Opens the file for reading as raw bytes when it exists (found without
// regard to case); false when it does not exist or cannot be opened.
bool OpenFileIfExists(QFile& file, const QString& path);

// Names of the files (not folders, not hidden) in the folder matching the
// pattern, sorted without regard to case; with withFolder each name has the
// folder in front. Returns the count; with none found, names is left as given.
int32_t ListFilesSorted(const QString& folder, const QString& pattern, QStringList& names, bool withFolder);

// Appends to names the path of every entry with a three-letter extension in
// the folder tree, folder by folder, and stops early (at any depth) when the
// running job is stopped (JobState 0 or less). Pumps events once a folder.
// Always returns 0.
int32_t ListFilesRecursive(const QString& folder, QStringList& names);

// Reads one record of a delimited text file opened as raw bytes: separator
// TAB in mode 1, ';' in mode 5, ',' otherwise; outside TAB mode double quotes
// group and are removed as the file's quoting asks. fields keeps its size
// (the caller's array): every element is emptied first, fields beyond its
// size are dropped. Returns the number of fields, 0 for an empty line or at
// the end of the file. Bytes are code page 1256.
int16_t ReadCsvRecord(QIODevice& file, QStringList& fields, int16_t mode);
// The same on raw bytes.
int16_t ReadCsvRecordBytes(QIODevice& file, QList<QByteArray>& fields, int16_t mode);
// One line already in memory, split the same way into as many fields as it holds.
QStringList ReadCsvRecord(const QString& line, int16_t mode = 2);

// A new temporary file name in the kept temporary folder: "zvtmp", a random
// number and the hundredths of a second since midnight in hexadecimal, ".",
// the extension. The file is created (empty) exclusively, so no two calls,
// in this run or another, ever get the same name; the caller deletes it.
QString MakeTempFileName(const QString& extension = QStringLiteral("tmp"));

// The folder of the running executable.
QString ProgramFolder();
void SetProgramFolderForTests(const QString& folder);

// Writes the bytes through a temporary file in the same folder and renames it
// over the target, so a failure never leaves half a file in place of a good
// one. Returns false (and an error text naming the file) on failure.
bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// "&", "<", ">", "'" and '"' as XML entities.
QString EscapeXml(const QString& text);

// Hex digits without validation: each character (upper-cased) adds its code
// less 48 (less 7 more above 9). Up to 8 digits; longer texts wrap.
int32_t ParseHex(const QString& text);

// Every ',' becomes '.'.
void FixDecimalComma(QString& text);

// The value formatted with a number pattern ("0", "000.00000", "0.0dBm"): '0'
// a digit kept even when zero, '#' a digit left out when zero, '.' the decimal
// point, other characters literal. A negative value is "-" and the absolute
// value formatted, so -0.04 with "0.0" gives "-0.0".
QString FormatSigned(double value, const QString& pattern);

// a when a < b, else b (b on a tie); a when a > b, else b.
template <typename T>
T MinValue(T a, T b) { return a < b ? a : b; }
template <typename T>
T MaxValue(T a, T b) { return a > b ? a : b; }
template <typename A, typename B>
std::common_type_t<A, B> MinValue(A a, B b) { return a < b ? std::common_type_t<A, B>(a) : std::common_type_t<A, B>(b); }
template <typename A, typename B>
std::common_type_t<A, B> MaxValue(A a, B b) { return a > b ? std::common_type_t<A, B>(a) : std::common_type_t<A, B>(b); }

}  // namespace core
