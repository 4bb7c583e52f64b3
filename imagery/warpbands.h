#pragma once
// The warp of a whole picture shared out in bands of rows to worker threads,
// with the same pixels as the one-thread warp: every row is warped as it
// does, and its early end (at the first row without a pixel inside the
// source after a row with some) is applied to the result, so rows after it
// keep their pixels even where the source would reach them again. The
// calling thread reports progress, lets window events run and asks the job
// whether to go on while the workers run; a stopped warp leaves the target
// partly warped (the merges then write nothing back).
#include <cstdint>

#include "core/pixelarray.h"
#include "pictures/warp.h"

namespace imagery {

// Threads the merges warp with: the processor's, at most 8.
int WarpThreads();

// As pictures::WarpPixels; threads 1 (or a small rectangle) warps on the
// calling thread.
void WarpPixelsInBands(core::PixelArray& target, int32_t left, int32_t top, int32_t width, int32_t height,
                       const core::PixelArray& source, const pictures::WarpCorners& corners,
                       const pictures::WarpOptions& options, int threads, core::JobSink& sink);

}  // namespace imagery
