#include "livepos/replay.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <cmath>

#include "core/csv.h"
#include "core/jobs.h"
#include "core/messages.h"
#include "core/numbertext.h"
#include "core/paths.h"
#include "core/texts.h"
#include "core/startup.h"
#include "geodesy/coordtext.h"
#include "livepos/liveinput.h"
#include "livepos/ports.h"
#include "network/networkstate.h"
#include "network/unitdrawing.h"
#include "radiolink/networkdrawing.h"
#include "terrain/sampling.h"

namespace livepos {
namespace {

const char kLine[] = "062E06370020";  // line
// : the coordinates are not numbers; the replay ended
const char kNotNumbers[] =
    "003A00200645062E062A06350627062A00200639062F062F0020064606CC0633062A061B002006460645062706CC063400200645062C062F"
    "062F0020067E062706CC06270646002006CC06270641062A";
constexpr int kFields = 10;
constexpr qint64 kMaxLine = 4096;

// A whole-text number; false for anything else (an empty text too).
bool Number(const QString& text, double& value) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return false;
  return core::ReadNumberText(t, value);
}

// Degrees (the first degreeDigits characters), minutes (two before "'"),
// seconds (two after it), negative when the word after '"' (less the line's
// '-' padding) in upper case is not the positive word; false when a part is
// no number. cutShort: the text ends before its compass word is whole (no
// '"', nothing after it, or the start of the positive word only), as the last
// line of a log copied while it was written does; its hemisphere is unknown.
bool Coordinate(const QString& text, int degreeDigits, const QString& positiveWord, double& value, bool& cutShort) {
  const qsizetype mark = text.indexOf(QLatin1Char('\''));
  double d = 0, m = 0, s = 0;
  if (!Number(text.left(degreeDigits), d)) return false;
  if (!Number(mark < 2 ? QString() : text.mid(mark - 2, 2), m)) return false;
  if (!Number(mark < 0 ? QString() : text.mid(mark + 1, 2), s)) return false;
  // The word as the receiver read it (a logged datagram that ended inside
  // its latitude has the line's padding after it).
  const QString word = CompassWordOf(text).toUpper();
  const QString positive = positiveWord.toUpper();
  cutShort = CompassWordCutShort(word, positive);
  value = d + (m + s / 60) / 60;
  if (word != positive) value = -value;
  return true;
}

// Waits the seconds on the live-position clock (the timer's; tests set their
// own), pumping events; a Stop or midnight ends the wait early.
void WaitOnClock(double seconds, const core::JobSink& sink) {
  const double start = Now();
  while (!sink.Stopped()) {
    LivePosPorts().PumpEvents();
    const double passed = Now() - start;
    if (passed >= seconds || passed < 0) return;
    QThread::msleep(5);
  }
}

}  // namespace

ReplayRecord ReadReplayRecord(const QStringList& f, int16_t unitCount, const CompassPair& words) {
  ReplayRecord r;
  auto field = [&](int i) { return i < f.size() ? f[i] : QString(); };
  // "delay" and the seconds; blanks in place of the TAB too (an editor that
  // turns a TAB into blanks writes it so), as no logged line begins so.
  const QString first = field(0).trimmed();
  const qsizetype blank = first.indexOf(u' ');
  if ((blank < 0 ? first : first.left(blank)).toLower() == QLatin1String("delay")) {
    r.kind = ReplayRecord::Delay;
    const QString seconds = blank < 0 ? field(1) : first.mid(blank + 1);
    r.seconds = std::clamp(core::LeadingNumber(seconds), 1.0, 10.0);
    return r;
  }
  const double u = std::round(core::LeadingNumber(field(0)));
  if (!(u >= 1 && u <= unitCount)) return r;
  r.unit = int16_t(u);
  double lon = 0, lat = 0;
  bool lonCut = false, latCut = false;
  if (!Coordinate(field(1), 3, words.East, lon, lonCut) || !Coordinate(field(2), 2, words.North, lat, latCut)) {
    r.kind = ReplayRecord::Bad;
    return r;
  }
  // A record cut short of its compass word is skipped: read as the other
  // hemisphere, it moved the unit across the globe and sent it there.
  if (lonCut || latCut) return r;
  // Nor is a place off the globe (a datagram the receiver refused, logged
  // with "*"): replayed, it put the unit where no place is and sent it there.
  if (!std::isfinite(lon) || !std::isfinite(lat) || std::fabs(lon) > 180 || std::fabs(lat) > 90) return r;
  if (lon == 0 && lat == 0) return r;
  r.kind = ReplayRecord::Position;
  r.longitude = float(lon);
  r.latitude = float(lat);
  return r;
}

void ReplayMulticastLog(const QString& path, core::JobSink& sink) {
  sink.Begin(1);
  QFile file(path);
  const qint64 length = QFileInfo(path).size();
  const auto& cw = core::TextState().CompassWords;
  const CompassPair words{cw[geodesy::kEast], cw[geodesy::kNorth]};
  bool stopped = false;
  // Only a regular file: a pipe or a device named here would hold the job in
  // its open or never end. A missing file ends the job without a word.
  QString why;
  const bool opened = core::OpenRegularFile(file, path, &why);
  if (!opened && QFileInfo::exists(path)) sink.Message(why, core::vbExclamation);
  if (opened) {
    // A log the user edited and saved as marked UTF-8 (an editor's "UTF-8")
    // is UTF-8 after the mark; any other is code page text as written.
    const bool utf8 = core::SkipUtf8Mark(file);
    bool paced = false;
    int lineNumber = 0;
    // The bar follows the part of the log read, also without delay lines (a
    // log as written has none), where it stood at the job's start for the
    // whole replay; a delay line shows its place as well.
    int lastPercent = 0;
    sink.SetMaximum(100);
    while (true) {
      // The next line, within the length the file had at the start.
      if (file.pos() >= length) {
        radiolink::RedrawNetwork(radiolink::kRedrawAll);
        break;
      }
      bool overlong = false;
      QByteArray bytes = core::ReadBoundedLine(file, kMaxLine, &overlong, length);
      ++lineNumber;
      if (overlong) continue;  // a line over 4 KiB is skipped
      while (bytes.endsWith('\n') || bytes.endsWith('\r')) bytes.chop(1);
      QStringList fields = core::ReadCsvRecord(utf8 ? QString::fromUtf8(bytes) : core::CodePageToWide(bytes), 1);
      if (fields.size() > kFields) fields = fields.mid(0, kFields);
      if (bytes.isEmpty() || fields.isEmpty()) {
        radiolink::RedrawNetwork(radiolink::kRedrawAll);
        break;
      }
      const int percent = length > 0 ? int(double(file.pos()) / double(length) * 100) : 0;
      if (percent > lastPercent) {
        lastPercent = percent;
        sink.ShowProgress(float(percent));
      }
      LivePosPorts().PumpEvents();
      if (sink.Stopped()) {
        stopped = true;
        break;
      }
      network::NetworkStateRecord& m = network::NetworkState();
      const ReplayRecord r = ReadReplayRecord(fields, m.UnitCount, words);
      if (r.kind == ReplayRecord::Delay) {
        paced = true;
        radiolink::RedrawNetwork(radiolink::kRedrawReplay);
        sink.ShowProgress(length > 0 ? float(double(file.pos()) / double(length) * 100) : 0);
        WaitOnClock(r.seconds, sink);
        continue;
      }
      if (r.kind == ReplayRecord::Bad) {
        sink.Message(path + QStringLiteral(", ") + core::ResolveText(kLine) + QString::number(lineNumber) +
                         core::ResolveText(kNotNumbers),
                     core::vbExclamation);
        break;
      }
      if (r.kind != ReplayRecord::Position || size_t(r.unit) >= m.Units.size()) continue;
      network::UnitRecord& u = m.Units[size_t(r.unit)];
      if (u.Locked == 255) continue;  // never moved by live input
      u.Longitude = r.longitude;
      u.Latitude = r.latitude;
      float x = 0, y = 0, e = 0;
      uint8_t landCover = 0;
      if (terrain::ConvertGeoToGridCell(r.longitude, r.latitude, x, y, e, 0, landCover) != 0) u.Elevation = e;
      if (!paced) network::DrawUnits(r.unit, network::kDrawUnitsTrail);
      SendUnitPosition(r.unit);
    }
    file.close();
  }
  // Completed, also after a bad record; a Stop stays reported as such.
  if (!stopped) sink.GoOn();
  sink.End();
}

}  // namespace livepos
