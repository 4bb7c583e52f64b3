#pragma once
// Drawing a label file over a picture: each record's plus mark, box and text
// at its point, placed by its placement code, in the program's drawing font.
#include <QString>

#include "editors/labelsfile.h"

namespace core {
class JobSink;
}
namespace pictures {
class OverlayWindow;
}

namespace overlays {

// The label drawing settings (the drawing font and transparency).
struct LabelStyle {
  QString fontName;
  double fontSize = 8;
  bool bold = true;
  bool italic = false;
  bool transparent = true;  // the default box is left out
};
// The settings DrawFontName, DrawFontSize, DrawFontbold, DrawFontItalic and
// DrawTransparent.
LabelStyle LabelStyleFromSettings();

// Draws the records on the window. With a sink the window's events run every
// few thousand labels and a Stop ends the drawing there; without one nothing
// pumps or stops.
void DrawLabelRecords(pictures::OverlayWindow& window, const std::vector<editors::LabelRecord>& records,
                      const LabelStyle& style, core::JobSink* sink = nullptr);

// Draws a label file (a name beginning "cities" is read from the program
// folder). A missing file, or one refused by its size or a line's length,
// draws nothing and says nothing: a map drawing never stops on it.
void DrawLabelFile(pictures::OverlayWindow* window, const QString& name, core::JobSink* sink = nullptr);
// The same on the picture set's current picture, its window told of what
// changed; nothing without a current picture.
void DrawLabelFileOnCurrentPicture(const QString& name, core::JobSink* sink = nullptr);

}  // namespace overlays
