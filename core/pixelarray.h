#pragma once
// A picture as 32-bit pixels, the one pixel-array type of the program:
// element (x, y) for x = 1..W, y = 1..H, x fastest, rows without gaps, so the
// storage is exactly a 32-bit device-independent bitmap. An element holds
// blue in byte 0, green in byte 1, red in byte 2 and 0 in byte 3 (red * 65536
// + green * 256 + blue). Row 1 is the top row unless the array was filled
// bottom-up. The map pictures make, fill, warp and empty these arrays; the
// terrain's land-cover painting and the maker's library use them too, which
// is why the type lives below both.
#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

namespace core {

class PixelArray {
 public:
  // No array may exceed this in either direction (576 million bytes at most).
  static constexpr int32_t kMaxSide = 12000;

  // Re-dimensions to (1..W, 1..H), every element 0, old contents dropped.
  // False, with the array left as it was, for a side outside 1..12000 or when
  // the memory cannot be had.
  bool Allocate(int32_t width, int32_t height) {
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return false;
    try {
      std::vector<uint32_t> fresh(static_cast<size_t>(width) * static_cast<size_t>(height), 0u);
      pixels_.swap(fresh);
    } catch (const std::bad_alloc&) {
      return false;
    }
    width_ = width;
    height_ = height;
    return true;
  }
  // As Allocate, but a size outside the limits gives an empty array.
  void Resize(int32_t width, int32_t height) {
    if (!Allocate(width, height)) Clear();
  }
  void Clear() {
    std::vector<uint32_t>().swap(pixels_);
    width_ = height_ = 0;
  }

  int32_t width() const { return width_; }
  int32_t height() const { return height_; }
  bool empty() const { return pixels_.empty(); }
  uint32_t& At(int32_t x, int32_t y) { return pixels_[Index(x, y)]; }
  uint32_t At(int32_t x, int32_t y) const { return pixels_[Index(x, y)]; }
  // Element (1, 1) and the first element of row y.
  uint32_t* data() { return pixels_.data(); }
  const uint32_t* data() const { return pixels_.data(); }
  uint32_t* Row(int32_t y) { return pixels_.data() + static_cast<size_t>(y - 1) * width_; }
  const uint32_t* Row(int32_t y) const { return pixels_.data() + static_cast<size_t>(y - 1) * width_; }
  bool operator==(const PixelArray&) const = default;

 private:
  size_t Index(int32_t x, int32_t y) const { return static_cast<size_t>(y - 1) * width_ + (x - 1); }
  int32_t width_ = 0;
  int32_t height_ = 0;
  std::vector<uint32_t> pixels_;
};

}  // namespace core
