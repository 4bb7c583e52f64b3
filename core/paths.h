#pragma once
// Paths and folders shared by all three programs. Stored paths may use '\' or
// '/': both are accepted wherever a path is taken apart or opened.
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace core {

class JobSink;

// The path with every '\' turned into '/', as the file system wants it.
QString Normalise(const QString& path);

// True when the path names a file relative to some folder: not a whole path
// here, nor another system's with a drive letter ("C:x.txt", "D:/maps").
bool IsRelativeName(const QString& path);

// True when a file or folder of that path exists. The last part may be a
// pattern with '*' and '?' (true when anything matches). Names are compared
// without regard to case, as on the system the stored paths come from.
bool FileExists(const QString& path);

// Spaces at both ends are removed; then the folder part (up to and including
// the last '\' or '/', or the colon of a drive letter: "C:", "D:x.txt") or
// the file-name part (after it). A colon anywhere else is part of a name.
QString GetFolderPart(const QString& path);
QString GetFileNamePart(const QString& path);
// The file a project name stands for, and its folder (as GetFolderPart gives
// it). A symbolic link to the project's file (one put on the desktop) is
// followed to that file, so the relative names the project holds (its
// pictures, its map) are read, listed and written from the project's own
// folder; a link that leads nowhere or in a circle gives itself and its own
// folder.
QString FileBehindLinks(const QString& path);
QString FolderBehindLinks(const QString& path);
// A folder of the program's own data under the user's data location
// ("~/.local/share/Zavrel/terrain"): the default of the settings that name a
// drive on other systems. It is made when first used (MakeUserDataFolder).
QString UserDataFolder(const QString& name);
// Makes the folder when it is one of UserDataFolder's and does not exist yet.
void MakeUserDataFolder(const QString& folder);
// A file as window titles show it, its name under the parent-folder mark of
// this system: "../demo.net".
QString ShortenedPath(const QString& path);

// The path of an existing file whose name equals the given one without
// regard to case (the exact name first); the given path when none is found.
// Stored paths may use '\' as separator.
QString FindFileNoCase(const QString& path);

// Opens the file for reading as raw bytes, but only a regular file (or a
// link to one): a pipe, a device, a socket or a folder is refused before any
// read, since opening or reading it could wait for ever or never end. The
// check is made on a descriptor opened without waiting, then once more on
// the file opened by name (which keeps its name).
// False with *why (naming the file, then why, in the program's language) when
// refused or not opened.
bool OpenRegularFile(QFile& file, const QString& path, QString* why = nullptr);
// The reason given for a name that is not a regular file: "<path>: " and this.
QString NotARegularFileText();
// The reason given for a file that cannot be opened: "<path>: ", this, then
// the system's reason in brackets.
QString CannotBeOpenedText();
// The same for the file's own name (QFile::fileName()).
bool OpenRegularFile(QFile& file);

// Why a folder that is there cannot be listed or entered by this user:
// "<folder>: ", CannotBeOpenedText() and the system's reason in brackets.
// Empty for a folder that can be, for a name that is no folder, and for
// none at all: a reader that finds nothing in such a folder can say why.
QString FolderCannotBeOpenedReason(const QString& folder);

// The writing counterpart: opens the file for writing (mode WriteOnly, which
// empties it, or with Append), made when missing, but only a regular file:
// the open of a pipe with no reader would wait for ever, and a pipe or a
// device would take the bytes meant for a file. The open itself does not
// wait; what it found is checked before anything is written.
// False with *why (as OpenRegularFile) when refused or not opened.
bool OpenRegularFileForWriting(QFile& file, const QString& path, QIODevice::OpenMode mode, QString* why = nullptr);

// Why a file the user named (on the command line, in the recent-file list)
// cannot be opened: its name made whole against the current folder, ": ",
// CannotBeOpenedText() and the system's reason ("No such file or
// directory" for one that is gone); NotARegularFileText() for a folder or a
// pipe. Empty when it opens.
QString WhyNamedFileCannotBeOpened(const QString& path);

// Opens the file for reading as raw bytes when it exists (found without
// regard to case) and is a regular file (OpenRegularFile); false when it
// does not exist or cannot be opened. `why`, when given, is emptied, and
// says why a file that is there was refused (a folder, a pipe, a device, no
// permission): empty afterwards means the file is missing.
bool OpenFileIfExists(QFile& file, const QString& path, QString* why = nullptr);

// The rest of an open file when it holds at most `limit` bytes from where it
// stands: true with the bytes (what could be read; a read error ends them
// early, as readAll does). A file longer than that (one grown since its size
// was checked, or one whose size says less than it holds) is read no further
// than limit + 1 bytes and refused: false, `bytes` empty. Reads what the size
// announces at once, the rest in blocks, so a large bound allocates nothing
// in advance.
bool ReadWholeWithin(QIODevice& file, qint64 limit, QByteArray& bytes);

// The order every folder listing is taken in: by name without regard to
// case, names that differ in case alone by their letters' codes (upper case
// first). The system's own listing order differs from one file system to
// another (and among such names QDir keeps it), so a choice or an overlap
// taken from a listing would differ from machine to machine.
bool FolderNameLess(const QString& a, const QString& b);
// The entries of the folder (QDir::entryList with these filters) in that order.
QStringList FolderEntryNames(const QDir& dir, QDir::Filters filters);

// Names of the files (not folders, not hidden) in the folder matching the
// pattern, sorted without regard to case; with withFolder each name has the
// folder in front. Returns the count; with none found, names is left as given.
int32_t ListFilesSorted(const QString& folder, const QString& pattern, QStringList& names, bool withFolder);

// Appends to names the path of every entry with a three-letter extension in
// the folder tree, folder by folder, each folder's entries and subfolders in
// FolderEntryNames' order, and stops early (at any depth) when the
// sink's job is stopped. Pumps the sink once a folder. Always returns 0.
int32_t ListFilesRecursive(const QString& folder, QStringList& names, JobSink& sink);

// The folder of the running executable.
QString ProgramFolder();
void SetProgramFolderForTests(const QString& folder);

}  // namespace core
