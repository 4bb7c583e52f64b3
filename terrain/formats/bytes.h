#pragma once
// Little-endian reading and writing of fixed-size values in byte
// buffers, for the file codecs of the terrain subsystem.
#include <QByteArray>
#include <QtEndian>

#include <cstdint>
#include <cstring>

namespace terrain::bytes {

inline void PutLE16(QByteArray& b, int16_t v) {
  char c[2];
  qToLittleEndian<int16_t>(v, c);
  b.append(c, 2);
}
inline void PutLE32(QByteArray& b, int32_t v) {
  char c[4];
  qToLittleEndian<int32_t>(v, c);
  b.append(c, 4);
}
inline void PutLEFloat(QByteArray& b, float v) {
  uint32_t u;
  std::memcpy(&u, &v, 4);
  PutLE32(b, static_cast<int32_t>(u));
}
inline void PutByte(QByteArray& b, uint8_t v) { b.append(static_cast<char>(v)); }

inline int16_t LE16(const char* p) { return qFromLittleEndian<int16_t>(p); }
inline int32_t LE32(const char* p) { return qFromLittleEndian<int32_t>(p); }
inline uint32_t LEU32(const char* p) { return qFromLittleEndian<uint32_t>(p); }
inline float LEFloat(const char* p) {
  const uint32_t u = LEU32(p);
  float f;
  std::memcpy(&f, &u, 4);
  return f;
}

}  // namespace terrain::bytes
