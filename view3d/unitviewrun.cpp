#include "view3d/unitviewrun.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/messages.h"
#include "core/orderedpipeline.h"
#include "core/paths.h"
#include "core/texts.h"
#include "pictures/pictureset.h"
#include "pictures/pixels.h"
#include "studies/runfailure.h"
#include "view3d/player.h"
#include "view3d/stereo.h"

namespace view3d {

namespace {

constexpr int16_t kUnitViewJob = 9;
constexpr int32_t kMaxFrames = 9999;
// "picture file not written: "
const char kNotWritten[] =
    "0641062706CC06440020062A0635064806CC06310020064606480634062A0647002006460634062F003A0020";
// "error drawing the 3-D view: "
const char kViewFailed[] = "062E063706270020062F06310020063106330645002006460645062706CC002006330647002006280639062F06CC003A0020";

// The library reports a single view's columns through a plain function: the
// sink of the run on this thread, the second eye counting on from the first.
thread_local core::JobSink* t_sink = nullptr;
thread_local int32_t t_progressOffset = 0;
int32_t SinkProgress(int32_t count) { return t_sink && t_sink->Progress(count + t_progressOffset) ? 1 : 0; }

// A frame as a worker leaves it: rendered, shown into its own image and
// written; `written` false when the file could not be written.
struct FlightFrame {
  core::PixelArray pixels;
  int32_t footRow = -1;
  QImage shown;
  bool written = false;
};
struct FlightScratch {
  core::PixelArray secondEye;
};

// Writes a frame's file whole: the picture encoded in memory, then written
// unbuffered and closed with each step checked. The image writer's own file
// output leaves its last bytes to a flush at the close that it never checks,
// so a frame a full disk cut short counted as written.
bool WriteFrameFile(const QImage& image, const QString& path) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "BMP")) return false;
  QFile file;
  if (!core::OpenRegularFileForWriting(file, path, QIODevice::WriteOnly | QIODevice::Unbuffered)) return false;
  const bool written = file.write(bytes) == bytes.size();
  file.close();
  if (written && file.error() == QFileDevice::NoError) return true;
  file.remove();
  return false;
}

}  // namespace

bool PlaceUnitView(const geodesy::PictureFrame& frame, float longitudeA, float latitudeA, float longitudeB,
                   float latitudeB, UnitViewGeometry& g) {
  if (geodesy::ConvertGeoToPixel(frame, longitudeA, latitudeA, g.xA, g.yA) == 0) return false;
  if (geodesy::ConvertGeoToPixel(frame, longitudeB, latitudeB, g.xB, g.yB) == 0) return false;
  g.azimuth = std::atan2(g.yB - g.yA, g.xB - g.xA);
  return true;
}

bool EyeApartFromTarget(const UnitViewGeometry& g, int32_t sourceWidth, int32_t sourceHeight, int32_t gridLastX,
                        int32_t gridLastY) {
  if (gridLastY <= 0 || !(g.sizeKm > 0)) return false;
  const double cellM = double(g.sizeKm) * 1000.0 / gridLastY;
  const double toGridX = sourceWidth > 1 ? double(gridLastX) / (sourceWidth - 1) : 0.0;
  const double toGridY = sourceHeight > 1 ? double(gridLastY) / (sourceHeight - 1) : 0.0;
  const double metres = std::hypot((double(g.xB) - g.xA) * toGridX, (double(g.yB) - g.yA) * toGridY) * cellM;
  return metres > 0.01;
}

void ShowUnitViewFrame(const core::PixelArray& pixels, int32_t footRow, QImage& image) {
  pictures::CopyPixelsToImage(pixels, image);
  const int32_t cx = int32_t(std::nearbyint(image.width() / 2.0)), cy = int32_t(std::nearbyint(image.height() / 2.0));
  if (footRow < cy) return;
  QPainter p(&image);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(Qt::black, 1));
  p.drawEllipse(QPoint(cx, cy), 3, 3);
  p.setPen(QPen(Qt::white, 1));
  p.drawEllipse(QPoint(cx, cy), 5, 5);
  p.setPen(QPen(Qt::black, 1));
  p.drawLine(cx, footRow, cx, cy - 1);
}

QString FrameNotWrittenText(const QString& path) {
  return core::ResolveText(kNotWritten) + QDir::toNativeSeparators(path);
}

bool WriteFlightFrames(Drawpic3DEntry drawpic3D, const UnitViewGeometry& g, const std::vector<EyePosition>& eyes,
                       const ZvGrid& grid, const ZvPixels& sourceBottomUp, int32_t width, int32_t height,
                       int threads, const QString& folder,
                       const std::function<bool(int32_t index, const QImage& shown)>& onFrame, QString* failedPath) {
  const QDir dir(folder);
  const auto count = int64_t(eyes.size());
  core::OrderedPipeline<FlightFrame, FlightScratch> pipeline(
      count, threads,
      [&](FlightScratch& s, int64_t i, FlightFrame& out) {
        // A frame whose pixels, or a stereo frame's second eye, cannot be had
        // is not written, which ends the flight naming it: the frame was
        // rendered into no pixels, or written with one eye as a stereo frame.
        if ((out.pixels.width() != width || out.pixels.height() != height) && !out.pixels.Allocate(width, height)) {
          out.written = false;
          return;
        }
        if (g.stereo && (s.secondEye.width() != width || s.secondEye.height() != height) &&
            !AllocateStereoPixels(s.secondEye, width, height)) {
          out.written = false;
          return;
        }
        out.footRow =
            RenderUnitView(drawpic3D, g, eyes[size_t(i)], grid, sourceBottomUp, out.pixels, s.secondEye, nullptr);
        if (out.shown.width() != width || out.shown.height() != height)
          out.shown = QImage(width, height, QImage::Format_RGB32);
        ShowUnitViewFrame(out.pixels, out.footRow, out.shown);
        out.written = WriteFrameFile(out.shown.convertToFormat(QImage::Format_RGB888),
                                     dir.filePath(FlightFrameName(int32_t(i) + 1)));
      },
      [](int64_t, FlightFrame& out) {
        out.footRow = -1;
        out.written = false;
      },
      0, core::Duplicates::Never);  // each frame writes its file: never twice at once
  int64_t shown = 0;  // frames handed out
  bool complete = true;
  for (int64_t i = 0; i < count; ++i) {
    const FlightFrame& frame = pipeline.Take(i);
    if (!frame.written) {
      if (failedPath) *failedPath = dir.filePath(FlightFrameName(int32_t(i) + 1));
      complete = false;
      break;
    }
    if (!onFrame(int32_t(i), frame.shown)) {
      complete = false;
      break;
    }
    shown = i + 1;
  }
  pipeline.Stop();
  // The workers may have written frames ahead of the last one shown: a
  // stopped flight leaves the frames shown before the stop.
  if (!complete)
    for (int64_t k = shown + 1; k <= count; ++k) QFile::remove(dir.filePath(FlightFrameName(int32_t(k))));
  return complete;
}

UnitViewOutcome RunUnitView(const UnitViewRequest& request, Drawpic3DEntry drawpic3D, const ZvGrid& grid,
                            const pictures::Picture& source, UnitViewTarget& target, core::JobSink& sink) {
  sink.Begin(kUnitViewJob);
  UnitViewOutcome outcome = UnitViewOutcome::kFailed;
  // A failure on the way (memory, a worker the system refuses) ends the job
  // too: the menus, the Stop button and the job state come back.
  // Such a failure, and a view that cannot be had (no colours of the source
  // to read, no memory for its pixels), ends the job as a stop does, so it
  // does not read "completed." over the white box, and then says so.
  struct EndOnFailure {
    core::JobSink& sink;
    bool armed = true;
    ~EndOnFailure() {
      if (armed) core::EndJobSaying(sink, core::FailureText(core::ResolveText(kViewFailed), QString()));
    }
  } endOnFailure{sink};
  QString failed;   // a flight's frame not written
  QString failure;  // the view could not be had
  [&] {
    sink.Pump();
    if (!target.image || target.image->isNull()) return;
    QImage& image = *target.image;
    image.fill(Qt::white);
    core::PixelArray sourcePixels, picture, scratch;
    if (!source.dib || !pictures::CopyFreeImageToPixels(source.dib.get(), sourcePixels, true)) {
      failure = core::FailureText(core::ResolveText(kViewFailed), QString());
      return;
    }
    if (!picture.Allocate(image.width(), image.height())) {
      failure = core::FailureText(core::ResolveText(kViewFailed), studies::StudyRunFailure::NotEnoughMemoryText());
      return;
    }
    const ZvPixels sourceView{sourcePixels.data(), sourcePixels.width(), sourcePixels.height()};
    const UnitViewGeometry& g = request.geometry;
    auto refresh = [&] {
      if (target.refresh) target.refresh();
    };

    if (request.frames <= 0) {
      // The second eye's pixels of a stereo view, had before the first eye is
      // drawn: without them one eye was shown and kept as the view.
      if (g.stereo && !AllocateStereoPixels(scratch, image.width(), image.height())) {
        failure = core::FailureText(core::ResolveText(kViewFailed), studies::StudyRunFailure::NotEnoughMemoryText());
        return;
      }
      // One picture, its progress in columns (both eyes of a stereo view).
      sink.SetMaximum(float(g.stereo ? 2 * image.width() : image.width()));
      core::JobSink* const outer = t_sink;
      t_sink = &sink;
      t_progressOffset = 0;
      const EyePosition eye{g.xA, g.yA, g.hA};
      // The left eye is shown first; the right one counts on from a box width.
      const int32_t r = RenderUnitView(drawpic3D, g, eye, grid, sourceView, picture, scratch, &SinkProgress, [&] {
        if (sink.Stopped()) return false;
        pictures::CopyPixelsToImage(picture, image);
        refresh();
        t_progressOffset = image.width();
        return true;
      });
      t_progressOffset = 0;
      t_sink = outer;
      if (sink.Stopped()) {
        outcome = UnitViewOutcome::kStopped;
        return;
      }
      ShowUnitViewFrame(picture, r, image);
      refresh();
      sink.Pump();
      outcome = sink.Stopped() ? UnitViewOutcome::kStopped : UnitViewOutcome::kDrawn;
      return;
    }

    // A flight: frames written on the workers, shown here in order.
    const int32_t count = request.frames, frames = std::min(kMaxFrames, count);
    const std::vector<EyePosition> eyes = FlightEyes(g, count, frames);
    sink.SetMaximum(float(frames));
    const bool complete = WriteFlightFrames(
        drawpic3D, g, eyes, grid, sourceView, image.width(), image.height(), request.threads, request.framesFolder,
        [&](int32_t i, const QImage& shown) {
          for (int y = 0; y < image.height(); ++y)
            std::memcpy(image.scanLine(y), shown.constScanLine(y), size_t(image.width()) * 4);
          refresh();
          sink.Pump();
          if (!sink.ShowProgress(float(i + 1))) return false;
          if (target.caption)
            target.caption(QStringLiteral("%1 (%2/%3)").arg(FlightFrameName(i + 1)).arg(i + 1).arg(count));
          return true;
        },
        &failed);
    if (!failed.isEmpty()) {
      // A frame that cannot be written ends the flight with one message.
      sink.Message(FrameNotWrittenText(failed), core::vbExclamation);
      outcome = UnitViewOutcome::kStopped;
      return;
    }
    outcome = complete && !sink.Stopped() ? UnitViewOutcome::kDrawn : UnitViewOutcome::kStopped;
  }();
  endOnFailure.armed = false;
  if (!failure.isEmpty()) {
    core::EndJobSaying(sink, failure);
    return outcome;
  }
  sink.End();
  // The job's end says "completed"; the flight was cut short.
  if (!failed.isEmpty()) sink.Status(FrameNotWrittenText(failed));
  return outcome;
}

}  // namespace view3d
