/*
 * Carries the network drawing onto one picture window. Paint calls go into the pixels of
 * Picture1's image, while unit labels, unit icons and link lines are child controls that are
 * filled, moved, shown and raised. The surface handed out by Paint lets ImageSurface change the
 * image and then asks Picture1 to repaint, since writing to the image alone would not reach the
 * screen. Unit numbers start at 1 and are checked before a control is touched, so a number without
 * a control is ignored. The window is held by reference and must stay alive while this object is
 * used.
 */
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
  // front() needs at least one character, so an empty text leaves first. The first character alone
  // decides: 47 begins with a digit, neither DirR nor DirAL, and is isolated, as is a text that
  // begins with a space.
  if (text.isEmpty()) return text;
  const QChar::Direction d = text.front().direction();
  return d == QChar::DirR || d == QChar::DirAL ? text : core::LeftToRightIsolate(text);
}

// Slot 0 is not a unit: with 4 controls, units 1 to 3 pass, unless their slot is null.
bool Valid(const std::vector<QLabel*>& controls, int32_t unit) {
  return unit >= 1 && size_t(unit) < controls.size() && controls[size_t(unit)];
}

}  // namespace

void SetPictureTextRule() { SetPaintedTextShaper(ReadingOrderText); }

frmPicOverlays::WindowSurface::WindowSurface(frmPic& window, const QFont& font)
    : ImageSurface(window.Picture1->Image(), font), w_(window) {}

// update() only schedules a paint event and Qt merges such requests, so a drawing made of many
// paint calls does not repaint the window once per call.
void frmPicOverlays::WindowSurface::Repaint() { w_.Picture1->update(); }

void frmPicOverlays::WindowSurface::PaintLine(double x1, double y1, double x2, double y2, int32_t color, int width,
                                              bool dotted) {
  ImageSurface::PaintLine(x1, y1, x2, y2, color, width, dotted);
  Repaint();
}

void frmPicOverlays::WindowSurface::PaintBox(double x1, double y1, double x2, double y2, int32_t color) {
  ImageSurface::PaintBox(x1, y1, x2, y2, color);
  Repaint();
}

void frmPicOverlays::WindowSurface::PaintText(double x, double y, const QString& text, int32_t color) {
  ImageSurface::PaintText(x, y, text, color);
  Repaint();
}

void frmPicOverlays::WindowSurface::PaintCircle(double x, double y, double radius, int32_t fill, int32_t outline) {
  ImageSurface::PaintCircle(x, y, radius, fill, outline);
  Repaint();
}

void frmPicOverlays::WindowSurface::PaintMaskDisc(double x, double y, double radius, int32_t color) {
  ImageSurface::PaintMaskDisc(x, y, radius, color);
  Repaint();
}

void frmPicOverlays::WindowSurface::PaintPoint(double x, double y, int32_t color) {
  ImageSurface::PaintPoint(x, y, color);
  Repaint();
}

void frmPicOverlays::WindowSurface::PaintIcon(int icon, int32_t x, int32_t y) {
  ImageSurface::PaintIcon(icon, x, y);
  Repaint();
}

void frmPicOverlays::WindowSurface::PaintPolyline(const double* x, const double* y, size_t count, int32_t color,
                                                  int width) {
  ImageSurface::PaintPolyline(x, y, count, color, width);
  Repaint();
}

void frmPicOverlays::WindowSurface::PaintStroke(const double* x, const double* y, size_t count, int32_t color,
                                                int width, bool mask) {
  ImageSurface::PaintStroke(x, y, count, color, width, mask);
  Repaint();
}

void frmPicOverlays::WindowSurface::PaintRing(const double* x, const double* y, size_t count, int32_t color,
                                              bool mask) {
  ImageSurface::PaintRing(x, y, count, color, mask);
  Repaint();
}

void frmPicOverlays::WindowSurface::PaintCircleOutline(double x, double y, double radius, int32_t color, int width,
                                                       bool mask) {
  ImageSurface::PaintCircleOutline(x, y, radius, color, width, mask);
  Repaint();
}

void frmPicOverlays::WindowSurface::PaintCircleStroke(double x, double y, double radius, int32_t color, int width,
                                                      bool dotted) {
  ImageSurface::PaintCircleStroke(x, y, radius, color, width, dotted);
  Repaint();
}

// Unit label 0 lends its font to the surface; a window without unit labels gives its own. Picture1
// must already exist, because the surface is bound to its image here.
frmPicOverlays::frmPicOverlays(frmPic& window)
    : w_(window), surface_(window, window.Label4.empty() ? window.font() : window.Label4[0]->font()) {}

const PictureRecord& frmPicOverlays::Record() const { return w_.Pic(); }
Picture* frmPicOverlays::ShownPicture() { return &w_.Pic(); }
int32_t frmPicOverlays::BoxWidth() const { return w_.Picture1->ScaleWidth(); }
int32_t frmPicOverlays::BoxHeight() const { return w_.Picture1->ScaleHeight(); }
void frmPicOverlays::PicCls() { w_.PicCls(); }
void frmPicOverlays::Refresh() { w_.Picture1->update(); }

Surface& frmPicOverlays::Paint() {
  // The window's own font, for the large labels, as it is now.
  surface_.SetWindowFontName(w_.font().family());
  return surface_;
}

// Renders the label on Picture3 rather than on the shown image and reads the pixels back, so the
// picture itself stays untouched. Without that box it returns false and leaves `pixels` alone.
bool frmPicOverlays::ScratchLabelPixels(const QString& text, int32_t boxColor, int32_t textColor,
                                        core::PixelArray& pixels) {
  PictureBox* box = w_.Picture3;
  if (!box) return false;
  QFont font = surface_.PaintFont();
  font.setStyleStrategy(QFont::NoAntialias);
  const QFontMetricsF metrics(font);
  const int w = core::RoundHalfEven(metrics.horizontalAdvance(text)), h = core::RoundHalfEven(metrics.height());
  // The box grows but does not shrink: a 40 by 12 text on a 100 by 10 box makes it 100 by 12. It
  // may therefore be larger than the label, and only the label's area is filled anew.
  const int width = std::max(box->ScaleWidth(), w), height = std::max(box->ScaleHeight(), h);
  if (width != box->ScaleWidth() || height != box->ScaleHeight()) box->SetDrawingSize(width, height);
  QPainter p(&box->Image());
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setRenderHint(QPainter::TextAntialiasing, false);
  // A QRect made from two points includes both corners, so this covers w + 1 by h + 1 pixels as
  // far as the box reaches.
  p.fillRect(QRect(QPoint(0, 0), QPoint(w, h)), Colour(boxColor));
  p.setFont(font);
  p.setPen(Colour(textColor));
  p.drawText(QPointF(0, metrics.ascent()), PaintedText(text));
  p.end();
  return ReadPictureBoxPixels(*box, pixels, false);
}

void frmPicOverlays::SetBri(float bri) { w_.Pic().bri = bri; }

// Unit labels, icons and link lines raise themselves when shown, so a visible message label has to
// be raised again after them to stay on top.
void frmPicOverlays::RaiseMessageLabel() {
  if (w_.Label1->isVisible()) w_.Label1->raise();
}

void frmPicOverlays::HideMessageLabel() { w_.Label1->hide(); }

// The highest index that both lists have: 5 labels and 4 icons give 3, two empty lists give -1.
int32_t frmPicOverlays::UnitControlLastIndex() const {
  return int32_t(std::min(w_.Label4.size(), w_.Image1.size())) - 1;
}

// Icon and label are checked separately, so a unit that has just one of them still has it hidden.
// SetUnitLabel enables the label again.
void frmPicOverlays::HideUnit(int32_t unit) {
  if (Valid(w_.Image1, unit)) w_.Image1[size_t(unit)]->hide();
  if (Valid(w_.Label4, unit)) {
    w_.Label4[size_t(unit)]->hide();
    w_.Label4[size_t(unit)]->setEnabled(false);
  }
}

// Sets text, font and colours but neither moves nor shows the label, which is left to
// PlaceUnitLabel. The result is the width after adjustSize, or 0 for a unit without a label.
double frmPicOverlays::SetUnitLabel(int32_t unit, const UnitLabelLook& look) {
  if (!Valid(w_.Label4, unit)) return 0;
  QLabel* label = w_.Label4[size_t(unit)];
  label->setEnabled(true);
  QFont f = label->font();
  if (f.family() != look.FontName) f.setFamily(look.FontName);
  // A FontSize of 0 or less keeps the size the label has.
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
  // Without the fill the background colour set above is not painted and the picture shows through.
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
  // A number outside the icon set hides the control, so the unit does not go on showing its last
  // icon. The test also guards the index into ImgIcons below.
  if (icon < 0 || icon >= surface_.IconCount()) {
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

// A negative colour keeps the one the line has, so a line can be hidden or shown again without
// naming a colour. The ends come from SetLinkLine.
void frmPicOverlays::ShowLinkLine(int index, bool visible, int32_t color) {
  if (index < 0 || index >= int(w_.Line4.size()) || !w_.Line4[size_t(index)]) return;
  LineControl* line = w_.Line4[size_t(index)];
  if (color >= 0) line->SetBorderColor(Colour(color));
  line->setVisible(visible);
  if (visible) line->raise();
}

// The link lines in Line4 and the unit controls stay as they are. A null entry is skipped.
void frmPicOverlays::HideToolOverlays() {
  for (QFrame* f : {w_.Line1, w_.Line2, w_.Line3, w_.Line5, w_.Shape2})
    if (f) f->hide();
  for (QFrame* f : w_.Shape1)
    if (f) f->hide();
}

}  // namespace pictures
