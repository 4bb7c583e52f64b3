#include "core/jobs.h"

#include <cmath>
#include <vector>

#include "core/makerlib.h"
#include "core/ports.h"
#include "core/rounding.h"
#include "core/system.h"
#include "core/texts.h"

namespace core {
namespace {

JobUi g_silentUi;
JobUi* g_ui = &g_silentUi;

std::vector<std::function<void()>>& EndJobListeners() {
  static std::vector<std::function<void()>> listeners;
  return listeners;
}

// Status texts of the job kinds.
struct KindText {
  int16_t kind;
  const char* hex;
};
const KindText kKindTexts[] = {
    {1, "063706310627062D06CC0020062A0635064806CC0631002006460642063406470020062F064806280639062F06CC0020002E002E002E"},  // "drawing the two-dimensional map picture ..."
    {2, "06270633062A062E06310627062C0020062F0627062F0647002000470054004F0050004F0033003000200020002E002E002E"},  // "extracting GTOPO30 data ..."
    {3, "062806270632002006A90631062F064600200641062706CC0644002006460642063406470020002E002E002E"},  // "opening the map file ..."
    {4, "06460645062706CC06340020062206450627063106CC002006460642063406470020002E002E002E"},  // "statistical display of the map ..."
    {5, "06270633062A062E06310627062C0020062F0627062F064700200647062706CC002006A906440627062A06310020002E002E002E"},  // "extracting clutter data ..."
    {6, "06270633062A062E06310627062C0020062F0627062F0647002000440054004500440020002E002E002E"},  // "extracting DTED data ..."
    {7, "062A0631063306CC06450020062A0635064806CC063100200646064206340647002006330647002006280639062F06CC0020002E002E002E"},  // "drawing the three-dimensional map picture ..."
    {9, "062A0631063306CC06450020062A0635064806CC063100200645063406270647062F064700200634062F06470020002E002E002E"},  // "drawing the viewed picture ..."
    {10, "0627062F063A062706450020062A06350627064806CC06310020002E002E002E"},  // "merging pictures ..."
    {11, "0645062D06270633062806470020062F0627062F06470020067E064806340634002E002E002E"},  // "computing coverage data..."
    {12, "062A0631063306CC06450020062A0635064806CC0631002006270633062A063106CC06480020062F064806280639062F06CC0020002E002E002E"},  // "drawing the two-dimensional stereo picture ..."
    {13, "0627062F063A062706450020062806270020064606420634064700200622062806470627002E002E002E"},  // "merging with the water map..."
    {14, "06270633062A062E06310627062C0020062F0627062F064700200647062706CC0020005300520054004D0020002E002E002E"},  // "extracting SRTM data ..."
    {15, "06350641062D06470020062E062706A90633062A063106CC002E002E002E"},  // "grey page..."
    {16, "06270633062A062E06310627062C0020062F0627062F0647002006A90631064806CC0020002E002E002E"},  // "extracting spherical data ..."
    {17, "06270633062A062E06310627062C0020062F0627062F0647002000420049004C0020002E002E002E"},  // "extracting BIL data ..."
    {18, "0627063506440627062D0020062A0635064806CC06310020062F064806280639062F06CC0020002E002E002E"},  // "correcting the two-dimensional picture ..."
    {19, "062F063106CC06270641062A00200641062706CC06440020062706320020062706CC0646062A06310646062A0020002E002E002E"},  // "receiving a file from the Internet ..."
    {20, "06270633062A062E06310627062C0020062F0627062F064700200647062706CC002006270631062A0641062706390020064800200645062D06270633062806470020067E06CC06480646062F0647062706CC00200634062806A90647002E002E002E"},  // "extracting elevation data and computing the network's links..."
};

const char kCompleted[] = "06A906270645064400200634062F0647";  // "completed"
const char kStoppedByUser[] =  // "stopped by user."
    "0645062A06480642064100200634062F06470020062A064806330637002006A90627063106280631002E";
const char kReady[] = "062706450627062F0647";  // "ready"
const char kSlow[] = "06A90646062F";            // "slow"
const char kNormal[] = "0637062806CC063906CC";  // "normal"
const char kPause[] = "064506A9062B";           // "pause"

}  // namespace

double JobUi::Now() { return SecondsSinceMidnight(); }

int32_t JobUi::ElevationGridLastColumn() {
  return CorePorts().ElevationGridLastColumn ? CorePorts().ElevationGridLastColumn() : -1;
}
int32_t JobUi::ElevationGridLastRow() {
  return CorePorts().ElevationGridLastRow ? CorePorts().ElevationGridLastRow() : -1;
}
int32_t JobUi::UnitLastIndex() { return CorePorts().UnitLastIndex(); }

JobStateRecord& JobControl() {
  static JobStateRecord state;
  return state;
}

void ResetJobControl() { JobControl() = JobStateRecord(); }

void SetJobUi(JobUi* ui) { g_ui = ui ? ui : &g_silentUi; }
JobUi& CurrentJobUi() { return *g_ui; }

QString JobStatusText(int16_t kind) {
  for (const KindText& k : kKindTexts)
    if (k.kind == kind) return ResolveText(k.hex);
  return QString();
}

QString CompletedText() { return ResolveText(kCompleted); }
QString StoppedByUserText() { return ResolveText(kStoppedByUser); }
QString ReadyText() { return ResolveText(kReady); }

void BeginJob(int16_t kind) {
  JobStateRecord& s = JobControl();
  JobUi& ui = *g_ui;
  // Whether this job runs inside another is decided before the events run: a
  // Stop taken in them ends the outer job, and the job begun inside it is
  // then stopped too (taken for a new job, it overwrote the Stop and ran on).
  const bool nested = s.JobState != 0;
  ui.PumpEvents();
  const bool outerStopped = nested && s.JobState == 0;
  // Coverage studies keep the unit and link overlays; a nested job too.
  if (kind != 11 && !nested) ui.ClearPictureOverlays();
  if (!nested) s.JobPartsDone = 0;
  // The kind is set before the windows lock: they enable Stop and run their
  // events, and a Stop taken there must end this job, not be overwritten.
  s.JobState = outerStopped ? 0 : kind;
  ui.OnBeginJob(kind);
  MakerLibrary::Instance().RegisterProgressCallback(&ReportJobProgress);

  const float rows = float(ui.ElevationGridLastRow());
  const float columns = float(ui.ElevationGridLastColumn());
  switch (kind) {
    case 1: case 2: case 5: case 12: case 16: case 17: case 18: s.ProgressMaximum = rows; break;
    case 3: s.ProgressMaximum = 512; break;
    case 4: s.ProgressMaximum = columns; break;
    case 6: case 13: case 14: s.ProgressMaximum = float(s.JobPartCount); break;
    case 7: s.ProgressMaximum = columns * rows; break;
    case 10: s.ProgressMaximum = ui.JobPictureBoxHeight(); break;
    case 15:
      s.ProgressMaximum = float((ui.TargetPictureWidth() / 256 + 1) * (ui.TargetPictureHeight() / 256 + 1));
      break;
    case 19: s.ProgressMaximum = 100; break;
    case 20: s.ProgressMaximum = float(ui.UnitLastIndex()); break;
    default: break;  // 0, 8, 9, 11 and unknown kinds keep the maximum
  }
  if (kind >= 1 && kind <= 20 && kind != 8) SetStatusText(JobStatusText(kind));

  s.SlowFlag = 0;
  s.PauseFlag = 0;
  SetProgress(0.0001f);
  for (int i = 0; i < 100; ++i) ui.PumpEvents();
}

void EndJob() {
  JobStateRecord& s = JobControl();
  JobUi& ui = *g_ui;
  ui.OnEndJob();
  SetStatusText(s.JobState != 0 ? CompletedText() : StoppedByUserText());
  ui.SetProgressLabel(ReadyText());
  SetProgress(0);
  ui.PumpEvents();
  if (CorePorts().CloseFtpConnection()) ui.PumpEvents();
  s.JobState = 0;
  for (const auto& listener : EndJobListeners()) listener();
  ui.LayoutMainWindow();
}

void AddEndJobListener(std::function<void()> listener) { EndJobListeners().push_back(std::move(listener)); }

int32_t ReportJobProgress(int32_t count) {
  JobStateRecord& s = JobControl();
  JobUi& ui = *g_ui;
  ui.PumpEvents();
  if (count % 8 == 0) {
    const double c = count;
    // Progress along the grid; no value when the grid has no extent.
    auto along = [&](int32_t last, double* v) {
      if (last <= 0) return false;
      *v = std::max(0.001, s.JobPartsDone + std::min(1.0, c / last));
      return true;
    };
    double value = c;
    bool show = true;
    switch (s.JobState) {
      case 5: value = s.JobPartsDone; break;
      case 6: show = along(ui.ElevationGridLastColumn(), &value); break;
      case 9: value = c + double(s.ProgressMaximum) * s.JobPartsDone * 0.5; break;
      case 12: ui.RefreshJobPicture(12); break;
      case 13: show = along(ui.ElevationGridLastRow(), &value); break;
      case 14:
        if (s.JobPartCount > 1) {
          value = std::max(0.001, double(s.JobPartsDone));
        } else {
          const int32_t last = ui.ElevationGridLastRow();
          show = last > 0;
          if (show) value = std::max(0.001, std::min(1.0, c / last));
        }
        break;
      default: break;
    }
    if (show) SetProgress(float(value));
  }
  WaitIfPaused(false);
  return std::min<int32_t>(s.JobState, 1);
}

void SetProgress(float value) {
  JobStateRecord& s = JobControl();
  JobUi& ui = *g_ui;
  if (!(value > 0)) {  // also not a number
    ui.ShowProgress(0, 100);
    // The bar is hidden: the next value draws it again, even the same percentage.
    s.DrawnPercentage = 0;
    return;
  }
  double fraction = value;
  if (s.ProgressMaximum > 0) fraction /= s.ProgressMaximum;
  const int16_t percentage = RoundHalfEven16(std::max(1.0, std::min(100.0, fraction * 100.0)));
  s.LastPercentage = percentage;
  const double now = ui.Now();
  // A clock that went back (past midnight) forces a redraw too.
  const bool due = s.NextForcedRedraw < now || s.NextForcedRedraw - now > 0.5;
  if (!due && percentage == s.DrawnPercentage) return;
  s.NextForcedRedraw = now + 0.5;
  s.DrawnPercentage = percentage;
  ui.ShowProgress(float(percentage), 100);
}

void SetStatusText(const QString& text) {
  JobControl().StatusText = text.trimmed();
  g_ui->ShowStatusText(JobControl().StatusText);
}

void WaitIfPaused(bool changed) {
  JobStateRecord& s = JobControl();
  JobUi& ui = *g_ui;
  if (s.JobState <= 0) {
    s.PauseFlag = 0;
    return;
  }
  if (!changed && !s.PauseFlag && !s.SlowFlag) return;
  QString text = TextState().ProgramTitle + QLatin1Char(' ') + ResolveText(s.SlowFlag ? kSlow : kNormal);
  if (s.PauseFlag) text += QLatin1Char(' ') + ResolveText(kPause);
  if (text != s.StatusText) {
    SetStatusText(text);
    ui.ShowPauseState(s.PauseFlag != 0, s.SlowFlag != 0);
  }
  while (s.PauseFlag && s.JobState > 0) {
    ui.Sleep(100);
    ui.PumpEvents();
  }
  if (s.SlowFlag) {
    ui.PumpEvents();
    ui.Sleep(10);
  }
}

}  // namespace core
