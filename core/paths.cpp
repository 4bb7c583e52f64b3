#include "core/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>

#include "core/folderlisting.h"
#include "core/jobsink.h"
#include "core/system.h"
#include "core/texts.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

namespace core {
namespace {
// Why a file is not opened, in the program's language; each follows "<path>: ".
// "cannot be opened"
const char kCannotBeOpened[] = "06280627063200200646064506CC200C06340648062F";
// "not a regular file"
const char kNotARegularFile[] = "0641062706CC0644002006390627062F06CC0020064606CC0633062A";

QString& ProgramFolderOverride() {
  static QString folder;
  return folder;
}

bool IsAscii(const QString& text) {
  for (QChar c : text)
    if (c.unicode() >= 0x80) return false;
  return true;
}

// A folder entry as a name stored in one of the program's code page files
// would read: its letters through the code page (a Persian yeh becomes the
// Arabic one). Empty when the code page lacks one of its characters, so
// that a name stored with '?' is never guessed at.
QString AsCodePageHoldsIt(const QString& entry) {
  const QString held = ThroughCodePage(entry);
  return held.count(QLatin1Char('?')) == entry.count(QLatin1Char('?')) ? held : QString();
}

// "\\" and "/" separate folders; a colon ends a drive ("C:", "D:x.txt") only
// right after its one letter. Elsewhere it is a character of a name, as this
// system allows ("plan 10:30.net"): taken as a separator it cut such a name,
// and a project saved under it named its map from the wrong folder.
bool IsSeparatorAt(const QString& text, qsizetype i) {
  const QChar c = text[i];
  if (c == QLatin1Char('\\') || c == QLatin1Char('/')) return true;
  return c == QLatin1Char(':') && i == 1 && text[0].isLetter() && text[0].unicode() < 128;
}

qsizetype LastSeparator(const QString& text) {
  for (qsizetype i = text.size() - 1; i >= 0; --i)
    if (IsSeparatorAt(text, i)) return i;
  return -1;
}

bool HasWildcard(const QString& name) {
  return name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'));
}

// A name pattern with '*' and '?', matched without regard to case.
QRegularExpression PatternExpression(const QString& pattern) {
  // "*.*" means every name, with or without an extension, as the system reads it.
  const QString p = pattern == QLatin1String("*.*") ? QStringLiteral("*") : pattern;
  // Only '*' and '?' are wildcards: brackets and every other character of a
  // name stand for themselves, as in the system's file search.
  QString re = QStringLiteral("^");
  for (QChar c : p) {
    if (c == QLatin1Char('*')) re += QStringLiteral(".*");
    else if (c == QLatin1Char('?')) re += QLatin1Char('.');
    else re += QRegularExpression::escape(QString(c));
  }
  re += QLatin1Char('$');
  return QRegularExpression(re, QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
}

// The memory of the outermost folder listing scope alive on this thread.
thread_local FolderListingScope::Memory* activeListings = nullptr;

}  // namespace

struct FolderListingScope::Memory {
  QHash<QString, QStringList> listings;  // folder -> its entries, as listed
  QHash<QString, QString> found;         // path -> what FindFileNoCase answered
  QHash<QString, int> kinds;             // path -> PathKind
  int listingsMade = 0;
  uint64_t id = 0;
};

FolderListingScope::FolderListingScope() {
  if (activeListings) return;
  static std::atomic<uint64_t> lastId{0};
  own_ = std::make_unique<Memory>();
  own_->id = ++lastId;
  activeListings = own_.get();
}

FolderListingScope::~FolderListingScope() {
  if (own_) activeListings = nullptr;
}

int FolderListingScope::ListingsMade() { return activeListings ? activeListings->listingsMade : 0; }
uint64_t FolderListingScope::ActiveId() { return activeListings ? activeListings->id : 0; }

namespace {

// 0: nothing there; 1: a file (or anything but a folder); 2: a folder.
// Symbolic links are followed, as QFileInfo::exists and isDir follow them.
int PathKind(const QString& path) {
  if (activeListings) {
    const auto at = activeListings->kinds.constFind(path);
    if (at != activeListings->kinds.constEnd()) return *at;
  }
  const QFileInfo info(path);
  const int kind = !info.exists() ? 0 : info.isDir() ? 2 : 1;
  if (activeListings) activeListings->kinds.insert(path, kind);
  return kind;
}

// Every entry of the folder, in FolderEntryNames' order: of names that
// differ in case alone, the one found is the same on every file system.
QStringList FolderEntries(const QDir& dir) {
  if (activeListings) {
    const auto at = activeListings->listings.constFind(dir.path());
    if (at != activeListings->listings.constEnd()) return *at;
  }
  const QStringList entries = FolderEntryNames(dir, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
  if (activeListings) {
    activeListings->listings.insert(dir.path(), entries);
    ++activeListings->listingsMade;
  }
  return entries;
}

QString FindFileNoCaseUnremembered(const QString& p);

// The folder of a path found without regard to case (the path itself when
// nothing better is found).
QString FolderNoCase(const QString& folder) {
  if (folder.isEmpty()) return QStringLiteral(".");
  return FindFileNoCase(folder);
}

}  // namespace

bool FolderNameLess(const QString& a, const QString& b) {
  const int folded = a.compare(b, Qt::CaseInsensitive);
  return folded != 0 ? folded < 0 : a.compare(b, Qt::CaseSensitive) < 0;
}

QStringList FolderEntryNames(const QDir& dir, QDir::Filters filters) {
  QStringList names = dir.entryList(filters, QDir::Unsorted);
  std::sort(names.begin(), names.end(), FolderNameLess);
  return names;
}

QString Normalise(const QString& path) {
  QString p = path;
  p.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return p;
}

bool IsRelativeName(const QString& path) {
  const QString p = Normalise(path);
  return QFileInfo(p).isRelative() && !(p.size() > 1 && p.at(1) == QLatin1Char(':'));
}

bool FileExists(const QString& path) {
  const QString p = Normalise(path.trimmed());
  if (p.isEmpty()) return false;
  const QString name = GetFileNamePart(p);
  if (!HasWildcard(name)) {
    if (name.isEmpty()) return QFileInfo(FindFileNoCase(p)).isDir();
    return QFileInfo::exists(FindFileNoCase(p));
  }
  const QDir dir(FolderNoCase(GetFolderPart(p)));
  if (!dir.exists()) return false;
  const QRegularExpression re = PatternExpression(name);
  const QStringList entries = dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
  for (const QString& e : entries)
    if (re.match(e).hasMatch()) return true;
  return false;
}

QString GetFolderPart(const QString& path) {
  const QString p = path.trimmed();
  const qsizetype i = LastSeparator(p);
  return i < 0 ? QString() : p.left(i + 1);
}

QString GetFileNamePart(const QString& path) {
  const QString p = path.trimmed();
  return p.mid(LastSeparator(p) + 1);
}

namespace {
QString UserDataLocation() {
  QString root = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  if (root.isEmpty()) root = QDir::homePath() + QStringLiteral("/.local/share/Zavrel");
  return root;
}
}  // namespace

QString UserDataFolder(const QString& name) { return UserDataLocation() + QLatin1Char('/') + name; }

void MakeUserDataFolder(const QString& folder) {
  const QString f = Normalise(folder.trimmed());
  // Stored folders are kept in lower case: the location compared without regard to case.
  if (!f.startsWith(UserDataLocation() + QLatin1Char('/'), Qt::CaseInsensitive)) return;
  if (QFileInfo(FindFileNoCase(f)).isDir()) return;
  QDir().mkpath(UserDataLocation() + f.mid(UserDataLocation().size()));
}

QString ShortenedPath(const QString& path) { return QStringLiteral("../") + GetFileNamePart(path); }

QString FindFileNoCase(const QString& path) {
  const QString p = Normalise(path);
  if (p.isEmpty()) return p;
  if (activeListings) {
    const auto at = activeListings->found.constFind(p);
    if (at != activeListings->found.constEnd()) return *at;
  }
  const QString found = FindFileNoCaseUnremembered(p);
  if (activeListings) activeListings->found.insert(p, found);
  return found;
}

namespace {
QString FindFileNoCaseUnremembered(const QString& p) {
  if (PathKind(p) != 0) return p;
  // A folder written with a trailing separator keeps it.
  if (p.size() > 1 && p.endsWith(QLatin1Char('/'))) {
    QString folder = p;
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/'))) folder.chop(1);
    const QString found = FindFileNoCase(folder);
    return PathKind(found) == 2 ? found + QLatin1Char('/') : p;
  }
  const QFileInfo info(p);
  QDir dir = info.dir();
  if (PathKind(dir.path()) != 2) {
    // Resolve the folder itself without regard to case, one level up.
    const QString parent = FindFileNoCase(info.path());
    if (PathKind(parent) != 2) return p;
    dir = QDir(parent);
  }
  const QString name = info.fileName();
  const QStringList entries = FolderEntries(dir);
  for (const QString& e : entries)
    if (e.compare(name, Qt::CaseInsensitive) == 0) return dir.filePath(e);
  // A name read from a project, a set or another code page file holds the
  // code page's letters: the entry it was written from may differ in letters
  // the code page maps to others (a Persian yeh in a map's or a folder's name).
  if (!IsAscii(name))
    for (const QString& e : entries)
      if (!IsAscii(e) && AsCodePageHoldsIt(e).compare(name, Qt::CaseInsensitive) == 0) return dir.filePath(e);
  return p;
}
}  // namespace

namespace {
// The name is first opened as a descriptor with probeFlags, which hold
// O_NONBLOCK so that the open of a pipe cannot wait, and refused unless it
// is a regular file; then opened by name in mode (so the file keeps its
// name) and checked once more on the open file, which refuses a name
// replaced meanwhile all the same.
QString CannotBeOpened(const QString& name, const QString& systemReason) {
  return name + QStringLiteral(": ") + CannotBeOpenedText() + QStringLiteral(" (") + systemReason + QLatin1Char(')');
}

bool OpenRegularByName(QFile& file, const QString& path, int probeFlags, QIODevice::OpenMode mode, QString* why) {
  if (file.isOpen()) file.close();
  const QString name = Normalise(path);
  const auto refuse = [&](const QString& reason) {
    if (why) *why = reason;
    return false;
  };
  const QString notRegular = name + QStringLiteral(": ") + NotARegularFileText();
  const int fd = ::open(QFile::encodeName(name).constData(), probeFlags | O_NONBLOCK | O_CLOEXEC, 0666);
  // ENXIO: a pipe with no reader opened for writing (or a device not there).
  if (fd < 0 && errno == ENXIO) return refuse(notRegular);
  if (fd < 0) return refuse(CannotBeOpened(name, SystemReasonText(errno)));
  struct stat st {};
  const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  ::close(fd);
  if (!regular) return refuse(notRegular);
  file.setFileName(name);
  if (!file.open(mode)) return refuse(CannotBeOpened(name, file.errorString()));
  struct stat again {};
  if (::fstat(file.handle(), &again) != 0 || !S_ISREG(again.st_mode)) {
    file.close();
    return refuse(notRegular);
  }
  return true;
}
}  // namespace

QString NotARegularFileText() { return ResolveText(kNotARegularFile); }
QString CannotBeOpenedText() { return ResolveText(kCannotBeOpened); }

bool OpenRegularFile(QFile& file, const QString& path, QString* why) {
  return OpenRegularByName(file, path, O_RDONLY, QIODevice::ReadOnly, why);
}

bool OpenRegularFileForWriting(QFile& file, const QString& path, QIODevice::OpenMode mode, QString* why) {
  // Emptying (O_TRUNC) leaves a pipe or a device as it is.
  const int flags = O_WRONLY | O_CREAT | (mode & QIODevice::Append ? O_APPEND : O_TRUNC);
  return OpenRegularByName(file, path, flags, mode | QIODevice::WriteOnly, why);
}

bool OpenRegularFile(QFile& file) {
  const QString name = file.fileName();
  return OpenRegularFile(file, name);
}

bool ReadWholeWithin(QIODevice& file, qint64 limit, QByteArray& bytes) {
  bytes.clear();
  if (limit < 0) return false;
  const qint64 announced = std::min(limit + 1, std::max<qint64>(0, file.size() - file.pos()));
  if (announced > 0) bytes = file.read(announced);
  char block[65536];
  while (bytes.size() <= limit) {
    const qint64 n = file.read(block, std::min<qint64>(qint64(sizeof block), limit + 1 - bytes.size()));
    if (n <= 0) break;
    bytes.append(block, qsizetype(n));
  }
  if (bytes.size() > limit) {
    bytes.clear();
    return false;
  }
  return true;
}

QString FolderCannotBeOpenedReason(const QString& folder) {
  const QString name = Normalise(folder);
  if (!QFileInfo(name).isDir()) return {};
  // The effective user's rights, as the listing's open would meet them.
  if (::faccessat(AT_FDCWD, QFile::encodeName(name).constData(), R_OK | X_OK, AT_EACCESS) == 0) return {};
  return CannotBeOpened(name, SystemReasonText(errno));
}

QString WhyNamedFileCannotBeOpened(const QString& path) {
  QFile file;
  QString why;
  if (OpenRegularFile(file, QFileInfo(FindFileNoCase(Normalise(path.trimmed()))).absoluteFilePath(), &why)) return {};
  return why;
}

bool OpenFileIfExists(QFile& file, const QString& path, QString* why) {
  if (why) why->clear();
  if (!FileExists(path)) return false;
  return OpenRegularFile(file, FindFileNoCase(path.trimmed()), why);
}

int32_t ListFilesSorted(const QString& folder, const QString& pattern, QStringList& names, bool withFolder) {
  QString prefix = folder;
  if (!prefix.endsWith(QLatin1Char('\\')) && !prefix.endsWith(QLatin1Char('/'))) prefix += QLatin1Char('/');
  const QDir dir(FolderNoCase(Normalise(prefix)));
  if (PathKind(dir.path()) != 2) return 0;
  const QRegularExpression re = PatternExpression(pattern);
  // The order without regard to case. The exchange sort (every later entry
  // that compares less than entry i is swapped into position i, equal names
  // kept as they come) leaves a list in FolderEntryNames' order as it is:
  // names that differ in case alone come in their letters' order rather
  // than in the file system's listing order.
  QStringList found;
  for (const QString& e : FolderEntryNames(dir, QDir::Files | QDir::NoDotAndDotDot))
    if (re.match(e).hasMatch()) found << e;
  if (found.isEmpty()) return 0;
  if (withFolder)
    for (QString& name : found) name = prefix + name;
  names = found;
  return int32_t(found.size());
}

namespace {
void ListFilesRecursiveIn(const QString& folder, QStringList& names, QSet<QString>& visited, JobSink& sink) {
  sink.Pump();
  if (sink.Stopped()) return;
  QString prefix = folder;
  if (!prefix.endsWith(QLatin1Char('\\')) && !prefix.endsWith(QLatin1Char('/'))) prefix += QLatin1Char('/');
  const QDir dir(FolderNoCase(Normalise(prefix)));
  // A folder reached twice (through a link back up the tree) is not walked
  // again, so a loop in the tree cannot make the walk endless.
  const QString canonical = dir.canonicalPath();
  if (canonical.isEmpty() || visited.contains(canonical)) return;
  visited.insert(canonical);
  // The folder's entries in name order: in the system's listing order a
  // later raster (overwriting an earlier one where they overlap) would be
  // another on another file system.
  QStringList subfolders;
  for (const QString& name : FolderEntryNames(dir, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
    if (sink.Stopped()) break;
    if (name.size() > 4 && name[name.size() - 4] == QLatin1Char('.'))
      names << prefix + name;
    else if (!name.startsWith(QLatin1Char('.')))
      subfolders << name;
  }
  for (const QString& sub : subfolders) {
    if (sink.Stopped()) return;
    ListFilesRecursiveIn(prefix + sub, names, visited, sink);
  }
}
}  // namespace

int32_t ListFilesRecursive(const QString& folder, QStringList& names, JobSink& sink) {
  QSet<QString> visited;
  ListFilesRecursiveIn(folder, names, visited, sink);
  return 0;
}

QString ProgramFolder() {
  if (!ProgramFolderOverride().isEmpty()) return ProgramFolderOverride();
  return QCoreApplication::applicationDirPath();
}

void SetProgramFolderForTests(const QString& folder) { ProgramFolderOverride() = folder; }

QString FileBehindLinks(const QString& path) {
  QFileInfo info(Normalise(path));
  for (int depth = 0; depth < 40 && info.isSymLink(); ++depth) info.setFile(info.symLinkTarget());
  return info.isSymLink() || info.filePath().isEmpty() ? path : info.filePath();
}

QString FolderBehindLinks(const QString& path) { return GetFolderPart(FileBehindLinks(path)); }

}  // namespace core
