// Feeds arbitrary bytes, as an ADRG image file, to getadrg: every tile number
// of the first input bytes' choosing at scale 1 and at a reduced and an
// enlarged scale. It must never crash nor write outside the buffer, and a
// refused tile must leave the buffer as it was.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

#include "zvwdlx32/zvwdlx32.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = "/tmp/getadrg_fuzz_" + std::to_string(getpid()) + ".img";
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  } else {
    return 0;
  }
  const int16_t tile = size > 0 ? int16_t(data[0] % 4) : 0;
  const float scales[][2] = {{1.0f, 1.0f}, {3.0f, 2.5f}, {0.4f, 0.3f}};
  for (const auto& s : scales) {
    constexpr int kW = 200, kH = 150;
    // Guard pixels around the buffer catch a write outside it.
    std::vector<uint32_t> pixels(kW * (kH + 2), 0x123456u);
    ZvPixels view{pixels.data() + kW, kW, kH};
    const int32_t result = getadrg(path.c_str(), &view, tile, -7, 5, s[0], s[1]);
    for (int x = 0; x < kW; ++x)
      if (pixels[size_t(x)] != 0x123456u || pixels[size_t(kW * (kH + 1) + x)] != 0x123456u) __builtin_trap();
    if (result != 0)
      for (uint32_t p : pixels)
        if (p != 0x123456u) __builtin_trap();
  }
  return 0;
}
