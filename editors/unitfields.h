#pragma once
// How the unit dialog's controls map onto a unit: the bits of the flags and
// style, the lock byte, the stored name; the per-unit undo copy; the find;
// and the geometry and texts of the label and icon preview.
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

#include "network/networkstate.h"

namespace editors {

// Enabled ticked sets bit 0; cleared clears it with mask 0x0FFE, which
// clears bits 12 to 15 as well.
int16_t WithEnabled(int16_t flags, int checkValue);
// Bit 0, transparent label background.
uint8_t WithTransparent(uint8_t style, int checkValue);
// Bit 7, no label.
uint8_t WithNoLabel(uint8_t style, int checkValue);
// Bits 1 and 2 the alignment option (0 centre, 1 right, 2 left); bits 3 to 6
// are cleared, bits 0 and 7 kept.
uint8_t WithAlignment(uint8_t style, int optionIndex);
// The option shown for a style: bits 1 to 3, limited to 0..2 (3 to 7 show as left).
int AlignmentIndex(uint8_t style);
// 255 when ticked, 0 when cleared.
uint8_t LockedByte(int checkValue);

// A typed name as stored: trimmed at both ends, cut or blank-filled to 20.
QString StoredUnitName(const QString& typed);

constexpr double kMinUnitElevation = -999;
constexpr double kMaxUnitElevation = 9999;

// A copy of one unit as it was when it was chosen in the list; Unit 0 before
// the first choice.
struct UnitUndoCopy {
  int16_t Unit = 0;
  network::UnitRecord Record;
  uint8_t IconByte = 0;
  QString Text;
};

// Copies the unit's record, icon byte and description; false (copy unchanged)
// for an index outside the table.
bool TakeUndoCopy(const network::NetworkModel& m, int16_t unit, UnitUndoCopy& copy);
// Puts the copy back over its unit; false when the copy names no unit of the table.
bool RestoreUndoCopy(network::NetworkModel& m, const UnitUndoCopy& copy);

// The find: entry i is selected when the lower-cased text occurs in the
// lower-cased entry (an empty text occurs in every non-empty entry).
std::vector<bool> FindUnitEntries(const QStringList& entries, const QString& text);

// The preview label's left edge: centred on x (alignment 0), starting at x
// (1) or ending at x (2), for a label of the given width.
double PreviewLabelLeft(double x, double labelWidth, int alignmentIndex);

// The icon text beside the icon scroll bar: "no icon" for a code below 1, else
// "icon " w "x" h " pixel" with the sizes as shortest single-precision texts.
QString IconSizeText(int16_t iconCode, double widthPx, double heightPx);

}  // namespace editors
