#include "route/batchjobs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <map>
#include <new>
#include <optional>
#include <stdexcept>

#include <fcntl.h>
#include <unistd.h>

#include "core/guard.h"
#include "core/jobsink.h"
#include "core/messages.h"
#include "core/paths.h"
#include "core/programsettings.h"
#include "core/rounding.h"
#include "core/system.h"
#include "network/antenna.h"
#include "network/networkmodel.h"
#include "network/networkstate.h"
#include "pictures/colorscales.h"
#include "pictures/companions.h"
#include "pictures/imagelib.h"
#include "pictures/mapdraw.h"
#include "pictures/picturefiles.h"
#include "pictures/pictureset.h"
#include "platform/termination.h"
#include "radiolink/linkstate.h"
#include "route/batchjobfile.h"
#include "route/batchjoblog.h"
#include "route/ports.h"
#include "studies/combinedcoverage.h"
#include "studies/coveragelog.h"
#include "network/netfrequency.h"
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

constexpr int kFileNotFound = 2;  // system error code of the missing job file's message
constexpr int16_t kMemberRole0 = 128;

// A failure inside a record: the record is abandoned (its log ends without
// END) and the batch goes on with the next one.
struct RecordError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A record whose every path (radial, cell) the propagation model refused:
// its inputs lie beyond the model's limits, and its picture would show no
// coverage for want of a loss, not for want of signal. `paths` names their
// count ("360 radials").
RecordError ModelRefusedEverything(const QString& paths) {
  return RecordError(QStringLiteral("the propagation model computed none of the %1: its inputs are beyond its "
                                    "limits (antenna heights, fields 6 and 8, above 3,000 m, or the frequency, "
                                    "field 9, outside 20 to 20,000 MHz)")
                         .arg(paths)
                         .toStdString());
}

// The first 64 KiB of a record's log (far more than a record writes); none,
// with *why naming the file and the reason, when it cannot be read (no
// permission, a folder in its place): such a log was read as empty, and its
// record was said to have no END.
std::optional<QByteArray> LogHead(const QString& logPath, QString* why) {
  QFile file;
  if (!core::OpenRegularFile(file, core::FindFileNoCase(logPath), why)) return std::nullopt;
  QByteArray head = file.read(64 * 1024);
  if (file.error() != QFileDevice::NoError) {
    *why = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(file.fileName()), file.errorString());
    return std::nullopt;
  }
  return head;
}

// The summary's word on a record another copy of the program (process
// `writer`) is making now.
QString AnotherCopyText(int64_t writer) {
  return QStringLiteral("passed over: another copy of the program (process %1) is making it now").arg(writer);
}

// True when the record's log holds its END line.
bool LogSaysDone(const QByteArray& log) { return log.startsWith("END\t") || log.contains("\nEND\t"); }

// How one record ended.
enum class RecordEnd {
  kDone,            // END written
  kSkippedSilently, // centre at 0, 0 or no cell size: no log
  kOutputExists,    // skipped: its output exists
  kLogWithoutOutput,// skipped: its log exists without its output (unfinished, or the picture removed since),
                    // or its output is there but its log has no END (a run ended while saving it)
  kAbandoned,       // a run-time error: next record
  kBatchEnds,       // a step reported failure (stopped, or an invalid window): the batch ends
};

struct RecordOutcome {
  RecordEnd end = RecordEnd::kDone;
  QString output;
  QString reason;
};

// The sink a record's engines and the runner report to: the caller's, with
// each message opened by where it was said (the job file, and the line of the
// record being run).
class WhereSink : public core::JobSink {
 public:
  WhereSink(core::JobSink& to, std::function<QString()> where) : to_(to), where_(std::move(where)) {}
  void Begin(int16_t kind) override { to_.Begin(kind); }
  void End() override { to_.End(); }
  void SetMaximum(float maximum) override { to_.SetMaximum(maximum); }
  float Maximum() const override { return to_.Maximum(); }
  void SetParts(int32_t count) override { to_.SetParts(count); }
  void PartDone() override { to_.PartDone(); }
  bool Progress(int32_t count) override { return to_.Progress(count); }
  bool ShowProgress(float value) override { return to_.ShowProgress(value); }
  void Pump() override { to_.Pump(); }
  void WaitIfPaused() override { to_.WaitIfPaused(); }
  bool Stopped() const override { return to_.Stopped(); }
  void Stop() override { to_.Stop(); }
  void GoOn() override { to_.GoOn(); }
  bool SlowMotion() const override { return to_.SlowMotion(); }
  void Sleep(int32_t milliseconds) override { to_.Sleep(milliseconds); }
  void Status(const QString& text) override { to_.Status(text); }
  int32_t Message(const QString& prompt, int32_t style) override {
    last_ = prompt;
    return to_.Message(where_() + prompt, style);
  }
  // The last message said through this sink (without where it was said),
  // since the last Forget.
  const QString& Last() const { return last_; }
  void Forget() { last_.clear(); }

 private:
  core::JobSink& to_;
  std::function<QString()> where_;
  QString last_;
};

class BatchRun {
 public:
  BatchRun(const QString& jobFile, core::JobSink& sink, const BatchLogStamp& stamp)
      : jobFile_(jobFile), stamp_(stamp), sink_(sink, [this] { return Where(); }) {
    jobFolder_ = QFileInfo(core::Normalise(jobFile)).absolutePath();
    threadId_ = stamp.threadId != 0 ? stamp.threadId : CurrentThreadId();
    startSignalColors_ = core::ProgramSettings().SignalColors;
    startColorFile2_ = core::ProgramSettings().ColorFile2;
    startLandHeightFile_ = terrain::TerrainState().LandHeightFile;
  }

  BatchRunReport Run();
  // The runner's sink: messages said with the job file and the line.
  core::JobSink& Sink() { return sink_; }

 private:
  RecordOutcome RunRecord(const BatchJobRecord& r);
  // The record's steps; `logPath` and `begun` (BEGIN is in the log) tell
  // RunRecord where to say why a record that began has no END.
  RecordOutcome RunRecordSteps(const BatchJobRecord& r, QString& logPath, bool& begun);
  void Log(const QString& logPath, const QByteArray& bytes) {
    QString error;
    if (!AppendBatchLog(logPath, bytes, &error)) throw RecordError(error.toStdString());
  }
  void Say(const QString& prompt) { sink_.Message(prompt, core::vbOKOnly); }
  // The job file, with the line of the record being run (none outside one).
  QString Where() const {
    const QString file = QDir::toNativeSeparators(jobFile_);
    return currentLine_ > 0 ? QStringLiteral("%1 line %2: ").arg(file, QString::number(currentLine_)) : file + QStringLiteral(": ");
  }
  QDateTime Now() const { return stamp_.clock ? stamp_.clock() : QDateTime::currentDateTime(); }
  // Where the batch stands (the job file, "Job n of ...", the closing text):
  // the sink's status line, and the last one in the report.
  void Caption(const QString& text) {
    report_.endCaption = text;
    sink_.Status(text);
  }
  QString WarningText(const BatchJobRecord& r) const;

  QString jobFile_, jobFolder_;
  BatchLogStamp stamp_;
  WhereSink sink_;
  pictures::PictureSet pictures_;  // the batch's own pictures: one a record, closed at its end
  int64_t threadId_ = 0;
  int32_t jobCounter_ = 0;
  int32_t currentLine_ = 0;
  int16_t resultFlag_ = 0;  // 0 at the start, 1 past the position test, 0 after BEGIN, 1 after END, -1 no file
  // The signal colours the program held when the batch began: each record
  // starts from them, so one whose colour file is missing is not drawn in
  // the colours an earlier record loaded.
  std::array<core::RgbColor, 12> startSignalColors_{};
  QString startColorFile2_;
  // Likewise the land-cover height table: a record without a file of its own
  // is computed with the table the program held, not one an earlier record
  // read (set while such a table is in force).
  QString startLandHeightFile_;
  bool recordLandHeights_ = false;
  // The companions' base name of each record this run reached (in small
  // letters: files are found without regard to case), with that record's
  // line and output: two outputs that differ only in their extension share
  // their companion files, and x.png and x.jpg their log too.
  struct CompanionOwner {
    int32_t line = 0;
    QString output;
  };
  std::map<QString, CompanionOwner> companionOwners_;
  BatchRunReport report_;
};

QString BatchRun::WarningText(const BatchJobRecord& r) const {
  QString text = BatchInvalidDataText() + QStringLiteral("\r\n") + QDir::toNativeSeparators(jobFile_) +
                 QStringLiteral("\r\n");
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
  bool askedToEnd = false;  // the batch ended between two records at the system's request
  QString refused;
  if (!reader.Open(jobFile_, &refused)) {
    // A job file that is there but cannot be read (a folder, a pipe, no
    // permission) is not called missing: the message says what it is.
    core::ShowMessage(refused.isEmpty() ? core::GetSystemErrorText(kFileNotFound).trimmed() + QStringLiteral("\r\n") +
                                              QDir::toNativeSeparators(jobFile_)
                                        : refused,
                      core::vbCritical);
    resultFlag_ = -1;
    report_.exitStatus = kBatchUnreadable;
  } else {
    // Where the batch ended and how many job lines it left unread (`unread`
    // more when the line just read is not run either), for the summary.
    const auto endAt = [&](int32_t unread) {
      report_.endLine = current.line;
      report_.linesNotRead = reader.CountRemainingLines() + unread;
    };
    for (;;) {
      BatchRead read = reader.Next();
      current = read.record;
      currentLine_ = current.line;
      if (read.status == BatchReadStatus::kEndOfBatch) {
        endAt(0);
        break;
      }
      sink_.Pump();
      // The system asked the program to end (the session logs out): no
      // further record begins.
      if (platform::TerminationRequested()) {
        endAt(1);
        report_.endedEarly = true;
        askedToEnd = true;
        break;
      }
      if (read.status == BatchReadStatus::kBadRecord) {
        core::ShowMessage(QStringLiteral("bad record: ") + read.problem, core::vbCritical);
        report_.failures.push_back({current.line, current.field[1], read.problem});
        failing = current;
        anyFailure = true;
        // The records after it are never read: the summary says where the
        // batch ended and how many job lines it left.
        endAt(0);
        break;
      }
      RecordOutcome outcome = RunRecord(current);
      // Stopped by the system's request to end: the summary names the record
      // by its line and output.
      if (outcome.end == RecordEnd::kBatchEnds && platform::TerminationRequested())
        outcome.reason += QStringLiteral("; stopped: the program was asked to end");
      // Whatever happened, the record's own picture goes.
      pictures_.CloseAll();
      switch (outcome.end) {
        case RecordEnd::kDone: ++report_.completed; break;
        case RecordEnd::kSkippedSilently:
          report_.passedOver.push_back({current.line, outcome.output, outcome.reason});
          break;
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
      if (outcome.end == RecordEnd::kBatchEnds) {
        // The records after this one are never read (a stop, an invalid
        // azimuth window): the summary says where the batch ended and how
        // many job lines it left, as it does after a short line.
        endAt(0);
        break;
      }
    }
  }

  // The end: every failing statement is passed over.
  currentLine_ = 0;
  core::RunGuarded("batch end", [&] { reader.Close(); });
  // Ended between two records at the system's request, or at a short line
  // with job lines after it: the batch did not complete, and the summary says
  // why it ended (it said "Job completed").
  const bool endedBetweenRecords = askedToEnd || report_.linesNotRead > 0;
  if (resultFlag_ >= 0 && !(endedBetweenRecords && !anyFailure && resultFlag_ > 0)) {
    if (!anyFailure && resultFlag_ > 0) {
      core::RunGuarded("batch end", [&] {
        ports.ClearStatusLabel();
        Caption(QStringLiteral("Job completed - shutting down"));
      });
      // Nobody watches a batch: the closing text goes to the standard error
      // instead of a pause on the caption.
      Say(report_.endCaption);
    } else {
      report_.warning = WarningText(anyFailure ? failing : current);
      core::ShowMessage(report_.warning, core::vbExclamation);
      // Nothing was run from the file (its first line is short, or it is
      // empty): the batch did not do what it was given.
      if (!anyFailure) report_.endedEarly = true;
    }
  }
  // A short line with job lines after it: those lines were never read.
  if (report_.linesNotRead > 0) report_.endedEarly = true;
  report_.endRequested = platform::TerminationRequested();
  if (report_.exitStatus != kBatchUnreadable && (!report_.failures.empty() || report_.endedEarly))
    report_.exitStatus = kBatchFailed;
  return report_;
}

RecordOutcome BatchRun::RunRecord(const BatchJobRecord& r) {
  QString logPath;
  bool begun = false;
  const RecordOutcome outcome = RunRecordSteps(r, logPath, begun);
  if (outcome.end == RecordEnd::kAbandoned)
    core::ShowMessage(QStringLiteral("record abandoned: ") + outcome.reason, core::vbCritical);
  // The log says why its record has no END (when it can still be written):
  // abandoned, or ending the batch (a stop, an invalid azimuth window), which
  // left the log at its last step with no reason.
  if (begun && (outcome.end == RecordEnd::kAbandoned || outcome.end == RecordEnd::kBatchEnds)) {
    QString ignored;
    AppendBatchLog(logPath, BatchAbandonedLine(outcome.reason), &ignored);
  }
  return outcome;
}

RecordOutcome BatchRun::RunRecordSteps(const BatchJobRecord& r, QString& logPath, bool& begun) {
  RecordOutcome outcome;
  outcome.output = r.field[1];
  network::NetworkStateRecord& net = network::NetworkState();
  terrain::TerrainStateRecord& terrainState = terrain::TerrainState();
  core::ProgramSettingsRecord& settings = core::ProgramSettings();

  try {
    // 2. A fresh network of one net, two units and one system, and no
    // antenna pattern held or said from an earlier record.
    network::AllocateNetworkArrays(1, 2, 1);
    network::ResetAntennaCache();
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
      // Not a word in the log, but named in the summary: a record left out
      // was not counted anywhere, and the counts did not add up.
      outcome.reason = r.CellSizeM <= 0
                           ? QStringLiteral("passed over: the cell size (field 12) \"%1\" is not above 0 m once rounded")
                                 .arg(r.field[12])
                           : QStringLiteral("passed over: the map centre (fields 10 and 11) is at latitude 0, longitude 0");
      return outcome;
    }
    resultFlag_ = 1;

    // 8. Done before, or failed before (its log stays until removed).
    logPath = BatchLogPath(output);
    // An earlier record of this file whose output differs from this one's
    // only in its extension names the same companion files (x.png and
    // x.jpeg: x.dat, x.sig, x.geo, x.inf, x.kml), and with an extension of
    // three letters the same log (x.png and x.jpg: x.log): this record would
    // write over that picture's companions, or read that record's log as its
    // own (skipped as "the picture is gone", or resumed by the other's END).
    // It is refused, naming both.
    {
      const QString base = pictures::PictureBaseName(output);
      const auto [owner, first] = companionOwners_.try_emplace(base.toLower(), CompanionOwner{r.line, output});
      if (!first && owner->second.output.compare(output, Qt::CaseInsensitive) != 0) {
        const QString& other = owner->second.output;
        const QString log = BatchLogPath(other).compare(logPath, Qt::CaseInsensitive) == 0
                                ? QStringLiteral(" and its log %1").arg(QDir::toNativeSeparators(logPath))
                                : QString();
        throw RecordError(QStringLiteral("its output %1 shares its companion files (%2dat, .sig, .geo, .inf, .kml)%3 "
                                         "with the output %4 of line %5 (the two names differ only in their "
                                         "extension); give one of them another name")
                              .arg(QDir::toNativeSeparators(output), QDir::toNativeSeparators(base), log,
                                   QDir::toNativeSeparators(other), QString::number(owner->second.line))
                              .toStdString());
      }
    }
    if (core::FileExists(output)) {
      // A folder, pipe or device under the output's name is no picture made
      // before: the record fails rather than being counted as done.
      const QFileInfo found(core::FindFileNoCase(output));
      if (found.exists() && !found.isFile())
        throw RecordError(QStringLiteral("the output %1 is there but is not a regular file (a folder, a pipe or a device)")
                              .arg(QDir::toNativeSeparators(found.filePath()))
                              .toStdString());
      outcome.end = RecordEnd::kOutputExists;
      // A picture whose log has no END was written by a run that ended
      // before the record did (killed, or a second Ctrl+C, between the
      // picture and its companions): its signal layer and companions may be
      // missing. It was skipped as done, and the batch ended with 0.
      if (core::FileExists(logPath)) {
        QString why;
        const std::optional<QByteArray> log = LogHead(logPath, &why);
        if (!log) {
          outcome.end = RecordEnd::kLogWithoutOutput;
          outcome.reason = QStringLiteral("skipped: the picture is there but its log cannot be read (%1), so "
                                          "whether an earlier run finished it is not known; make the log readable, "
                                          "or remove the picture and the log to make it again")
                               .arg(why);
        } else if (!LogSaysDone(*log)) {
          if (const int64_t writer = RunningWriterOfLog(*log)) {
            outcome.end = RecordEnd::kSkippedSilently;
            outcome.reason = AnotherCopyText(writer);
          } else {
            outcome.end = RecordEnd::kLogWithoutOutput;
            outcome.reason = QStringLiteral("skipped: the picture is there but its log %1 has no END (an earlier run "
                                            "ended before its companion files were written); remove the picture and "
                                            "the log to make it again")
                                 .arg(QDir::toNativeSeparators(logPath));
          }
        }
      }
      return outcome;
    }
    if (core::FileExists(logPath)) {
      // Another copy of the program running the same job file is making
      // this picture now: passed over, no failure (said to be an earlier
      // run that did not finish, removing its log would have had the
      // picture made twice at once).
      QString why;
      const std::optional<QByteArray> log = LogHead(logPath, &why);
      if (!log) {
        outcome.end = RecordEnd::kLogWithoutOutput;
        outcome.reason =
            QStringLiteral("skipped: its log cannot be read (%1); remove the log to run the record again").arg(why);
        return outcome;
      }
      if (const int64_t writer = RunningWriterOfLog(*log)) {
        outcome.end = RecordEnd::kSkippedSilently;
        outcome.reason = AnotherCopyText(writer);
        return outcome;
      }
      outcome.end = RecordEnd::kLogWithoutOutput;
      // A log that ends its record made the picture once: the picture has
      // been removed since, and no earlier run failed.
      outcome.reason = (LogSaysDone(*log)
                            ? QStringLiteral("skipped: its log %1 says the picture was made, but the picture is gone; "
                                             "remove the log to make it again")
                            : QStringLiteral("skipped: its log %1 exists without the picture (an earlier run did not "
                                             "finish); remove the log to run it again"))
                           .arg(QDir::toNativeSeparators(logPath));
      return outcome;
    }

    // 9. The record's start in the log.
    Log(logPath, BatchEventLine(QStringLiteral("BEGIN"), threadId_, Now()));
    begun = true;
    resultFlag_ = 0;

    // 10. Range, terrain folder, land cover.
    net.CoverageSettings.MaxRange = r.RadiusKm;
    const QString srtmFolder = ResolveJobPath(r.SrtmFolder, jobFolder_);
    const QFileInfo srtmFound(srtmFolder);
    if (r.SrtmFolder.trimmed().isEmpty() || !srtmFound.exists())
      throw RecordError(QStringLiteral("the SRTM folder of field 15 does not exist: %1")
                            .arg(QDir::toNativeSeparators(srtmFolder))
                            .toStdString());
    // A file under the name, or a folder this user may not list, is said as
    // such: read on, it gave "no tile covers the transmitter".
    if (!srtmFound.isDir())
      throw RecordError(QStringLiteral("the SRTM folder of field 15 is not a folder: %1")
                            .arg(QDir::toNativeSeparators(srtmFolder))
                            .toStdString());
    if (::faccessat(AT_FDCWD, QFile::encodeName(srtmFolder).constData(), R_OK | X_OK, AT_EACCESS) != 0)
      throw RecordError(QStringLiteral("the SRTM folder of field 15 cannot be read (%1): %2")
                            .arg(core::SystemReasonText(errno), QDir::toNativeSeparators(srtmFolder))
                            .toStdString());
    terrainState.ElevationLayerFolders[0] = srtmFolder;
    QString landCoverLogged = r.LandCover;
    QString landCover = r.LandCover.trimmed().isEmpty() ? QString() : ResolveJobPath(r.LandCover, jobFolder_);
    // A folder gets a separator after it, so that the tiles are looked for
    // in it. What is there decides: a folder whose name ends in "lcv" (a
    // tile folder called "lcv") is a folder, and a file (the global IMG
    // file, or one tile) is read as the file it is. By its name alone such
    // a folder was taken for a tile beside it, and the IMG file for a
    // folder of tiles: every cell was water and the log said so.
    const QFileInfo landCoverFound(landCover);
    const bool landCoverIsFolder =
        landCoverFound.isDir() || (!landCoverFound.exists() && !r.LandCover.toLower().endsWith(QLatin1String("lcv")));
    if (r.LandCover.size() > 2 && landCoverIsFolder && !r.LandCover.endsWith(QLatin1Char('\\'))) {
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
      terrainState.GridHoldsNoTerrain = false;
    } catch (const std::bad_alloc&) {
      throw RecordError(QStringLiteral("no memory for a grid of %1 x %1 cells").arg(N + 1).toStdString());
    }

    // 12. An empty grid at -1 m; missing tiles are skipped without asking.
    terrainState.UseLandCover = landCover.isEmpty() ? 0 : -1;
    terrainState.IgnoreMissingFiles = -1;
    terrainState.NoDataElevation = -1;
    if (!terrain::FillGridNoData(terrainState.NoDataElevation, sink_)) {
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
    // 15. Unit 1 is the combined coverage's fixed unit.
    net.StudyUnitFlags[1] = 1;
    // 16. The power: the threshold moves with it, so a level's margin stays.
    if (r.PowerW > 0) {
      net.Systems[1].TxPower = r.PowerW;
      net.Systems[1].RxThreshold += static_cast<float>(10 * std::log10(double(r.PowerW)) + 30);
    } else {
      net.Systems[1].TxPower = 0.001f;
    }
    // 17. and 18.
    if (!r.LandHeightFile.trimmed().isEmpty()) {
      const QString landHeights = ResolveJobPath(r.LandHeightFile, jobFolder_);
      // A table with a row that holds no number (a typo such as "l5") is
      // refused, as start-up, the data options and a project refuse it:
      // read, that class's clutter became 0 m and the record was done.
      if (terrain::LandHeightFileIsRead(landHeights)) {
        const QStringList faults = terrain::LandHeightFileFaults(landHeights);
        if (!faults.isEmpty())
          throw RecordError(QStringLiteral("the land-height file of field 18 has lines with no number: %1: %2")
                                .arg(QDir::toNativeSeparators(landHeights), faults.join(QStringLiteral("; ")))
                                .toStdString());
      }
      recordLandHeights_ = true;
      terrainState.LandHeightFile = landHeights;
      terrain::GetLandCoverHeight(-2);
    } else if (recordLandHeights_) {
      recordLandHeights_ = false;
      terrainState.LandHeightFile = startLandHeightFile_;
      terrain::GetLandCoverHeight(-2);
    }
    // The model takes a percentage below 100 only: at 100 or more it refuses
    // every path, and the record failed naming the antenna heights and the
    // frequency instead of the field that asked for it.
    if (r.SituationPercent >= 100)
      throw RecordError(QStringLiteral("the percentage of situations %1 (field 19) is not below 100")
                            .arg(r.field[19].trimmed())
                            .toStdString());
    if (r.SituationPercent > 0) net.Nets[1].SituationPercent = r.SituationPercent;
    // 19. Model and profile values every batch record starts from.
    radiolink::LinkState().ModelRecord.TwoRayMode = 0;
    terrainState.MaxPflPts = 2000;
    // 20. and 21. The colour scale: the program's signal colours and the
    // legend's values (no legend is drawn in a batch).
    settings.StratLegendCov = 0;
    settings.SignalColors = startSignalColors_;
    settings.ColorFile2 = startColorFile2_;
    if (!r.ColorFile.trimmed().isEmpty()) {
      const QString colorFile = core::GetFolderPart(r.ColorFile).isEmpty()
                                    ? core::FindFileNoCase(core::ProgramFolder() + QLatin1Char('/') + r.ColorFile.trimmed())
                                    : ResolveJobPath(r.ColorFile, jobFolder_);
      // A file that is there but cannot be read as a colour scale fails the
      // record: its picture would be drawn in the colours held before.
      QString colorError;
      if (core::FileExists(colorFile) && !pictures::LoadColorFile(colorFile, studies::kColorTable, &colorError))
        throw RecordError(colorError.toStdString());
    }
    BatchStudy study = BatchStudyOf(r, N, net.Systems[1].RxThreshold, net.CoverageSettings);
    studies::SignalColorMode() = study.colorMode;
    if (study.colorMode == studies::kColorTable) studies::SignalLegendValues() = study.legendValues;
    // What the requests take from the program: the network's level styles,
    // the signal colours and whether the centre's pattern is drawn.
    study.polarRequest.linkStyleBytes = net.LinkStyleBytes;
    study.polarRequest.colorTable = studies::SignalColorTable();
    study.polarRequest.colorCount = studies::SignalColorCount();
    study.polarRequest.drawPattern = studies::StudyState().CoverageDrawPattern != 0;
    study.combinedRequest.colorTable = studies::SignalColorTable();
    study.combinedRequest.colorCount = studies::SignalColorCount();
    // 22. and 23. An invalid azimuth window ends the batch.
    if (!study.problem.isEmpty()) {
      outcome.end = RecordEnd::kBatchEnds;
      outcome.reason = study.problem;
      return outcome;
    }
    // 24. The two-ray mode the record asks for.
    if (r.TwoRayMode > 0) radiolink::LinkState().ModelRecord.TwoRayMode = r.TwoRayMode;
    // 25. A bare map, transparent white in PNG, profiles from the grid, no downloads of SRTM.
    settings.DrawObject = 0;
    settings.PngWhiteTrans = -1;
    settings.PngOptPallette = -1;
    terrainState.DirectElevationSource = 0;
    terrain::InternetSettings().SRTMinternet = 0;
    terrain::InternetSettings().LCVinternet = 0;

    // 26. The terrain.
    if (!terrain::ExtractSrtm(srtmFolder, false, sink_)) {
      outcome.end = RecordEnd::kBatchEnds;
      outcome.reason = QStringLiteral("the SRTM extraction was stopped");
      return outcome;
    }
    if (terrainState.UseLandCover != 0 && !terrain::LoadLandCover(sink_)) {
      outcome.end = RecordEnd::kBatchEnds;
      outcome.reason = QStringLiteral("the land cover was stopped");
      return outcome;
    }
    // 27. The elevation and land-cover folders in the log.
    QByteArray lines = BatchSrtmPathLine(r.SrtmFolder);
    if (!r.LandCover.isEmpty()) lines += BatchLandCoverPathLine(landCoverLogged);
    Log(logPath, lines);
    // 28. The unit stands at least on the map's ground; a map with no
    // elevation data under the unit (no tile of the folder covers it) gives
    // no coverage worth a picture.
    {
      float x = 0, y = 0, elevation = 0;
      uint8_t landCoverClass = 0;
      const bool sampled =
          terrain::ConvertGeoToGridCell(net.Units[1].Longitude, net.Units[1].Latitude, x, y, elevation, 0,
                                        landCoverClass) == -1;
      if (sampled) net.Units[1].Elevation = std::max(r.GroundElevation, elevation);
      Log(logPath, BatchElevationLine(r.GroundElevation, sampled, elevation, net.Units[1].Elevation));
      // The grid was filled with NoDataElevation before the tiles were read:
      // a cell at that height is either one no tile covered or ground at
      // that very height (-1 m in a polder), which the tile the extraction
      // read tells (in the folder, its "srtm" subfolder or zipped).
      bool noData = !sampled;
      if (sampled && elevation == terrainState.NoDataElevation) {
        float direct = 0;
        noData = !terrain::ReadSrtmElevationAsExtracted(net.Units[1].Latitude, net.Units[1].Longitude, direct,
                                                       srtmFolder);
      }
      if (noData)
        throw RecordError(QStringLiteral("no elevation data at the transmitter (%1 N, %2 E): no tile of the SRTM "
                                         "folder %3 covers it")
                              .arg(double(r.Latitude), 0, 'f', 4)
                              .arg(double(r.Longitude), 0, 'f', 4)
                              .arg(QDir::toNativeSeparators(srtmFolder))
                              .toStdString());
      // Land cover asked for with no source for the transmitter's tile (a
      // folder without it, a file that is not there): the coverage would be
      // computed without any, and the test line would call it water.
      if (terrainState.UseLandCover != 0 &&
          terrain::LandCoverSourceFor(net.Units[1].Latitude, net.Units[1].Longitude).isEmpty())
        throw RecordError(QStringLiteral("no land cover at the transmitter (%1 N, %2 E): field 16 (%3) holds no %4")
                              .arg(double(r.Latitude), 0, 'f', 4)
                              .arg(double(r.Longitude), 0, 'f', 4)
                              .arg(QDir::toNativeSeparators(terrainState.LandCoverFile),
                                   terrain::LcvFileName(net.Units[1].Latitude, net.Units[1].Longitude))
                              .toStdString());
      if (landCoverClass > terrain::kNoLandCoverClass)
        throw RecordError(QStringLiteral("land-cover class %1 at the transmitter").arg(landCoverClass).toStdString());
      Log(logPath, BatchLandCoverTestLine(terrain::LandCoverTable().LandCoverNames[landCoverClass]));
    }
    // The record's antenna pattern, loaded here as its study loads it. What
    // the loader says of the file (not found or unreadable, the antenna then
    // taken as omnidirectional; no gain, or two numbers a line) it says once
    // in a program's run: each record starts from an empty cache (see
    // RunRecordSteps), so every record that uses the file says it, in its
    // own log and in the summary. Later records said nothing, and their
    // pictures of an omnidirectional antenna were done without a word.
    {
      const QString pattern =
          study.polar ? study.polarRequest.coverage.AntennaFile.trimmed() : net.StudyAntennaFile[1].trimmed();
      sink_.Forget();
      network::LoadAntennaPattern(pattern);
      const QString said = QString(sink_.Last()).replace(QStringLiteral("\r\n"), QStringLiteral("; ")).simplified();
      if (!said.isEmpty()) {
        Log(logPath, BatchAntennaLine(said));
        report_.notes.push_back({r.line, output, QStringLiteral("antenna: ") + said});
      }
    }
    // 29. The picture of this record: the map, drawn with no window.
    pictures::MapPictureInputs mapInputs;
    mapInputs.map = &map;
    mapInputs.corners = &terrainState.MapCorners;
    mapInputs.grid = &terrainState.ElevationGrid;
    const pictures::ColorScaleRecord& scales = pictures::ColorScales();
    mapInputs.scale.thresholds = scales.ElevationThresholds;
    mapInputs.scale.colours = scales.ElevationColors;
    mapInputs.scale.classed = scales.ColorScaleClassed > 0;
    mapInputs.source = terrainState.MapFilePath;
    bool drawn = false;
    pictures::Picture& picture = pictures::NewMapPicture(pictures_, mapInputs, sink_, &drawn);
    picture.filename = core::GetFileNamePart(output);
    picture.caption = core::ShortenedPath(picture.filename);
    if (!drawn) throw RecordError(QStringLiteral("the map picture could not be drawn").toStdString());
    // 30. The coverage, kept in the picture (its signal layer only with a
    // power given, for the combined coverage).
    Log(logPath, BatchEventLine(QStringLiteral("COMPUTE_COV"), threadId_, Now()));
    double area = 0;
    if (study.polar) {
      const studies::PolarResult result = studies::RunPolarCoverage(study.polarRequest, picture, sink_, pictures_);
      if (!result.ok) {
        outcome.end = RecordEnd::kBatchEnds;
        outcome.reason = QStringLiteral("the polar coverage did not run to its end");
        return outcome;
      }
      // The model refused every radial's inputs (an antenna more than
      // 3,000 m above the ground, a band it does not cover): the picture
      // would show no coverage for want of a loss, not for want of signal.
      if (result.radials > 0 && result.radialsRefused == result.radials)
        throw ModelRefusedEverything(QString::number(result.radials) + QStringLiteral(" radials"));
      area = result.areaKm2;
      picture.Commit();
      picture.signal.DimSig(0, 0, 0);
      if (area > 0)
        studies::AppendCoverageLog(studies::PolarCoverageLogText(net.Units[1].Name, area, picture.caption));
    } else {
      const studies::CombinedRunResult result =
          studies::RunCombinedCoverage(study.combinedRequest, picture, sink_, pictures_);
      if (!result.ok) {
        outcome.end = RecordEnd::kBatchEnds;
        outcome.reason = QStringLiteral("the combined coverage did not run to its end");
        return outcome;
      }
      // The same for every cell of a combined record: its picture and signal
      // layer would read "not covered" everywhere for want of a loss.
      if (result.cellsModelled > 0 && result.cellsRefused == result.cellsModelled)
        throw ModelRefusedEverything(QString::number(result.cellsModelled) + QStringLiteral(" cells"));
      area = result.areaKm2;
      picture.Commit();
      picture.signal.DimSig(0, 0, 0);
      if (study.combinedRequest.options & studies::StudyOptionBits::KeepSignalGrid) {
        pictures::CurrentSignalHeader() = result.header;
        picture.signal.SetSig(result.combined);
      }
      if (area > 0) studies::AppendCoverageLog(studies::CombinedCoverageLogText(area, picture.caption));
    }
    picture.PicIsNew = true;
    // 31. The picture with its companions.
    Log(logPath, BatchEventLine(QStringLiteral("SAVE_PIC"), threadId_, Now()));
    QStringList madeBySave;
    for (const QString& companion : pictures::CompanionFilePaths(output))
      if (!QFileInfo::exists(companion)) madeBySave << companion;
    // The save of a large picture takes seconds: a stop (the first Ctrl+C)
    // ends it while its image is made, before anything is written.
    sink_.Forget();
    if (!pictures::SavePicture(picture, output, true, [this] { return !sink_.Stopped(); })) {
      // What the save said of the file it could not write (its name and the
      // system's reason) goes into the log and the summary with the record.
      const QString why = sink_.Last().simplified();
      // A picture whose signal layer or companions could not be written (a
      // full disk) is no finished output: it was not there before this
      // record, and a later run would skip the record as done, so it goes.
      // So do the companions this save wrote before it failed (those there
      // before stay): they would describe a picture that is not there.
      if (QFileInfo::exists(output)) QFile::remove(output);
      for (const QString& companion : madeBySave) QFile::remove(companion);
      if (sink_.Stopped()) {
        outcome.end = RecordEnd::kBatchEnds;
        outcome.reason = QStringLiteral("the picture %1 was not saved").arg(QDir::toNativeSeparators(output));
        return outcome;
      }
      throw RecordError(QStringLiteral("the picture %1 or its companion files were not written%2")
                            .arg(QDir::toNativeSeparators(output), why.isEmpty() ? QString() : QStringLiteral(": ") + why)
                            .toStdString());
    }
    if (!QFileInfo::exists(output))
      throw RecordError(QStringLiteral("the picture %1 was not written").arg(QDir::toNativeSeparators(output)).toStdString());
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
  return outcome;
}

}  // namespace

QString BatchInvalidDataText() { return QStringLiteral("invalid data"); }

BatchStudy BatchStudyOf(const BatchJobRecord& r, int32_t N, float rxThreshold,
                        const network::CoverageSettingsRecord& projectCoverage) {
  BatchStudy s;
  // Thresholds and the colour scale: a colour file gives a scale of 50 dB
  // (or field 21's span) over the threshold; without one, a single colour.
  const float low = rxThreshold;
  float high = low + 50;
  if (!r.ColorFile.trimmed().isEmpty()) {
    s.colorMode = studies::kColorTable;
    if (!r.field[21].isEmpty()) high = low + r.ColorSpan;
    for (int i = 0; i <= 10; ++i) s.legendValues[size_t(i)] = low + (high - low) * float(i) / 10.0f;
  } else {
    high = 0;
    s.colorMode = studies::kSingleColor;
  }
  const int16_t options = int16_t(studies::StudyOptionBits::LimitRange |
                                  (r.PowerW > 0 ? studies::StudyOptionBits::KeepSignalGrid : 0));

  // The combined coverage: unit 1 fixed, unit 2 mobile and receiving, one
  // picture pixel a cell, within the range.
  studies::CombinedRequest& c = s.combinedRequest;
  c.net = 1;
  c.mobileUnit = 2;
  c.thresholdUnit = studies::kDbm;
  c.lower = low;
  c.upper = high;
  c.linkDirection = 0;
  c.cellSize = 1;
  c.inSelection = false;
  c.minSI = 0;
  c.options = options;
  c.maxRangeKm = r.RadiusKm;
  c.colorMode = s.colorMode;
  c.combineColor = r.FillColor;

  // The azimuth window; a last azimuth above 0 makes a polar job with one
  // cell along the circle of N / 2 cells as its step.
  studies::PolarRequest& p = s.polarRequest;
  network::CoverageSettingsRecord& cs = p.coverage;
  cs = projectCoverage;
  cs.MaxRange = r.RadiusKm;
  cs.AzimuthMin = r.AzimuthFirst > 0 ? r.AzimuthFirst : 0;
  cs.AzimuthMax = 0;
  cs.AzimuthStep = 0;
  if (r.AzimuthLast > 0) {
    s.polar = true;
    cs.AzimuthMax = r.AzimuthLast;
    cs.AzimuthStep = 360.0f / (static_cast<float>(N) * 3.14159265358979f);
    if (!(cs.AzimuthMax <= 360 && cs.AzimuthMax >= cs.AzimuthMin && cs.AzimuthMax - cs.AzimuthMin >= cs.AzimuthStep))
      s.problem = QStringLiteral("the azimuth window %1..%2 (fields 22 and 23) is not valid at a step of %3")
                      .arg(double(cs.AzimuthMin))
                      .arg(double(cs.AzimuthMax))
                      .arg(double(cs.AzimuthStep));
    cs.AreaStyle = studies::kAreaFill;
    cs.AreaColor = s.colorMode == studies::kSingleColor ? studies::SingleAreaColor(r.FillColor) : 0;
    cs.Contour = 0;
    cs.ThresholdMode = studies::kDbm;
    // Unit 1's study antenna is the polar study's.
    cs.AntennaAzimuth = r.AntennaAzimuth;
    cs.AntennaFile = r.AntennaFile.left(network::kAntennaFileWidth).leftJustified(network::kAntennaFileWidth);
  }
  p.centreUnit = 1;
  p.mobileUnit = 2;
  p.net = 1;
  p.antennaTilt = r.AntennaTilt;
  p.direction = 0;  // the centre transmits
  p.lowThreshold = low;
  p.highThreshold = high;
  p.networkModelColors = false;
  p.thresholdRule = false;
  p.saveData = false;
  p.patternBackground = true;
  p.largePattern = true;
  p.colorMode = s.colorMode;
  // A band at or below 0: the model refuses every path and both studies
  // refuse the net; named here, where the batch would only hear the study
  // did not run.
  if (s.problem.isEmpty() && !network::IsUsableFrequency(r.FrequencyMHz, r.FrequencyMHz))
    s.problem = QStringLiteral("the frequency %1 MHz (field 9) is not above 0").arg(double(r.FrequencyMHz));
  return s;
}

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

bool StandardErrorJobSink::Stopped() const { return stopped_ || platform::TerminationRequested(); }

int32_t StandardErrorJobSink::Message(const QString& prompt, int32_t style) {
  QString text = prompt;
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n  "));
  std::fprintf(stderr, "zvwirn: batch %s\n", text.toUtf8().constData());
  std::fflush(stderr);
  return core::DefaultButtonOf(style);
}

BatchRunReport RunBatchJobsWith(const QString& jobFile, core::JobSink& sink, const BatchLogStamp& stamp) {
  // No dialog waits: every message, the engines' included, goes to the sink
  // with the line of the record being run and takes the sink's answer.
  BatchRun run(jobFile, sink, stamp);
  const core::MessageSink previous = core::SetMessageSink(
      [&run](const QString& prompt, int32_t style) { return run.Sink().Message(prompt, style); });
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

namespace {

// A text the summary repeats from a record (an output path, a reason quoting
// a field) cut to its first `limit` characters and an ellipsis: a record's
// field may be a whole 64 KiB line, which the summary line would repeat.
QString BoundedForSummary(const QString& text, qsizetype limit) {
  return text.size() <= limit ? text : text.left(limit) + QStringLiteral("...");
}

}  // namespace

QString BatchSummaryText(const QString& jobFile, const BatchRunReport& report) {
  QString text = QStringLiteral("zvwirn: batch %1: %2 done, %3 skipped (output exists), %4 failed; exit status %5\n")
                     .arg(QDir::toNativeSeparators(jobFile), QString::number(report.completed),
                          QString::number(report.skippedExisting), QString::number(report.failures.size()),
                          QString::number(report.exitStatus));
  for (const BatchFailure& f : report.failures)
    text += QStringLiteral("zvwirn:   line %1, %2: %3\n")
                .arg(f.line)
                .arg(BoundedForSummary(QDir::toNativeSeparators(f.output), 256), BoundedForSummary(f.reason, 512));
  for (const std::vector<BatchFailure>* list : {&report.passedOver, &report.notes})
    for (const BatchFailure& f : *list)
      text += QStringLiteral("zvwirn:   line %1, %2: %3\n")
                  .arg(f.line)
                  .arg(BoundedForSummary(QDir::toNativeSeparators(f.output), 256), BoundedForSummary(f.reason, 512));
  if (report.endedEarly)
    text += QStringLiteral("zvwirn:   batch ended at line %1; %2 %3 not read\n")
                .arg(report.endLine)
                .arg(report.linesNotRead)
                .arg(report.linesNotRead == 1 ? QStringLiteral("line") : QStringLiteral("lines"));
  if (report.endRequested) text += QStringLiteral("zvwirn:   the program was asked to end\n");
  return text;
}

int RunBatchJobs(const QString& jobFile) {
  StandardErrorJobSink sink;
  const BatchRunReport report = RunBatchJobsWith(jobFile, sink);
  std::fputs(BatchSummaryText(jobFile, report).toUtf8().constData(), stderr);
  std::fflush(stderr);
  return report.exitStatus;
}

}  // namespace route
