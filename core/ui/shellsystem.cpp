/*
 * Supplies the product texts and paints the logo. Each text getter prefers the value held in the
 * text state and falls back to a built-in stored string, resolved on use. The logo's coordinates
 * and pen widths are all in proportion to the requested size.
 */
#include "core/ui/shellsystem.h"

#include <QPainter>
#include <QPolygonF>

#include <cmath>

#include "core/texts.h"

namespace core {
namespace {
// the product line: the program, installable on Windows systems
const char kProductDescription[] =
    "0646063106450020062706410632062706310020005A0061007600720065006C0020064206270628064400200646063506280020062F"
    "06310020063306CC0633062A0645002000570069006E0064006F00770073";
// free tool for examining radio wave propagation and virtual maps
const char kProductSlogan[] =
    "0627062806320627063100200631062706CC06AF062706460020062806310631063306CC002006270646062A06340627063100200627"
    "064506480627062C002006310627062F06CC064806CC06CC002006480020062806310631063306CC0020064606420634064700200645"
    "062C0627063206CC";
// the maker's notice: using this program is free of charge
const char kNotice[] =
    "06270633062A06410627062F06470020062706320020062706CC0646002006460631064500200627064106320627063100200631062706"
    "CC06AF06270646002006270633062A";

}  // namespace

QString ProductDescriptionText() {
  // The text state is read on each call, so a text filled in later replaces the built-in one from
  // then on.
  const QString d = TextState().ProductDescription;
  return d.isEmpty() ? ResolveText(kProductDescription) : d;
}
QString ProductSloganText() {
  const QString s = TextState().ProductSlogan;
  return s.isEmpty() ? ResolveText(kProductSlogan) : s;
}
QString NoticeTextOrDefault() {
  const QString n = TextState().NoticeText;
  return n.isEmpty() ? ResolveText(kNotice) : n;
}

// The program's logo: a mast sending waves over a hill line.
QPixmap DrawLogo(int size) {
  QPixmap pm(size, size);
  pm.fill(QColor(20, 60, 120));
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(70, 140, 70));
  QPolygonF hills;
  // The outline starts at the bottom-left corner, follows the ridge to the right edge and ends at
  // the bottom-right corner. y grows downward, so a smaller factor is a higher point.
  hills << QPointF(0, size) << QPointF(0, size * 0.75) << QPointF(size * 0.3, size * 0.6)
        << QPointF(size * 0.55, size * 0.72) << QPointF(size * 0.8, size * 0.55) << QPointF(size, size * 0.68)
        << QPointF(size, size);
  p.drawPolygon(hills);
  p.setPen(QPen(QColor(230, 230, 230), size / 24.0));
  const QPointF top(size * 0.3, size * 0.2);
  p.drawLine(top, QPointF(size * 0.22, size * 0.62));
  p.drawLine(top, QPointF(size * 0.38, size * 0.62));
  p.setPen(QPen(QColor(255, 200, 60), size / 28.0));
  p.setBrush(Qt::NoBrush);
  for (int i = 1; i <= 3; ++i) {
    // At size 200 the mast's top is at (60, 40) and the three radii are 24, 48 and 72.
    const double r = size * 0.12 * i;
    // Qt counts arc angles in sixteenths of a degree from three o'clock: the arc starts at -45
    // degrees and spans 90, so the waves open to the right.
    p.drawArc(QRectF(top.x() - r, top.y() - r, 2 * r, 2 * r), -45 * 16, 90 * 16);
  }
  return pm;
}

}  // namespace core
