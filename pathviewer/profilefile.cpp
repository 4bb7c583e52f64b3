#include "pathviewer/profilefile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringList>

#include <cmath>

#include "core/csv.h"
#include "core/numbertext.h"
#include "core/paths.h"
#include "core/rounding.h"
#include "core/texts.h"

namespace pathviewer {

// Why a path profile file is refused (the detail of the message).
// "line longer than 64 KiB"
const char kReasonLineTooLong[] =
    "0633063706310020062806440646062F062A0631002006270632002000360034002006A906CC064406480628062706CC062A";
// "the file ends here"
const char kReasonFileEndsHere[] =
    "0641062706CC06440020062F06310020062706CC0646062C06270020062A0645062706450020064506CC200C06340648062F";
// "no start line"
const char kReasonNoStartLine[] = "06330637063100200622063A0627063200200646062F06270631062F";
// "antenna height is not a number"
const char kReasonAntennaHeight[] =
    "06270631062A064106270639002006220646062A064600200639062F062F0020064606CC0633062A";
// "frequency is not a number"
const char kReasonFrequency[] = "0641063106A906270646063300200639062F062F0020064606CC0633062A";
// "k factor is not a number"
const char kReasonKFactor[] = "0636063106CC06280020006B00200639062F062F0020064606CC0633062A";
// "distance is not a number"
const char kReasonDistance[] = "0641062706350644064700200639062F062F0020064606CC0633062A";
// "record has fewer than four fields"
const char kReasonFewFields[] =
    "063106A906480631062F002006A90645062A0631002006270632002006860647062706310020064106CC0644062F0020062F06270631062F";
// "elevation is not a number"
const char kReasonElevation[] = "06270631062A06410627063900200632064506CC064600200639062F062F0020064606CC0633062A";
// "land-cover class is not a number"
const char kReasonClass[] =
    "0631062F06470020067E06480634063400200632064506CC064600200639062F062F0020064606CC0633062A";
// "land-cover class outside 0 to 255"
const char kReasonClassRange[] =
    "0631062F06470020067E06480634063400200632064506CC06460020062806CC063106480646002006270632002006280627063206470020"
    "00300020062A06270020003200350035002006270633062A";
// "land-cover height is not a number"
const char kReasonCoverHeight[] =
    "06270631062A0641062706390020067E06480634063400200632064506CC064600200639062F062F0020064606CC0633062A";
// "the file cannot be opened"
const char kReasonCannotOpen[] = "0641062706CC0644002006280627063200200646064506CC200C06340648062F";
// "file larger than 4 MiB"
const char kReasonFileTooLarge[] =
    "0641062706CC0644002006280632063106AF200C062A0631002006270632002000340020064506AF06270628062706CC062A002006270633"
    "062A";
// "the file cannot be read"
const char kReasonCannotRead[] = "0641062706CC06440020062E064806270646062F064700200646064506CC200C06340648062F";

namespace {

const char kFileError[] = "062E063706270020062F063100200641062706CC06440021";  // error in file!
const char kLine[] = "0633063706310020";  // line

// The file's lines one at a time: each ends at CR or CR LF (a lone LF is
// part of its line); a last line without an end counts.
class LineReader {
 public:
  explicit LineReader(const QByteArray& bytes) : bytes_(bytes) {}
  // False at the end of the file or on a line longer than the bound (then
  // *tooLong is set); the line number counts from 1.
  bool Next(QByteArray& line, bool* tooLong) {
    *tooLong = false;
    const qsizetype n = bytes_.size();
    if (at_ >= n) return false;
    qsizetype end = bytes_.indexOf('\r', at_);
    if (end < 0) end = n;
    ++number_;
    if (end - at_ > kMaxProfileLineBytes) {
      *tooLong = true;
      return false;
    }
    line = bytes_.mid(at_, end - at_);
    at_ = end + 1;
    if (end < n && at_ < n && bytes_[at_] == '\n') ++at_;
    return true;
  }
  int32_t Number() const { return number_; }

 private:
  const QByteArray& bytes_;
  qsizetype at_ = 0;
  int32_t number_ = 0;
};

bool Number(const QString& text, double& value) { return core::ReadNumberText(text, value); }

// Whether a profile's bytes are UTF-8 text: behind the UTF-8 mark, or
// unmarked but valid UTF-8 with letters beyond ASCII (a profile written by
// hand in an editor's default form). The writer's code page text always has
// Persian words in its title lines, and code page 1256 letters side by side
// are no valid UTF-8, so what the program writes reads as code page text.
bool IsUtf8Text(const QByteArray& bytes) {
  if (core::HasUtf8Mark(bytes)) return true;
  if (core::AllAscii(bytes)) return false;
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = decoder(bytes);
  return !decoder.hasError();
}

}  // namespace

bool IsStartLine(const QString& line) { return line.left(5).trimmed().toLower() == QLatin1String("start"); }

void ClearProfilePoints(ViewerProfileRecord& p) {
  p.Distance.fill(0);
  p.Elevation.fill(0);
  p.LandCoverClass.fill(0);
  p.LandCoverHeight.fill(0);
}

ProfileReadOutcome ReadPathProfile(const QByteArray& bytesAsSaved, ViewerProfileRecord& out) {
  ProfileReadOutcome o;
  // A profile a Windows editor saved as "Unicode" (UTF-16 behind its mark)
  // is the same text as marked UTF-8: read byte by byte, none of its lines
  // was the start line.
  const QByteArray file = core::Utf16AsMarkedUtf8(bytesAsSaved);
  const bool utf8 = IsUtf8Text(file);
  const QByteArray bytes = core::HasUtf8Mark(file) ? file.mid(core::kUtf8Mark.size()) : file;
  LineReader reader(bytes);
  QByteArray raw;
  // The next line as text; false (with the reason noted) at the end or on an overlong line.
  const auto next = [&](QString& line) {
    bool tooLong = false;
    if (reader.Next(raw, &tooLong)) {
      line = utf8 ? QString::fromUtf8(raw) : core::CodePageToWide(raw);
      return true;
    }
    o.Stopped = true;
    o.Error = tooLong ? ProfileReadError{reader.Number(), core::ResolveText(kReasonLineTooLong)}
                      : ProfileReadError{reader.Number() + 1, core::ResolveText(kReasonFileEndsHere)};
    return false;
  };
  const auto stop = [&](const char* reason) {
    o.Stopped = true;
    o.Error = {reader.Number(), core::ResolveText(reason)};
    return o;
  };
  QString line;
  do {
    if (!next(line)) {
      if (o.Error.Reason == core::ResolveText(kReasonFileEndsHere)) o.Error = {0, core::ResolveText(kReasonNoStartLine)};
      return o;
    }
  } while (!IsStartLine(line));
  double v = 0;
  for (int site = 1; site <= 2; ++site) {
    o.Counter = site;
    if (!next(line)) return o;
    out.SiteName[size_t(site)] = line;
    if (!next(line)) return o;
    if (!Number(line, v)) return stop(kReasonAntennaHeight);
    out.AntennaHeight[size_t(site)] = float(v);
  }
  o.Counter = 3;
  if (!next(line)) return o;
  if (!Number(line, v)) return stop(kReasonFrequency);
  if (v > 0) out.FrequencyGHz = double(float(v));
  if (!next(line)) return o;
  if (!Number(line, v)) return stop(kReasonKFactor);
  if (v > 0) out.KFactor = float(v);

  for (o.Counter = 1; o.Counter <= kViewerPointCapacity; ++o.Counter) {
    if (!next(line)) return o;
    const size_t point = size_t(o.Counter);
    const QStringList fields = line.split(QLatin1Char('\t'));
    if (!Number(fields[0], v)) return stop(kReasonDistance);
    out.Distance[point] = float(v);
    if (fields.size() < 2) return stop(kReasonFewFields);
    if (fields[1] != QLatin1String("NODATA")) {
      if (!Number(fields[1], v)) return stop(kReasonElevation);
      out.Elevation[point] = float(v);
    }
    if (fields.size() < 3) return stop(kReasonFewFields);
    if (!Number(fields[2], v)) return stop(kReasonClass);
    const double cls = std::nearbyint(v);  // halves to even
    if (!(cls >= 0 && cls <= 255)) return stop(kReasonClassRange);
    out.LandCoverClass[point] = uint8_t(cls);
    if (fields.size() < 4) return stop(kReasonFewFields);
    if (!Number(fields[3], v)) return stop(kReasonCoverHeight);
    out.LandCoverHeight[point] = float(v);
    if (out.LandCoverHeight[point] > 0) o.LandCover = true;
  }
  return o;
}

ProfileReadOutcome ReadPathProfileFile(const QString& path, ViewerProfileRecord& profile) {
  ProfileReadOutcome o;
  o.Stopped = true;
  QFile file;
  QString why;
  if (path.isEmpty() || !core::OpenRegularFile(file, path, &why)) {
    o.Error = {0, why.isEmpty() ? core::ResolveText(kReasonCannotOpen) : why};
    return o;
  }
  if (file.size() > kMaxProfileFileBytes) {
    o.Error = {0, core::ResolveText(kReasonFileTooLarge)};
    return o;
  }
  const QByteArray bytes = file.read(kMaxProfileFileBytes + 1);
  if (file.error() != QFile::NoError) {
    o.Error = {0, core::ResolveText(kReasonCannotRead)};
    return o;
  }
  return ReadPathProfile(bytes, profile);
}

QString ProfileErrorMessage(const QString& path, const ProfileReadError& error) {
  QString text = core::ResolveText(kFileError) + QLatin1Char('\r') + path;
  if (error.Line > 0) text += QLatin1Char('\r') + core::ResolveText(kLine) + QString::number(error.Line);
  // What was wrong, last; a reason from the file opening starts with the
  // name it opened, which the line above already gives.
  QString reason = error.Reason;
  const QString opened = core::Normalise(path) + QStringLiteral(": ");
  if (reason.startsWith(opened)) reason.remove(0, opened.size());
  if (!reason.isEmpty()) text += QLatin1Char('\r') + reason;
  return text;
}

}  // namespace pathviewer
