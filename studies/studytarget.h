#pragma once
// Where a study engine draws: the pixels of a picture and a way to show the
// region it changed. The engine asks for the pixels again after window
// events ran, so a picture resized or closed meanwhile is never written to
// (its pixels are then empty and the engine draws nothing more).
#include <cstdint>
#include <vector>

#include "studies/studycanvas.h"

namespace studies {

class StudyTarget {
 public:
  virtual ~StudyTarget() = default;
  virtual StudyImage Pixels() = 0;
  virtual void Show(const CanvasRect& region) = 0;
};

// The current picture, through the studies' ports.
class CurrentPictureTarget : public StudyTarget {
 public:
  StudyImage Pixels() override;
  void Show(const CanvasRect& region) override;
};

// Pixels of its own, white at first (tests and benchmarks).
class PixelTarget : public StudyTarget {
 public:
  PixelTarget(int32_t width, int32_t height)
      : width_(width), height_(height), pixels(static_cast<size_t>(width) * static_cast<size_t>(height), 0xFFFFFFFFu) {}
  StudyImage Pixels() override { return StudyImage{pixels.data(), width_, height_, width_}; }
  void Show(const CanvasRect&) override { ++shows; }
  int32_t ColorAt(int32_t x, int32_t y) const {
    return ColorOfPixel(pixels[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)]);
  }

 private:
  int32_t width_, height_;

 public:
  std::vector<uint32_t> pixels;
  int shows = 0;
};

}  // namespace studies
