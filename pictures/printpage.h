#pragma once
// The page of a printed picture: the text lines under it, the orientation
// and the size of the picture on the page, in the printer's page units.
#include <QString>

namespace pictures {

// The text printed under the picture: the first line when ticked; with the
// second ticked, the text so far, a line break and the second line (so a
// lone second line follows an empty first one).
QString PrintText(bool first, const QString& firstLine, bool second, const QString& secondLine);

struct PrintPageLayout {
  bool Landscape = false;
  double PictureWidth = 0, PictureHeight = 0;  // at the printable area's top-left corner
  double TextTop = 0;                           // where the text starts (with text)
};

// aspect: the picture's width / height. The printable sizes of the page in
// portrait and in landscape, and the height of the text (0 without text).
PrintPageLayout LayoutPrintPage(double aspect, double portraitWidth, double portraitHeight, double landscapeWidth,
                                double landscapeHeight, double textHeight);

}  // namespace pictures
