#pragma once
// File and text helpers shared by all three programs.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace core {

bool FileExists(const QString& path);

// Folder part (with its trailing separator) and file-name part of a path;
// both separators, '\' and '/', are accepted.
QString GetFolderPart(const QString& path);
QString GetFileNamePart(const QString& path);

// The path of an existing file whose name equals the given one without
// regard to case (the exact name first); the given path when none is found.
// Stored paths may use '\' as separator.
QString FindFileNoCase(const QString& path);

// One record split on tab, semicolon or comma, with double-quote grouping.
QStringList ReadCsvRecord(const QString& line);

// A new, exclusively created file name "zvtmp..." in the system temporary folder.
QString MakeTempFileName();

// The folder of the running executable.
QString ProgramFolder();
void SetProgramFolderForTests(const QString& folder);

// Writes the bytes through a temporary file in the same folder and renames it
// over the target, so a failure never leaves half a file in place of a good
// one. Returns false (and an error text naming the file) on failure.
bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr);

template <typename T>
T MinValue(T a, T b) { return a < b ? a : b; }
template <typename T>
T MaxValue(T a, T b) { return a > b ? a : b; }

}  // namespace core
