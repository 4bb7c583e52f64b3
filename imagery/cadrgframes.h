#pragma once
// For tests and fuzz seeds: CADRG frame files laid out as the standard's
// NITF 2.1 file and image subheaders and the RPF vector-quantised image:
// 5 colours, code e < 5 paints every kernel pixel with colour e, codes from 5
// on an index past the colour tables (left white). Subframe (i, j) is all
// code codeOf(i, j); absent blocks (with a mask) take no bytes.
#include <QByteArray>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

namespace imagery::testing {

inline QByteArray Field(qint64 value, int width) { return QByteArray::number(value).rightJustified(width, '0'); }

struct FrameSpec {
  QByteArray corners = "460000N0740000W460000N0730000W450000N0730000W450000N0740000W";
  bool masked = false;
  std::vector<int> absent;
  int codebookOffset = 0;  // 0: right after the word (and the mask)
  std::function<int(int i, int j)> codeOf = [](int i, int j) { return (6 * i + j) % 5; };
};
inline const uint32_t kColours[5] = {0xFF0000, 0x00FF00, 0x0000FF, 0x808000, 0x008080};

inline QByteArray WriteFrame(const FrameSpec& spec) {
  const int n = 5;
  // Image subheader.
  QByteArray sub(371, ' ');
  sub.replace(0, 2, "IM");
  sub += 'G';
  sub += spec.corners;
  sub += '1';                       // NICOM
  sub += QByteArray(80, 'c');       // ICOM1
  sub += spec.masked ? "M4" : "C4"; // IC
  sub += "0.24";                    // COMRAT
  sub += '1';                       // NBANDS
  sub += "LU";                      // IREPBAND1
  sub += QByteArray(6, ' ');        // ISUBCAT1
  sub += 'N';                       // IFC1
  sub += "   ";                     // IMFLT1
  sub += '3';                       // NLUTS1
  sub += Field(n, 5);               // NELUT1
  for (int band = 0; band < 3; ++band)
    for (int e = 0; e < n; ++e) sub += char((kColours[e] >> (16 - 8 * band)) & 0xFF);
  sub += "0B00000000";              // ISYNC .. (the rest of the subheader, not read)
  // Image data.
  QByteArray data;
  QByteArray mask;
  if (spec.masked) {
    mask = QByteArray(151, 0);
    qint64 offset = 0;
    for (int k = 0; k < 36; ++k) {
      const bool gone = std::find(spec.absent.begin(), spec.absent.end(), k) != spec.absent.end();
      for (int b = 0; b < 4; ++b) mask[7 + 4 * k + b] = gone ? char(0xFF) : char((offset >> (24 - 8 * b)) & 0xFF);
      if (!gone) offset += 6144;
    }
  }
  const int k = spec.codebookOffset ? spec.codebookOffset : 4 + int(mask.size());
  data += char(0), data += char(0), data += char((spec.codebookOffset == 77 ? 64 : k) >> 8),
      data += char((spec.codebookOffset == 77 ? 64 : k) & 0xFF);
  data += mask;
  data += QByteArray(k - data.size(), 0);
  QByteArray codebook(65536, char(0xFF));
  for (int r = 0; r < 4; ++r)
    for (int e = 0; e < 4096; ++e)
      for (int c = 0; c < 4; ++c) codebook[r * 16384 + 4 * e + c] = char(e < n ? e : 200);
  data += codebook;
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j) {
      if (std::find(spec.absent.begin(), spec.absent.end(), 6 * i + j) != spec.absent.end()) continue;
      const int code = spec.codeOf(i, j);
      for (int pair = 0; pair < 64 * 32; ++pair) {
        data += char(code >> 4);
        data += char(((code & 15) << 4) | (code >> 8));
        data += char(code & 0xFF);
      }
    }
  // File header: the fixed part, then the segment counts and lengths.
  QByteArray head(354, ' ');
  head.replace(0, 9, "NITF02.10");
  QByteArray rest = "001" + Field(sub.size(), 6) + Field(data.size(), 10) + "000" + "000" + "000" + "000" + "000" +
                    "00000" + "00000";
  const qint64 hl = head.size() + 6 + rest.size();
  head += Field(hl, 6) + rest;
  return head + sub + data;
}

}  // namespace imagery::testing
