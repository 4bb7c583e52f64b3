#include "radiolink/ui/speedtestcommand.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>

#include "core/jobs.h"
#include "core/makerlib.h"
#include "core/messages.h"
#include "core/texts.h"
#include "radiolink/speedtest.h"

namespace radiolink {
namespace {

// Stored texts of the speed test's result.
const char kPerformance[] = "06390645064406A90631062F002006A906270645067E06CC0648062A0631";            // computer performance
const char kPointCount[] = "062A0639062F0627062F00200646064206270637";                                // number of points
const char kRelativeTime[] = "063206450627064600200645062D0627063306280627062A002006460633062806CC";  // relative computation time

LRnewFunction& SpeedTestModel() {
  static LRnewFunction model = nullptr;
  return model;
}

}  // namespace

void SetSpeedTestModelForTests(LRnewFunction model) { SpeedTestModel() = model; }

void RunModelSpeedTestCommand() {
  if (core::JobState() > 0) return;
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  core::JobState() = 1;
  LRnewFunction model = SpeedTestModel();
  if (model == nullptr && core::MakerLibrary::Instance().Load())
    model = ZV_MAKER_ENTRY(LRnew);
  ModelRecord record{};
  // Measured on a monotonic clock: the time of day starts again at midnight
  // and moves with the clock put right or the end of summer time, which
  // counted as the model's time and ended the test at that size.
  QElapsedTimer clock;
  clock.start();
  const std::vector<SpeedTestLine> lines =
      RunModelSpeedTest(model, record, [&clock] { return double(clock.nsecsElapsed()) / 1e9; });
  QGuiApplication::restoreOverrideCursor();
  if (!lines.empty()) {
    core::ShowMessage(core::ResolveText(kPerformance) + QStringLiteral("\r\n") + core::ResolveText(kPointCount) + QLatin1Char('\t') +
                          core::ResolveText(kRelativeTime) + QStringLiteral("\r\n") + FormatSpeedTestLines(lines),
                      core::vbOKOnly);
  }
  core::JobState() = 0;
}

}  // namespace radiolink
