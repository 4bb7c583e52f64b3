#include "view3d/stereo.h"


#include <algorithm>
#include <cmath>
#include <memory>

#include "core/makerlib.h"
#include "core/texts.h"
#include "pictures/pictureset.h"
#include "pictures/pixels.h"
#include "studies/picturechecks.h"
#include "studies/runfailure.h"
#include "terrain/libraryrecords.h"
#include "view3d/viewpicture.h"
#include "zvwdlx32/zvwdlx32.h"

namespace view3d {

namespace {
// The stereo picture's kind: "3-D display (red and blue)".
const char kStereoKind[] = "06460645062706CC0634002006330647002006280639062F06CC0020002806420631064506320020064800200622062806CC0029";
constexpr int16_t kStereoJob = 12;
// error drawing the stereo picture:
const char kStereoFailed[] = "062E063706270020062F063100200631063306450020062A0635064806CC0631002006270633062A063106CC0648003A0020";

bool AllocatePixels(core::PixelArray& pixels, int32_t width, int32_t height) { return pixels.Allocate(width, height); }
// Set before a run, read on the workers of a flight.
StereoPixelsAllocator g_allocate = &AllocatePixels;
}  // namespace

bool AllocateStereoPixels(core::PixelArray& pixels, int32_t width, int32_t height) {
  return g_allocate(pixels, width, height);
}

void SetStereoPixelsAllocatorForTests(StereoPixelsAllocator allocate) {
  g_allocate = allocate ? allocate : &AllocatePixels;
}

QString StereoPictureSource() { return QStringLiteral("Stereo - ") + core::ResolveText(kStereoKind); }

float AnaglyphRatio(const terrain::MapRecord& map) {
  return 10.0f / std::max(1.0f, std::fabs(map.maxx - map.minx));
}

void DrawAnaglyph(core::JobSink& sink, pictures::PictureSet& set) {
  if (!studies::CheckSourcePicture2D()) return;
  pictures::Picture* source = set.Current();
  if (!source) return;
  const int32_t width = source->Width(), height = source->Height();
  core::PixelArray colours;
  if (!pictures::CopyImageToPixels(source->image, colours) || colours.width() != width || colours.height() != height)
    return;
  pictures::Picture* target = NewViewPicture(set, pictures::kMapPicture, width, height, QString());
  if (!target) return;
  const std::shared_ptr<pictures::Picture> held = set.Hold(target);
  sink.Pump();
  sink.Begin(kStereoJob);
  // The stereo picture's own pixels that cannot be had end the job as a stop
  // does, the new picture left blank and uncommitted, and the status line
  // then says so; it read "completed." over the blank picture.
  QString failure;
  [&] {
    target->lon1 = source->lon1, target->lon2 = source->lon2, target->lon3 = source->lon3;
    target->lon4 = source->lon4, target->lat1 = source->lat1, target->lat2 = source->lat2;
    target->lat3 = source->lat3, target->lat4 = source->lat4;
    target->Source = StereoPictureSource();
    const terrain::MapRecord& map = terrain::TerrainState().MapRecord;
    const float base = map.minx, ratio = AnaglyphRatio(map);
    set.SetCurrent(target);
    terrain::ElevationGrid& grid = terrain::TerrainState().ElevationGrid;
    sink.SetMaximum(float(std::max(0, grid.LastY())));
    core::PixelArray stereo;
    if (!AllocateStereoPixels(stereo, width, height)) {
      failure = core::FailureText(core::ResolveText(kStereoFailed), studies::StudyRunFailure::NotEnoughMemoryText());
      return;
    }
    if (const auto top3d = ZV_MAKER_ENTRY(top3d)) {
      const ZvGrid view = terrain::LibraryGridView(grid);
      const ZvPixels from{colours.data(), width, height};
      ZvPixels to{stereo.data(), width, height};
      top3d(&view, &from, &to, ratio, base);
    }
    if (target->Closed()) return;
    pictures::CopyPixelsToImage(stereo, target->image);
    SetViewPictureSize(set, *target, width, height);
    if (!sink.Stopped()) {
      target->Commit();
      set.NotifyChanged(*target);  // shown committed, with the scroll bars its size needs
    }
  }();
  core::EndJobSaying(sink, failure);
}

}  // namespace view3d
