/*
 * Fits a picture and its text onto a page: the orientation is chosen first, then the picture fills
 * the height left by the text and is shrunk only if that makes it too wide.
 */
#include "pictures/printpage.h"

#include <algorithm>

namespace pictures {

QString PrintText(bool first, const QString& firstLine, bool second, const QString& secondLine) {
  QString text;
  if (first) text = firstLine;
  if (second) text += QStringLiteral("\r\n") + secondLine;
  return text;
}

PrintPageLayout LayoutPrintPage(double aspect, double portraitWidth, double portraitHeight, double landscapeWidth,
                                double landscapeHeight, double textHeight) {
  PrintPageLayout page;
  // A portrait page of 200 x 300 with text 20 high gives 200 / 280, about 0.71, so a square
  // picture goes landscape.
  page.Landscape = aspect > portraitWidth / (portraitHeight - textHeight);
  const double width = page.Landscape ? landscapeWidth : portraitWidth;
  const double height = page.Landscape ? landscapeHeight : portraitHeight;
  page.PictureHeight = height - textHeight;
  page.PictureWidth = page.PictureHeight * aspect;
  if (page.PictureWidth > width) {
    page.PictureWidth = width;
    page.PictureHeight = width / aspect;
  }
  page.TextTop = std::min(page.PictureHeight, height - textHeight);
  return page;
}

}  // namespace pictures
