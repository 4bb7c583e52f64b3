#pragma once
// Test fixtures in the real formats of the elevation readers, built from a
// height function so that layers can be compared cell by cell. Header only,
// standard library only, so the maker's library tests can use it as well.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace extractfixtures {

using HeightFn = std::function<int16_t(int column, int row)>;

inline void PutBig16(std::string& s, size_t at, int16_t v) {
  s[at] = char((uint16_t(v) >> 8) & 0xFF);
  s[at + 1] = char(uint16_t(v) & 0xFF);
}

// The heights of a real SRTM tile: N x N big-endian samples, rows from the north.
struct HgtTile {
  int n = 0;
  std::vector<int16_t> s;
  int16_t At(int col, int rowFromNorth) const { return s[size_t(rowFromNorth) * n + col]; }
};
inline bool ReadHgt(const std::string& path, HgtTile* t) {
  std::ifstream in(path, std::ios::binary);
  std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  t->n = b.size() > 3000000 ? 3601 : 1201;
  if (b.size() < size_t(t->n) * t->n * 2) return false;
  t->s.resize(size_t(t->n) * t->n);
  for (size_t i = 0; i < t->s.size(); ++i)
    t->s[i] = int16_t(uint8_t(b[2 * i]) << 8 | uint8_t(b[2 * i + 1]));
  return true;
}
inline std::string HgtBytes(int n, const HeightFn& h) {  // h(col, rowFromNorth)
  std::string s(size_t(n) * n * 2, '\0');
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c) PutBig16(s, (size_t(r) * n + c) * 2, h(c, r));
  return s;
}

// A DTED cell: h(longitudeLine from west, point from south); value -32767 is void.
inline std::string DtedBytes(int latSouth, int lonWest, int nLon, int nLat, const HeightFn& h) {
  std::string s(3428, ' ');
  auto digits = [](int v, int width) {
    std::string t = std::to_string(v < 0 ? -v : v);
    return std::string(size_t(width) - std::min(t.size(), size_t(width)), '0') + t;
  };
  std::string uhl = "UHL1" + digits(lonWest, 3) + "0000" + (lonWest < 0 ? "W" : "E") +
                    digits(latSouth, 3) + "0000" + (latSouth < 0 ? "S" : "N") +
                    digits(36000 / (nLon > 1 ? nLon - 1 : 1), 4) +
                    digits(36000 / (nLat > 1 ? nLat - 1 : 1), 4) + "NA  U  TEST        " +
                    digits(nLon, 4) + digits(nLat, 4) + "0";
  uhl.resize(80, ' ');
  s.replace(0, 80, uhl);
  s.replace(80, 3, "DSI");
  s.replace(80 + 648, 3, "ACC");
  const size_t rec = 8 + 2 * size_t(nLat) + 4;
  for (int x = 0; x < nLon; ++x) {
    std::string r(rec, '\0');
    r[0] = char(0xAA);
    r[4] = char(x >> 8), r[5] = char(x & 0xFF);
    for (int y = 0; y < nLat; ++y) {
      const int v = h(x, y);
      const uint16_t sm = uint16_t(v < 0 ? (0x8000 | -v) : v);
      r[8 + 2 * y] = char(sm >> 8), r[9 + 2 * y] = char(sm & 0xFF);
    }
    s += r;
  }
  return s;
}

// A raster tile of the given full size, written sparse: zeros everywhere but in
// the rows rowFrom..rowTo and columns colFrom..colTo, where h(col, row) goes.
inline bool WriteSparseRaster(const std::string& path, int columns, int rows, bool bigEndian,
                              int colFrom, int colTo, int rowFrom, int rowTo, const HeightFn& h) {
  {
    std::ofstream create(path, std::ios::binary | std::ios::trunc);
    if (!create) return false;
  }
  std::error_code ec;
  std::filesystem::resize_file(path, uintmax_t(columns) * rows * 2, ec);
  if (ec) return false;
  std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
  std::string run(size_t(colTo - colFrom + 1) * 2, '\0');
  for (int r = rowFrom; r <= rowTo; ++r) {
    for (int c = colFrom; c <= colTo; ++c) {
      const int16_t v = h(c, r);
      const size_t at = size_t(c - colFrom) * 2;
      if (bigEndian) PutBig16(run, at, v);
      else run[at] = char(uint16_t(v) & 0xFF), run[at + 1] = char(uint16_t(v) >> 8);
    }
    out.seekp(std::streamoff((int64_t(r) * columns + colFrom) * 2));
    out.write(run.data(), std::streamsize(run.size()));
  }
  return bool(out);
}

inline bool WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  return bool(out);
}

}  // namespace extractfixtures
