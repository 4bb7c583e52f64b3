#include "pictures/ui/landcoverhost.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPointer>

#include "core/jobs.h"
#include "core/texts.h"
#include "pictures/ui/frmKeep.h"
#include "pictures/ui/frmPic.h"
#include "pictures/ui/picturebox.h"
#include "pictures/warp.h"

namespace pictures {
namespace {

// The small font of texts drawn on pictures, not bold, not italic.
QFont LegendFont() {
  const core::TextStateRecord& t = core::TextState();
  QFont font(t.SmallFontName.isEmpty() ? QStringLiteral("Sans Serif") : t.SmallFontName);
  font.setPointSize(t.SmallFontSize > 0 ? t.SmallFontSize : 8);
  font.setBold(false);
  font.setItalic(false);
  return font;
}

class Host final : public terrain::LandCoverPictureHost {
 public:
  explicit Host(frmPic& window) : w_(&window) {}

  QString FormName() const override { return QStringLiteral("frmPic"); }
  // A window closed meanwhile reads as an empty picture.
  int16_t Pictype() const override { return w_ ? w_->Pic().Pictype : int16_t(0); }
  std::array<float, 4> Lon() const override {
    if (!w_) return {};
    return {w_->Pic().lon1, w_->Pic().lon2, w_->Pic().lon3, w_->Pic().lon4};
  }
  std::array<float, 4> Lat() const override {
    if (!w_) return {};
    return {w_->Pic().lat1, w_->Pic().lat2, w_->Pic().lat3, w_->Pic().lat4};
  }
  QString Source() const override { return w_ ? w_->Pic().Source : QString(); }
  int32_t PictureWidth() const override { return w_ ? w_->Picture1->ScaleWidth() : 0; }
  int32_t PictureHeight() const override { return w_ ? w_->Picture1->ScaleHeight() : 0; }

  void BecomeJobTarget() override {
    if (!w_) return;
    Pictures().SetCurrent(&w_->Pic());
    core::JobControl().JobPictureBox = w_->Picture1;
    w_->Picture1->SetAutoRedraw(true);
  }

  bool CopyToPixels(terrain::PixelArray& pixels) override {
    return w_ && ReadPictureBoxPixels(*w_->Picture1, pixels, false);
  }

  void WarpPixels(terrain::PixelArray& destination, int32_t left, int32_t top, int32_t width, int32_t height,
                  const terrain::PixelArray& source, const std::array<double, 8>& c, int16_t mergeMode,
                  float contrast, float brightness, bool quiet, bool nearest, bool skipWhite,
                  core::JobSink& sink) override {
    const WarpCorners corners{float(c[0]), float(c[1]), float(c[2]), float(c[3]),
                              float(c[4]), float(c[5]), float(c[6]), float(c[7])};
    WarpOptions options;
    options.mode = mergeMode;
    options.contrast = contrast;
    options.level = brightness;
    options.quiet = quiet;
    options.nearest = nearest;
    // A land-cover cell covers its own width east and south of its
    // position, as the program's readings of a class at a point take it.
    options.byCell = true;
    options.skipWhite = skipWhite;
    pictures::WarpPixels(destination, left, top, width, height, source, corners, options, sink);
  }

  bool WritePixels(const terrain::PixelArray& pixels) override {
    return w_ && WritePixelsToPictureBox(*w_->Picture1, pixels);
  }

  int32_t TextWidth(const QString& text) const override {
    return QFontMetrics(LegendFont()).horizontalAdvance(text);
  }
  int32_t TextHeight(const QString& text) const override {
    return QFontMetrics(LegendFont()).boundingRect(text).height();
  }

  // Outline black, then white one pixel inside; one filled box a row in its
  // class colour with the name centred on it, white on dark colours.
  void DrawLegend(const terrain::LandCoverLegend& legend) override {
    if (!w_) return;
    auto painter = w_->Picture1->Painter();
    painter->setFont(LegendFont());
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(Qt::black, 1));
    // A one-pixel outline of a rectangle from (x, y) to (x + w, y + h) takes
    // both corner points: the rectangle from corner to corner.
    painter->drawRect(legend.x0, legend.y0, legend.x1 - legend.x0, legend.y1 - legend.y0);
    painter->setPen(QPen(Qt::white, 1));
    painter->drawRect(legend.x0 + 1, legend.y0 + 1, legend.x1 - legend.x0 - 2, legend.y1 - legend.y0 - 2);
    const QFontMetrics metrics(painter->font());
    for (const terrain::LandCoverLegendRow& row : legend.rows) {
      const QColor color = PictureBox::ToQColor(row.Color);
      painter->fillRect(QRect(QPoint(row.BoxLeft, row.BoxTop), QPoint(row.BoxRight, row.BoxBottom)), color);
      painter->setPen(row.WhiteText ? Qt::white : Qt::black);
      painter->drawText(QPoint(row.TextX, row.TextY + metrics.ascent()), row.Name);
    }
  }

  void Refresh() override {
    if (w_) w_->Picture1->update();
  }
  void AskKeepOverlay(const QString& what) override {
    if (w_) pictures::AskKeepOverlay(w_->Picture1, what);
  }

 private:
  // Guarded: the merge lets events through, and the window closed then is freed.
  QPointer<frmPic> w_;
};

}  // namespace

std::unique_ptr<terrain::LandCoverPictureHost> LandCoverHostFor(frmPic& window) {
  return std::make_unique<Host>(window);
}

}  // namespace pictures
