/*
 * Turns the cell under a picture pixel into level text and moves a layer in and out of a picture.
 * The read-out takes the raw value from the grid and its scaling from the header. The header
 * travels through the shared CurrentSignalHeader: it must be filled before SetSig, and GetSig
 * overwrites it.
 */
#include "pictures/signallayer.h"

#include <QLocale>

#include <cmath>
#include <new>

#include "core/texts.h"
#include "pictures/slevel.h"
#include "pictures/sigfile.h"

namespace pictures {
namespace {

QString Number(double value, int decimals) {
  QString text = QString::number(value, 'f', decimals);
  const QString point = QLocale::system().decimalPoint();
  if (point != QLatin1String(".")) text.replace(QLatin1Char('.'), point);
  return text;
}

}  // namespace

bool SignalGrid::Redim(int32_t upperColumn, int32_t upperRow) {
  if (upperColumn < 0 || upperRow < 0) return false;
  try {
    // Built apart and swapped in, so a failed allocation leaves the old values and their
    // dimensions matching.
    std::vector<int16_t> fresh(size_t(upperColumn + 1) * size_t(upperRow + 1), 0);
    values_.swap(fresh);
  } catch (const std::bad_alloc&) {
    return false;
  }
  columns_ = upperColumn + 1;
  rows_ = upperRow + 1;
  return true;
}

SignalLayerHeader& CurrentSignalHeader() {
  static SignalLayerHeader header;
  return header;
}

QString SignalText(const SignalLayerHeader& hd, const SignalGrid& grid, int32_t x, int32_t y,
                   const QString& microvoltUnit, const SUnitConverter& toSUnits) {
  if (hd.pix <= 0) return QString();
  // Floor, not integer division: with pix 4, x = -1 gives column -1 and is refused, where
  // truncation would read column 0.
  const int32_t i = int32_t(std::floor(double(x) / hd.pix));
  const int32_t j = int32_t(std::floor(double(y) / hd.pix));
  // The grid really held, not only the header's bounds (a file with a wrong
  // magic can leave a header that does not match the grid).
  if (i < 0 || j < 0 || i > hd.w || j > hd.h || !grid.Contains(i, j)) return QString();
  const int16_t v = grid.At(i, j);
  if (v >= kNoSignalValue) return QString();
  // Stored values count downwards in tenths: base -50, value 123 and offset 0 give -50 - 12.3 =
  // -62.3.
  const float L = hd.BaseLevel - (float(v) + hd.ValueOffset) / 10.0f;
  switch (hd.DisplayKind) {
    case 1:
      return Number(L + hd.LevelOffset, 1) + QStringLiteral("dBm");
    case 2:
      // At -107 dBm the exponent is 0, which gives 1.00 microvolt.
      return Number(std::pow(10.0, (double(L + hd.LevelOffset) + 107.0) / 20.0), 2) + microvoltUnit;
    case 3:
      return Number(L + hd.FieldStrengthOffset, 1) + QStringLiteral("dB") + microvoltUnit + QStringLiteral("/m");
    default:
      if (!toSUnits) return QString();
      return QString::number(toSUnits(L + hd.LevelOffset, L, hd.FrequencyMHz)) + QStringLiteral("S-Unit");
  }
}

void SignalLayer::DimSig(int16_t w, int16_t h, int16_t pix) {
  // The layer is made absent first and pix is set last, so a failed second Redim leaves pix 0 and
  // a one-cell grid.
  header.pix = 0;
  grid.Redim(0, 0);
  header.w = w;
  header.h = h;
  if (!grid.Redim(w, h)) return;
  header.pix = pix;
}

void SignalLayer::SetSig(const SignalGrid& from) {
  header = CurrentSignalHeader();
  grid = from;
}

bool SignalLayer::GetSig(SignalGrid& to) const {
  if (grid.UpperColumn() <= 0) return false;
  CurrentSignalHeader() = header;
  to = grid;
  return true;
}

QString SignalLayer::CurSig(int32_t x, int32_t y) const {
  return SignalText(header, grid, x, y, core::TextState().MicrovoltUnit, ConvertLevelToSUnits);
}

bool SignalLayer::SigSavePic(const QString& file, QString* error) { return SaveSigFile(file, header, grid, error); }

bool SignalLayer::SigLoadPic(const QString& file, QString* error) { return LoadSigFile(file, header, grid, error); }

}  // namespace pictures
