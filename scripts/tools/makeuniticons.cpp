// Developer tool: draws the built-in unit icons and the two land-cover icons
// kept in pictures/ui/icons/. The pictures are committed; the program reads
// them from its resources, so this runs only when the icons are redrawn.
//
//   zvmakeicons <output folder>
//
// Unit icon code n (1..89) is column n - 1 of unit_icons.png (16 x 16 each):
// eleven shapes in eight colours (code = shape * 8 + colour + 1), then a
// black-and-white relay star. docs/unit-icons.md lists them.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <array>
#include <cmath>
#include <cstdio>

namespace {

constexpr int kSide = 16;

const std::array<QColor, 8> kColours = {
    QColor(220, 30, 30),   // red
    QColor(30, 170, 40),   // green
    QColor(40, 80, 220),   // blue
    QColor(240, 210, 20),  // yellow
    QColor(245, 130, 20),  // orange
    QColor(200, 40, 200),  // magenta
    QColor(20, 200, 210),  // cyan
    QColor(250, 250, 250), // white
};

// Each shape fills with the colour and outlines in black, so it reads on
// dark and light maps alike.
void Shape(QPainter& p, int shape, const QColor& fill) {
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(fill);
  switch (shape) {
    case 0: {  // mast: a lattice tower with two radio arcs
      QPolygonF tower({{8, 5}, {12, 15.5}, {4, 15.5}});
      p.drawPolygon(tower);
      p.drawLine(QPointF(6, 11), QPointF(10, 11));
      p.drawLine(QPointF(7, 8), QPointF(9, 8));
      p.setBrush(Qt::NoBrush);
      p.setPen(QPen(Qt::black, 1));
      p.drawArc(QRectF(5, 2.5, 6, 5), 20 * 16, 140 * 16);
      p.drawArc(QRectF(2.5, 0.5, 11, 9), 25 * 16, 130 * 16);
      break;
    }
    case 1: {  // vehicle: a car with a whip antenna
      p.drawRect(QRectF(1.5, 8.5, 13, 4));
      p.drawPolygon(QPolygonF({{4, 8.5}, {6, 5.5}, {10, 5.5}, {12, 8.5}}));
      p.setBrush(Qt::black);
      p.drawEllipse(QRectF(3, 11.5, 3, 3));
      p.drawEllipse(QRectF(10, 11.5, 3, 3));
      p.drawLine(QPointF(13, 8.5), QPointF(15, 1));
      break;
    }
    case 2: {  // handheld: a radio with its antenna stub
      p.drawRoundedRect(QRectF(4.5, 5.5, 7, 10), 1.5, 1.5);
      p.drawRect(QRectF(9.5, 0.5, 2, 5));
      p.setBrush(Qt::black);
      p.drawRect(QRectF(6, 7, 4, 3));
      break;
    }
    case 3: {  // building: a house with a mast on the roof
      p.drawPolygon(QPolygonF({{1.5, 8}, {8, 2.5}, {14.5, 8}, {13, 8}, {13, 15.5}, {3, 15.5}, {3, 8}}));
      p.setBrush(Qt::black);
      p.drawRect(QRectF(7, 11, 2, 4.5));
      p.drawLine(QPointF(11, 5), QPointF(11, 0.5));
      break;
    }
    case 4: {  // dish: a parabolic antenna on a stand
      QPainterPath dish;
      dish.moveTo(2, 3);
      dish.quadTo(4, 12, 13, 11);
      dish.closeSubpath();
      p.drawPath(dish);
      p.drawLine(QPointF(6, 9), QPointF(9, 4));
      p.drawLine(QPointF(7, 10), QPointF(7, 15));
      p.drawLine(QPointF(4, 15.5), QPointF(11, 15.5));
      break;
    }
    case 5: {  // aircraft, seen from above, nose up
      p.drawPolygon(QPolygonF({{8, 0.5}, {9.5, 4}, {9.5, 6}, {15.5, 9}, {15.5, 10.5}, {9.5, 9}, {9.5, 12},
                               {11.5, 14}, {11.5, 15.5}, {8, 14.5}, {4.5, 15.5}, {4.5, 14}, {6.5, 12},
                               {6.5, 9}, {0.5, 10.5}, {0.5, 9}, {6.5, 6}, {6.5, 4}}));
      break;
    }
    case 6: {  // ship: a hull with a mast
      p.drawPolygon(QPolygonF({{0.5, 10}, {15.5, 10}, {12.5, 14.5}, {3.5, 14.5}}));
      p.drawRect(QRectF(5.5, 6.5, 5, 3.5));
      p.drawLine(QPointF(8, 6.5), QPointF(8, 1));
      p.drawLine(QPointF(5, 3), QPointF(11, 3));
      break;
    }
    case 7: {  // person
      p.drawEllipse(QRectF(5.5, 0.5, 5, 5));
      p.drawPolygon(QPolygonF({{4, 6.5}, {12, 6.5}, {13, 12}, {11, 12}, {10.5, 15.5}, {5.5, 15.5}, {5, 12}, {3, 12}}));
      break;
    }
    case 8: {  // flag on a pole
      p.drawLine(QPointF(3, 0.5), QPointF(3, 15.5));
      p.drawPolygon(QPolygonF({{3, 1}, {14.5, 4.5}, {3, 8.5}}));
      break;
    }
    case 9: {  // circle with a centre dot
      p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
      p.setBrush(Qt::black);
      p.drawEllipse(QRectF(6.5, 6.5, 3, 3));
      break;
    }
    default: {  // square with a centre dot
      p.drawRect(QRectF(2.5, 2.5, 11, 11));
      p.setBrush(Qt::black);
      p.drawRect(QRectF(7, 7, 2, 2));
      break;
    }
  }
}

void RelayStar(QPainter& p) {
  QPolygonF star;
  for (int k = 0; k < 10; ++k) {
    const double r = (k % 2 == 0) ? 7.5 : 3.2;
    const double a = -M_PI / 2 + k * M_PI / 5;
    star << QPointF(8 + r * std::cos(a), 8 + r * std::sin(a));
  }
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(Qt::white);
  p.drawPolygon(star);
  p.setBrush(Qt::black);
  p.drawEllipse(QRectF(6.5, 6.5, 3, 3));
}

// Land cover used: a tree on a field; not used: the same, greyed and struck out.
QImage LandIcon(bool used) {
  QImage image(32, 32, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor field = used ? QColor(120, 190, 60) : QColor(170, 170, 170);
  const QColor crown = used ? QColor(30, 130, 40) : QColor(120, 120, 120);
  const QColor trunk = used ? QColor(120, 70, 30) : QColor(100, 100, 100);
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(field);
  p.drawRect(QRectF(1.5, 22.5, 29, 8));
  p.setBrush(trunk);
  p.drawRect(QRectF(14.5, 16.5, 3, 7));
  p.setBrush(crown);
  p.drawEllipse(QRectF(7.5, 2.5, 17, 16));
  if (!used) {
    p.setPen(QPen(QColor(200, 0, 0), 3));
    p.drawLine(QPointF(4, 4), QPointF(28, 28));
  }
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: zvmakeicons <output folder>\n");
    return 2;
  }
  const QDir out(QString::fromLocal8Bit(argv[1]));
  QImage sheet(89 * kSide, kSide, QImage::Format_ARGB32);
  sheet.fill(Qt::transparent);
  for (int code = 1; code <= 89; ++code) {
    QImage icon(kSide, kSide, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    if (code == 89) RelayStar(p);
    else Shape(p, (code - 1) / 8, kColours[size_t((code - 1) % 8)]);
    p.end();
    QPainter s(&sheet);
    s.drawImage((code - 1) * kSide, 0, icon);
  }
  QImage land(64, 32, QImage::Format_ARGB32);
  land.fill(Qt::transparent);
  {
    QPainter p(&land);
    p.drawImage(0, 0, LandIcon(true));
    p.drawImage(32, 0, LandIcon(false));
  }
  if (!sheet.save(out.filePath(QStringLiteral("unit_icons.png"))) ||
      !land.save(out.filePath(QStringLiteral("land_icons.png")))) {
    std::fprintf(stderr, "zvmakeicons: cannot write into %s\n", argv[1]);
    return 1;
  }
  return 0;
}
