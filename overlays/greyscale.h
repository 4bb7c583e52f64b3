#pragma once
// The grey scale: every pixel of a picture's committed image becomes the
// mean of its three channels, and the result goes to the keep question.
#include <cstdint>

#include "core/jobsink.h"
#include "core/pixelarray.h"

namespace overlays {

// Rows first..last (1-based, inclusive) of the array to grey: blue, green
// and red become round((b + g + r) / 3) (a third never ends in a half); the
// fourth byte stays.
void GreyPixelRows(core::PixelArray& pixels, int32_t firstRow, int32_t lastRow);

// The effect on the current picture, as job 15 of the sink: its committed image greyed
// row by row (pause honoured after every row, events, progress and Stop
// every 32 rows), written back and offered to keep; a map picture whose grey
// image was kept in it gets the grey map style (Mapmode 0). Nothing is
// written back after a Stop or when the image cannot be read. End on
// every path.
void GreyScalePicture(core::JobSink& sink);

// mnuGrey, and the map builder after an extraction: the active picture
// window becomes the current picture and is greyed; nothing without one.
void GreyActivePicture(core::JobSink& sink);

}  // namespace overlays
