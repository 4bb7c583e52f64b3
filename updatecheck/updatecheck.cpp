#include "updatecheck/updatecheck.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>

#include "core/paths.h"
#include "core/tempfiles.h"
#include "core/jobs.h"
#include "core/messages.h"
#include "core/programsettings.h"
#include "core/startup.h"
#include "core/settings.h"
#include "core/texts.h"
#include "terrain/internet/download.h"
#include "terrain/internet/internetservers.h"
#include "updatecheck/ports.h"

namespace updatecheck {

using terrain::InternetSettings;
using terrain::InternetSettingsRecord;
namespace {

// Stored texts of the update check.
// "The internet options are not set"
constexpr char kOptionsNotSetText[] =
    "0639062F06450020062A0646063806CC06450020062A06390627063106CC06410020062F0631002006AF063206CC06460647002006470627"
    "06CC0020062706CC0646062A06310646062A";
// "Version" (the caption of the download)
constexpr char kVersionCaption[] = "06460633062E0647";
// "The current version " ...
constexpr char kCurrentVersionText[] = "06460633062E06470020064806270642063906CC0020";
// ... " is up to date"
constexpr char kUpToDateText[] = "002006460633062E064700200628064700200631064806320020063106330627064606CC00200634062F0647";
// "The version cannot be verified!"
constexpr char kCannotVerifyText[] =
    "0639062F064500200627064506A9062706460020062A062706CC06CC062F002006460633062E06470021";
// "The version check failed; check the internet connection and the internet options."
constexpr char kCheckFailedText[] =
    "062806310631063306CC002006460633062E0647002006270646062C06270645002006460634062F061B00200627062A0635062706440020"
    "062806470020062706CC0646062A06310646062A00200648002006AF063206CC0646064700200647062706CC0020062706CC0646062A0631"
    "0646062A0020063106270020062806310631063306CC002006A9064606CC062F002E";
// "New version " ...
constexpr char kNewVersionText[] = "06460633062E06470020062C062F06CC062F0020";
// ... ": a new version of the software is available, do you want to download it?"
constexpr char kOfferText[] =
    "002006460633062E06470020062C062F06CC062F0020064606310645002006270641063206270631002006450648062C0648062F00200645"
    "06CC062806270634062F00200645062706CC06440020062806470020062F063106CC06270641062A002006220646002006470633062A06CC"
    "062F061F";


UpdateCheckServicesRecord DefaultServices() {
  UpdateCheckServicesRecord s;
  s.StartProgram = [](const QString& program, const QStringList& arguments) {
    return QProcess::startDetached(program, arguments);
  };
  s.OpenWebPage = [](const QString& url) { QProcess::startDetached(QStringLiteral("xdg-open"), {url}); };
  s.EndProgram = [] {
    // At start-up the event loop does not run yet, where exit() is lost:
    // start-up ends the program when the check comes back.
    if (!core::StartupState().StartupFinished)
      core::StartupState().EndAfterUpdateCheck = true;
    else
      QCoreApplication::exit(0);
  };
  return s;
}

}  // namespace

UpdateCheckServicesRecord& UpdateCheckServices() {
  static UpdateCheckServicesRecord services = DefaultServices();
  return services;
}

QString EditionCode() { return QStringLiteral("IRN"); }

QString DownloadAddress() { return terrain::UpdateSite() + QStringLiteral("/download/"); }

QString RunningVersion() {
  QVersionNumber v = QVersionNumber::fromString(QCoreApplication::applicationVersion());
  if (v.isNull()) v = QVersionNumber(1, 0, 0);
  return QStringLiteral("%1.%2.%3").arg(v.majorVersion()).arg(v.minorVersion()).arg(v.microVersion());
}

QString UpdateCheckQuery(const QString& appId, const QString& runningVersion) {
  QString query = DownloadAddress() + QStringLiteral("version.");
  if (InternetSettings().WWWsite2) query += QStringLiteral("aspx");
  // The identifier comes from the settings: encoded, so it cannot add keys to the query.
  query += QStringLiteral("?ID=ZVW") + EditionCode() + QString::fromLatin1(QUrl::toPercentEncoding(appId)) +
           QStringLiteral("&VER=") + QString::fromLatin1(QUrl::toPercentEncoding(runningVersion));
  return query;
}

QVersionNumber ReadPublishedVersion(const QByteArray& reply, bool* malformed) {
  if (malformed) *malformed = false;
  // Runs of digits and points, each taken whole; the last one that has two
  // points is the published version.
  static const QRegularExpression run(QStringLiteral("[0-9.]+"));
  QString last;
  auto it = run.globalMatch(QString::fromLatin1(reply));
  while (it.hasNext()) {
    QString token = it.next().captured(0);
    while (token.endsWith(QLatin1Char('.'))) token.chop(1);  // the full stop of a sentence
    while (token.startsWith(QLatin1Char('.'))) token.remove(0, 1);
    if (token.count(QLatin1Char('.')) == 2) last = token;
  }
  if (last.isEmpty()) return {};
  const QStringList parts = last.split(QLatin1Char('.'));
  QList<int> numbers;
  for (const QString& p : parts) {
    bool ok = false;
    const int n = p.toInt(&ok);
    if (!ok || p.isEmpty() || p.size() > 9) {
      if (malformed) *malformed = true;
      return {};
    }
    numbers << n;
  }
  return QVersionNumber(numbers);
}

platform::TransferLimits VersionQueryLimits() {
  platform::TransferLimits limits = platform::TransferLimitsFromSettings();
  limits.MaxBytes = std::min(limits.MaxBytes, kMaxReplyBytes);
  limits.SlowSeconds = std::min(limits.SlowSeconds, kReplySeconds);
  limits.TotalSeconds = std::min(limits.TotalSeconds, kReplySeconds);
  return limits;
}

QString KeptUpdaterPath() {
  return core::FindFileNoCase(core::ProgramFolder() + QStringLiteral("/zvupdate") + EditionCode().left(3).toLower() +
                              QStringLiteral("_"));
}

QString WorkingUpdaterPath() {
  QString kept = KeptUpdaterPath();
  kept.chop(1);  // the working copy is the kept name without its "_"
  return core::FindFileNoCase(kept);
}

void CheckForUpdate(bool interactive, core::JobSink& sink) {
  const InternetSettingsRecord& settings = InternetSettings();
  QByteArray reply;
  bool asked = false;
  QString why;  // what the site answered when the query gave nothing
  bool stopped = false;
  if (interactive && !settings.WWWsite1 && !settings.WWWsite2) {
    sink.Message(core::ResolveText(kOptionsNotSetText), core::vbExclamation);
  } else {
    asked = true;
    const QString running = RunningVersion();
    const QString query = UpdateCheckQuery(core::ProgramSettings().AppId, running);
    const QString local = core::MakeTempFileName(QStringLiteral("html"));
    const platform::TransferLimits limits = VersionQueryLimits();
    if (terrain::DownloadFile(query, local, core::ResolveText(kVersionCaption), false, true, false, sink, &limits,
                              &why) == terrain::DownloadDone) {
      QFile file(local);
      if (core::OpenRegularFile(file, local)) reply = file.read(kMaxReplyBytes);
    }
    QFile::remove(local);
    stopped = sink.Stopped();
    // The download's job ends here; with no site to ask none was begun, and
    // its end would say "stopped by user." of a check nobody stopped.
    sink.End();
  }
  // Stopped by the user: no failure to report, and no answer to act on.
  if (stopped) return;

  bool malformed = false;
  const QVersionNumber published = ReadPublishedVersion(reply, &malformed);
  if (malformed) {
    sink.Message(core::ResolveText(kCannotVerifyText), core::vbOKOnly);
    return;
  }
  if (published.isNull()) {
    // The site could not be reached, or its answer held no version: a check
    // the user asked for says so (the start-up check stays silent). The
    // status line says it in place of the job's "completed", either way.
    if (asked) sink.Status(core::ResolveText(kCheckFailedText));
    if (interactive && asked)
      sink.Message(core::ResolveText(kCheckFailedText) + (why.isEmpty() ? QString() : QStringLiteral("\r\n") + why),
                   core::vbExclamation);
    return;
  }
  const QString runningText = RunningVersion();
  const QVersionNumber running = QVersionNumber::fromString(runningText);
  if (QVersionNumber::compare(published, running) == 0) {
    if (interactive)
      sink.Message(core::ResolveText(kCurrentVersionText) + runningText + core::ResolveText(kUpToDateText), core::vbInformation);
    return;
  }
  // Any other published version, newer or older, is offered.
  const int32_t answer = sink.Message(core::ResolveText(kNewVersionText) + published.toString() + core::ResolveText(kOfferText),
                                           core::vbInformation | core::vbYesNo);
  if (answer != core::vbYes) return;

  UpdateCheckServicesRecord& services = UpdateCheckServices();
  const QString kept = KeptUpdaterPath();
  QString working = kept;
  working.chop(1);
  if (core::FileExists(kept)) {
    const QString old = WorkingUpdaterPath();
    if (core::FileExists(old)) QFile::remove(old);
    QFile::copy(kept, working);  // a failed copy leaves an older working copy, if any
  }
  working = WorkingUpdaterPath();
  if (core::FileExists(working)) {
    // The updater replaces the program's files: only once the main window's
    // normal exit went through, so that nothing unsaved is lost. The start-up
    // check runs before any project is opened, where the exit is always
    // refused (start-up has not finished): there is nothing to lose, and the
    // program ends without its exit handling.
    if (interactive && !UpdateCheckPorts().UnloadMainWindow()) return;
    if (services.StartProgram) services.StartProgram(working, {EditionCode() + QLatin1Char(',') + DownloadAddress()});
    if (services.EndProgram) services.EndProgram();
    return;
  }
  if (services.OpenWebPage) services.OpenWebPage(DownloadAddress() + QStringLiteral("download.html"));
}

}  // namespace updatecheck
