#include "editors/unitfields.h"

#include <algorithm>

#include "core/texts.h"
#include "network/networkmodel.h"

namespace editors {
namespace {
const char kNoIcon[] = "0628062F064806460020062206CC06A906480646";  // no icon
const char kIcon[] = "062206CC06A9064806460020";                   // icon, with its trailing blank
const char kPixel[] = "002000A0067E06CC06A906330644";              // blank, no-break space, pixel

// Shortest text of a single-precision number (at most 7 significant digits).
QString SingleText(double value) { return QString::number(float(value), 'g', 7); }
}  // namespace

int16_t WithEnabled(int16_t flags, int checkValue) {
  return checkValue != 0 ? int16_t(flags | 1) : int16_t(flags & 0x0FFE);
}

uint8_t WithTransparent(uint8_t style, int checkValue) { return uint8_t((style & 0xFE) | (checkValue & 1)); }

uint8_t WithNoLabel(uint8_t style, int checkValue) { return uint8_t((style & 0x7F) + (checkValue & 1) * 0x80); }

uint8_t WithAlignment(uint8_t style, int optionIndex) {
  return uint8_t((style & 0x81) + std::clamp(optionIndex, 0, 2) * 2);
}

int AlignmentIndex(uint8_t style) { return std::min(2, std::max(0, (style >> 1) & 7)); }

uint8_t LockedByte(int checkValue) { return checkValue != 0 ? 255 : 0; }

QString StoredUnitName(const QString& typed) {
  return network::FixedText(typed.trimmed(), network::kUnitNameWidth);
}

bool TakeUndoCopy(const network::NetworkModel& m, int16_t unit, UnitUndoCopy& copy) {
  if (!m.IsUnit(unit) || size_t(unit) >= m.Units.size()) return false;
  UnitUndoCopy c;
  c.Unit = unit;
  c.Record = m.Units[size_t(unit)];
  c.IconByte = size_t(unit) < m.UnitIconByte.size() ? m.UnitIconByte[size_t(unit)] : 0;
  c.Text = size_t(unit) < m.UnitText.size() ? m.UnitText[size_t(unit)] : QString();
  copy = c;
  return true;
}

bool RestoreUndoCopy(network::NetworkModel& m, const UnitUndoCopy& copy) {
  const size_t u = size_t(copy.Unit);
  if (!m.IsUnit(copy.Unit) || u >= m.Units.size()) return false;
  m.Units[u] = copy.Record;
  if (u < m.UnitIconByte.size()) m.UnitIconByte[u] = copy.IconByte;
  if (u < m.UnitText.size()) m.UnitText[u] = copy.Text;
  return true;
}

std::vector<bool> FindUnitEntries(const QStringList& entries, const QString& text) {
  // A name read from a project file has the Arabic yeh and ASCII digits of
  // the code page, one typed in this session (and the find typed on a
  // Persian keyboard) the Persian ones: both are compared as the file holds
  // them, where a Persian yeh or digit typed found no name read from a file.
  const QString s = core::BestFit(text).toLower();
  std::vector<bool> selected(size_t(entries.size()), false);
  for (qsizetype i = 0; i < entries.size(); ++i)
    selected[size_t(i)] = !entries[i].isEmpty() && core::BestFit(entries[i]).toLower().contains(s);
  return selected;
}

double PreviewLabelLeft(double x, double labelWidth, int alignmentIndex) {
  const int a = alignmentIndex == 2 ? -1 : alignmentIndex;
  return x + (a - 1) / 2.0 * labelWidth;
}

QString IconSizeText(int16_t iconCode, double widthPx, double heightPx) {
  if (iconCode < 1) return core::ResolveText(kNoIcon);
  return core::ResolveText(kIcon) + SingleText(widthPx) + QLatin1Char('x') + SingleText(heightPx) +
         core::ResolveText(kPixel);
}

}  // namespace editors
