// The grey command as the user runs it, from the command to its keep
// question: a real picture window of 2000 x 2000 pixels, shown off screen,
// as the set's active picture, as the program makes it; the committed
// image read, greyed on 1 and 8 threads, written back into the picture box,
// with window events pumped as the main window pumps them. The keep question
// is answered by a stand-in that notes when it was asked (the figure ends
// there) and answers no, so every round greys the same committed image.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <chrono>

#include "apps/zvwirn/composition.h"
#include "bench/benchsupport.h"
#include "core/jobs.h"
#include "core/jobsink.h"
#include "core/orderedpipeline.h"
#include "core/paths.h"
#include "overlays/greyscale.h"
#include "pictures/pictureset.h"
#include "pictures/ui/frmPic.h"
#include "pictures/ui/picturebox.h"
#include "pictures/windowacts.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSide = 2000;

// Window events run at every pump, as the main window's job interface does.
class PumpingJobUi : public core::JobUi {
 public:
  void PumpEvents() override { QCoreApplication::processEvents(); }
};

pictures::frmPic* Prepare() {
  static pictures::frmPic* picture = []() -> pictures::frmPic* {
    bench::OffscreenApplication("greycommand_bench");
    static QTemporaryDir programFolder;
    core::SetProgramFolderForTests(programFolder.path());
    static PumpingJobUi ui;
    core::SetJobUi(&ui);
    pictures::frmPic* f = pictures::CreatePictureWindow();
    f->Pic().Pictype = 1;
    f->Pic().lon1 = f->Pic().lon4 = 9, f->Pic().lon2 = f->Pic().lon3 = 10;
    f->Pic().lat1 = f->Pic().lat2 = 48, f->Pic().lat3 = f->Pic().lat4 = 47;
    f->Picture1->SetDrawingSize(kSide, kSide);
    QImage& image = f->Picture1->Image();
    for (int y = 0; y < kSide; ++y) {
      auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = 0; x < kSide; ++x) line[x] = 0xFF000000u | ((uint32_t(x) * 2654435761u + uint32_t(y)) & 0xFFFFFFu);
    }
    f->PicSet();  // the coloured image is the committed one
    f->show();
    QCoreApplication::processEvents();
    zvwirn::BindOverlayPorts();
    // The shell's active child.
    pictures::Pictures().SetActive(&f->Pic());
    return f;
  }();
  return picture;
}

void BM_GreyCommandToKeepQuestion(benchmark::State& state) {
  pictures::frmPic* picture = Prepare();
  core::StudyThreads() = int(state.range(0));
  Clock::time_point asked;
  int questions = 0;
  pictures::WindowActs().AskKeep = [&](pictures::Picture&, const QString&) {
    asked = Clock::now();
    ++questions;
    return false;
  };
  for (auto _ : state) {
    core::ResetJobControl();
    const int before = questions;
    const Clock::time_point start = Clock::now();
    core::JobControlSink sink;
    overlays::GreyActivePicture(sink);
    if (questions != before + 1) return state.SkipWithError("the keep question was not asked");
    state.SetIterationTime(std::chrono::duration<double>(asked - start).count());
  }
  // The box shows the grey image: blue, green and red equal.
  const QRgb p = picture->Picture1->Image().pixel(1234, 567);
  if (qRed(p) != qGreen(p) || qGreen(p) != qBlue(p)) state.SkipWithError("the picture was not greyed");
  core::StudyThreads() = 0;
}
BENCHMARK(BM_GreyCommandToKeepQuestion)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
