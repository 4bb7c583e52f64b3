#include "editors/radiosyslibrary.h"

#include <QDir>
#include <QFile>

#include <algorithm>

#include "core/codepageholds.h"
#include "core/csv.h"
#include "core/messages.h"
#include "core/numbertext.h"
#include "core/paths.h"
#include "core/tempfiles.h"
#include "core/texts.h"

namespace editors {
namespace {

// "%1: larger than %2 bytes, not read as a radio-system library"
const char kLibraryTooLarge[] =
    "00250031003A002006280632063106AF200C062A063100200627063200200025003200200628062706CC062A002006270633062A00200648"
    "002006280647002006390646064806270646002006A9062A06270628062E0627064606470020063306CC0633062A0645200C064706270020"
    "062E064806270646062F0647002006460634062F";

// "%1: a system without a name cannot be added"
const char kNoName[] =
    "00250031003A0020063306CC0633062A064500200628062F06480646002006460627064500200627064106320648062F"
    "064700200646064506CC200C06340648062F";

const char kSystem[] = "063306CC0633062A06450020";                                               // system
const char kExists[] = "0020062F06310020062D062706440020062D062706360631002006450648062C0648062F002006270633062A";  // already exists
const char kDeleteFirst[] = "06270628062A062F06270020062206460020063106270020062D06300641002006460645062706CC06CC062F";  // delete it first

const QByteArray kCrLf = QByteArrayLiteral("\r\n");

// The file's lines without their line ends, decoded; none when it is
// missing. False (with none) when it is there but cannot be read or is
// larger than the bound, with *why naming it. *unicode says whether the file
// is text behind a byte-order mark (UTF-8, or UTF-16 as an editor's
// "Unicode" form), whose lines are that text, not code page bytes.
bool FileLines(const QString& path, QStringList& lines, QString* why = nullptr, bool* unicode = nullptr) {
  lines.clear();
  if (unicode) *unicode = false;
  if (!QFile::exists(path)) return true;
  QFile f(path);
  if (!core::OpenRegularFile(f, path, why)) return false;
  QByteArray bytes = f.read(kMaxRadioSystemLibraryBytes + 1);
  if (bytes.size() > kMaxRadioSystemLibraryBytes) {
    if (why)
      *why = core::ResolveText(kLibraryTooLarge)
                 .arg(path, QString::number(kMaxRadioSystemLibraryBytes));
    return false;
  }
  // A UTF-16 text as UTF-8 behind the mark; a Ctrl-Z at the end is no
  // record (and is not written back), and a text with CRs and no LF at all
  // (an old Mac editor's) has its CRs as line ends.
  bytes = core::LoneCrLinesAsLf(core::WithoutEndOfFileMarks(core::Utf16AsMarkedUtf8(bytes)));
  const bool marked = core::HasUtf8Mark(bytes);
  if (unicode) *unicode = marked;
  qsizetype start = marked ? core::kUtf8Mark.size() : 0;
  while (start < bytes.size()) {
    qsizetype end = bytes.indexOf('\n', start);
    if (end < 0) end = bytes.size();
    QByteArray line = bytes.mid(start, end - start);
    if (line.endsWith('\r')) line.chop(1);
    lines << (marked ? QString::fromUtf8(line) : core::CodePageToWide(line));
    start = end + 1;
  }
  return true;
}

// A library that is there but was not read is never rewritten: what was
// not read would be lost. Its reason is the message.
LibraryEdit Unread(const QString& why) {
  LibraryEdit edit;
  edit.Message = why;
  edit.Style = core::vbExclamation;
  return edit;
}

// The text before the first TAB and the text between it and a second one.
void SplitPair(const QString& line, QString& first, QString& second) {
  const QStringList parts = line.split(QLatin1Char('\t'));
  first = parts.value(0);
  second = parts.value(1);
}

// Records as groups of six lines, the first trimmed and never blank.
std::vector<QStringList> Groups(const QStringList& lines) {
  std::vector<QStringList> groups;
  for (qsizetype i = 0; i < lines.size();) {
    if (lines[i].trimmed().isEmpty()) {
      ++i;
      continue;
    }
    QStringList g;
    g << lines[i].trimmed();
    for (qsizetype k = 1; k < 6 && i + k < lines.size(); ++k) g << lines[i + k];
    i += g.size();
    groups.push_back(g);
  }
  return groups;
}

// A number as the boxes read it. The library keeps each number as its box
// showed it, so a system added where the decimal separator is a comma holds
// "0,7079"; the library lies in the program folder, which users of other
// locales share, and where the comma is no decimal separator the box read
// such a text as no number (a threshold of 0.7079 uV as -187 dBm). Such a
// text is given with points; one the user's locale reads stays as it is.
QString LibraryNumber(const QString& text) {
  double value = 0;
  if (!text.contains(QLatin1Char(',')) || core::ReadNumberText(text, value)) return text;
  QString pointed = text;
  core::FixDecimalComma(pointed);
  return core::ReadNumberText(pointed, value) ? pointed : text;
}

RadioSystemEntry EntryOf(const QStringList& g) {
  RadioSystemEntry e;
  e.Lines = int32_t(g.size());
  e.Name = g.value(0).left(kMaxRadioSystemNameLength);
  e.Power = LibraryNumber(g.value(1));
  e.Threshold = LibraryNumber(g.value(2));
  e.LineLoss = LibraryNumber(g.value(3));
  SplitPair(g.value(4), e.Gain, e.AntennaType);
  SplitPair(g.value(5), e.Height, e.CableLoss);
  e.Gain = LibraryNumber(e.Gain);
  e.Height = LibraryNumber(e.Height);
  e.CableLoss = LibraryNumber(e.CableLoss);
  return e;
}

// Every record written whole: a record cut short at the end of the file gets
// its missing lines empty, so a record added after it stays aligned. A
// library read as Unicode text is written as UTF-8 behind the mark.
QByteArray Encode(const std::vector<QStringList>& groups, bool unicode) {
  QByteArray out = unicode ? core::kUtf8Mark.toByteArray() : QByteArray();
  for (const QStringList& g : groups) {
    for (const QString& line : g) out += (unicode ? line.toUtf8() : core::WideToCodePage(line)) + kCrLf;
    for (qsizetype k = g.size(); k < 6; ++k) out += kCrLf;
  }
  return out;
}

// Whether a library's name line names the system: without regard to case,
// and with the letters a code page file holds for the few it lacks (the
// Persian yeh as the Arabic one, Persian digits as ASCII ones), so a name
// typed on a Persian keyboard finds a record read from the code page, also
// once the library is kept as Unicode text.
bool SameSystemName(const QString& line, const QString& name) {
  return core::BestFit(line).compare(core::BestFit(name), Qt::CaseInsensitive) == 0;
}

LibraryEdit Write(const QString& path, const std::vector<QStringList>& groups, bool unicode) {
  LibraryEdit edit;
  QString error;
  if (!core::WriteFileAtomically(path, Encode(groups, unicode), &error)) {
    edit.Message = error;
    edit.Style = core::vbCritical;
    return edit;
  }
  edit.Changed = true;
  return edit;
}

}  // namespace

int16_t ClampLibraryNumber(int32_t number) { return int16_t(std::clamp(number, 0, 99)); }

QString RadioSystemLibraryFileName(int32_t number) {
  const int16_t n = ClampLibraryNumber(number);
  if (n == 0) return QStringLiteral("Radiosys.dat");
  return QStringLiteral("Radiosys%1.dat").arg(n, 2, 10, QLatin1Char('0'));
}

QString RadioSystemLibraryPath(int32_t number) {
  return core::FindFileNoCase(QDir(core::ProgramFolder()).filePath(RadioSystemLibraryFileName(number)));
}

QString WithLibraryFileName(const QString& caption, const QString& fileName) {
  QString out = caption;
  const qsizetype at = out.indexOf(QLatin1String("radiosys.dat"), 0, Qt::CaseInsensitive);
  if (at >= 0) out.replace(at, 12, fileName);
  return out;
}

QString LibraryListPrompt(const QString& prompt, const QString& fileName, const QStringList& names) {
  if (names.isEmpty()) return prompt;
  const qsizetype at = prompt.indexOf(fileName);
  const QString before = at >= 0 ? prompt.left(at) : prompt;
  const QString after = at >= 0 ? prompt.mid(at + fileName.size()) : QString();
  QString text = before + names[0] + QStringLiteral(" ... ");
  if (names.size() >= 2) text += names[1] + QStringLiteral(" ... ");
  return text + after;
}

std::vector<RadioSystemEntry> ReadRadioSystemLibrary(const QString& path) {
  std::vector<RadioSystemEntry> entries;
  QStringList lines;
  FileLines(path, lines);
  for (const QStringList& g : Groups(lines)) entries.push_back(EntryOf(g));
  return entries;
}

QStringList RadioSystemLibraryNames(const QString& path) {
  QStringList names;
  for (const RadioSystemEntry& e : ReadRadioSystemLibrary(path)) names << e.Name;
  return names;
}

std::vector<RadioSystemEntry> FindRadioSystems(const QString& path, const QString& name) {
  std::vector<RadioSystemEntry> found;
  const QString wanted = name.trimmed();
  for (const RadioSystemEntry& e : ReadRadioSystemLibrary(path))
    if (e.Name == wanted) found.push_back(e);
  return found;
}

LibraryEdit AddRadioSystem(const QString& path, const RadioSystemEntry& e) {
  QStringList lines;
  QString why;
  bool unicode = false;
  if (!FileLines(path, lines, &why, &unicode)) return Unread(why);
  // A record is six lines and two of them pairs split at a TAB: a line break
  // or TAB a text box kept from pasted text would shift every field read
  // after it, so those characters (and any other below 32) are blanks.
  const auto blanked = [](const QString& text) { return core::BlankControlCharacters(text); };
  const QString name = blanked(e.Name).trimmed();
  // A record's first line is its name, and a blank line is read past as the
  // space between records: a nameless system would be listed one line early,
  // as a system named after its power with every value shifted.
  if (name.isEmpty()) {
    LibraryEdit edit;
    edit.Message = core::ResolveText(kNoName).arg(QDir::toNativeSeparators(path));
    edit.Style = core::vbExclamation;
    return edit;
  }
  // A number as its box shows it, but with a point for the Persian and
  // Arabic decimal separator (the momayyez), which the code page cannot hold:
  // it would be written as '?' and the number read back without its decimals.
  const auto number = [&](const QString& text) {
    return blanked(text).trimmed().replace(QChar(u'\u066B'), QLatin1Char('.'));
  };
  const QStringList record{name, number(e.Power), number(e.Threshold), number(e.LineLoss),
                           number(e.Gain) + QLatin1Char('\t') + blanked(e.AntennaType),
                           number(e.Height) + QLatin1Char('\t') + number(e.CableLoss)};
  // A record holding a letter the code page lacks (a Greek or Chinese name,
  // an emoji) turns the library into UTF-8 text behind the mark, which the
  // reader takes: in the code page each such letter would be '?', and the
  // system would be listed and copied under another name.
  if (!unicode && !std::all_of(record.cbegin(), record.cend(), core::CodePageHolds)) unicode = true;
  std::vector<QStringList> groups = Groups(lines);
  for (const QStringList& g : groups) {
    if (SameSystemName(g[0], name)) {
      LibraryEdit edit;
      edit.Message = core::ResolveText(kSystem) + g[0] + core::ResolveText(kExists) + QStringLiteral("\r\n") +
                     core::ResolveText(kDeleteFirst);
      edit.Style = core::vbExclamation;
      return edit;
    }
  }
  groups.push_back(record);
  return Write(path, groups, unicode);
}

LibraryEdit RemoveRadioSystems(const QString& path, const QString& name) {
  if (!QFile::exists(path)) return {};
  QStringList lines;
  QString why;
  bool unicode = false;
  if (!FileLines(path, lines, &why, &unicode)) return Unread(why);
  std::vector<QStringList> groups = Groups(lines);
  const QString wanted = name.trimmed();
  const auto end = std::remove_if(groups.begin(), groups.end(),
                                  [&](const QStringList& g) { return SameSystemName(g[0], wanted); });
  if (end == groups.end()) return {};
  groups.erase(end, groups.end());
  return Write(path, groups, unicode);
}

}  // namespace editors
