// Developer tool that draws the main window's pictures into a folder
// (scripts/make_icons.sh writes them into mainwindow/ui/icons/, where they
// are compiled in as resources): the 64 toolbar buttons (16 x 16, button_NN.png),
// the four faces of the previous-map and next-map buttons
// (maphistory_N.png: 0 previous active, 1 next active, 2 previous inactive,
// 3 next inactive), the size grip (grip.png) and the window icon
// (smallzv.png). One style: a dark outline, flat fills, the group's hue as
// the accent, drawn on a transparent background.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstdio>
#include <functional>

namespace {

// The palette shared by the shared shapes and by the button faces below. A change to one of these
// colours shows in each picture that uses it, while colours written inline in a face belong to
// that face alone.
const QColor kInk(40, 40, 48);
const QColor kPaper(252, 252, 246);
const QColor kSky(150, 200, 250);
const QColor kLand(120, 180, 90);
const QColor kEarth(190, 150, 90);
const QColor kWater(70, 130, 220);
const QColor kRed(210, 40, 40);
const QColor kGreen(40, 160, 70);
const QColor kBlue(40, 90, 200);
const QColor kYellow(245, 200, 40);
const QColor kGrey(150, 150, 155);

using Painter = QPainter;

// Replaces the whole pen but leaves the brush alone, so a shape still has to choose its own fill
// or Qt::NoBrush. Round caps matter as well: they let a single drawPoint come out as a round dot.
// Many coordinates end in .5 because a stroke one pixel wide is centred on its line: with
// antialiasing, a vertical line at x = 1.5 covers exactly 1 to 2 and stays sharp, while one at x =
// 2 would smear over two columns.
void Pen(Painter& p, const QColor& c, double w = 1) { p.setPen(QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin)); }

// A sheet of paper with a folded corner.
void Page(Painter& p, double x, double y, double w, double h, const QColor& fill = kPaper) {
  QPolygonF s;
  // The fold always takes 3 pixels, whatever the size of the sheet. With x = 2, y = 1, w = 11 the
  // cut runs from (10, 1) to (13, 4), and the two lines below close the flap at (10, 4).
  s << QPointF(x, y) << QPointF(x + w - 3, y) << QPointF(x + w, y + 3) << QPointF(x + w, y + h) << QPointF(x, y + h);
  Pen(p, kInk);
  p.setBrush(fill);
  p.drawPolygon(s);
  p.drawLine(QPointF(x + w - 3, y), QPointF(x + w - 3, y + 3));
  p.drawLine(QPointF(x + w - 3, y + 3), QPointF(x + w, y + 3));
}

// The network sign: three nodes joined by links.
void Net(Painter& p, double dx, double dy, double s = 1, const QColor& node = kRed) {
  // Scales about the origin and then shifts, so dx and dy are not scaled themselves. With dx = 0,
  // dy = 1, s = 0.8 the top node lands at (6.4, 4.2) with a radius of 1.76. The line width stays 1
  // at every scale.
  auto pt = [&](double x, double y) { return QPointF(dx + x * s, dy + y * s); };
  Pen(p, kInk, 1);
  p.drawLine(pt(3, 10), pt(8, 4));
  p.drawLine(pt(8, 4), pt(13, 10));
  p.drawLine(pt(3, 10), pt(13, 10));
  p.setBrush(node);
  // The nodes come after the links so that their fill hides the line ends.
  for (QPointF c : {pt(3, 10), pt(8, 4), pt(13, 10)}) p.drawEllipse(c, 2.2 * s, 2.2 * s);
}

// A radio mast with its waves.
void Mast(Painter& p, double x, double y, double h, bool waves = true, const QColor& c = kInk) {
  Pen(p, c, 1.2);
  // (x, y) is the top of the mast and the feet stand at y + h, 2.5 to either side. A caller who
  // wants the mast on the ground has to pick y and h together.
  p.drawLine(QPointF(x, y), QPointF(x - 2.5, y + h));
  p.drawLine(QPointF(x, y), QPointF(x + 2.5, y + h));
  p.drawLine(QPointF(x - 1.2, y + h * 0.5), QPointF(x + 1.2, y + h * 0.5));
  if (waves) {
    Pen(p, kRed, 1);
    p.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, counterclockwise from three o'clock.
    // Starting at 30 and spanning 120 gives 30 to 150 degrees, centred on straight up; the outer
    // wave runs from 35 to 145 for the same reason. Both circles are centred on the mast top.
    p.drawArc(QRectF(x - 3, y - 3, 6, 6), 30 * 16, 120 * 16);
    p.drawArc(QRectF(x - 5.5, y - 5.5, 11, 11), 35 * 16, 110 * 16);
  }
}

// A map tile: sky-free land with a river and contour.
void MapTile(Painter& p, double x, double y, double w, double h) {
  Pen(p, kInk);
  p.setBrush(kLand);
  p.drawRect(QRectF(x, y, w, h));
  p.setBrush(kEarth);
  p.setPen(Qt::NoPen);
  QPainterPath hill;
  // Hill and river are given as fractions of the tile, so they follow its size. For a 13 x 13 tile
  // at (1.5, 1.5) the hill starts on the bottom edge at x = 7.35 and meets the right edge at y =
  // 6.05.
  hill.moveTo(x + w * 0.45, y + h);
  hill.quadTo(x + w * 0.75, y + h * 0.1, x + w, y + h * 0.35);
  hill.lineTo(x + w, y + h);
  hill.closeSubpath();
  p.drawPath(hill);
  Pen(p, kWater, 1.2);
  p.setBrush(Qt::NoBrush);
  QPainterPath river;
  river.moveTo(x + 1, y + h * 0.3);
  river.cubicTo(x + w * 0.4, y + h * 0.2, x + w * 0.2, y + h * 0.8, x + w * 0.5, y + h - 0.5);
  p.drawPath(river);
  Pen(p, kInk);
  // The frame is drawn a second time because the hill and the river run over its inner half. The
  // brush must still be empty here, or this rectangle would paint over the whole tile.
  p.drawRect(QRectF(x, y, w, h));
}

// A framed picture: sky, a mountain and the sun.
void Picture(Painter& p, double x, double y, double w, double h) {
  Pen(p, kInk);
  p.setBrush(kSky);
  p.drawRect(QRectF(x, y, w, h));
  p.setPen(Qt::NoPen);
  p.setBrush(kYellow);
  // The sun keeps its radius of 1.6 at any picture size; only its position scales.
  p.drawEllipse(QPointF(x + w * 0.75, y + h * 0.3), 1.6, 1.6);
  p.setBrush(kGreen);
  QPolygonF m;
  m << QPointF(x + 0.5, y + h) << QPointF(x + w * 0.35, y + h * 0.35) << QPointF(x + w * 0.6, y + h * 0.7)
    << QPointF(x + w * 0.75, y + h * 0.55) << QPointF(x + w, y + h);
  p.drawPolygon(m);
  Pen(p, kInk);
  p.setBrush(Qt::NoBrush);
  // Restores the frame where the mountain covered it, again with no brush so that the scene stays
  // visible.
  p.drawRect(QRectF(x, y, w, h));
}

// Takes no position or size: the folder fills the button, and the faces that use it draw their own
// subject on top afterwards.
void Folder(Painter& p) {
  Pen(p, kInk);
  p.setBrush(QColor(240, 200, 90));
  QPolygonF f;
  f << QPointF(1.5, 4.5) << QPointF(6, 4.5) << QPointF(7.5, 6) << QPointF(14.5, 6) << QPointF(14.5, 14.5)
    << QPointF(1.5, 14.5);
  p.drawPolygon(f);
}

// All parts are fractions of s, so a smaller disk keeps its proportions. With x = y = 0.5 and s =
// 12 the label covers x from 2.9 to 10.1 and y from 7.1 to 12.5, which is exactly the lower edge
// because 0.55 + 0.45 = 1.
void Disk(Painter& p, double x = 1.5, double y = 1.5, double s = 13) {
  Pen(p, kInk);
  p.setBrush(kBlue);
  p.drawRect(QRectF(x, y, s, s));
  p.setBrush(kPaper);
  p.drawRect(QRectF(x + s * 0.2, y + s * 0.55, s * 0.6, s * 0.45));
  p.setBrush(QColor(200, 200, 210));
  p.drawRect(QRectF(x + s * 0.25, y, s * 0.5, s * 0.35));
}

// A small plus badge in the lower right corner.
void Badge(Painter& p, const QColor& c, const char* mark) {
  Pen(p, kInk);
  p.setBrush(c);
  // The disc has a fixed place and an opaque fill, so a face must draw its badge last or the
  // subject would cover it.
  p.drawEllipse(QPointF(12, 12), 3.6, 3.6);
  Pen(p, Qt::white, 1.3);
  const QString m = QString::fromLatin1(mark);
  // Marks are drawn as strokes, not as text, so no font is involved. A mark other than the four
  // below leaves a plain coloured disc.
  if (m == QLatin1String("+")) {
    p.drawLine(QPointF(10, 12), QPointF(14, 12));
    p.drawLine(QPointF(12, 10), QPointF(12, 14));
  } else if (m == QLatin1String("i")) {
    p.drawLine(QPointF(12, 11.3), QPointF(12, 14));
    p.drawPoint(QPointF(12, 9.6));
  } else if (m == QLatin1String("...")) {
    for (double x : {10.2, 12.0, 13.8}) p.drawPoint(QPointF(x, 12));
  } else if (m == QLatin1String("x")) {
    p.drawLine(QPointF(10.5, 10.5), QPointF(13.5, 13.5));
    p.drawLine(QPointF(13.5, 10.5), QPointF(10.5, 13.5));
  }
}

// Draws the shaft and then a filled head whose tip is exactly at the point to. The head has sides
// of 4 pixels regardless of the width w, so it reaches about 3.5 pixels back along the shaft, and
// a shaft of that length almost disappears beneath it.
void Arrow(Painter& p, QPointF from, QPointF to, const QColor& c, double w = 1.6) {
  Pen(p, c, w);
  p.drawLine(from, to);
  // The two back corners lie 4 pixels behind the tip, turned 0.5 radian to each side of the shaft.
  // For an arrow from (11, 10) to (11, 1) the angle is -90 degrees and the corners come out near
  // (12.9, 4.5) and (9.1, 4.5). If both points coincide, atan2 gives 0 and the head points right.
  const double a = std::atan2(to.y() - from.y(), to.x() - from.x());
  QPolygonF head;
  head << to << QPointF(to.x() - 4 * std::cos(a - 0.5), to.y() - 4 * std::sin(a - 0.5))
       << QPointF(to.x() - 4 * std::cos(a + 0.5), to.y() - 4 * std::sin(a + 0.5));
  p.setBrush(c);
  Pen(p, c, 1);
  p.drawPolygon(head);
}

// Paints from back to front: sea, land, the pale meridian and equator, then the rim again. Every
// part is measured from r, so the globe can be placed and sized freely.
void Globe(Painter& p, double cx, double cy, double r) {
  Pen(p, kInk);
  p.setBrush(kWater);
  p.drawEllipse(QPointF(cx, cy), r, r);
  p.setPen(Qt::NoPen);
  p.setBrush(kLand);
  p.drawEllipse(QPointF(cx - r * 0.35, cy - r * 0.25), r * 0.4, r * 0.3);
  p.drawEllipse(QPointF(cx + r * 0.35, cy + r * 0.3), r * 0.35, r * 0.4);
  Pen(p, QColor(230, 240, 255), 0.7);
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(cx, cy), r * 0.45, r);
  p.drawLine(QPointF(cx - r, cy), QPointF(cx + r, cy));
  Pen(p, kInk);
  // The pale lines end on the rim and would leave light gaps in it, so the outline is repeated
  // with an empty brush.
  p.drawEllipse(QPointF(cx, cy), r, r);
}

// Terrain profile with a peak.
void Peaks(Painter& p) {
  Pen(p, kInk);
  p.setBrush(kEarth);
  QPolygonF m;
  m << QPointF(1, 15) << QPointF(5, 8) << QPointF(7.5, 10.5) << QPointF(11, 4) << QPointF(15, 15);
  p.drawPolygon(m);
}

// The toolbar buttons in index order, each with what it shows. The previous
// and next map (9, 10) have no face here: they are drawn as their four
// history faces.
struct ButtonFace {
  const char* shows;
  // A plain function pointer is enough because the lambdas in the table capture nothing. Null
  // marks an index that gets no button file; main tests for it before drawing.
  void (*draw)(Painter&);
};
// The position in this table is the number in the file name, so an entry inserted or removed in
// the middle renumbers all the pictures after it. The array size is fixed: too many entries do not
// compile, but too few leave null entries at the end, which main passes over without a message.
const ButtonFace kFaces[64] = {
    {"new network",  // 0
     [](Painter& p) { Page(p, 2, 1, 11, 14); Net(p, 0, 1, 0.8); Badge(p, kGreen, "+"); }},
    {"open network",  // 1
     [](Painter& p) { Folder(p); Net(p, 3, 4.5, 0.65); }},
    {"save network",  // 2
     [](Painter& p) { Disk(p); Net(p, 4.5, -0.5, 0.55, kYellow); }},
    {"save network as",  // 3
     [](Painter& p) { Disk(p, 0.5, 0.5, 12); Net(p, 3.5, -1, 0.5, kYellow); Badge(p, kGreen, "..."); }},
    {"network properties",  // 4
     [](Painter& p) { Net(p, 0, 0, 0.9); Badge(p, kBlue, "i"); }},
    {"unit properties",  // 5
     [](Painter& p) { Mast(p, 6, 3, 11); Badge(p, kBlue, "i"); }},
    {"open map",  // 6
     [](Painter& p) { Folder(p); MapTile(p, 5, 7.5, 8, 6); }},
    {"save map",  // 7
     [](Painter& p) { Disk(p); MapTile(p, 4.5, 9, 7, 5); }},
    {"map properties",  // 8
     [](Painter& p) { MapTile(p, 1.5, 2.5, 12, 11); Badge(p, kBlue, "i"); }},
    {"previous map", nullptr},  // 9
    {"next map", nullptr},  // 10
    {"new pictures",  // 11
     [](Painter& p) { Picture(p, 3.5, 3.5, 11, 9); Picture(p, 1.5, 1.5, 11, 9); Badge(p, kGreen, "+"); }},
    {"open picture",  // 12
     [](Painter& p) { Folder(p); Picture(p, 5, 7.5, 8, 6); }},
    {"save picture as",  // 13
     [](Painter& p) { Disk(p); Picture(p, 4.5, 8.5, 7, 5.5); }},
    {"picture properties",  // 14
     [](Painter& p) { Picture(p, 1.5, 2.5, 12, 10); Badge(p, kBlue, "i"); }},
    {"print",  // 15
     [](Painter& p) {
      // The paper goes first so that the printer body hides its lower edge: the sheet reaches y =
      // 7.5 and the body starts at 6.5. The printed sheet is drawn after the body because it has
      // to lie in front.
      Page(p, 4.5, 1.5, 7, 6);
      Pen(p, kInk);
      p.setBrush(QColor(200, 200, 210));
      p.drawRoundedRect(QRectF(1.5, 6.5, 13, 6), 1.5, 1.5);
      p.setBrush(kPaper);
      p.drawRect(QRectF(4.5, 10.5, 7, 4));
      p.setPen(QPen(kGreen, 1));
      p.drawPoint(QPointF(12.5, 8.5));
    }},
    {"copy",  // 16
     [](Painter& p) { Page(p, 1.5, 1.5, 8, 10); Page(p, 6.5, 4.5, 8, 10); }},
    {"paste",  // 17
     [](Painter& p) {
      Pen(p, kInk);
      p.setBrush(QColor(190, 140, 80));
      p.drawRoundedRect(QRectF(1.5, 2.5, 10, 12), 1, 1);
      p.setBrush(kGrey);
      p.drawRect(QRectF(4, 1, 5, 3));
      // The pasted sheet comes last and overlaps the lower right of the board.
      Page(p, 6.5, 6.5, 8, 8);
    }},
    {"paste as new picture",  // 18
     [](Painter& p) {
      Pen(p, kInk);
      p.setBrush(QColor(190, 140, 80));
      p.drawRoundedRect(QRectF(1.5, 2.5, 10, 12), 1, 1);
      p.setBrush(kGrey);
      p.drawRect(QRectF(4, 1, 5, 3));
      Picture(p, 6.5, 7.5, 8, 7);
    }},
    {"merge pictures",  // 19
     [](Painter& p) {
      Picture(p, 1.5, 1.5, 9, 7);
      MapTile(p, 5.5, 7.5, 9, 7);
      Pen(p, kRed, 1.2);
      p.drawLine(QPointF(7, 5), QPointF(10, 5));
    }},
    {"draw grid lines",  // 20
     [](Painter& p) {
      MapTile(p, 1.5, 1.5, 13, 13);
      Pen(p, kInk, 0.8);
      // The lines stand at 5.5 and 10.5 to stay on pixel centres, which makes the cells 4, 5 and 4
      // pixels wide. Equal thirds of 13 would put the lines between pixels and blur them.
      for (double v : {5.5, 10.5}) {
        p.drawLine(QPointF(v, 1.5), QPointF(v, 14.5));
        p.drawLine(QPointF(1.5, v), QPointF(14.5, v));
      }
    }},
    {"draw rings",  // 21
     [](Painter& p) {
      p.setBrush(Qt::NoBrush);
      Pen(p, kBlue, 1.2);
      // The rings go from small to large, so they must stay unfilled; with a brush set, the last
      // one would cover the others.
      for (double r : {2.5, 4.5, 6.5}) p.drawEllipse(QPointF(8, 8), r, r);
      Pen(p, kInk);
      p.setBrush(kRed);
      p.drawEllipse(QPointF(8, 8), 1, 1);
    }},
    {"draw objects",  // 22
     [](Painter& p) {
      Pen(p, kInk);
      p.setBrush(kYellow);
      p.drawRect(QRectF(1.5, 8.5, 6, 6));
      p.setBrush(kGreen);
      QPolygonF t;
      t << QPointF(11, 1.5) << QPointF(15, 8.5) << QPointF(7, 8.5);
      p.drawPolygon(t);
      Pen(p, kBlue, 1.5);
      p.drawLine(QPointF(9, 14.5), QPointF(15, 11));
    }},
    {"rotate / stretch",  // 23
     [](Painter& p) {
      Picture(p, 4.5, 4.5, 7, 7);
      Pen(p, kRed, 1.4);
      p.setBrush(Qt::NoBrush);
      // Runs counterclockwise from 100 to 250 degrees, down the left side, and ends near (5.8,
      // 14.1). The arrow below has its tip at (5.5, 13.8) to finish that sweep, so the two must be
      // moved together.
      p.drawArc(QRectF(1.5, 1.5, 13, 13), 100 * 16, 150 * 16);
      Arrow(p, QPointF(3.2, 11), QPointF(5.5, 13.8), kRed, 1.2);
    }},
    {"flood",  // 24
     [](Painter& p) {
      Peaks(p);
      p.setPen(Qt::NoPen);
      // The alpha of 220 lets the drowned foot of the hills show through faintly. The water
      // surface at y = 10.5 is level with the dip between the two peaks.
      p.setBrush(QColor(70, 130, 220, 220));
      p.drawRect(QRectF(1, 10.5, 14, 4.5));
      Pen(p, Qt::white, 0.8);
      p.drawLine(QPointF(2, 12), QPointF(6, 12));
      p.drawLine(QPointF(9, 13.5), QPointF(13, 13.5));
    }},
    {"stratification",  // 25
     [](Painter& p) {
      const QColor bands[4] = {QColor(60, 140, 60), QColor(170, 200, 80), QColor(210, 160, 80), QColor(160, 90, 50)};
      Pen(p, kInk);
      for (int i = 0; i < 4; ++i) {
        // The colours are listed from the bottom layer up while the rows are drawn from the top
        // down, hence 3 - i: the first row, at y = 1.5, takes bands[3]. Four rows of 3.25 fill the
        // 13 pixels.
        p.setBrush(bands[3 - i]);
        p.drawRect(QRectF(1.5, 1.5 + i * 3.25, 13, 3.25));
      }
    }},
    {"elevation contours",  // 26
     [](Painter& p) {
      p.setBrush(Qt::NoBrush);
      Pen(p, kEarth, 1.2);
      p.drawEllipse(QPointF(8, 8.5), 6.5, 5.5);
      p.drawEllipse(QPointF(8.5, 8), 4, 3.5);
      Pen(p, QColor(140, 80, 30), 1.2);
      p.drawEllipse(QPointF(9, 7.5), 1.6, 1.4);
    }},
    {"grey picture",  // 27
     [](Painter& p) {
      Pen(p, kInk);
      for (int i = 0; i < 4; ++i) {
        // Gives the levels 60, 115, 170 and 225 from left to right. A fifth step would be 280,
        // beyond the 255 a colour channel can hold.
        p.setBrush(QColor::fromRgb(60 + i * 55, 60 + i * 55, 60 + i * 55));
        p.drawRect(QRectF(1.5 + i * 3.25, 2.5, 3.25, 11));
      }
    }},
    {"shadow",  // 28
     [](Painter& p) {
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(90, 90, 100));
      QPolygonF s;
      s << QPointF(11, 4) << QPointF(15, 15) << QPointF(7, 15);
      p.drawPolygon(s);
      Peaks(p);
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(60, 60, 70, 170));
      QPolygonF d;
      // This triangle covers the high peak from its summit to the right foot and is half
      // transparent, so that flank only darkens. It has to follow Peaks, and it lies on the side
      // away from the sun at (3, 3).
      d << QPointF(11, 4) << QPointF(15, 15) << QPointF(11, 15);
      p.drawPolygon(d);
      p.setBrush(kYellow);
      p.drawEllipse(QPointF(3, 3), 2, 2);
    }},
    {"distance scale",  // 29
     [](Painter& p) {
      Pen(p, kInk);
      p.setBrush(kPaper);
      p.drawRect(QRectF(1.5, 6.5, 13, 4));
      p.setBrush(kInk);
      // The bar is 13 wide and 4 high, split into four columns of 3.25 and two rows of 2. The dark
      // cells take columns 1 and 3 above and 2 and 4 below, which gives the chequered scale.
      p.drawRect(QRectF(1.5, 6.5, 3.25, 2));
      p.drawRect(QRectF(8, 6.5, 3.25, 2));
      p.drawRect(QRectF(4.75, 8.5, 3.25, 2));
      p.drawRect(QRectF(11.25, 8.5, 3.25, 2));
    }},
    {"corner coordinates",  // 30
     [](Painter& p) {
      MapTile(p, 1.5, 1.5, 13, 13);
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(250, 255, 200));
      // Each label is 5 x 4, so the starts at 9.5 and 10.5 bring the right and lower ones flush
      // with the tile edge at 14.5.
      for (QPointF c : {QPointF(1.5, 1.5), QPointF(9.5, 1.5), QPointF(1.5, 10.5), QPointF(9.5, 10.5)})
        p.drawRect(QRectF(c, QSizeF(5, 4)));
      Pen(p, kInk, 0.8);
      for (QPointF c : {QPointF(2.5, 3), QPointF(10.5, 3), QPointF(2.5, 12), QPointF(10.5, 12)})
        p.drawLine(c, c + QPointF(3, 0));
    }},
    {"fit the map to the picture or options",  // 31
     [](Painter& p) {
      Picture(p, 1.5, 1.5, 13, 13);
      Pen(p, kRed, 1.3);
      p.setBrush(Qt::NoBrush);
      p.drawRect(QRectF(4.5, 4.5, 7, 7));
      // The arrows run inward from two opposite corners of the picture to the matching corners of
      // the red frame.
      Arrow(p, QPointF(2.5, 2.5), QPointF(5, 5), kRed, 1);
      Arrow(p, QPointF(13.5, 13.5), QPointF(11, 11), kRed, 1);
    }},
    {"fit the map to the units",  // 32
     [](Painter& p) {
      MapTile(p, 1.5, 1.5, 13, 13);
      Pen(p, kRed, 1.2);
      p.setBrush(Qt::NoBrush);
      p.drawRect(QRectF(3.5, 3.5, 9, 9));
      Pen(p, kInk);
      p.setBrush(kRed);
      // The dots are placed to fall inside the red frame, which spans 3.5 to 12.5: the leftmost,
      // at x = 5 with radius 1.3, reaches 3.7.
      for (QPointF c : {QPointF(5, 5.5), QPointF(11, 7), QPointF(7, 11)}) p.drawEllipse(c, 1.3, 1.3);
    }},
    {"elevation grid",  // 33
     [](Painter& p) {
      Pen(p, kInk);
      p.setBrush(kPaper);
      p.drawRect(QRectF(1.5, 1.5, 13, 13));
      p.setBrush(QColor(200, 225, 255));
      // The top row and the left column are tinted as headings. They are drawn before the grid
      // lines, which then cut them into cells.
      p.drawRect(QRectF(1.5, 1.5, 13, 3.25));
      p.drawRect(QRectF(1.5, 1.5, 3.25, 13));
      Pen(p, kInk, 0.7);
      for (double v : {4.75, 8.0, 11.25}) {
        p.drawLine(QPointF(v, 1.5), QPointF(v, 14.5));
        p.drawLine(QPointF(1.5, v), QPointF(14.5, v));
      }
      p.setPen(Qt::NoPen);
      p.setBrush(kRed);
      // The marked cell is set slightly in from the lines at 8 and 11.25, as 8.2 + 2.9 = 11.1.
      p.drawRect(QRectF(8.2, 8.2, 2.9, 2.9));
    }},
    {"world map",  // 34
     [](Painter& p) { Globe(p, 8, 8, 6.5); }},
    {"find the highest elevation",  // 35
     [](Painter& p) { Peaks(p); Arrow(p, QPointF(11, 10), QPointF(11, 1), kRed, 1.4); }},
    {"find the lowest elevation",  // 36
     [](Painter& p) {
      Pen(p, kInk);
      p.setBrush(kEarth);
      QPolygonF v;
      v << QPointF(1, 4) << QPointF(6, 13) << QPointF(9, 10) << QPointF(15, 3) << QPointF(15, 15) << QPointF(1, 15);
      p.drawPolygon(v);
      // The tip stops at y = 11, two pixels above the valley floor at (6, 13), so the lowest point
      // stays visible.
      Arrow(p, QPointF(6, 1), QPointF(6, 11), kBlue, 1.4);
    }},
    {"show network",  // 37
     [](Painter& p) { MapTile(p, 1.5, 1.5, 13, 13); Net(p, 0, 1, 0.95, kRed); }},
    {"show units",  // 38
     [](Painter& p) {
      MapTile(p, 1.5, 1.5, 13, 13);
      Pen(p, kInk);
      p.setBrush(kRed);
      for (QPointF c : {QPointF(4.5, 5), QPointF(11, 4.5), QPointF(7.5, 11)}) p.drawEllipse(c, 1.8, 1.8);
    }},
    {"hide networks",  // 39
     [](Painter& p) {
      MapTile(p, 1.5, 1.5, 13, 13);
      Net(p, 0, 1, 0.95, kGrey);
      Pen(p, kRed, 1.8);
      // The stroke across comes last, over the network that was drawn in grey instead of red.
      p.drawLine(QPointF(2.5, 13.5), QPointF(13.5, 2.5));
    }},
    {"flight",  // 40
     [](Painter& p) {
      Peaks(p);
      Pen(p, kInk);
      p.setBrush(kPaper);
      QPolygonF plane;
      plane << QPointF(1, 4) << QPointF(7, 3.5) << QPointF(9.5, 1) << QPointF(10.5, 1) << QPointF(9.5, 3.5)
            << QPointF(14, 3.5) << QPointF(14, 5) << QPointF(9.5, 5) << QPointF(10.5, 7.5) << QPointF(9.5, 7.5)
            << QPointF(7, 5) << QPointF(1, 5);
      p.drawPolygon(plane);
    }},
    {"full screen",  // 41
     [](Painter& p) {
      Pen(p, kInk);
      p.setBrush(kSky);
      p.drawRect(QRectF(1.5, 2.5, 13, 10));
      for (QPointF a : {QPointF(5.5, 6.5), QPointF(10.5, 6.5)}) (void)a;
      Arrow(p, QPointF(6, 6.5), QPointF(3, 4.5), kInk, 1);
      Arrow(p, QPointF(10, 8.5), QPointF(13, 10.5), kInk, 1);
    }},
    {"radio link",  // 42
     [](Painter& p) {
      Mast(p, 3, 4, 11, false);
      Mast(p, 13, 6, 9, false);
      Pen(p, kGreen, 1.4);
      // The link joins the two mast tops, so its ends repeat the coordinates given to Mast above.
      // Both masts stand on y = 15, since 4 + 11 and 6 + 9 agree.
      p.drawLine(QPointF(3, 4), QPointF(13, 6));
      Pen(p, kEarth, 1.2);
      p.setBrush(Qt::NoBrush);
      p.drawArc(QRectF(3, 9, 10, 10), 20 * 16, 140 * 16);
    }},
    {"polar coverage",  // 43
     [](Painter& p) {
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(120, 220, 120));
      // The discs are opaque and must go from large to small; in the other order the green one
      // would hide the rest.
      p.drawEllipse(QPointF(8, 8), 7, 7);
      p.setBrush(QColor(250, 220, 80));
      p.drawEllipse(QPointF(8, 8), 4.5, 4.5);
      p.setBrush(QColor(240, 90, 60));
      p.drawEllipse(QPointF(8, 8), 2.2, 2.2);
      Pen(p, kInk, 0.7);
      for (int i = 0; i < 8; ++i) {
        const double a = i * M_PI / 4;
        p.drawLine(QPointF(8, 8), QPointF(8 + 7 * std::cos(a), 8 + 7 * std::sin(a)));
      }
    }},
    {"cartesian coverage",  // 44
     [](Painter& p) {
      const QColor c[3] = {QColor(240, 90, 60), QColor(250, 220, 80), QColor(120, 220, 120)};
      for (int r = 0; r < 4; ++r)
        for (int q = 0; q < 4; ++q) {
          // Counts the steps along rows and columns from the cell in row 1, column 2, and the cap
          // at 2 picks the colour. Row 1, column 3 is one step away and turns yellow; row 3,
          // column 0 is four steps away and takes the last colour, green.
          const int d = std::abs(r - 1) + std::abs(q - 2);
          p.setPen(Qt::NoPen);
          p.setBrush(c[std::min(2, d)]);
          p.drawRect(QRectF(1.5 + q * 3.25, 1.5 + r * 3.25, 3.25, 3.25));
        }
      Pen(p, kInk);
      p.setBrush(Qt::NoBrush);
      p.drawRect(QRectF(1.5, 1.5, 13, 13));
    }},
    {"interference coverage",  // 45
     [](Painter& p) {
      p.setPen(Qt::NoPen);
      // Both discs are partly transparent so that their overlap, between x = 5.5 and 10.5, mixes
      // the two colours. The outlines follow separately because the second fill would otherwise
      // dull the rim of the first.
      p.setBrush(QColor(120, 220, 120, 200));
      p.drawEllipse(QPointF(5.5, 8), 5, 5);
      p.setBrush(QColor(240, 90, 60, 170));
      p.drawEllipse(QPointF(10.5, 8), 5, 5);
      Pen(p, kInk);
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(QPointF(5.5, 8), 5, 5);
      p.drawEllipse(QPointF(10.5, 8), 5, 5);
    }},
    {"Fresnel coverage",  // 46
     [](Painter& p) {
      Pen(p, kInk);
      p.setBrush(QColor(200, 225, 255));
      // The ellipse spans x from 1.5 to 14.5 with its axis at y = 8, so its ends are exactly where
      // the two station dots and the straight line are drawn.
      p.drawEllipse(QRectF(1.5, 4.5, 13, 7));
      Pen(p, kRed, 1.2);
      p.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
      Pen(p, kInk);
      p.setBrush(kInk);
      p.drawEllipse(QPointF(1.5, 8), 1, 1);
      p.drawEllipse(QPointF(14.5, 8), 1, 1);
    }},
    {"best-site search",  // 47
     [](Painter& p) {
      Peaks(p);
      Pen(p, kInk, 0.8);
      p.setBrush(kYellow);
      QPolygonF star;
      for (int i = 0; i < 10; ++i) {
        // Ten corners 36 degrees apart, starting straight up because y grows downward. Even
        // corners lie 3.8 from the centre and odd ones 1.6: the first is at (11, 0.7), the second
        // near (11.9, 3.2).
        const double a = -M_PI / 2 + i * M_PI / 5;
        const double r = i % 2 ? 1.6 : 3.8;
        star << QPointF(11 + r * std::cos(a), 4.5 + r * std::sin(a));
      }
      p.drawPolygon(star);
    }},
    {"route under coverage",  // 48
     [](Painter& p) {
      MapTile(p, 1.5, 1.5, 13, 13);
      Pen(p, kRed, 1.6);
      p.setBrush(Qt::NoBrush);
      QPainterPath r;
      r.moveTo(2.5, 13);
      r.cubicTo(6, 12, 4, 5, 8, 6);
      // Continues from (8, 6), where the first curve ended. The control points (4, 5) and (11, 7)
      // lie on nearly opposite sides of that point, so the road bends through it without a visible
      // corner.
      r.cubicTo(11, 7, 10, 3, 13.5, 2.5);
      p.drawPath(r);
    }},
    {"visual coverage",  // 49
     [](Painter& p) {
      Pen(p, kInk);
      p.setBrush(kPaper);
      QPainterPath eye;
      eye.moveTo(1, 8);
      // A quadratic curve goes only halfway to its control point here: with y = 1 the lid peaks at
      // 4.5, and the lower one bottoms out at 11.5. The iris, from 5 to 11, therefore just fits.
      eye.quadTo(8, 1, 15, 8);
      eye.quadTo(8, 15, 1, 8);
      p.drawPath(eye);
      p.setBrush(kGreen);
      p.drawEllipse(QPointF(8, 8), 3, 3);
      p.setBrush(kInk);
      p.drawEllipse(QPointF(8, 8), 1.2, 1.2);
    }},
    {"horizon",  // 50
     [](Painter& p) {
      p.setPen(Qt::NoPen);
      p.setBrush(kSky);
      p.drawRect(QRectF(1, 1, 14, 9));
      p.setBrush(QColor(250, 170, 60));
      // Only the upper part of the sun is meant to show, so the land polygon has to be painted
      // after it. The sky reaches y = 10, below the lowest dip of the land at 9.5, so no
      // transparent gap opens between them.
      p.drawEllipse(QPointF(8, 9.5), 3.5, 3.5);
      p.setBrush(kLand);
      QPolygonF h;
      h << QPointF(1, 15) << QPointF(1, 9) << QPointF(4, 8) << QPointF(7, 9.5) << QPointF(11, 8.5)
        << QPointF(15, 9.5) << QPointF(15, 15);
      p.drawPolygon(h);
      Pen(p, kInk);
      p.setBrush(Qt::NoBrush);
      p.drawRect(QRectF(1, 1, 14, 14));
    }},
    {"transmitter location by bearings",  // 51
     [](Painter& p) {
      MapTile(p, 1.5, 1.5, 13, 13);
      Pen(p, kRed, 1.1);
      p.drawLine(QPointF(2, 14), QPointF(12, 4));
      p.drawLine(QPointF(14, 14), QPointF(8, 2));
      p.drawLine(QPointF(2, 6), QPointF(14, 9.5));
      Pen(p, kInk);
      p.setBrush(kYellow);
      // The three bearings do not meet in one point; they cross near (10, 6), (8.2, 7.8) and
      // (11.4, 8.7). The marker sits inside that triangle.
      p.drawEllipse(QPointF(10.2, 7.7), 1.6, 1.6);
    }},
    {"height above average terrain",  // 52
     [](Painter& p) {
      Peaks(p);
      Pen(p, kBlue, 1.2);
      // The dashed line needs a QPen of its own because Pen makes only solid ones.
      p.setPen(QPen(kBlue, 1.2, Qt::DashLine));
      p.drawLine(QPointF(1, 10.5), QPointF(15, 10.5));
      Mast(p, 5, 1.5, 7.5, false, kRed);
      Arrow(p, QPointF(13, 10), QPointF(13, 2.5), kRed, 1);
    }},
    {"network manager",  // 53
     [](Painter& p) {
      Pen(p, kInk);
      p.setBrush(kPaper);
      p.drawRect(QRectF(1.5, 1.5, 13, 13));
      for (int i = 0; i < 3; ++i) {
        // Each row is 4.2 lower than the one before, and the same step is used for the line beside
        // it, so sign and line stay paired.
        Net(p, 1, 1.2 + i * 4.2, 0.3, kRed);
        Pen(p, kInk, 1);
        p.drawLine(QPointF(7, 3.5 + i * 4.2), QPointF(13, 3.5 + i * 4.2));
      }
    }},
    {"object editor",  // 54
     [](Painter& p) {
      Pen(p, kBlue, 1.2);
      p.drawLine(QPointF(1.5, 12), QPointF(5, 9));
      p.drawLine(QPointF(5, 9), QPointF(8, 12));
      Pen(p, kInk);
      p.setBrush(kYellow);
      QPolygonF pencil;
      pencil << QPointF(8, 12) << QPointF(14, 4) << QPointF(15.5, 5.5) << QPointF(9.5, 13.5);
      p.drawPolygon(pencil);
      p.setBrush(kInk);
      QPolygonF tip;
      // The tip shares the edge from (8, 12) to (9.5, 13.5) with the pencil body, so both polygons
      // have to change together.
      tip << QPointF(8, 12) << QPointF(9.5, 13.5) << QPointF(7.5, 14);
      p.drawPolygon(tip);
    }},
    {"antenna pattern viewer",  // 55
     [](Painter& p) {
      Pen(p, kGrey, 0.7);
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
      p.drawEllipse(QPointF(8, 8), 3.5, 3.5);
      p.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
      p.drawLine(QPointF(8, 1.5), QPointF(8, 14.5));
      Pen(p, kRed, 1.3);
      // The low alpha keeps the polar grid visible beneath the lobe.
      p.setBrush(QColor(240, 90, 60, 90));
      QPainterPath lobe;
      lobe.moveTo(8, 8);
      // The lobe leaves the centre and returns to it; the control points of the second curve
      // mirror those of the first about y = 8, which keeps it symmetrical.
      lobe.cubicTo(10, 2, 15, 5, 14.5, 8);
      lobe.cubicTo(15, 11, 10, 14, 8, 8);
      p.drawPath(lobe);
    }},
    {"network report",  // 56
     [](Painter& p) {
      Page(p, 2.5, 1.5, 11, 13);
      Pen(p, kInk, 0.8);
      for (double y : {5.0, 7.5, 10.0, 12.5}) p.drawLine(QPointF(4.5, y), QPointF(11.5, y));
      Net(p, 5.5, -1, 0.45, kRed);
    }},
    {"multicast display",  // 57
     [](Painter& p) {
      Pen(p, kInk);
      p.setBrush(QColor(40, 60, 60));
      p.drawRect(QRectF(1.5, 2.5, 13, 10));
      Pen(p, QColor(80, 240, 120), 1);
      p.drawLine(QPointF(3, 5), QPointF(9, 5));
      p.drawLine(QPointF(3, 7.5), QPointF(12, 7.5));
      p.drawLine(QPointF(3, 10), QPointF(7, 10));
      Pen(p, kInk);
      p.drawLine(QPointF(8, 12.5), QPointF(8, 14.5));
      p.drawLine(QPointF(5, 14.5), QPointF(11, 14.5));
    }},
    {"metric conversion",  // 58
     [](Painter& p) {
      Pen(p, kInk);
      p.setBrush(kYellow);
      p.drawRect(QRectF(1.5, 5.5, 13, 5));
      Pen(p, kInk, 0.8);
      // Six ticks two pixels apart, from x = 3 to 13. Even ones reach y = 8 and odd ones y = 7, as
      // on a ruler.
      for (int i = 0; i < 6; ++i) p.drawLine(QPointF(3 + i * 2, 5.5), QPointF(3 + i * 2, i % 2 ? 7 : 8));
      Arrow(p, QPointF(4, 2.5), QPointF(13, 2.5), kBlue, 1);
      Arrow(p, QPointF(12, 13.5), QPointF(3, 13.5), kBlue, 1);
    }},
    {"GPS options",  // 59
     [](Painter& p) {
      Pen(p, kInk);
      p.setBrush(QColor(80, 120, 200));
      p.drawRect(QRectF(1.5, 6, 4, 3));
      p.drawRect(QRectF(10.5, 6, 4, 3));
      p.setBrush(kGrey);
      p.drawRect(QRectF(5.5, 5, 5, 5));
      p.setBrush(Qt::NoBrush);
      Pen(p, kRed, 1);
      // Both arcs share the centre (8, 14), with radii 4 and 6, and both are centred on straight
      // up.
      p.drawArc(QRectF(4, 10, 8, 8), 40 * 16, 100 * 16);
      p.drawArc(QRectF(2, 8, 12, 12), 45 * 16, 90 * 16);
    }},
    {"APRS option",  // 60
     [](Painter& p) {
      Mast(p, 4, 4, 11, true);
      Pen(p, kInk);
      p.setBrush(kPaper);
      p.drawRect(QRectF(8.5, 8.5, 6, 6));
      Pen(p, kBlue, 1);
      p.drawLine(QPointF(10, 10.5), QPointF(13, 10.5));
      p.drawLine(QPointF(10, 12.5), QPointF(13, 12.5));
    }},
    {"internet options",  // 61
     [](Painter& p) {
      Globe(p, 7, 8, 6);
      Pen(p, kInk, 0.8);
      p.setBrush(kYellow);
      QPolygonF bolt;
      bolt << QPointF(13, 5) << QPointF(10.5, 10) << QPointF(12.5, 10) << QPointF(11, 15) << QPointF(15, 8.5)
           << QPointF(13, 8.5) << QPointF(15, 5);
      p.drawPolygon(bolt);
    }},
    {"data options",  // 62
     [](Painter& p) {
      Pen(p, kInk);
      const double h[4] = {5, 9, 12, 7};
      const QColor c[4] = {kLand, QColor(170, 200, 80), kEarth, QColor(170, 200, 80)};
      for (int i = 0; i < 4; ++i) {
        p.setBrush(c[i]);
        // The bars stand on y = 14.5, so each one starts its own height above that line. The
        // third, of height 12, runs from 2.5 down to 14.5.
        p.drawRect(QRectF(1.5 + i * 3.25, 14.5 - h[i], 3.25, h[i]));
      }
    }},
    {"stop",  // 63
     [](Painter& p) {
      QPolygonF oct;
      for (int i = 0; i < 8; ++i) {
        // The offset of 22.5 degrees turns the octagon so that it has flat sides at the top,
        // bottom, left and right. Without it, corners would point in those directions.
        const double a = (22.5 + 45 * i) * M_PI / 180;
        oct << QPointF(8 + 7.3 * std::cos(a), 8 + 7.3 * std::sin(a));
      }
      Pen(p, kInk);
      p.setBrush(QColor(205, 20, 20));
      p.drawPolygon(oct);
      Pen(p, Qt::white, 2);
      p.drawLine(QPointF(4.5, 8), QPointF(11.5, 8));
    }},
};

// Previous and next map: a map with an arrow; grey while inactive.
void MapHistory(Painter& p, int face) {
  // The face number carries two choices: 0 and 1 are active, 0 and 2 point back. The numbers
  // become the file names, so their meaning must stay as it is.
  const bool active = face == 0 || face == 1;
  const bool previous = face == 0 || face == 2;
  MapTile(p, 1.5, 3.5, 11, 10);
  if (!active) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(235, 235, 235, 190));
    // The pale veil is half a pixel larger than the tile on every side, because the frame stroke
    // reaches that far out: the tile ends at (12.5, 13.5), the veil at (13, 14).
    p.drawRect(QRectF(1, 3, 12, 11));
  }
  const QColor c = active ? QColor(0, 110, 40) : kGrey;
  // The arrow is drawn after the veil, so it is not washed out; its inactive look comes from the
  // grey colour alone.
  if (previous) Arrow(p, QPointF(14.5, 3), QPointF(4, 3), c, 1.8);
  else Arrow(p, QPointF(1.5, 3), QPointF(12, 3), c, 1.8);
}

// The size grip: three diagonal ridges in the lower right corner.
void Grip(Painter& p) {
  for (int i = 0; i < 3; ++i) {
    // The ridges start at 4, 8 and 12 and run parallel from the lower to the right edge. Each is a
    // white line with a grey one a pixel further towards the corner, which gives the raised look.
    const double o = 4 + i * 4;
    p.setPen(QPen(QColor(255, 255, 255), 1));
    p.drawLine(QPointF(o, 15.5), QPointF(15.5, o));
    p.setPen(QPen(QColor(128, 128, 128), 1));
    p.drawLine(QPointF(o + 1, 15.5), QPointF(15.5, o + 1));
  }
}

// The window icon: a mast over a green hill with its waves.
void WindowIcon(Painter& p) {
  p.setPen(Qt::NoPen);
  p.setBrush(kLand);
  // Most of this ellipse lies outside the image: it spans x from -4 to 20 and y from 10 to 22, so
  // only its gently curved top remains as the hill. The mast feet at y = 12 stand within it.
  p.drawEllipse(QRectF(-4, 10, 24, 12));
  Mast(p, 8, 3, 9, true, kInk);
}

// Gives the drawing function a fresh 16 x 16 canvas and saves the result, returning false after a
// message if saving fails. The format follows from the extension in the name, and an existing file
// of that name is replaced.
bool Write(const QDir& dir, const QString& name, const std::function<void(Painter&)>& draw) {
  QImage image(16, 16, QImage::Format_ARGB32);
  // A new QImage has undefined pixels, so without this fill the areas left undrawn would hold
  // rubbish instead of being transparent.
  image.fill(Qt::transparent);
  {
    // The inner block ends the painter before the image is saved; its destructor finishes the
    // painting and releases the image.
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
  }
  if (!image.save(dir.filePath(name))) {
    std::fprintf(stderr, "zvmakebuttons: cannot write %s\n", qPrintable(dir.filePath(name)));
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  // Tested after the application object exists, because QGuiApplication takes the options it
  // knows, such as -platform, out of argc and argv. What remains must be the program name and one
  // folder. Wrong usage exits with 2, a failure to create the folder or write a picture with 1.
  if (argc != 2) {
    std::fprintf(stderr, "usage: zvmakebuttons <folder>\n");
    return 2;
  }
  QDir dir(QString::fromLocal8Bit(argv[1]));
  // Creates the folder together with any missing parents, and also succeeds when it is already
  // there.
  if (!dir.mkpath(QStringLiteral("."))) return 1;
  bool ok = true;
  for (int k = 0; k < 64; ++k) {
    // The number is padded to two digits, so index 7 becomes button_07.png. Since &= does not
    // short-circuit, Write runs for each face even after a failure, and one bad file does not keep
    // the others from being written.
    if (kFaces[k].draw) ok &= Write(dir, QStringLiteral("button_%1.png").arg(k, 2, 10, QLatin1Char('0')), kFaces[k].draw);
  }
  // The lambda captures f, which a plain function pointer could not hold; this is why Write takes
  // a std::function.
  for (int f = 0; f < 4; ++f)
    ok &= Write(dir, QStringLiteral("maphistory_%1.png").arg(f), [f](Painter& p) { MapHistory(p, f); });
  ok &= Write(dir, QStringLiteral("grip.png"), Grip);
  ok &= Write(dir, QStringLiteral("smallzv.png"), WindowIcon);
  return ok ? 0 : 1;
}
