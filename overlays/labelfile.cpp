#include "overlays/labelfile.h"

#include <QDir>
#include <QFile>

#include "core/jobsink.h"
#include "core/messages.h"
#include "core/paths.h"
#include "core/programsettings.h"
#include "core/texts.h"
#include "geodesy/transforms.h"
#include "overlays/annotation.h"
#include "pictures/overlaywindow.h"
#include "pictures/pictureoverlay.h"

namespace overlays {
namespace {

// Labels drawn between two runs of the window's events (about 45 ms on a
// picture, at some 22 us a label).
constexpr size_t kLabelsBetweenPumps = 2048;

}  // namespace

LabelStyle LabelStyleFromSettings() {
  const core::ProgramSettingsRecord& s = core::ProgramSettings();
  LabelStyle style;
  style.fontName = s.DrawFontName;
  style.fontSize = s.DrawFontSize > 0 ? s.DrawFontSize : 8;
  style.bold = s.DrawFontbold != 0;
  style.italic = s.DrawFontItalic != 0;
  style.transparent = s.DrawTransparent != 0;
  return style;
}

void DrawLabelRecords(pictures::OverlayWindow& window, const std::vector<editors::LabelRecord>& records,
                      const LabelStyle& style, core::JobSink* sink) {
  pictures::Surface& paint = window.Paint();
  paint.SetPaintFont(style.fontName, style.fontSize, style.bold);
  paint.SetPaintItalic(style.italic);
  const geodesy::PictureFrame frame = FrameOf(window);
  for (size_t k = 0; k < records.size(); ++k) {
    // A label file of a million lines takes half a minute: the window's
    // events run now and then, so a Stop is taken.
    if (sink && k > 0 && k % kLabelsBetweenPumps == 0) {
      sink->Pump();
      if (sink->Stopped()) break;
    }
    const editors::LabelRecord& r = records[k];
    float fx = 0, fy = 0;
    if (geodesy::ConvertGeoToPixel(frame, r.longitude, r.latitude, fx, fy) == 0) continue;
    double x = fx, y = fy;
    if (r.placement != 4) {
      // Both arms cover five pixels centred on the point.
      paint.PaintLine(x - 2, y, x + 3, y, r.textColor, 1, false);
      paint.PaintLine(x, y - 2, x, y + 3, r.textColor, 1, false);
    }
    const double w = paint.TextWidth(r.text), h = paint.TextHeight(r.text);
    switch (r.placement) {
      case 1: y -= h; break;
      case 2: x -= w, y -= h; break;
      case 3: x -= w; break;
      case 4: x -= w / 2, y -= h / 2; break;
      default: break;
    }
    if (r.box == editors::LabelBox::Colour) paint.PaintBox(x, y, x + w, y + h, r.boxColor);
    else if (r.box == editors::LabelBox::Default && !style.transparent)
      paint.PaintBox(x, y, x + w, y + h, ~r.textColor & 0xFFFFFF);
    paint.PaintText(x, y, r.text, r.textColor);
  }
}

void DrawLabelFile(pictures::OverlayWindow* window, const QString& name, core::JobSink* sink) {
  if (!window) return;
  const bool cities = editors::IsCitiesFileName(core::GetFileNamePart(name));
  const QString path = cities ? core::ProgramFolder() + QLatin1Char('/') + core::GetFileNamePart(name) : name;
  QFile file;
  QByteArray bytes;
  if (!core::OpenFileIfExists(file, path)) return;
  // A file refused for its size or a line too long is said through the job,
  // naming it, as a track over the bound is: left undrawn without a word,
  // every label of it was missing from the map.
  QString refused;
  std::vector<editors::LabelRecord> records;
  if (file.size() > editors::kLabelFileByteLimit || !core::ReadWholeWithin(file, editors::kLabelFileByteLimit, bytes))
    refused = QDir::toNativeSeparators(path) + QStringLiteral(": ") + core::ResolveText(editors::kLargerThan64MiB);
  else if (!editors::DecodeLabelFile(bytes, path, cities, records, &refused) && refused.isEmpty())
    return;
  if (!refused.isEmpty()) {
    if (sink) sink->Message(refused, core::vbExclamation);
    return;
  }
  DrawLabelRecords(*window, records, LabelStyleFromSettings(), sink);
}

void DrawLabelFileOnCurrentPicture(const QString& name, core::JobSink* sink) {
  pictures::Picture* current = pictures::Pictures().Current();
  if (!current) return;
  pictures::PictureOverlay overlay(*current);
  DrawLabelFile(&overlay, name, sink);
  overlay.Show();
}

}  // namespace overlays
