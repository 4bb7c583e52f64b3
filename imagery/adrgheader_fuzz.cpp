// Feeds arbitrary bytes, as the general information file of an ADRG data
// set, to ReadAdrgHeader (the transmittal header naming the set is fixed).
// It must never crash nor read outside the file; a set it recognises has a
// positive scale, 1..999 tile rows and columns and a tile map of their size.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

#include "imagery/adrg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static QTemporaryDir dir;
  static const bool prepared = [] {
    QByteArray thf = QByteArray("\x1eVTH01").leftJustified(1 + 245, ' ') + "FUZZSET1";
    QFile t(dir.filePath(QStringLiteral("TRANSH01.THF")));
    return QDir(dir.path()).mkdir(QStringLiteral("FUZZSET1")) && t.open(QIODevice::WriteOnly) && t.write(thf) > 0;
  }();
  if (!prepared) return 0;
  QFile gen(dir.filePath(QStringLiteral("FUZZSET1/FUZZSET1.GEN")));
  if (!gen.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
  gen.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
  gen.close();
  if (imagery::ReadAdrgHeader(dir.path()).isEmpty()) return 0;
  const imagery::AdrgSetHeaderRecord& h = imagery::AdrgSetHeader();
  if (!(h.Arv360 > 0) || !(h.Brv360 > 0)) __builtin_trap();
  if (h.TileRows < 1 || h.TileRows > 999 || h.TileColumns < 1 || h.TileColumns > 999) __builtin_trap();
  if (h.AdrgTileMap.size() != size_t(h.TileRows) * size_t(h.TileColumns)) __builtin_trap();
  return 0;
}
