#include "pictures/sigfile.h"

#include <QFile>
#include <QtEndian>

#include <cstring>

#include "core/paths.h"
#include "core/tempfiles.h"

namespace pictures {
namespace {

void PutI16(QByteArray& out, int16_t v) {
  char b[2];
  qToLittleEndian(v, b);
  out.append(b, 2);
}
void PutF32(QByteArray& out, float v) {
  uint32_t u;
  std::memcpy(&u, &v, 4);
  char b[4];
  qToLittleEndian(u, b);
  out.append(b, 4);
}
int16_t GetI16(const char* p) { return qFromLittleEndian<int16_t>(p); }
float GetF32(const char* p) {
  const uint32_t u = qFromLittleEndian<uint32_t>(p);
  float v;
  std::memcpy(&v, &u, 4);
  return v;
}

}  // namespace

bool HasSigMagic(const QByteArray& head) {
  return head.size() >= kSigHeaderBytes && GetI16(head.constData()) == kSignalMagic;
}

QByteArray EncodeSigFile(const SignalLayerHeader& h, const SignalGrid& grid) {
  QByteArray out;
  out.reserve(int(kSigHeaderBytes + 2 * qint64(grid.Values().size())));
  PutI16(out, h.Magic);
  PutI16(out, h.DisplayKind);
  PutF32(out, h.BaseLevel);
  PutF32(out, h.FieldStrengthOffset);
  PutF32(out, h.FrequencyMHz);
  PutF32(out, h.LevelOffset);
  PutF32(out, h.ValueOffset);
  PutI16(out, h.w);
  PutI16(out, h.h);
  PutI16(out, h.pix);
  for (int16_t v : grid.Values()) PutI16(out, v);
  return out;
}

bool DecodeSigFile(const QByteArray& bytes, const QString& path, SignalLayerHeader* header, SignalGrid* grid,
                   QString* error) {
  auto fail = [&](const QString& what) {
    if (error) *error = QStringLiteral("%1: %2").arg(path, what);
    return false;
  };
  if (bytes.size() < kSigHeaderBytes) return fail(QStringLiteral("shorter than a signal layer header (30 bytes)"));
  const char* p = bytes.constData();
  SignalLayerHeader h;
  h.Magic = GetI16(p);
  h.DisplayKind = GetI16(p + 2);
  h.BaseLevel = GetF32(p + 4);
  h.FieldStrengthOffset = GetF32(p + 8);
  h.FrequencyMHz = GetF32(p + 12);
  h.LevelOffset = GetF32(p + 16);
  h.ValueOffset = GetF32(p + 20);
  h.w = GetI16(p + 24);
  h.h = GetI16(p + 26);
  h.pix = GetI16(p + 28);
  if (h.Magic != kSignalMagic) return fail(QStringLiteral("not a signal layer file (wrong magic)"));
  if (h.w < 0 || h.w > kMaxSigUpperBound || h.h < 0 || h.h > kMaxSigUpperBound)
    return fail(QStringLiteral("grid bounds %1 x %2 out of range").arg(h.w).arg(h.h));
  if (h.pix < 1 || h.pix > kMaxSigCellPixels) return fail(QStringLiteral("cell size %1 out of range").arg(h.pix));
  const qint64 cells = qint64(h.w + 1) * qint64(h.h + 1);
  const qint64 expected = kSigHeaderBytes + 2 * cells;
  if (bytes.size() != expected)
    return fail(QStringLiteral("%1 bytes long, a %2 x %3 grid needs %4").arg(bytes.size()).arg(h.w + 1).arg(h.h + 1).arg(expected));
  SignalGrid g;
  if (!g.Redim(h.w, h.h)) return fail(QStringLiteral("not enough memory for the grid"));
  const char* q = p + kSigHeaderBytes;
  for (int16_t& v : g.Values()) {
    v = GetI16(q);
    q += 2;
  }
  *header = h;
  *grid = std::move(g);
  return true;
}

bool SaveSigFile(const QString& path, SignalLayerHeader& header, const SignalGrid& grid, QString* error) {
  if (error) error->clear();
  const bool write = header.pix > 0 && header.w > 0 && header.h > 0 && grid.UpperColumn() == header.w &&
                     grid.UpperRow() == header.h;
  if (!write) {
    const QString existing = core::FindFileNoCase(path);
    if (QFile::exists(existing) && !QFile::remove(existing)) {
      if (error) *error = QStringLiteral("%1: the old signal layer file cannot be removed").arg(existing);
    }
    return false;
  }
  header.Magic = kSignalMagic;
  return core::WriteFileAtomically(path, EncodeSigFile(header, grid), error);
}

bool LoadSigFile(const QString& path, SignalLayerHeader& header, SignalGrid& grid, QString* error) {
  if (error) error->clear();
  QFile file;
  if (!core::OpenFileIfExists(file, path)) return false;
  const qint64 size = file.size();
  const qint64 largest = kSigHeaderBytes + 2 * qint64(kMaxSigUpperBound + 1) * (kMaxSigUpperBound + 1);
  if (size > largest) {
    if (error) *error = QStringLiteral("%1: too long for a signal layer file").arg(file.fileName());
    return false;
  }
  const QByteArray bytes = file.readAll();
  if (bytes.size() != size) {
    if (error) *error = QStringLiteral("%1: cannot be read").arg(file.fileName());
    return false;
  }
  return DecodeSigFile(bytes, file.fileName(), &header, &grid, error);
}

}  // namespace pictures
