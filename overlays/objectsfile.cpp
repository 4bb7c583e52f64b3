#include "overlays/objectsfile.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include "core/csv.h"
#include "core/guard.h"
#include "core/messages.h"
#include "core/numbertext.h"
#include "core/paths.h"
#include "core/rounding.h"
#include "core/texts.h"
#include "editors/labelsfile.h"
#include "geodesy/transforms.h"
#include "overlays/annotation.h"
#include "overlays/effectframe.h"
#include "pictures/overlaywindow.h"
#include "pictures/pictureset.h"

namespace overlays {

// Why an objects file is refused.
// "%1: line %2: a line width below 1"
const char kWidthBelowOne[] =
    "00250031003A0020063306370631002000250032003A0020067E06470646062706CC0020062E0637002006A90645062A0631002006270632"
    "00200031";

// error drawing the objects:
const char kObjectsDrawFailed[] = "062E063706270020062F0631002006310633064500200627063406CC0627003A0020";

namespace {

enum class Block { None, Style, Line, Text };

int32_t Rounded(const QString& field) { return core::RoundHalfEven(core::LeadingNumber(field)); }

}  // namespace

ObjectsFileContents ReadObjectsFile(const QByteArray& file, const QString& path) {
  ObjectsFileContents c;
  // A Ctrl-Z at the end is no record (a point at 0, 0 inside a line block),
  // and a text with CRs and no LF at all (an old Mac editor's) has its CRs as
  // line ends.
  const QByteArray bytes = core::LoneCrLinesAsLf(core::WithoutEndOfFileMarks(file));
  Block block = Block::None;
  qsizetype start = 0;
  for (int number = 1; start < bytes.size(); ++number) {
    qsizetype end = bytes.indexOf('\n', start);
    if (end < 0) end = bytes.size();
    if (end - start > kObjectsLineByteLimit) {
      c.error = QDir::toNativeSeparators(path) + QStringLiteral(": ") + core::ResolveText(editors::kLineLongerThan64KiB).arg(number);
      return c;
    }
    QByteArray raw = bytes.mid(start, end - start);
    start = end + 1;
    if (raw.endsWith('\r')) raw.chop(1);
    // An empty line ends the file.
    if (raw.isEmpty()) return c;
    QStringList f = core::ReadCsvRecord(core::CodePageToWide(raw), 2);
    if (f.isEmpty()) return c;
    if (f.size() > 5) f.resize(5);
    while (f.size() < 5) f << QString();
    const QString keyword = f[0].trimmed().toUpper();
    if (keyword == QLatin1String("BEGIN STYLE")) {
      block = Block::Style;
    } else if (keyword == QLatin1String("BEGIN LINE")) {
      block = Block::Line;
      c.records.emplace_back().kind = ObjectsRecord::LiftPen;
    } else if (keyword == QLatin1String("BEGIN SYMBOL") || keyword == QLatin1String("BEGIN NOTE")) {
      block = Block::Text;
    } else if (keyword == QLatin1String("END")) {
      block = Block::None;
    } else if (block == Block::Style) {
      ObjectsRecord r;
      r.kind = ObjectsRecord::Style;
      r.color = Rounded(f[0]);
      r.width = Rounded(f[1]);
      r.box = core::LeadingNumber(f[2]) != 0;
      r.boxColor = Rounded(f[3]);
      if (r.width < 1) {
        c.error = core::ResolveText(kWidthBelowOne).arg(QDir::toNativeSeparators(path), QString::number(number));
        return c;
      }
      c.records.push_back(r);
    } else if (block == Block::Line || block == Block::Text) {
      ObjectsRecord r;
      r.kind = block == Block::Line ? ObjectsRecord::LinePoint : ObjectsRecord::Text;
      r.latitude = core::LeadingNumber(f[0]);
      r.longitude = core::LeadingNumber(f[1]);
      if (block == Block::Text) r.text = f[2];
      c.records.push_back(r);
    }
  }
  return c;
}

bool PaintObjects(pictures::OverlayWindow& w, const std::vector<ObjectsRecord>& records, core::JobSink& sink) {
  pictures::Surface& paint = w.Paint();
  UseLabelFont(paint);
  const geodesy::PictureFrame frame = FrameOf(w);
  int32_t color = 0, width = 1, boxColor = 0;
  bool box = false;
  // The polyline being drawn, painted as one stroke.
  std::vector<double> xs, ys;
  auto flush = [&] {
    if (xs.size() >= 2) paint.PaintStroke(xs.data(), ys.data(), xs.size(), color, width, false);
    xs.clear();
    ys.clear();
  };
  for (const ObjectsRecord& r : records) {
    if (!PumpAndGoOn(sink)) {
      flush();
      return false;
    }
    float fx = 0, fy = 0;
    switch (r.kind) {
      case ObjectsRecord::Style:
        flush();
        color = r.color, width = r.width, box = r.box, boxColor = r.boxColor;
        break;
      case ObjectsRecord::LiftPen:
        flush();
        break;
      case ObjectsRecord::LinePoint:
        // Every point counts, inside the picture or not: the painting clips.
        geodesy::ConvertGeoToPixel(frame, float(r.longitude), float(r.latitude), fx, fy);
        xs.push_back(fx);
        ys.push_back(fy);
        break;
      case ObjectsRecord::Text: {
        if (geodesy::ConvertGeoToPixel(frame, float(r.longitude), float(r.latitude), fx, fy) == 0) break;
        flush();
        const double tw = paint.TextWidth(r.text), th = paint.TextHeight(r.text);
        const double x = fx - tw / 2, y = fy - th / 2;
        if (box) paint.PaintBox(x, y, x + tw - 1, y + th - 1, boxColor);
        paint.PaintText(x, y, r.text, color);
        break;
      }
    }
  }
  flush();
  return true;
}

void DrawObjectsFile(pictures::OverlayWindow* window, const QString& path, core::JobSink& sink) {
  if (window) pictures::Pictures().SetCurrent(window->ShownPicture());
  sink.Begin(1);
  // A refused file, an error in it or a step that throws is told in a box,
  // ends the job as a stop does (so it does not read as completed) and then
  // stands on the status line.
  QString failure;
  bool nothingToDraw = false;
  const auto threw = core::RunGuardedReason("objects file", [&] {
    QFile file;
    if (!window || !core::OpenFileIfExists(file, path)) {
      nothingToDraw = true;
      return;
    }
    QByteArray bytes;
    if (file.size() > kObjectsFileByteLimit || !core::ReadWholeWithin(file, kObjectsFileByteLimit, bytes)) {
      // The user chose this file: the refusal says which and why.
      failure = QDir::toNativeSeparators(path) + QStringLiteral(": ") + core::ResolveText(editors::kLargerThan64MiB);
    } else {
      const ObjectsFileContents c = ReadObjectsFile(bytes, path);
      const bool going = PaintObjects(*window, c.records, sink);
      window->Refresh();
      if (!c.error.isEmpty())
        failure = c.error;
      else if (going)
        AskKeep(window, QStringLiteral("objects"));
    }
  });
  if (nothingToDraw) return sink.End();
  // Without a reason (not a standard exception) the text ends at what failed.
  if (threw) failure = core::FailureText(core::ResolveText(kObjectsDrawFailed), QString::fromLocal8Bit(threw->c_str()));
  if (!failure.isEmpty()) sink.Message(failure, core::vbExclamation);
  core::EndJobSaying(sink, failure);
}

}  // namespace overlays
