#include "pathviewer/profilefile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cmath>
#include <vector>

#include "core/numbertext.h"
#include "core/paths.h"
#include "core/rounding.h"
#include "core/texts.h"

namespace pathviewer {
namespace {

const char kFileError[] = "062E063706270020062F063100200641062706CC06440021";  // error in file!
const char kLine[] = "0633063706310020";  // line

// The file's lines: each ends at CR or CR LF (a lone LF is part of its line);
// a last line without an end counts. False when a line is longer than the bound.
bool SplitLines(const QByteArray& bytes, std::vector<QByteArray>& lines, ProfileReadError* error) {
  qsizetype start = 0;
  const qsizetype n = bytes.size();
  while (start < n) {
    qsizetype end = bytes.indexOf('\r', start);
    if (end < 0) end = n;
    if (end - start > kMaxProfileLineBytes) {
      if (error) *error = {int32_t(lines.size() + 1), QStringLiteral("line longer than 64 KiB")};
      return false;
    }
    lines.push_back(bytes.mid(start, end - start));
    start = end + 1;
    if (end < n && start < n && bytes[start] == '\n') ++start;
  }
  return true;
}

bool Number(const QString& text, double& value) { return core::ReadNumberText(text, value); }

}  // namespace

bool IsStartLine(const QString& line) { return line.left(5).trimmed().toLower() == QLatin1String("start"); }

bool ReadPathProfile(const QByteArray& bytes, const ViewerProfileRecord& held, ViewerProfileRecord& out,
                     bool* hasLandCover, ProfileReadError* error) {
  if (hasLandCover) *hasLandCover = false;
  auto fail = [error](size_t index, const char* reason) {
    if (error) *error = {int32_t(index + 1), QString::fromLatin1(reason)};
    return false;
  };
  if (bytes.size() > kMaxProfileFileBytes) {
    if (error) *error = {0, QStringLiteral("file larger than 4 MiB")};
    return false;
  }
  std::vector<QByteArray> lines;
  if (!SplitLines(bytes, lines, error)) return false;

  out = ViewerProfileRecord();
  out.FrequencyGHz = held.FrequencyGHz;
  out.KFactor = held.KFactor;

  size_t i = 0;
  while (i < lines.size() && !IsStartLine(core::CodePageToWide(lines[i]))) ++i;
  if (i == lines.size()) {
    if (error) *error = {0, QStringLiteral("no start line")};
    return false;
  }
  ++i;
  double v = 0;
  for (int site = 1; site <= 2; ++site) {
    if (i >= lines.size()) return fail(i, "the file ends inside the sites");
    out.SiteName[size_t(site)] = core::CodePageToWide(lines[i++]);
    if (i >= lines.size()) return fail(i, "the file ends inside the sites");
    if (!Number(core::CodePageToWide(lines[i]), v)) return fail(i, "antenna height is not a number");
    out.AntennaHeight[size_t(site)] = float(v);
    ++i;
  }
  if (i >= lines.size() || !Number(core::CodePageToWide(lines[i]), v)) return fail(i, "frequency is not a number");
  if (v > 0) out.FrequencyGHz = double(float(v));
  ++i;
  if (i >= lines.size() || !Number(core::CodePageToWide(lines[i]), v)) return fail(i, "k factor is not a number");
  if (v > 0) out.KFactor = float(v);
  ++i;

  // Blank lines at the very end are no records.
  size_t last = lines.size();
  while (last > i && lines[last - 1].trimmed().isEmpty()) --last;
  if (last - i > size_t(kViewerPointCapacity)) return fail(i + kViewerPointCapacity, "more records than the viewer holds");
  if (last - i < 2) return fail(last, "fewer than two records");
  bool landCover = false;
  for (int32_t point = 1; i < last; ++i, ++point) {
    const QStringList fields = core::CodePageToWide(lines[i]).split(QLatin1Char('\t'));
    if (fields.size() < 4) return fail(i, "record has fewer than four fields");
    if (!Number(fields[0], v)) return fail(i, "distance is not a number");
    out.Distance[size_t(point)] = float(v);
    if (fields[1] != QLatin1String("NODATA")) {
      if (!Number(fields[1], v)) return fail(i, "elevation is not a number");
      out.Elevation[size_t(point)] = float(v);
    }
    if (!Number(fields[2], v)) return fail(i, "land-cover class is not a number");
    const double cls = std::nearbyint(v);  // halves to even
    if (!(cls >= 0 && cls <= 255)) return fail(i, "land-cover class outside 0 to 255");
    out.LandCoverClass[size_t(point)] = uint8_t(cls);
    if (!Number(fields[3], v)) return fail(i, "land-cover height is not a number");
    out.LandCoverHeight[size_t(point)] = float(v);
    if (out.LandCoverHeight[size_t(point)] > 0) landCover = true;
  }
  if (hasLandCover) *hasLandCover = landCover;
  return true;
}

bool ReadPathProfileFile(const QString& path, const ViewerProfileRecord& held, ViewerProfileRecord& out,
                         bool* hasLandCover, ProfileReadError* error) {
  QFile file(path);
  if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
    if (error) *error = {0, QStringLiteral("the file cannot be opened")};
    return false;
  }
  if (file.size() > kMaxProfileFileBytes) {
    if (error) *error = {0, QStringLiteral("file larger than 4 MiB")};
    return false;
  }
  const QByteArray bytes = file.read(kMaxProfileFileBytes + 1);
  if (file.error() != QFile::NoError) {
    if (error) *error = {0, QStringLiteral("the file cannot be read")};
    return false;
  }
  return ReadPathProfile(bytes, held, out, hasLandCover, error);
}

QString ProfileErrorMessage(const QString& path, const ProfileReadError& error) {
  QString text = core::ResolveText(kFileError) + QLatin1Char('\r') + path;
  if (error.Line > 0) text += QLatin1Char('\r') + core::ResolveText(kLine) + QString::number(error.Line);
  return text;
}

}  // namespace pathviewer
