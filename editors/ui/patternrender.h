#pragma once
// The antenna pattern viewer's and the S-meter scale's drawings, as plain
// functions painting onto an image (no antialiasing), so they are tested
// without any window. The polar plot's plane runs from -1.1 to 1.1 on both
// axes with y upward; PatternPlotTransform maps it onto the image.
#include <QFont>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QTransform>

#include <cstdint>
#include <functional>

namespace editors {

// The plot's user scale (-1.1, 1.1)-(1.1, -1.1) on an image of that size.
QTransform PatternPlotTransform(int32_t width, int32_t height);

// The pattern value in dB toward (azimuth, elevation) of the antenna pointed
// at (antenna azimuth, tilt), all in degrees.
using PatternGainFunction = std::function<double(float azimuth, float elevation, float antennaAzimuth, float tilt)>;

// What a drawing of the pattern reads. Colours have red in the low byte.
struct PatternPlotInputs {
  uint32_t GridColor = 0, PlotColor = 0, BackColor = 0;
  float Gain = 0;     // G, dBi
  float ScaleDb = 20; // S, dB
  float PointingAzimuth = 0, PointingElevation = 0;
  float Mode = -1;    // the request's: >= 0 the cursor azimuth
  float CursorElevation = 0;
  bool Grid = true, Labels = true, Vertical = false;
  QString Title;       // the pattern file name (horizontal cut with labels)
  QString DegreeWord;  // after the spoke angles
  QFont LabelFont;     // spoke and ring labels (and the 3-D view's direction labels)
  QFont TitleFont;     // the title
  QStringList CompassWords;  // north, east, south, west (3-D view from above)
};

// The polar plot of one cut: cleared to the back colour, spokes and rings
// with their labels on opaque boxes, the reference curve in the grid colour
// and the pattern curve over it, the title. No cursor.
void DrawPolarPatternImage(QImage& image, const PatternPlotInputs& in, const PatternGainFunction& gain);

// The shaded three-dimensional view: the mesh far side first, the
// horizontal grid and direction labels after the row at elevation 0. A
// picture narrower than one pixel draws nothing.
void DrawPattern3DImage(QImage& image, const PatternPlotInputs& in, const PatternGainFunction& gain);

// A label or read-out line as the plot prints it. Persian words and signed
// numbers share these lines ("-48.8 dBi" after the word for gain, "-090"
// before the degree word), and the painter lays a line out by its own
// direction: each number must keep its sign before its digits and the
// words their place.
QString PatternPlotText(const QString& text);

// The cursor: a line from the centre to the outer ring at the line angle
// (degrees clockwise from the top) and the read-out's lines from (-1, -0.8)
// down, in the complement of the back colour; the text on boxes of the back
// colour when opaque.
void DrawPatternCursorImage(QImage& image, int32_t lineAngle, const QStringList& readout, uint32_t backColor,
                            const QFont& font, bool opaqueText);

// The S-meter scale: the twelve mark names along the top and a box under
// each, green to S9 and red above, on a plane from 0.3 to 14 across and 0 to
// 8 down. SMeterScalePoint maps that plane onto the image.
void DrawSMeterScaleImage(QImage& image, const QFont& font);
QPointF SMeterScalePoint(double x, double y, int32_t width, int32_t height);

}  // namespace editors
