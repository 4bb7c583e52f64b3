#pragma once
// Temporary files: the kept temporary folder, fresh temporary names, and
// writing a file through a temporary one so that a failure never leaves half
// a file in place of a good one.
#include <QByteArray>
#include <QString>

#include <functional>
#include <vector>

namespace core {

// The system's temporary folder with a trailing separator; empty on failure.
QString TempFolder();
// Called first by each program: a TMPDIR that names no folder (one since
// removed, a mistyped name) is set aside, so that the temporary folder is
// the system's own, as for the C library's temporary files; the folder read
// from it was empty, and temporary files and folders were tried in the root
// folder or the current one.
void SetAsideTmpdirThatIsNoFolder();
// Called first by each program too: a write past the user's file-size limit
// (ulimit -f, a limit an administrator sets) fails with the system's reason,
// as on a full disk, and the save that made it says so; the signal the
// system otherwise sends for it ended the program where it stood, its window
// gone without a word and its unsaved work with it.
void FailWritesPastFileSizeLimit();
// Keeps TempFolder() for the temporary file names of this run (start-up),
// or the given folder (tests).
void KeepTempFolder(const QString& folder = QString());
const QString& KeptTempFolder();

// A new temporary file name in the kept temporary folder: "zvtmp", a random
// number and the hundredths of a second since midnight in hexadecimal, ".",
// the extension. The file is created (empty) exclusively, so no two calls,
// in this run or another, ever get the same name; the caller deletes it.
QString MakeTempFileName(const QString& extension = QStringLiteral("tmp"));

// Whether this user (its effective rights) may write the file, when there is
// one: true for a name with no file, false for a write-protected file.
bool WritableWhereThere(const QString& path);

// Writes the bytes through a temporary file in the same folder and renames it
// over the target. Returns false (and an error text naming the file) on failure.
bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr);
// The same in pieces for a caller whose job can be stopped: goOn is asked
// before each piece and before the rename, and lets the window answer; when
// it says no, false with an empty error, and neither the file nor a
// temporary is left (a file already there is kept as it was).
bool WriteFileAtomically(const QString& path, const QByteArray& bytes, const std::function<bool()>& goOn,
                         QString* error = nullptr);
// Copies a regular file (OpenRegularFile: no pipe or device) whole under a new
// name through WriteFileAtomically; false, with an error naming the file, when
// the source is refused or unreadable or the write fails.
bool CopyFileAtomically(const QString& from, const QString& to, QString* error = nullptr);

// Removes what killed saves of the file left beside it: the files named
// after it, a dot and a suffix matching suffixPattern (a wildcard pattern)
// that isLeftover takes for a save's working name, once unchanged for ten
// minutes (a younger one may be the save of another running copy, about to
// be renamed). Links are left alone.
void RemoveLeftoversBeside(const QString& path, const QString& suffixPattern,
                           const std::function<bool(const QString&)>& isLeftover);

// Writes files that belong together (the files of a set): each to a temporary
// file beside its target first; only when every one was written whole are
// they renamed over their targets, in order. On a failed write no target is
// touched and the error names the file. Temporary files that a killed save
// of a target left beside it ("name.XXXXXX", six random letters of both
// cases) and unchanged for ten minutes are removed first (a younger one may
// be the save of another running copy, about to be renamed); a kept copy a
// person named ("name.backup", "name.old123") is not one of them.
struct FileToWrite {
  QString path;
  QByteArray bytes;
};
bool WriteFilesAtomically(const std::vector<FileToWrite>& files, QString* error = nullptr,
                          const std::function<bool()>& goOn = {});

}  // namespace core
