#pragma once
// The radio-system library: numbered text files in the program folder that
// keep named system descriptions for reuse across projects. A file is a
// sequence of six-line records (code page 1256, CR LF):
//   name / power W / threshold µV / line loss dB / gain dBi TAB antenna type /
//   antenna height m TAB extra cable loss dB/m
// the numbers as the systems page's boxes show them, the momayyez written as a point.
// A library an editor saved behind a byte-order mark (UTF-8, or UTF-16 as its
// "Unicode" form) is read as that text and rewritten as UTF-8 behind the mark.
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace editors {

// A library file larger than this is not read: it lists no records, and
// adding or removing refuses to rewrite it. A record is six short lines, so
// the bound holds some hundred thousand systems.
constexpr int64_t kMaxRadioSystemLibraryBytes = 16LL * 1024 * 1024;

// 0..99; anything else is clamped into it.
int16_t ClampLibraryNumber(int32_t number);
// "Radiosys.dat" for 0, "Radiosys07.dat" for 7 (n clamped first).
QString RadioSystemLibraryFileName(int32_t number);
// The library's path in the program folder; an existing file whose name
// differs only in case is taken.
QString RadioSystemLibraryPath(int32_t number);

// The first "radiosys.dat" (any case) of a caption replaced by the file name.
QString WithLibraryFileName(const QString& caption, const QString& fileName);
// Entry 0 of the name list: the prompt (already naming the file) alone when
// there are no names, else the prompt's text before the file name, the first
// name, " ... ", the second name and " ... " when there is one, and the
// prompt's text after the file name.
QString LibraryListPrompt(const QString& prompt, const QString& fileName, const QStringList& names);

// The most characters of a name that the name box of the systems page holds
// (a line edit's bound): a record's name is listed and copied cut to it, so
// a damaged file's line of megabytes does not hold the program while the
// list measures and draws it.
constexpr int kMaxRadioSystemNameLength = 32767;

struct RadioSystemEntry {
  QString Name, Power, Threshold, LineLoss, Gain, AntennaType, Height, CableLoss;
  int32_t Lines = 6;  // lines the record has in the file (a cut last record has fewer)
};

// The records of a library file in file order; a blank line where a record
// should start is passed over, so stray blank lines between records keep the
// rest aligned. Missing or unreadable file: none.
std::vector<RadioSystemEntry> ReadRadioSystemLibrary(const QString& path);
// The names (first lines, trimmed) in file order.
QStringList RadioSystemLibraryNames(const QString& path);
// Every record whose name, trimmed, equals the given one trimmed, letter case
// counting, in file order.
std::vector<RadioSystemEntry> FindRadioSystems(const QString& path, const QString& name);

struct LibraryEdit {
  bool Changed = false;
  QString Message;    // for the user when not empty
  int32_t Style = 0;  // its icon style
};

// Appends the record unless a record of that name (any case) is there: that
// gives the "already exists" message and leaves the file alone. The file is
// rewritten whole through a temporary file beside it and a rename; a library
// that cannot be written, or is there but cannot be read (or is larger than
// the bound), is named in the message and stays as it was.
LibraryEdit AddRadioSystem(const QString& path, const RadioSystemEntry& entry);
// Removes every record of that name (any case); the file is left alone when
// there is none.
LibraryEdit RemoveRadioSystems(const QString& path, const QString& name);

}  // namespace editors
