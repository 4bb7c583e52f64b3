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
QString ReadingOrderText(const QString& text) {
  if (text.isEmpty()) return text;
  const QChar::Direction d = text.front().direction();
  return d == QChar::DirR || d == QChar::DirAL ? text : core::LeftToRightIsolate(text);
}

bool Valid(const std::vector<QLabel*>& controls, int32_t unit) {
  return unit >= 1 && size_t(unit) < controls.size() && controls[size_t(unit)];
}

}  // namespace

void SetPictureTextRule() { SetPaintedTextShaper(ReadingOrderText); }

frmPicOverlays::frmPicOverlays(frmPic& window)
    : w_(window), surface_(window.Picture1->Image(), window.Label4.empty() ? window.font() : window.Label4[0]->font()) {
}

const PictureRecord& frmPicOverlays::Record() const { return w_.Pic(); }
Picture* frmPicOverlays::ShownPicture() { return &w_.Pic(); }
int32_t frmPicOverlays::BoxWidth() const { return w_.Picture1->ScaleWidth(); }
int32_t frmPicOverlays::BoxHeight() const { return w_.Picture1->ScaleHeight(); }
void frmPicOverlays::PicCls() { w_.PicCls(); }
void frmPicOverlays::Refresh() { w_.Picture1->update(); }

void frmPicOverlays::SetPaintFont(const QString& name, double size, bool bold) {
  surface_.SetPaintFont(name, size, bold);
}

QString frmPicOverlays::WindowFontName() const { return w_.font().family(); }

double frmPicOverlays::TextWidth(const QString& text) const { return surface_.TextWidth(text); }
double frmPicOverlays::TextHeight(const QString& text) const { return surface_.TextHeight(text); }

void frmPicOverlays::PaintLine(double x1, double y1, double x2, double y2, int32_t color, int width, bool dotted) {
  surface_.PaintLine(x1, y1, x2, y2, color, width, dotted);
  w_.Picture1->update();
}

void frmPicOverlays::PaintBox(double x1, double y1, double x2, double y2, int32_t color) {
  surface_.PaintBox(x1, y1, x2, y2, color);
  w_.Picture1->update();
}

void frmPicOverlays::PaintText(double x, double y, const QString& text, int32_t color) {
  surface_.PaintText(x, y, text, color);
  w_.Picture1->update();
}

void frmPicOverlays::PaintCircle(double x, double y, double radius, int32_t fill, int32_t outline) {
  surface_.PaintCircle(x, y, radius, fill, outline);
  w_.Picture1->update();
}

void frmPicOverlays::PaintMaskDisc(double x, double y, double radius, int32_t color) {
  surface_.PaintMaskDisc(x, y, radius, color);
  w_.Picture1->update();
}

void frmPicOverlays::PaintPoint(double x, double y, int32_t color) {
  surface_.PaintPoint(x, y, color);
  w_.Picture1->update();
}

void frmPicOverlays::PaintIcon(int icon, int32_t x, int32_t y) {
  surface_.PaintIcon(icon, x, y);
  w_.Picture1->update();
}

void frmPicOverlays::PaintPolyline(const double* x, const double* y, size_t count, int32_t color, int width) {
  surface_.PaintPolyline(x, y, count, color, width);
  w_.Picture1->update();
}

void frmPicOverlays::PaintStroke(const double* x, const double* y, size_t count, int32_t color, int width,
                                 bool mask) {
  PaintPolylineOnImage(w_.Picture1->Image(), x, y, count, uint32_t(color), width, mask);
  w_.Picture1->update();
}

void frmPicOverlays::PaintRing(const double* x, const double* y, size_t count, int32_t color, bool mask) {
  PaintRingOnImage(w_.Picture1->Image(), x, y, count, uint32_t(color), mask);
  w_.Picture1->update();
}

void frmPicOverlays::PaintCircleOutline(double x, double y, double radius, int32_t color, int width, bool mask) {
  PaintCircleOutlineOnImage(w_.Picture1->Image(), x, y, radius, uint32_t(color), width, mask);
  w_.Picture1->update();
}

bool frmPicOverlays::ScratchLabelPixels(const QString& text, int32_t boxColor, int32_t textColor,
                                        core::PixelArray& pixels) {
  PictureBox* box = w_.Picture3;
  if (!box) return false;
  QFont font = surface_.PaintFont();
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

void frmPicOverlays::SetBri(float bri) { w_.Pic().bri = bri; }

void frmPicOverlays::PaintCircleStroke(double x, double y, double radius, int32_t color, int width, bool dotted) {
  QPainter p(&surface_.Image());
  p.setPen(QPen(Colour(color), std::max(width, 1), dotted ? Qt::DotLine : Qt::SolidLine));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(x, y), radius, radius);
  p.end();
  w_.Picture1->update();
}

void frmPicOverlays::RaiseMessageLabel() {
  if (w_.Label1->isVisible()) w_.Label1->raise();
}

int frmPicOverlays::IconCount() const { return surface_.IconCount(); }
int frmPicOverlays::IconWidth(int icon) const { return surface_.IconWidth(icon); }
int frmPicOverlays::IconHeight(int icon) const { return surface_.IconHeight(icon); }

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
