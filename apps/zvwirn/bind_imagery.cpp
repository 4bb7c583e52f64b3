// The imagery subsystem's bindings: picture windows as merge targets, the
// merge command and the merge ports.
#include <QFont>
#include <QFontMetrics>
#include <QFrame>
#include <QPainter>
#include <QPointer>

#include "apps/zvwirn/composition.h"
#include "core/jobs.h"
#include "core/paths.h"
#include "core/programsettings.h"
#include "imagery/mergetarget.h"
#include "imagery/pasteframe.h"
#include "imagery/ports.h"
#include "imagery/ui/commands.h"
#include "mainwindow/ui/frmMain.h"
#include "pictures/pixels.h"
#include "pictures/ui/frmKeep.h"
#include "pictures/ui/frmPic.h"
#include "pictures/ui/geocursor.h"
#include "pictures/ui/landcoverhost.h"
#include "pictures/ui/picturebox.h"
#include "terrain/landcover/landcoverpicture.h"
#include "terrain/ports.h"

namespace zvwirn {
namespace {

using pictures::frmPic;

// The program's drawing font, not bold, not italic (the sheet index).
QFont LabelFont() {
  const core::ProgramSettingsRecord& p = core::ProgramSettings();
  QFont font(p.DrawFontName.isEmpty() ? QStringLiteral("Sans Serif") : p.DrawFontName);
  font.setPointSize(p.DrawFontSize > 0 ? p.DrawFontSize : 8);
  font.setBold(false);
  font.setItalic(false);
  return font;
}

// A picture window as the merges see it; does nothing once the window closed.
class PictureWindowTarget final : public imagery::MergeTarget {
 public:
  explicit PictureWindowTarget(frmPic* window, bool keepWithoutAsking = false)
      : w_(window), keepWithoutAsking_(keepWithoutAsking) {}

  geodesy::PictureFrame Frame() const override {
    geodesy::PictureFrame f;
    if (!w_) return f;
    f.Pictype = w_->Pic().Pictype;
    f.lon1 = w_->Pic().lon1, f.lat1 = w_->Pic().lat1, f.lon2 = w_->Pic().lon2, f.lat2 = w_->Pic().lat2;
    f.lon3 = w_->Pic().lon3, f.lat3 = w_->Pic().lat3, f.lon4 = w_->Pic().lon4, f.lat4 = w_->Pic().lat4;
    f.width = w_->Picture1->ScaleWidth();
    f.height = w_->Picture1->ScaleHeight();
    return f;
  }
  QString Caption() const override { return w_ ? w_->Caption() : QString(); }
  bool HasCommittedImage() const override { return w_ && w_->Pic().dib; }
  void CommitDrawing() override {
    if (w_) w_->PicSet();
  }
  bool CommittedPixels(imagery::PixelArray& pixels) const override {
    return w_ && w_->Pic().dib && pictures::CopyFreeImageToPixels(w_->Pic().dib.get(), pixels, false);
  }
  bool ShownPixels(imagery::PixelArray& pixels) const override {
    return w_ && pictures::ReadPictureBoxPixels(*w_->Picture1, pixels, false);
  }
  void BecomeJobTarget() override {
    if (!w_) return;
    pictures::SetCurrentPicture(w_);
    core::JobControl().JobPictureBox = w_->Picture1;
    w_->Picture1->SetAutoRedraw(true);
    for (QFrame* line : {w_->Line1, w_->Line2, w_->Line3, w_->Line5, w_->Shape2})
      if (line) line->hide();
  }
  bool WritePixels(const imagery::PixelArray& pixels) override {
    if (!w_) return false;
    const bool written = pictures::WritePixelsToPictureBox(*w_->Picture1, pixels);
    w_->Picture1->update();
    return written;
  }
  bool AskKeep(const QString& what) override {
    if (!w_) return false;
    return keepWithoutAsking_ ? pictures::KeepOverlayWithoutAsking(w_->Picture1)
                              : pictures::AskKeepOverlay(w_->Picture1, what);
  }
  int32_t LabelTextWidth(const QString& text) override { return QFontMetrics(LabelFont()).horizontalAdvance(text); }
  int32_t LabelTextHeight(const QString& text) override { return QFontMetrics(LabelFont()).boundingRect(text).height(); }
  void FillBox(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t rgb) override {
    if (w_) w_->Picture1->Painter()->fillRect(QRect(QPoint(x0, y0), QPoint(x1, y1)), QColor::fromRgb(rgb));
  }
  void DrawLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t rgb) override {
    if (!w_) return;
    auto painter = w_->Picture1->Painter();
    painter->setPen(QPen(QColor::fromRgb(rgb), 1, Qt::SolidLine));
    painter->drawLine(x0, y0, x1, y1);
  }
  void DrawLabel(int32_t x, int32_t y, const QString& text, uint32_t rgb) override {
    if (!w_) return;
    auto painter = w_->Picture1->Painter();
    painter->setFont(LabelFont());
    painter->setPen(QColor::fromRgb(rgb));
    painter->drawText(QPoint(x, y + QFontMetrics(painter->font()).ascent()), text);
  }
  frmPic* Window() const { return w_.data(); }

 private:
  QPointer<frmPic> w_;
  bool keepWithoutAsking_ = false;
};

}  // namespace

void MergePictureWindows(frmPic* source, frmPic* target, int16_t mode, bool useAdjustments, bool whiteTransparent,
                         bool keepWithoutAsking) {
  if (!source || !target) return;
  const PictureWindowTarget from(source);
  PictureWindowTarget to(target, keepWithoutAsking);
  imagery::MergePicture(from, to, mode, useAdjustments, whiteTransparent);
}

void BindImagery(mainwindow::frmMain& main) {
  QPointer<mainwindow::frmMain> w = &main;
  imagery::RegisterCommands(main);
  imagery::Ports& p = imagery::ImageryPorts();
  p.ActiveMergeTarget = []() -> std::shared_ptr<imagery::MergeTarget> {
    frmPic* active = pictures::ActivePictureWindow();
    return active ? std::make_shared<PictureWindowTarget>(active) : nullptr;
  };
  p.OtherMergePictures = [](const imagery::MergeTarget& target) {
    const auto* own = dynamic_cast<const PictureWindowTarget*>(&target);
    std::vector<imagery::MergePictureEntry> list;
    for (frmPic* f : pictures::PictureWindows())
      if (geodesy::HasGeographicFrame(f->Pic().Pictype) && (!own || own->Window() != f))
        list.push_back({core::GetFileNamePart(f->Pic().filename), std::make_shared<PictureWindowTarget>(f)});
    return list;
  };
  p.MergeLandCover = [](int16_t mode, int16_t legend) {
    if (frmPic* active = pictures::ActivePictureWindow()) terrain::MergeLandCover(mode, *pictures::LandCoverHostFor(*active), legend);
  };
  // As terrain's redraw after drawing: when the automatic redraw is on, for up to 50 units.
  p.RedrawNetwork = [] { terrain::TerrainPorts().RedrawNetworkIfSmall(); };
  // The map extraction opens the dialog over the picture it has just drawn.
  terrain::TerrainPorts().ShowMergeDialog = [w] { imagery::ShowMergeDialog(w.data()); };
}

}  // namespace zvwirn
