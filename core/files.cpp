/*
 * Finds, lists, reads and writes files whose stored paths may differ from the disk in separators
 * and letter case, and converts small pieces of text. The path lookups meet in FindFileNoCase,
 * which resolves the folder or file for the existence test, the opening and both listings.
 * Delimited records pass through SplitRecord, which works on bytes, and the text versions decode
 * only afterwards. The recursive listing runs only while JobState is above zero. The program
 * folder override is the one value kept here between calls.
 */
#include "core/files.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>

#include <cmath>

#include "core/jobs.h"
#include "core/texts.h"

namespace core {
namespace {

QString& ProgramFolderOverride() {
  static QString folder;
  return folder;
}

QString Normalise(const QString& path) {
  QString p = path;
  p.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return p;
}

bool IsSeparator(QChar c) { return c == QLatin1Char('\\') || c == QLatin1Char('/') || c == QLatin1Char(':'); }

// Gives -1 when there is no separator, and GetFileNamePart relies on that: mid(-1 + 1) is then the
// whole text.
qsizetype LastSeparator(const QString& text) {
  for (qsizetype i = text.size() - 1; i >= 0; --i)
    if (IsSeparator(text[i])) return i;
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
  // The callers use match, which finds a pattern anywhere in a name, so both anchors are needed:
  // without this one "*.hgt" would also accept "a.hgt.bak".
  re += QLatin1Char('$');
  return QRegularExpression(re, QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
}

// The folder of a path found without regard to case (the path itself when
// nothing better is found).
QString FolderNoCase(const QString& folder) {
  if (folder.isEmpty()) return QStringLiteral(".");
  return FindFileNoCase(folder);
}

}  // namespace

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

// Tries the exact path, then the entries of its folder; when that folder is missing too, a
// recursive call resolves it first. With /d/Maps/Tile.Map on disk, /d/maps/tile.map makes the
// inner call turn /d/maps into /d/Maps, and the outer one then matches Tile.Map. A failed search
// gives back a path that may not exist, so callers must still test it.
QString FindFileNoCase(const QString& path) {
  QString p = Normalise(path);
  if (p.isEmpty() || QFileInfo::exists(p)) return p;
  // A folder written with a trailing separator keeps it.
  if (p.size() > 1 && p.endsWith(QLatin1Char('/'))) {
    QString folder = p;
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/'))) folder.chop(1);
    const QString found = FindFileNoCase(folder);
    return QFileInfo(found).isDir() ? found + QLatin1Char('/') : p;
  }
  const QFileInfo info(p);
  QDir dir = info.dir();
  if (!dir.exists()) {
    // Resolve the folder itself without regard to case, one level up.
    const QString parent = FindFileNoCase(info.path());
    if (!QFileInfo(parent).isDir()) return p;
    dir = QDir(parent);
  }
  const QString name = info.fileName();
  const QStringList entries = dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
  for (const QString& e : entries)
    if (e.compare(name, Qt::CaseInsensitive) == 0) return dir.filePath(e);
  return p;
}

bool OpenFileIfExists(QFile& file, const QString& path) {
  if (!FileExists(path)) return false;
  // QFile must be closed before its name is changed. A path that is not found has already returned
  // above, so in that case a file that was open stays open.
  if (file.isOpen()) file.close();
  file.setFileName(FindFileNoCase(path.trimmed()));
  return file.open(QIODevice::ReadOnly);
}

int32_t ListFilesSorted(const QString& folder, const QString& pattern, QStringList& names, bool withFolder) {
  QString prefix = folder;
  if (!prefix.endsWith(QLatin1Char('\\')) && !prefix.endsWith(QLatin1Char('/'))) prefix += QLatin1Char('/');
  const QDir dir(FolderNoCase(Normalise(prefix)));
  if (!dir.exists()) return 0;
  const QRegularExpression re = PatternExpression(pattern);
  QStringList found;
  for (const QString& e : dir.entryList(QDir::Files | QDir::NoDotAndDotDot))
    if (re.match(e).hasMatch()) found << e;
  if (found.isEmpty()) return 0;
  // Exchange sort without regard to case: every later entry that compares
  // less than entry i is swapped into position i; equal names stay.
  for (qsizetype i = 0; i < found.size(); ++i) {
    // After the inner loop position i is final, so the folder can go in front of it at once: later
    // passes compare only entries after i, which are still bare names. With b.TXT, A.txt, c.txt
    // the first pass swaps A.txt to the front.
    for (qsizetype j = i + 1; j < found.size(); ++j)
      if (found[j].compare(found[i], Qt::CaseInsensitive) < 0) found.swapItemsAt(i, j);
    if (withFolder) found[i] = prefix + found[i];
  }
  names = found;
  return int32_t(found.size());
}

namespace {
void ListFilesRecursiveIn(const QString& folder, QStringList& names, QSet<QString>& visited) {
  CurrentJobUi().PumpEvents();
  if (JobState() <= 0) return;
  QString prefix = folder;
  if (!prefix.endsWith(QLatin1Char('\\')) && !prefix.endsWith(QLatin1Char('/'))) prefix += QLatin1Char('/');
  const QDir dir(FolderNoCase(Normalise(prefix)));
  // A folder reached twice (through a link back up the tree) is not walked
  // again, so a loop in the tree cannot make the walk endless.
  const QString canonical = dir.canonicalPath();
  // canonicalPath is empty for a folder that does not exist. It also resolves links, so two routes
  // to one folder give the same key.
  if (canonical.isEmpty() || visited.contains(canonical)) return;
  visited.insert(canonical);
  QStringList subfolders;
  QDirIterator it(dir.path(), QDir::AllEntries | QDir::Hidden | QDir::System);
  while (it.hasNext() && JobState() > 0) {
    it.next();
    const QString name = it.fileName();
    // The name alone decides: its fourth character from the end must be a dot with something
    // before it. So top.bil is listed, long.tiff is queued as a subfolder, and a folder called
    // maps.old is listed without being entered. The test for a leading dot also keeps "." and ".."
    // out of the queue.
    if (name.size() > 4 && name[name.size() - 4] == QLatin1Char('.'))
      names << prefix + name;
    else if (!name.startsWith(QLatin1Char('.')))
      subfolders << name;
  }
  // Subfolders wait until the listing is done, so a folder's own entries stand in names before
  // those from below it.
  for (const QString& sub : subfolders) {
    if (JobState() <= 0) return;
    ListFilesRecursiveIn(prefix + sub, names, visited);
  }
}
}  // namespace

int32_t ListFilesRecursive(const QString& folder, QStringList& names) {
  QSet<QString> visited;
  ListFilesRecursiveIn(folder, names, visited);
  return 0;
}

namespace {

// Splits one line (CR and LF already removed) into fields as ReadCsvRecord
// describes; maxFields < 0 means as many as the line holds. Returns the
// number of fields.
int SplitRecord(const QByteArray& line, QList<QByteArray>& fields, int16_t mode, qsizetype maxFields) {
  const bool tabMode = mode == 1;
  const char sep = tabMode ? '\t' : (mode == 5 ? ';' : ',');
  qsizetype index = 0;
  bool inQuotes = false;
  if (maxFields < 0 && fields.isEmpty()) fields.append(QByteArray());
  for (char c : line) {
    // Quotes stay in the field for now and only switch the separator off and on. A doubled quote
    // switches twice, so the state after it is what it was before.
    if (!tabMode && c == '"') inQuotes = !inQuotes;
    if (c == sep && !inQuotes) {
      ++index;
      if (maxFields < 0 && index >= fields.size()) fields.append(QByteArray());
      continue;
    }
    // Bytes beyond the last field are dropped while index keeps counting, and the clamp below
    // brings it back: 1,2,3,4,5 into three fields ends with index 4, cut to 2, and 3 is returned.
    if (index < fields.size()) fields[index].append(c);
  }
  const qsizetype last = fields.size() - 1;
  if (index > last) index = last;
  if (!tabMode) {
    for (qsizetype i = 0; i <= index; ++i) {
      QByteArray& f = fields[i];
      if (!(f.startsWith('"') && f.endsWith('"'))) continue;
      if (f.size() < 3) {
        f.clear();
        continue;
      }
      // Inside the outer quotes, of each two quotes the first is dropped and
      // the second kept.
      const QByteArray inner = f.mid(1, f.size() - 2);
      QByteArray out;
      // Other characters do not reset dropQuote, so the two quotes of a pair need not be
      // neighbours: d""e gives d"e, and a"b"c gives ab"c, where the quote before b is dropped and
      // the one after it kept.
      bool dropQuote = true;
      for (char ch : inner) {
        if (ch == '"') {
          if (!dropQuote) out.append(ch);
          dropQuote = !dropQuote;
          continue;
        }
        out.append(ch);
      }
      f = out;
    }
  }
  return int(index + 1);
}

// LF ends the record even inside quotes, and CR is left out wherever it stands. An empty result
// may be a blank line or the end of the device; only atEnd tells them apart.
QByteArray ReadRecordLine(QIODevice& file) {
  QByteArray line;
  char c;
  while (file.getChar(&c)) {
    if (c == '\n') break;
    if (c != '\r') line.append(c);
  }
  return line;
}

}  // namespace

int16_t ReadCsvRecordBytes(QIODevice& file, QList<QByteArray>& fields, int16_t mode) {
  for (QByteArray& f : fields) f.clear();
  if (fields.isEmpty()) {
    // The line is used up even with no field to hold it, so a loop that runs until atEnd still
    // moves on.
    ReadRecordLine(file);
    return 0;
  }
  const QByteArray line = ReadRecordLine(file);
  if (line.isEmpty()) return 0;
  return int16_t(SplitRecord(line, fields, mode, fields.size()));
}

int16_t ReadCsvRecord(QIODevice& file, QStringList& fields, int16_t mode) {
  // raw is as long as fields, so the loop below overwrites each old element, with empty text where
  // the line held fewer fields.
  QList<QByteArray> raw(fields.size());
  const int16_t n = ReadCsvRecordBytes(file, raw, mode);
  for (qsizetype i = 0; i < fields.size(); ++i) fields[i] = CodePageToWide(raw[i]);
  return n;
}

QStringList ReadCsvRecord(const QString& line, int16_t mode) {
  QString l = line;
  l.remove(QLatin1Char('\r'));
  l.remove(QLatin1Char('\n'));
  if (l.isEmpty()) return {};
  QList<QByteArray> raw;
  // The bytes of a multi-byte UTF-8 character are all 0x80 or above, so none of them can be taken
  // for a separator or a quote.
  const int n = SplitRecord(l.toUtf8(), raw, mode, -1);
  QStringList out;
  for (int i = 0; i < n; ++i) out << QString::fromUtf8(raw[i]);
  return out;
}

QString ProgramFolder() {
  if (!ProgramFolderOverride().isEmpty()) return ProgramFolderOverride();
  return QCoreApplication::applicationDirPath();
}

void SetProgramFolderForTests(const QString& folder) { ProgramFolderOverride() = folder; }

bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString* error) {
  QSaveFile f(Normalise(path));
  if (!f.open(QIODevice::WriteOnly)) {
    if (error) *error = path + QStringLiteral(": ") + f.errorString();
    return false;
  }
  // commit is reached only when the full length was written. The error text is read before
  // cancelWriting, which can set one of its own.
  if (f.write(bytes) != bytes.size() || !f.commit()) {
    if (error) *error = path + QStringLiteral(": ") + f.errorString();
    f.cancelWriting();
    return false;
  }
  return true;
}

// Works in one pass over the source, so the ampersand of an inserted entity is not escaped again.
QString EscapeXml(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (QChar c : text) {
    switch (c.unicode()) {
      case u'&': out += QStringLiteral("&amp;"); break;
      case u'<': out += QStringLiteral("&lt;"); break;
      case u'>': out += QStringLiteral("&gt;"); break;
      case u'\'': out += QStringLiteral("&apos;"); break;
      case u'"': out += QStringLiteral("&quot;"); break;
      default: out += c;
    }
  }
  return out;
}

int32_t ParseHex(const QString& text) {
  uint32_t value = 0;  // unsigned, so that more than 8 digits wrap instead of overflowing
  for (QChar c : text.toUpper()) {
    // F has code 70, which gives 22 and then 15. Over the whole loop "0627" runs through 0, 6, 98
    // and 1575. Only the low byte of a character counts.
    int32_t v = int32_t(c.unicode() & 0xFF) - 48;
    if (v > 9) v -= 7;
    value = value * 16u + uint32_t(v);
  }
  return int32_t(value);
}

void FixDecimalComma(QString& text) { text.replace(QLatin1Char(','), QLatin1Char('.')); }

namespace {
// Formats a non-negative value with a number pattern.
QString FormatPattern(double value, const QString& pattern) {
  // The number part runs from the first to the last digit placeholder; what
  // comes before and after is literal text.
  qsizetype first = -1, last = -1;
  for (qsizetype i = 0; i < pattern.size(); ++i) {
    const QChar c = pattern[i];
    if (c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char('.')) {
      if (first < 0) first = i;
      last = i;
    }
  }
  if (first < 0) return pattern;
  const QString number = pattern.mid(first, last - first + 1);
  const qsizetype point = number.indexOf(QLatin1Char('.'));
  const QString intPart = point < 0 ? number : number.left(point);
  const QString fracPart = point < 0 ? QString() : number.mid(point + 1);
  const int minInt = int(intPart.count(QLatin1Char('0')));
  const int minFrac = int(fracPart.count(QLatin1Char('0')));
  const int maxFrac = int(fracPart.count(QLatin1Char('0')) + fracPart.count(QLatin1Char('#')));
  // Rounds to the most decimals the pattern allows; zeros beyond the required ones are cut
  // afterwards. 0.5 with "#.##" becomes 0.50, then 0.5, and at last .5, because no '0' stands
  // before the point.
  QString text = QString::number(value, 'f', maxFrac);
  QString whole = text, frac;
  const qsizetype dot = text.indexOf(QLatin1Char('.'));
  if (dot >= 0) {
    whole = text.left(dot);
    frac = text.mid(dot + 1);
  }
  while (frac.size() > minFrac && frac.endsWith(QLatin1Char('0'))) frac.chop(1);
  if (whole == QLatin1String("0") && minInt == 0) whole.clear();
  while (whole.size() < minInt) whole.prepend(QLatin1Char('0'));
  QString out = whole;
  // The pattern decides whether there is a point, not the digits that are left: 3 with "0.##"
  // gives "3.".
  if (point >= 0) out += QLatin1Char('.') + frac;
  return pattern.left(first) + out + pattern.mid(last + 1);
}
}  // namespace

QString FormatSigned(double value, const QString& pattern) {
  if (value < 0) return QLatin1Char('-') + FormatPattern(-value, pattern);
  return FormatPattern(value, pattern);
}

}  // namespace core
