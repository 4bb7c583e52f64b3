/*
 * Lets a merge read and change one picture of the set through the MergeTarget interface. Each
 * method looks the picture up afresh through Target(), so a picture closed while a merge pumps
 * events turns later calls into no-ops or empty results. Reads come from either the committed
 * bitmap (dib) or the shown image, while writes and drawing go to the shown image and then notify
 * the set. Changes reach the committed bitmap only through a commit. The free functions wrap
 * pictures in such targets and pass them to MergePicture, or list them as candidates.
 */
#include "imagery/picturetarget.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include "core/jobs.h"
#include "core/paths.h"
#include "core/programsettings.h"
#include "imagery/pasteframe.h"
#include "pictures/pixels.h"
#include "pictures/windowacts.h"

namespace imagery {
namespace {

// The program's drawing font, not bold, not italic (the sheet index).
QFont LabelFont() {
  const core::ProgramSettingsRecord& p = core::ProgramSettings();
  QFont font(p.DrawFontName.isEmpty() ? QStringLiteral("Sans Serif") : p.DrawFontName);
  // A stored size of 0 or below becomes 8 points.
  font.setPointSize(p.DrawFontSize > 0 ? p.DrawFontSize : 8);
  font.setBold(false);
  font.setItalic(false);
  return font;
}

}  // namespace

// Holding shared ownership keeps the object in memory after the set closes it, so Closed() can
// still be asked.
PictureTarget::PictureTarget(pictures::Picture& picture, pictures::PictureSet& set)
    : picture_(set.Hold(&picture)), set_(set) {}

// The pointer is good only until events are next pumped; ask again afterwards instead of keeping
// it.
pictures::Picture* PictureTarget::Target() const {
  return picture_ && !picture_->Closed() ? picture_.get() : nullptr;
}

geodesy::PictureFrame PictureTarget::Frame() const {
  const pictures::Picture* p = Target();
  return p ? p->Frame() : geodesy::PictureFrame{};
}

QString PictureTarget::Caption() const { return Target() ? Target()->caption : QString(); }

bool PictureTarget::HasCommittedImage() const { return Target() && Target()->dib; }

void PictureTarget::CommitDrawing() {
  if (pictures::Picture* p = Target()) p->Commit();
}

bool PictureTarget::CommittedPixels(PixelArray& pixels) const {
  const pictures::Picture* p = Target();
  return p && p->dib && pictures::CopyFreeImageToPixels(p->dib.get(), pixels, false);
}

bool PictureTarget::ShownPixels(PixelArray& pixels) const {
  const pictures::Picture* p = Target();
  return p && pictures::CopyImageToPixels(p->image, pixels, false);
}

void PictureTarget::BecomeJobTarget() {
  if (pictures::Picture* p = Target()) pictures::WindowActs().BecomeJobTarget(*p);
}

bool PictureTarget::WritePixels(const PixelArray& pixels) {
  pictures::Picture* p = Target();
  if (!p) return false;
  const bool written = pictures::CopyPixelsToImage(pixels, p->image);
  // The set is told even when the copy failed; only the return value reports that.
  set_.NotifyChanged(*p);
  return written;
}

bool PictureTarget::AskKeep(const QString& what) {
  pictures::Picture* p = Target();
  if (!p) return false;
  if (!keepWithoutAsking_) return pictures::WindowActs().AskKeep(*p, what);
  // The paste frame asks only while its job runs.
  if (!p->Commit()) return false;
  p->PicIsNew = true;
  return true;
}

// Measures with the font DrawLabel uses, so a box sized from it fits the text.
int32_t PictureTarget::LabelTextWidth(const QString& text) { return QFontMetrics(LabelFont()).horizontalAdvance(text); }

int32_t PictureTarget::LabelTextHeight(const QString& text) {
  return QFontMetrics(LabelFont()).boundingRect(text).height();
}

void PictureTarget::FillBox(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t rgb) {
  pictures::Picture* p = Target();
  if (!p || p->image.isNull()) return;
  QPainter painter(&p->image);
  // Both corners are included: (10, 20) to (14, 22) fills 5 by 3 pixels. fromRgb ignores the alpha
  // byte, so 0xFFFF00 paints opaque.
  painter.fillRect(QRect(QPoint(x0, y0), QPoint(x1, y1)), QColor::fromRgb(rgb));
  // Painting ends before the set is told, so no painter is still active on the image when the
  // notice is handled.
  painter.end();
  set_.NotifyChanged(*p);
}

void PictureTarget::DrawLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t rgb) {
  pictures::Picture* p = Target();
  if (!p || p->image.isNull()) return;
  QPainter painter(&p->image);
  painter.setPen(QPen(QColor::fromRgb(rgb), 1, Qt::SolidLine));
  painter.drawLine(x0, y0, x1, y1);
  painter.end();
  set_.NotifyChanged(*p);
}

void PictureTarget::DrawLabel(int32_t x, int32_t y, const QString& text, uint32_t rgb) {
  pictures::Picture* p = Target();
  if (!p || p->image.isNull()) return;
  QPainter painter(&p->image);
  painter.setFont(LabelFont());
  painter.setPen(QColor::fromRgb(rgb));
  // drawText wants the baseline but y is the text's top, so the ascent is added: y 100 with ascent
  // 9 draws at 109.
  painter.drawText(QPoint(x, y + QFontMetrics(painter.font()).ascent()), text);
  painter.end();
  set_.NotifyChanged(*p);
}

void MergePictures(pictures::Picture& source, pictures::Picture& target, int16_t mode, bool useAdjustments,
                   bool whiteTransparent, core::JobSink& sink) {
  const PictureTarget from(source);
  PictureTarget to(target);
  MergePicture(from, to, mode, useAdjustments, whiteTransparent, sink);
}

void MergeIntoNewPicture(pictures::Picture& source, pictures::Picture& target, core::JobSink& sink) {
  const PictureTarget from(source);
  PictureTarget to(target);
  // Must come before the merge, which reaches AskKeep at its end.
  to.KeepWithoutAsking();
  MergePicture(from, to, 0, false, false, sink);
  // Marks the picture new even when the merge stopped before AskKeep, unless it was closed
  // meanwhile.
  if (pictures::Picture* t = to.Target()) t->PicIsNew = true;
}

std::shared_ptr<MergeTarget> ActivePictureTarget() {
  pictures::Picture* active = pictures::Pictures().Active();
  return active ? std::make_shared<PictureTarget>(*active) : nullptr;
}

std::vector<MergePictureEntry> OtherGeoreferencedPictures(const MergeTarget& target) {
  // For another kind of MergeTarget the cast gives null, and no picture is left out of the list.
  const auto* own = dynamic_cast<const PictureTarget*>(&target);
  std::vector<MergePictureEntry> list;
  for (pictures::Picture* p : pictures::Pictures().All())
    if (geodesy::HasGeographicFrame(p->Pictype) && (!own || own->Target() != p))
      list.push_back({core::GetFileNamePart(p->filename), std::make_shared<PictureTarget>(*p)});
  return list;
}

}  // namespace imagery
