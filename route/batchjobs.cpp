#include "route/batchjobs.h"

#include <QDir>
#include <QFileInfo>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>
#include <new>
#include <stdexcept>
#include <thread>

#include "core/guard.h"
#include "core/jobs.h"
#include "core/messages.h"
#include "core/paths.h"
#include "core/programsettings.h"
#include "core/rounding.h"
#include "core/system.h"
#include "network/networkmodel.h"
#include "network/networkstate.h"
#include "pictures/colorscales.h"
#include "pictures/mapdraw.h"
#include "radiolink/linkstate.h"
#include "route/batchjobfile.h"
#include "route/batchjoblog.h"
#include "route/ports.h"
#include "studies/combinedcoverage.h"
#include "studies/polarcoverage.h"
#include "studies/studystate.h"
#include "terrain/extract/extract.h"
#include "terrain/internet/internetservers.h"
#include "terrain/landcover/landcover.h"
#include "terrain/landcover/landcoverclasses.h"
#include "terrain/mapfile.h"
#include "terrain/sampling.h"
#include "terrain/terrainstate.h"

namespace route {
namespace {

constexpr int kFileNotFound = 2;  // system error codes of the two messages
constexpr int kInvalidData = 13;
constexpr int16_t kMemberRole0 = 128;
constexpr int kClosingPauseMs = 2000;

// A failure inside a record: the record is abandoned (its log ends without
// END) and the batch goes on with the next one.
struct RecordError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// How one record ended.
enum class RecordEnd {
  kDone,            // END written
  kSkippedSilently, // centre at 0, 0 or no cell size: no log
  kOutputExists,    // skipped: its output exists
  kLogWithoutOutput,// skipped: its log exists without its output (an earlier failure)
  kAbandoned,       // a run-time error: next record
  kBatchEnds,       // a step reported failure (stopped, or an invalid window): the batch ends
};

struct RecordOutcome {
  RecordEnd end = RecordEnd::kDone;
  QString output;
  QString reason;
};

class BatchRun {
 public:
  BatchRun(const QString& jobFile, const BatchRunHooks& hooks) : jobFile_(jobFile), hooks_(hooks) {
    jobFolder_ = QFileInfo(core::Normalise(jobFile)).absolutePath();
    threadId_ = hooks.threadId != 0 ? hooks.threadId : CurrentThreadId();
  }

  BatchRunReport Run();
  // The line of the record being run, 0 outside one.
  int32_t CurrentLine() const { return currentLine_; }

 private:
  RecordOutcome RunRecord(const BatchJobRecord& r);
  void Log(const QString& logPath, const QByteArray& bytes) {
    QString error;
    if (!AppendBatchLog(logPath, bytes, &error)) throw RecordError(error.toStdString());
  }
  QDateTime Now() const { return hooks_.clock ? hooks_.clock() : QDateTime::currentDateTime(); }
  void Caption(const QString& text) {
    report_.endCaption = text;
    RoutePorts().SetMainCaption(text);
  }
  QString WarningText(const BatchJobRecord& r) const;

  QString jobFile_, jobFolder_;
  BatchRunHooks hooks_;
  int64_t threadId_ = 0;
  int32_t jobCounter_ = 0;
  int32_t currentLine_ = 0;
  int16_t resultFlag_ = 0;  // 0 at the start, 1 past the position test, 0 after BEGIN, 1 after END, -1 no file
  pictures::OverlayWindow* picture_ = nullptr;  // the window the current record opened
  BatchRunReport report_;
};

QString BatchRun::WarningText(const BatchJobRecord& r) const {
  QString text = core::GetSystemErrorText(kInvalidData).trimmed() + QStringLiteral("\r\n") +
                 QDir::toNativeSeparators(jobFile_) + QStringLiteral("\r\n");
  if (r.line > 0) text += QStringLiteral("line %1").arg(r.line);
  for (int i = 1; i <= 24; ++i)
    text += QStringLiteral("\r\n%1 - ").arg(i, 2, 10, QLatin1Char('0')) + r.field[i];
  return text;
}

BatchRunReport BatchRun::Run() {
  Ports& ports = RoutePorts();
  // Preparation.
  core::RunGuarded("batch preparation", [&] {
    Caption(jobFile_);
    ports.CloseGridWindow();
    ports.MinimiseMainWindow();
  });

  BatchJobReader reader;
  BatchJobRecord current;        // the record read last
  BatchJobRecord failing;        // the last record that failed
  bool anyFailure = false;
  if (!reader.Open(jobFile_)) {
    core::ShowMessage(core::GetSystemErrorText(kFileNotFound).trimmed() + QStringLiteral("\r\n") +
                          QDir::toNativeSeparators(jobFile_),
                      core::vbCritical);
    resultFlag_ = -1;
    report_.exitStatus = kBatchUnreadable;
  } else {
    for (;;) {
      BatchRead read = reader.Next();
      current = read.record;
      currentLine_ = current.line;
      if (read.status == BatchReadStatus::kEndOfBatch) break;
      ports.PumpEvents();
      if (read.status == BatchReadStatus::kBadRecord) {
        core::ShowMessage(QStringLiteral("bad record: ") + read.problem, core::vbCritical);
        report_.failures.push_back({current.line, current.field[1], read.problem});
        failing = current;
        anyFailure = true;
        break;
      }
      const RecordOutcome outcome = RunRecord(current);
      // Whatever happened, the record's own picture window goes.
      if (picture_) {
        core::RunGuarded("batch picture", [&] {
          if (core::JobState() > 0) core::EndJob();
          ports.CloseJobPicture(picture_);
        });
        picture_ = nullptr;
      }
      switch (outcome.end) {
        case RecordEnd::kDone: ++report_.completed; break;
        case RecordEnd::kSkippedSilently: break;
        case RecordEnd::kOutputExists: ++report_.skippedExisting; break;
        case RecordEnd::kLogWithoutOutput:
        case RecordEnd::kAbandoned:
        case RecordEnd::kBatchEnds:
          report_.failures.push_back({current.line, outcome.output, outcome.reason});
          if (outcome.end != RecordEnd::kLogWithoutOutput) {
            failing = current;
            anyFailure = true;
          }
          break;
      }
      if (outcome.end == RecordEnd::kBatchEnds) break;
    }
  }

  // The end: every failing statement is passed over.
  currentLine_ = 0;
  core::RunGuarded("batch end", [&] {
    reader.Close();
    core::EndJob();
  });
  if (resultFlag_ >= 0) {
    if (!anyFailure && resultFlag_ > 0) {
      core::RunGuarded("batch end", [&] {
        ports.ClearStatusLabel();
        Caption(QStringLiteral("Job completed - shutting down"));
      });
      if (hooks_.wait) hooks_.wait(kClosingPauseMs);
      else std::this_thread::sleep_for(std::chrono::milliseconds(kClosingPauseMs));
    } else {
      report_.warning = WarningText(anyFailure ? failing : current);
      core::ShowMessage(report_.warning, core::vbExclamation);
    }
  }
  if (report_.exitStatus != kBatchUnreadable && !report_.failures.empty()) report_.exitStatus = kBatchFailed;
  return report_;
}

RecordOutcome BatchRun::RunRecord(const BatchJobRecord& r) {
  RecordOutcome outcome;
  outcome.output = r.field[1];
  Ports& ports = RoutePorts();
  network::NetworkStateRecord& net = network::NetworkState();
  terrain::TerrainStateRecord& terrainState = terrain::TerrainState();
  studies::StudyStateRecord& study = studies::StudyState();
  core::ProgramSettingsRecord& settings = core::ProgramSettings();

  QString logPath;
  try {
    // 2. A fresh network of one net, two units and one system.
    network::AllocateNetworkArrays(1, 2, 1);
    // 4. The output path.
    const QString output = ResolveJobPath(r.OutputPath, jobFolder_);
    outcome.output = output;
    // 5. Fields 2 to 11, then unit 1 at the map centre.
    net.Systems[1].RxThreshold = -r.RxThreshold;
    net.StudyAntennaFile[1] = r.AntennaFile;
    net.StudyAntennaAzimuth[1] = r.AntennaAzimuth;
    net.StudyAntennaElevation[1] = r.AntennaTilt;
    net.AntennaHeightOverride(1, 1) = r.AntennaHeight;
    net.Units[1].Elevation = r.GroundElevation;
    net.AntennaHeightOverride(1, 2) = r.ReceiverHeight;
    net.Nets[1].MinFrequency = r.FrequencyMHz;
    net.Nets[1].MaxFrequency = r.FrequencyMHz;
    terrainState.MapRecord.CentreLatitude = r.Latitude;
    terrainState.MapRecord.CentreLongitude = r.Longitude;
    net.Units[1].Latitude = r.Latitude;
    net.Units[1].Longitude = r.Longitude;
    // The study pair a new project leaves.
    net.StudyTxUnit = 1;
    net.StudyRxUnit = 2;
    net.StudyNet = 1;

    // 6. and 7. Jobs are counted by their cell size; a record without a
    // position or a cell size is skipped without a word.
    if (r.CellSizeM > 0) {
      ++jobCounter_;
      Caption(QStringLiteral("Job %1 of %2").arg(jobCounter_).arg(jobFile_));
    }
    if ((r.Latitude == 0 && r.Longitude == 0) || r.CellSizeM <= 0) {
      outcome.end = RecordEnd::kSkippedSilently;
      return outcome;
    }
    resultFlag_ = 1;

    // 8. Done before, or failed before (its log stays until removed).
    logPath = BatchLogPath(output);
    if (core::FileExists(output)) {
      outcome.end = RecordEnd::kOutputExists;
      return outcome;
    }
    if (core::FileExists(logPath)) {
      outcome.end = RecordEnd::kLogWithoutOutput;
      outcome.reason = QStringLiteral("skipped: its log %1 exists without the picture (an earlier run failed)")
                           .arg(QDir::toNativeSeparators(logPath));
      return outcome;
    }

    // 9. The record's start in the log.
    Log(logPath, BatchEventLine(QStringLiteral("BEGIN"), threadId_, Now()));
    resultFlag_ = 0;

    // 10. Range, colour, terrain folder, land cover.
    net.CoverageSettings.MaxRange = r.RadiusKm;
    study.CombineColor = r.FillColor;
    const QString srtmFolder = ResolveJobPath(r.SrtmFolder, jobFolder_);
    if (r.SrtmFolder.trimmed().isEmpty() || !QFileInfo(srtmFolder).isDir())
      throw RecordError(QStringLiteral("the SRTM folder of field 15 does not exist: %1")
                            .arg(QDir::toNativeSeparators(srtmFolder))
                            .toStdString());
    terrainState.ElevationLayerFolders[0] = srtmFolder;
    QString landCoverLogged = r.LandCover;
    QString landCover = r.LandCover.trimmed().isEmpty() ? QString() : ResolveJobPath(r.LandCover, jobFolder_);
    if (r.LandCover.size() > 2 && !r.LandCover.toLower().endsWith(QLatin1String("lcv")) &&
        !r.LandCover.endsWith(QLatin1Char('\\'))) {
      landCoverLogged += QLatin1Char('\\');
      if (!landCover.endsWith(QLatin1Char('/'))) landCover += QLatin1Char('/');
    }
    terrainState.LandCoverFile = landCover;

    // 11. The grid: N + 1 cells a side. N is checked before anything is sized.
    terrainState.MapRecord.SizeKm = 2 * net.CoverageSettings.MaxRange;
    const double n = core::RoundHalfEvenReal(double(terrainState.MapRecord.SizeKm) * 1000.0 / r.CellSizeM - 1);
    if (!(n >= 1) || n + 1 > terrain::kMaxMapDimension || (n + 1) * (n + 1) > double(terrain::kMaxMapCells))
      throw RecordError(QStringLiteral("fields 12 and 13 (cell %1 m, radius %2 km) give a grid of %3 cells a side, "
                                       "outside 2..%4")
                            .arg(r.field[12], r.field[13])
                            .arg(n + 1)
                            .arg(terrain::kMaxMapDimension)
                            .toStdString());
    const int32_t N = static_cast<int32_t>(n);
    {
      terrain::MapCorners corners;
      const QString fault = terrain::MapGeometryFault(terrainState.MapRecord, corners, N + 1, N + 1);
      if (!fault.isEmpty()) throw RecordError(fault.toStdString());
    }
    try {
      terrainState.ElevationGrid.Resize(N + 1, N + 1);
    } catch (const std::bad_alloc&) {
      throw RecordError(QStringLiteral("no memory for a grid of %1 x %1 cells").arg(N + 1).toStdString());
    }

    // 12. An empty grid at -1 m; missing tiles are skipped without asking.
    terrainState.UseLandCover = landCover.isEmpty() ? 0 : -1;
    terrainState.IgnoreMissingFiles = -1;
    terrainState.NoDataElevation = -1;
    if (!terrain::FillGridNoData(terrainState.NoDataElevation)) {
      outcome.end = RecordEnd::kBatchEnds;
      outcome.reason = QStringLiteral("the grid fill was stopped");
      return outcome;
    }
    // 13. The map's drawing: white ground.
    terrain::MapRecord& map = terrainState.MapRecord;
    map.Mapmode = 6;
    map.con = 30;
    map.bri = 70;
    map.maxx = 0;
    map.minx = 0;
    // 14. System 1 without gains or losses; both units members of net 1 on system 1.
    net.Systems[1].AntennaGain = 0;
    net.Systems[1].LineLoss = 0;
    net.NetMembership(1, 1) = kMemberRole0;
    net.NetMembership(1, 2) = kMemberRole0;
    net.Nets[1].MaxFrequency = net.Nets[1].MinFrequency;
    net.UnitSystemIndex(1, 1) = 1;
    net.UnitSystemIndex(1, 2) = 1;
    // 15. The combined coverage's choices and the option word.
    study.CombineMobileUnit = 2;
    study.CombineNet = 1;
    net.StudyUnitFlags[1] = 1;
    settings.CombSize = 1;
    studies::StudyOptions() = studies::StudyOptionBits::LimitRange;
    // 16. The power: the threshold moves with it, so a level's margin stays.
    if (r.PowerW > 0) {
      studies::StudyOptions() |= studies::StudyOptionBits::KeepSignalGrid;
      net.Systems[1].TxPower = r.PowerW;
      net.Systems[1].RxThreshold += static_cast<float>(10 * std::log10(double(r.PowerW)) + 30);
    } else {
      net.Systems[1].TxPower = 0.001f;
    }
    // 17. and 18.
    if (!r.LandHeightFile.trimmed().isEmpty()) {
      terrainState.LandHeightFile = ResolveJobPath(r.LandHeightFile, jobFolder_);
      terrain::GetLandCoverHeight(-2);
    }
    if (r.SituationPercent > 0) net.Nets[1].SituationPercent = r.SituationPercent;
    // 19. Study and model values every batch record starts from.
    study.StudyInSelection = 0;
    study.StudyMinSI = 0;
    radiolink::LinkState().ModelRecord.TwoRayMode = 0;
    terrainState.MaxPflPts = 2000;
    study.CombineThresholdUnit = studies::kDbm;
    // 20. and 21. Thresholds and the colour scale.
    float low = net.Systems[1].RxThreshold;
    float high = low + 50;
    settings.StratLegendCov = 0;
    if (!r.ColorFile.trimmed().isEmpty()) {
      const QString colorFile = core::GetFolderPart(r.ColorFile).isEmpty()
                                    ? core::FindFileNoCase(core::ProgramFolder() + QLatin1Char('/') + r.ColorFile.trimmed())
                                    : ResolveJobPath(r.ColorFile, jobFolder_);
      studies::SignalColorMode() = studies::kColorTable;
      if (core::FileExists(colorFile)) pictures::LoadColorFile(colorFile, studies::kColorTable);
      if (!r.field[21].isEmpty()) high = low + r.ColorSpan;
      for (int i = 0; i <= 10; ++i) studies::SignalLegendValues()[size_t(i)] = low + (high - low) * float(i) / 10.0f;
    } else {
      high = 0;
      studies::SignalColorMode() = studies::kSingleColor;
    }
    study.CombineThresholds[studies::kDbm] = {low, high};
    study.CombineRainbow = 0;
    // No dialog has run: the mobile unit receives.
    study.CombineLinkDirection = 0;
    // 22. and 23. The azimuth window; a last azimuth above 0 makes a polar job.
    network::CoverageSettingsRecord& cs = net.CoverageSettings;
    cs.AzimuthMin = 0;
    cs.AzimuthMax = 0;
    cs.AzimuthStep = 0;
    if (r.AzimuthFirst > 0) cs.AzimuthMin = r.AzimuthFirst;
    if (r.AzimuthLast > 0) {
      cs.AzimuthMax = r.AzimuthLast;
      cs.AzimuthStep = 360.0f / (static_cast<float>(N) * 3.14159265358979f);
      if (!(cs.AzimuthMax <= 360 && cs.AzimuthMax >= cs.AzimuthMin && cs.AzimuthMax - cs.AzimuthMin >= cs.AzimuthStep)) {
        outcome.end = RecordEnd::kBatchEnds;
        outcome.reason = QStringLiteral("the azimuth window %1..%2 (fields 22 and 23) is not valid at a step of %3")
                             .arg(double(cs.AzimuthMin))
                             .arg(double(cs.AzimuthMax))
                             .arg(double(cs.AzimuthStep));
        return outcome;
      }
      cs.AreaStyle = studies::kAreaFill;
      cs.AreaColor = studies::SignalColorMode() == studies::kSingleColor ? study.CombineColor : 0;
      cs.Contour = 0;
      cs.ThresholdMode = studies::kDbm;
      study.StudyLowThreshold = low;
      study.StudyHighThreshold = high;
      // Unit 1's study antenna is the polar study's.
      cs.AntennaAzimuth = net.StudyAntennaAzimuth[1];
      cs.AntennaFile = net.StudyAntennaFile[1].left(network::kAntennaFileWidth).leftJustified(network::kAntennaFileWidth);
      net.CoverageAntennaTilt = net.StudyAntennaElevation[1];
    }
    // No dialog has run: the centre transmits.
    study.CoverageDirection = 0;
    // 24. The two-ray mode the record asks for.
    if (r.TwoRayMode > 0) radiolink::LinkState().ModelRecord.TwoRayMode = r.TwoRayMode;
    // 25. A bare map, transparent white in PNG, profiles from the grid, no downloads of SRTM.
    settings.DrawObject = 0;
    pictures::MapDrawingState().ContourInterval = 0;
    settings.PngWhiteTrans = -1;
    settings.PngOptPallette = -1;
    terrainState.DirectElevationSource = 0;
    terrain::InternetSettings().SRTMinternet = 0;
    terrain::InternetSettings().LCVinternet = 0;

    // 26. The terrain.
    if (!terrain::ExtractSrtm(srtmFolder, false)) {
      outcome.end = RecordEnd::kBatchEnds;
      outcome.reason = QStringLiteral("the SRTM extraction was stopped");
      return outcome;
    }
    if (terrainState.UseLandCover != 0 && !terrain::LoadLandCover()) {
      outcome.end = RecordEnd::kBatchEnds;
      outcome.reason = QStringLiteral("the land cover was stopped");
      return outcome;
    }
    // 27. The elevation and land-cover folders in the log.
    QByteArray lines = BatchSrtmPathLine(r.SrtmFolder);
    if (!r.LandCover.isEmpty()) lines += BatchLandCoverPathLine(landCoverLogged);
    Log(logPath, lines);
    // 28. The unit stands at least on the map's ground.
    {
      float x = 0, y = 0, elevation = 0;
      uint8_t landCoverClass = 0;
      const bool sampled =
          terrain::ConvertGeoToGridCell(net.Units[1].Longitude, net.Units[1].Latitude, x, y, elevation, 0,
                                        landCoverClass) == -1;
      if (sampled) net.Units[1].Elevation = std::max(r.GroundElevation, elevation);
      Log(logPath, BatchElevationLine(r.GroundElevation, sampled, elevation, net.Units[1].Elevation));
      if (landCoverClass > terrain::kNoLandCoverClass)
        throw RecordError(QStringLiteral("land-cover class %1 at the transmitter").arg(landCoverClass).toStdString());
      Log(logPath, BatchLandCoverTestLine(terrain::LandCoverTable().LandCoverNames[landCoverClass]));
    }
    // 29. The picture of this record.
    picture_ = ports.OpenJobPicture(output);
    if (!picture_) throw RecordError(QStringLiteral("no picture window could be made").toStdString());
    ports.DrawJobMap(picture_);
    // 30. The coverage, kept in the picture without a question.
    Log(logPath, BatchEventLine(QStringLiteral("COMPUTE_COV"), threadId_, Now()));
    ports.PresetKeep();
    if (cs.AzimuthStep != 0) {
      if (!studies::ComputePolarCoverage()) {
        outcome.end = RecordEnd::kBatchEnds;
        outcome.reason = QStringLiteral("the polar coverage did not run to its end");
        return outcome;
      }
    } else if (!studies::ComputeCombinedCoverage()) {
      outcome.end = RecordEnd::kBatchEnds;
      outcome.reason = QStringLiteral("the combined coverage did not run to its end");
      return outcome;
    }
    // 31. The picture this record opened, with its companions.
    Log(logPath, BatchEventLine(QStringLiteral("SAVE_PIC"), threadId_, Now()));
    ports.SaveJobPicture(picture_, output);
    if (!QFileInfo::exists(output))
      throw RecordError(QStringLiteral("the picture %1 was not written").arg(QDir::toNativeSeparators(output)).toStdString());
    ports.CloseJobPicture(picture_);
    picture_ = nullptr;
    // 32. The record's end in the log.
    Log(logPath, BatchEventLine(QStringLiteral("END"), threadId_, Now()));
    resultFlag_ = 1;
    outcome.end = RecordEnd::kDone;
  } catch (const std::exception& e) {
    outcome.end = RecordEnd::kAbandoned;
    outcome.reason = QString::fromStdString(e.what());
  } catch (...) {
    outcome.end = RecordEnd::kAbandoned;
    outcome.reason = QStringLiteral("an unexpected error");
  }
  if (outcome.end == RecordEnd::kAbandoned)
    core::ShowMessage(QStringLiteral("record abandoned: ") + outcome.reason, core::vbCritical);
  return outcome;
}

}  // namespace

QString ResolveJobPath(const QString& text, const QString& jobFolder) {
  QString path = core::Normalise(text.trimmed());
  if (path.isEmpty()) return path;
  if (QDir::isRelativePath(path)) path = QDir(jobFolder).filePath(path);
  path = QDir::cleanPath(path);
  const QString found = core::FindFileNoCase(path);
  if (QFileInfo::exists(found)) return found;
  // A file still to be written: its folder found without regard to case.
  const QFileInfo info(path);
  const QString folder = core::FindFileNoCase(info.path());
  return QDir(folder).filePath(info.fileName());
}

BatchRunReport RunBatchJobsWith(const QString& jobFile, const BatchRunHooks& hooks) {
  // No dialog waits: every message goes out with the line of the record
  // being run and takes the style's default answer.
  BatchRunHooks h = hooks;
  const QString shownName = QDir::toNativeSeparators(jobFile);
  if (!h.message)
    h.message = [shownName](int32_t at, const QString& prompt) {
      QString text = prompt;
      text.replace(QStringLiteral("\r\n"), QStringLiteral("\n  "));
      const QString where = at > 0 ? QStringLiteral("%1 line %2").arg(shownName).arg(at) : shownName;
      std::fprintf(stderr, "zvwirn: batch %s: %s\n", where.toLocal8Bit().constData(), text.toUtf8().constData());
      std::fflush(stderr);
    };
  BatchRun run(jobFile, h);
  const core::MessageSink previous = core::SetMessageSink([&](const QString& prompt, int32_t style) {
    h.message(run.CurrentLine(), prompt);
    return core::DefaultButtonOf(style);
  });
  BatchRunReport report;
  try {
    report = run.Run();
  } catch (...) {
    core::SetMessageSink(previous);
    throw;
  }
  core::SetMessageSink(previous);
  return report;
}

QString BatchSummaryText(const QString& jobFile, const BatchRunReport& report) {
  QString text = QStringLiteral("zvwirn: batch %1: %2 done, %3 skipped (output exists), %4 failed; exit status %5\n")
                     .arg(QDir::toNativeSeparators(jobFile))
                     .arg(report.completed)
                     .arg(report.skippedExisting)
                     .arg(report.failures.size())
                     .arg(report.exitStatus);
  for (const BatchFailure& f : report.failures)
    text += QStringLiteral("zvwirn:   line %1, %2: %3\n").arg(f.line).arg(QDir::toNativeSeparators(f.output), f.reason);
  return text;
}

int RunBatchJobs(const QString& jobFile) {
  const BatchRunReport report = RunBatchJobsWith(jobFile, {});
  std::fputs(BatchSummaryText(jobFile, report).toUtf8().constData(), stderr);
  std::fflush(stderr);
  return report.exitStatus;
}

}  // namespace route
