#include "pictures/ui/frmPicOverlays.h"

#include <QFontMetricsF>
#include <QFrame>
#include <QLabel>
#include <QPainter>

#include <cmath>

#include "core/rounding.h"
#include "core/ui/bidi.h"
#include "pictures/ui/frmPic.h"
#include "pictures/ui/linecontrol.h"
#include "pictures/ui/picturebox.h"
#include "pictures/ui/uniticons.h"

namespace pictures {
namespace {

QColor Colour(int32_t rgb) { return PictureBox::ToQColor(uint32_t(rgb)); }

// A text painted on a picture: one that begins with a number or a Latin
// letter (a position such as 47, the degree word, 30') keeps its reading
// order in the right-to-left program; one that begins right to left stays.
QString PaintedText(const QString& text) {
  if (text.isEmpty()) return text;
  const QChar::Direction d = text.front().direction();
  return d == QChar::DirR || d == QChar::DirAL ? text : core::LeftToRightIsolate(text);
}

bool Valid(const std::vector<QLabel*>& controls, int32_t unit) {
  return unit >= 1 && size_t(unit) < controls.size() && controls[size_t(unit)];
}

}  // namespace

frmPicOverlays::frmPicOverlays(frmPic& window) : w_(window) {
  font_ = window.Label4.empty() ? window.font() : window.Label4[0]->font();
}

const PictureRecord& frmPicOverlays::Record() const { return w_; }
int32_t frmPicOverlays::BoxWidth() const { return w_.Picture1->ScaleWidth(); }
int32_t frmPicOverlays::BoxHeight() const { return w_.Picture1->ScaleHeight(); }
void frmPicOverlays::PicCls() { w_.PicCls(); }
void frmPicOverlays::Refresh() { w_.Picture1->update(); }

void frmPicOverlays::SetPaintFont(const QString& name, double size, bool bold) {
  if (font_.family() != name) font_.setFamily(name);
  if (size > 0 && font_.pointSizeF() != size) font_.setPointSizeF(size);
  font_.setBold(bold);
  font_.setItalic(false);
}

QString frmPicOverlays::WindowFontName() const { return w_.font().family(); }

double frmPicOverlays::TextWidth(const QString& text) const { return QFontMetricsF(font_).horizontalAdvance(text); }
double frmPicOverlays::TextHeight(const QString&) const { return QFontMetricsF(font_).height(); }

void frmPicOverlays::PaintLine(double x1, double y1, double x2, double y2, int32_t color, int width, bool dotted) {
  DrawLineOnPictureBox(*w_.Picture1, float(x1), float(y1), float(x2), float(y2), uint32_t(color), width,
                       dotted ? Qt::DotLine : Qt::SolidLine);
}

void frmPicOverlays::PaintBox(double x1, double y1, double x2, double y2, int32_t color) {
  const int l = core::RoundHalfEven(std::min(x1, x2)), r = core::RoundHalfEven(std::max(x1, x2));
  const int t = core::RoundHalfEven(std::min(y1, y2)), b = core::RoundHalfEven(std::max(y1, y2));
  QPainter p(&w_.Picture1->Image());
  p.fillRect(QRect(QPoint(l, t), QPoint(r, b)), Colour(color));
  p.end();
  w_.Picture1->update();
}

void frmPicOverlays::PaintText(double x, double y, const QString& text, int32_t color) {
  QPainter p(&w_.Picture1->Image());
  p.setFont(font_);
  p.setPen(Colour(color));
  p.drawText(QPointF(x, y + QFontMetricsF(font_).ascent()), PaintedText(text));
  p.end();
  w_.Picture1->update();
}

void frmPicOverlays::PaintCircle(double x, double y, double radius, int32_t fill, int32_t outline) {
  QPainter p(&w_.Picture1->Image());
  p.setPen(QPen(Colour(outline), 1));
  p.setBrush(Colour(fill));
  p.drawEllipse(QPointF(x, y), radius, radius);
  p.end();
  w_.Picture1->update();
}

void frmPicOverlays::PaintMaskDisc(double x, double y, double radius, int32_t color) {
  // The disc is ANDed with the image; the alpha byte stays 0xFF (opaque).
  QPainter p(&w_.Picture1->Image());
  p.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
  p.setPen(Qt::NoPen);
  p.setBrush(Colour(color));
  p.drawEllipse(QPointF(x, y), radius, radius);
  p.end();
  w_.Picture1->update();
}

void frmPicOverlays::PaintPoint(double x, double y, int32_t color) {
  QImage& image = w_.Picture1->Image();
  const int px = core::RoundHalfEven(x), py = core::RoundHalfEven(y);
  if (px < 0 || py < 0 || px >= image.width() || py >= image.height()) return;
  image.setPixelColor(px, py, Colour(color));
  w_.Picture1->update();
}

void frmPicOverlays::PaintIcon(int icon, int32_t x, int32_t y) {
  if (icon < 0 || icon >= IconCount()) return;
  PaintImageOnPictureBox(*w_.Picture1, ImgIcons()[size_t(icon)], x, y);
}

void frmPicOverlays::PaintPolyline(const double* x, const double* y, size_t count, int32_t color, int width) {
  DrawPolylineOnPictureBox(*w_.Picture1, x, y, count, uint32_t(color), width);
}

bool frmPicOverlays::ScratchLabelPixels(const QString& text, int32_t boxColor, int32_t textColor,
                                        core::PixelArray& pixels) {
  PictureBox* box = w_.Picture3;
  if (!box) return false;
  QFont font = font_;
  font.setStyleStrategy(QFont::NoAntialias);
  const QFontMetricsF metrics(font);
  const int w = core::RoundHalfEven(metrics.horizontalAdvance(text)), h = core::RoundHalfEven(metrics.height());
  const int width = std::max(box->ScaleWidth(), w), height = std::max(box->ScaleHeight(), h);
  if (width != box->ScaleWidth() || height != box->ScaleHeight()) box->SetDrawingSize(width, height);
  QPainter p(&box->Image());
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setRenderHint(QPainter::TextAntialiasing, false);
  p.fillRect(QRect(QPoint(0, 0), QPoint(w, h)), Colour(boxColor));
  p.setFont(font);
  p.setPen(Colour(textColor));
  p.drawText(QPointF(0, metrics.ascent()), PaintedText(text));
  p.end();
  return ReadPictureBoxPixels(*box, pixels, false);
}

void frmPicOverlays::SetBri(float bri) { w_.bri = bri; }

int frmPicOverlays::IconCount() const { return int(ImgIcons().size()); }
int frmPicOverlays::IconWidth(int icon) const {
  return icon >= 0 && icon < IconCount() ? ImgIcons()[size_t(icon)].width() : 0;
}
int frmPicOverlays::IconHeight(int icon) const {
  return icon >= 0 && icon < IconCount() ? ImgIcons()[size_t(icon)].height() : 0;
}

int32_t frmPicOverlays::UnitControlLastIndex() const {
  return int32_t(std::min(w_.Label4.size(), w_.Image1.size())) - 1;
}

void frmPicOverlays::HideUnit(int32_t unit) {
  if (Valid(w_.Image1, unit)) w_.Image1[size_t(unit)]->hide();
  if (Valid(w_.Label4, unit)) {
    w_.Label4[size_t(unit)]->hide();
    w_.Label4[size_t(unit)]->setEnabled(false);
  }
}

double frmPicOverlays::SetUnitLabel(int32_t unit, const UnitLabelLook& look) {
  if (!Valid(w_.Label4, unit)) return 0;
  QLabel* label = w_.Label4[size_t(unit)];
  label->setEnabled(true);
  QFont f = label->font();
  if (f.family() != look.FontName) f.setFamily(look.FontName);
  if (look.FontSize > 0 && f.pointSizeF() != look.FontSize) f.setPointSizeF(look.FontSize);
  f.setBold(look.Bold);
  label->setFont(f);
  // The label control shows "&&" as one ampersand.
  QString shown = look.Caption;
  shown.replace(QLatin1String("&&"), QLatin1String("&"));
  label->setTextFormat(Qt::PlainText);
  label->setText(shown);
  QPalette pal = label->palette();
  pal.setColor(QPalette::WindowText, Colour(look.ForeColor));
  pal.setColor(QPalette::Window, Colour(look.BackColor));
  label->setPalette(pal);
  label->setAutoFillBackground(look.Opaque);
  label->adjustSize();
  return label->width();
}

void frmPicOverlays::PlaceUnitLabel(int32_t unit, double left, double top, bool visible) {
  if (!Valid(w_.Label4, unit)) return;
  QLabel* label = w_.Label4[size_t(unit)];
  label->move(core::RoundHalfEven(left), core::RoundHalfEven(top));
  label->setVisible(visible);
  if (visible) label->raise();
}

void frmPicOverlays::PlaceUnitIcon(int32_t unit, int icon, double left, double top) {
  if (!Valid(w_.Image1, unit)) return;
  QLabel* image = w_.Image1[size_t(unit)];
  if (icon < 0 || icon >= IconCount()) {
    image->hide();
    return;
  }
  const QImage& picture = ImgIcons()[size_t(icon)];
  image->setPixmap(QPixmap::fromImage(picture));
  image->resize(picture.size());
  image->move(core::RoundHalfEven(left), core::RoundHalfEven(top));
  image->show();
  image->raise();
}

void frmPicOverlays::SetLinkLine(int index, double x1, double y1, double x2, double y2) {
  if (index < 0 || index >= int(w_.Line4.size()) || !w_.Line4[size_t(index)]) return;
  w_.Line4[size_t(index)]->SetEnds(QPointF(x1, y1), QPointF(x2, y2));
}

void frmPicOverlays::ShowLinkLine(int index, bool visible, int32_t color) {
  if (index < 0 || index >= int(w_.Line4.size()) || !w_.Line4[size_t(index)]) return;
  LineControl* line = w_.Line4[size_t(index)];
  if (color >= 0) line->SetBorderColor(Colour(color));
  line->setVisible(visible);
  if (visible) line->raise();
}

void frmPicOverlays::HideToolOverlays() {
  for (QFrame* f : {w_.Line1, w_.Line2, w_.Line3, w_.Line5, w_.Shape2})
    if (f) f->hide();
  for (QFrame* f : w_.Shape1)
    if (f) f->hide();
}

}  // namespace pictures
