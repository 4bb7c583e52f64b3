#pragma once
// The unit list files: units leave and enter a project as a unit text file
// (.txt, every attribute), a labels file (.dat, the program's map-label form)
// or a unit KML (.kml). This header holds what the three forms share: the
// entries read back (the import dialog's loaded list) and the icon code.
#include <QString>

#include <cstdint>
#include <vector>

#include "core/texts.h"
#include "network/networkstate.h"

namespace editors {

// One unit read from a list file. A new entry has every number 0, every text
// empty and a blank name; each reader sets only what its form carries.
struct LoadedUnit {
  QString Display;            // the name as the file has it (the loaded list shows it)
  network::UnitRecord Unit;   // Name cut or blank-padded to 20 characters
  uint8_t Icon = 0;           // icon byte, as UnitIconByte
  QString Text;               // description, as UnitText
  LoadedUnit();
};

// What a reader gives: the entries in file order and the count for the
// summary (never below 0).
struct LoadedUnitList {
  std::vector<LoadedUnit> Entries;
  int32_t Count = 0;
};

// A name cut or blank-padded to the unit name width (20).
QString UnitName20(const QString& name);
// A TAB or line break in a name would split a line of the text and labels
// forms: such characters are blanks (core's rule).
using core::BlankControlCharacters;

// Icon code c (as GetUnitIcon gives it): 0 is style 0 with byte 255, 256 is
// style 3 with byte 255, any other is style (c - 1) div 256, byte (c - 1) mod 256.
void DecodeIconCode(int32_t code, int16_t& style, uint8_t& iconByte);

// The three file forms, by the last three characters of a path (any case):
// "txt" text, "kml" KML, anything else the labels form.
enum class UnitFileKind { Text, Labels, Kml };
UnitFileKind UnitFileKindOf(const QString& path);

// The labels file's first line.
QString LabelsHeader();

}  // namespace editors
