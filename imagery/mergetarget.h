#pragma once
// A georeferenced picture as the merges see it: its frame, its committed
// image as pixels, and what a merge does to its window (become the job's
// picture, show the pasted pixels, commit, ask whether to keep the result).
// The picture window implements it in the program's composition root; tests
// fake it. A merge's source picture is read through the same interface.
#include <QString>

#include <cstdint>

#include "core/pixelarray.h"
#include "geodesy/transforms.h"

namespace imagery {

using core::PixelArray;

class MergeTarget {
 public:
  virtual ~MergeTarget() = default;
  // Pictype and corners of the picture, width and height of its picture box.
  virtual geodesy::PictureFrame Frame() const = 0;
  int16_t Pictype() const { return Frame().Pictype; }
  // The window's caption (the merge dialog's title names it).
  virtual QString Caption() const { return QString(); }
  // Whether the window holds a committed image, and committing what its box
  // shows (PicSet) when it does not.
  virtual bool HasCommittedImage() const = 0;
  virtual void CommitDrawing() = 0;
  // The committed image as a fresh top-down pixel array; false, the array
  // untouched, when there is none or it cannot be read.
  virtual bool CommittedPixels(PixelArray& pixels) const = 0;
  // What the picture box shows now, drawings not yet committed included, as
  // a fresh top-down pixel array (the merge dialog's preview); false, the
  // array untouched, when it cannot be read. A target that keeps no drawing
  // of its own shows its committed image.
  virtual bool ShownPixels(PixelArray& pixels) const { return CommittedPixels(pixels); }
  // Becomes the drawing target of the job about to start (its box the job's
  // picture box, so the job's progress maximum is the box height), its box
  // takes no input until the job ends, and the overlay lines (cursor cross,
  // selection) are hidden.
  virtual void BecomeJobTarget() = 0;
  // Shows the array in the picture box from its top-left corner and
  // refreshes it; the committed image is unchanged.
  virtual bool WritePixels(const PixelArray& pixels) = 0;
  // The keep question over what the box shows now; true when committed.
  virtual bool AskKeep(const QString& what) = 0;

  // Drawing on the picture box (the sheet index): the size of a text in the
  // program's drawing font, a filled box and a one-pixel line from corner to
  // corner, and a text with its top-left corner at (x, y); colours 0xRRGGBB.
  virtual int32_t LabelTextWidth(const QString& /*text*/) { return 0; }
  virtual int32_t LabelTextHeight(const QString& /*text*/) { return 0; }
  virtual void FillBox(int32_t /*x0*/, int32_t /*y0*/, int32_t /*x1*/, int32_t /*y1*/, uint32_t /*rgb*/) {}
  virtual void DrawLine(int32_t /*x0*/, int32_t /*y0*/, int32_t /*x1*/, int32_t /*y1*/, uint32_t /*rgb*/) {}
  virtual void DrawLabel(int32_t /*x*/, int32_t /*y*/, const QString& /*text*/, uint32_t /*rgb*/) {}
};

}  // namespace imagery
