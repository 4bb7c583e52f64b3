#pragma once
// Tests and benchmarks of the studies: a study target with pixels of its own.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/pixelarray.h"
#include "studies/studytarget.h"

namespace studies {

// Pixels of its own, white at first; its committed
// image is what its pixels hold when asked for, unless `noCommittedImage`.
class PixelTarget : public StudyTarget {
 public:
  PixelTarget(int32_t width, int32_t height)
      : width_(width), height_(height), pixels(static_cast<size_t>(width) * static_cast<size_t>(height), 0xFFFFFFFFu) {}
  StudyImage Pixels() override { return StudyImage{pixels.data(), width_, height_, width_}; }
  void Show(const CanvasRect&) override { ++shows; }
  bool CommittedPixels(core::PixelArray& out) override {
    if (noCommittedImage || !out.Allocate(width_, height_)) return false;
    for (int32_t y = 0; y < height_; ++y)
      for (int32_t x = 0; x < width_; ++x)
        out.At(x + 1, y + 1) = pixels[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] & 0xFFFFFFu;
    return true;
  }
  void WritePixels(const core::PixelArray& in) override {
    ++writes;
    for (int32_t y = 0; y < std::min(height_, in.height()); ++y)
      for (int32_t x = 0; x < std::min(width_, in.width()); ++x)
        pixels[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] = 0xFF000000u | in.At(x + 1, y + 1);
  }
  int32_t ColorAt(int32_t x, int32_t y) const {
    return ColorOfPixel(pixels[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)]);
  }

 private:
  int32_t width_, height_;

 public:
  std::vector<uint32_t> pixels;
  int shows = 0;
  int writes = 0;
  bool noCommittedImage = false;
};

}  // namespace studies
