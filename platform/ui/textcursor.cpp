/*
 * Keeps a drawing position that moves over a painter's surface as text is placed. Begin has to
 * come first: without a painter, font changes and text are ignored, and the font set there gives
 * the cell width, line height and ascent the later steps use. Text advances the position and Tab
 * compares it with the wanted column.
 */
#include "platform/ui/textcursor.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace platform {

void TextCursor::Begin(QPainter* painter, double left, double top) {
  painter_ = painter;
  left_ = x_ = right_ = left;
  y_ = top;
  if (painter_) SetFont(painter_->font());
}

void TextCursor::SetFont(const QFont& font) {
  if (!painter_) return;
  painter_->setFont(font);
  const QFontMetricsF m(font, painter_->device());
  cell_ = std::max(1.0, m.horizontalAdvance(QLatin1Char('0')));
  line_ = std::max(1.0, m.height());
  ascent_ = m.ascent();
}

void TextCursor::SetColour(const QColor& colour) {
  if (painter_) painter_->setPen(colour);
}

// Four cells of text give ceil(4 - 0.000001) + 1 = 5.
int TextCursor::NextColumn() const {
  // A little slack, so text that ends on a cell boundary does not count as
  // reaching into the next cell.
  return int(std::ceil((x_ - left_) / cell_ - 1e-6)) + 1;
}

void TextCursor::Text(const QString& text) {
  const QStringList lines = text.split(QStringLiteral("\r\n"));
  for (qsizetype i = 0; i < lines.size(); ++i) {
    if (i > 0) NewLine();
    const QString& piece = lines[i];
    if (piece.isEmpty() || !painter_) continue;
    const double width = QFontMetricsF(painter_->font(), painter_->device()).horizontalAdvance(piece);
    if (Draws) {
      // This hook may move the cursor to a new page, so the position is read only afterwards.
      if (BeforeDraw) BeforeDraw();
      // drawText places the baseline, hence the ascent below the line's top.
      painter_->drawText(QPointF(x_, y_ + ascent_), piece);
      if (OnDrawn) OnDrawn(piece, x_, y_, width, line_);
    }
    x_ += width;
    right_ = std::max(right_, x_);
  }
}

void TextCursor::Tab(int column) {
  if (column < 1) column = 1;
  if (NextColumn() > column) NewLine();
  x_ = left_ + (column - 1) * cell_;
}

void TextCursor::NewLine() {
  x_ = left_;
  y_ += line_;
}

}  // namespace platform
