#pragma once
// For tests: a merge target held in memory. Its committed image and its box
// are pixel arrays; it records what a merge did to it.
#include <QString>
#include <QStringList>

#include <vector>

#include "core/jobs.h"
#include "core/jobsink.h"
#include "imagery/mergetarget.h"
#include "pictures/warp.h"
#include "testsupport/barrecorder.h"

namespace imagery::testing {

class FakeMergeTarget : public MergeTarget {
 public:
  // A north-up rectangle from (west, north) to (east, south) of w x h pixels
  // filled with one colour, committed.
  FakeMergeTarget(int32_t w, int32_t h, float west, float north, float east, float south, uint32_t fill = 0) {
    frame.Pictype = geodesy::kMapPicture;
    frame.lon1 = frame.lon4 = west;
    frame.lon2 = frame.lon3 = east;
    frame.lat1 = frame.lat2 = north;
    frame.lat3 = frame.lat4 = south;
    frame.width = w;
    frame.height = h;
    committed.Allocate(w, h);
    for (int32_t y = 1; y <= h; ++y)
      for (int32_t x = 1; x <= w; ++x) committed.At(x, y) = fill;
    box = committed;
  }

  geodesy::PictureFrame Frame() const override { return frame; }
  QString Caption() const override { return QStringLiteral("target"); }
  bool HasCommittedImage() const override { return hasCommitted; }
  void CommitDrawing() override {
    ++commits;
    committed = box;
    hasCommitted = true;
  }
  bool CommittedPixels(PixelArray& pixels) const override {
    if (!hasCommitted || unreadable) return false;
    pixels = committed;
    return true;
  }
  bool ShownPixels(PixelArray& pixels) const override {
    if (box.empty()) return false;
    pixels = box;
    return true;
  }
  void BecomeJobTarget() override { ++becameTarget; }
  bool WritePixels(const PixelArray& pixels) override {
    ++writes;
    if (unwritable) return false;
    box = pixels;
    return true;
  }
  bool AskKeep(const QString& what) override {
    asked << what;
    askedWhileRunning = job ? job->running && !job->stopped : core::JobState() > 0;
    if (keep) committed = box;
    return keep;
  }

  int32_t LabelTextWidth(const QString& text) override { return 6 * int32_t(text.size()); }
  int32_t LabelTextHeight(const QString&) override { return 10; }
  void FillBox(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t rgb) override {
    drawn << QStringLiteral("box %1 %2 %3 %4 %5").arg(x0).arg(y0).arg(x1).arg(y1).arg(rgb, 6, 16, QLatin1Char('0'));
  }
  void DrawLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t rgb) override {
    drawn << QStringLiteral("line %1 %2 %3 %4 %5").arg(x0).arg(y0).arg(x1).arg(y1).arg(rgb, 6, 16, QLatin1Char('0'));
  }
  void DrawLabel(int32_t x, int32_t y, const QString& text, uint32_t) override {
    drawn << QStringLiteral("text %1 %2 ").arg(x).arg(y) + text;
  }

  geodesy::PictureFrame frame;
  PixelArray committed, box;
  QStringList drawn;
  bool hasCommitted = true;
  bool unreadable = false;
  bool unwritable = false;  // the box cannot show what is written to it
  bool keep = true;
  int commits = 0, writes = 0, becameTarget = 0;
  QStringList asked;
  bool askedWhileRunning = false;
  // The sink of the merge, when the question should see whether it runs.
  const core::QuietJobSink* job = nullptr;
};

// The sink a merge test gives: quiet and recording, and stopping the job at
// its n-th pump or when its n-th part is done, when those are set.
class MergeSink : public core::QuietJobSink {
 public:
  void Pump() override {
    if (++pumps == stopAtPump) stopped = true;
  }
  void PartDone() override {
    if (++partsDone == stopAtPart) stopped = true;
  }
  bool SlowMotion() const override { return slow; }
  void Sleep(int32_t milliseconds) override { slept.push_back(milliseconds); }
  int stopAtPump = 0, stopAtPart = 0;
  bool slow = false;
  std::vector<int32_t> slept;
};

using testsupport::BarRecorder;

inline uint32_t Bgr(uint8_t b, uint8_t g, uint8_t r) { return uint32_t(r) << 16 | uint32_t(g) << 8 | b; }

}  // namespace imagery::testing
