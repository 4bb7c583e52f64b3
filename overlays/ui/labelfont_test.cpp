// Label files drawn on a picture of the set with the program's drawing font.
// Real text, so with the widget application.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "core/paths.h"
#include "core/programsettings.h"
#include "overlays/labelfile.h"
#include "pictures/pictureoverlay.h"
#include "pictures/pictureset.h"

namespace overlays {
namespace {

// The drawing font's italic setting slants the labels, as its bold setting
// thickens them: the same label drawn with DrawFontItalic on and off on a
// picture of the set gives other pixels (left upright, the italic that the
// font dialog stores had no effect on the map).
TEST(LabelFontTest, TheDrawingFontsItalicSettingSlantsTheLabels) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QFile f(dir.filePath(QStringLiteral("slant.dat")));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("Zavrel Labels\r\n0,35.5,51,HHHH llll,4,-1\r\n");
  f.close();
  const core::ProgramSettingsRecord settings = core::ProgramSettings();
  auto drawn = [&](int16_t italic) {
    core::ProgramSettings().DrawFontItalic = italic;
    core::ProgramSettings().DrawFontSize = 20;
    pictures::PictureSet set;
    // A white type 1 picture, 50 E to 52 E, 36 N to 35 N.
    geodesy::PictureFrame frame;
    frame.Pictype = 1;
    frame.lon1 = 50, frame.lat1 = 36, frame.lon2 = 52, frame.lat2 = 36;
    frame.lon3 = 52, frame.lat3 = 35, frame.lon4 = 50, frame.lat4 = 35;
    frame.width = 201, frame.height = 101;
    QImage white(201, 101, QImage::Format_RGB32);
    white.fill(Qt::white);
    pictures::Picture& picture = set.New(frame, white, QString());
    pictures::PictureOverlay overlay(picture, set);
    DrawLabelFile(&overlay, f.fileName());
    overlay.Show();
    return picture.image.copy();
  };
  const QImage upright = drawn(0), slanted = drawn(-1);
  core::ProgramSettings() = settings;
  int dark = 0;
  for (int y = 0; y < upright.height(); ++y)
    for (int x = 0; x < upright.width(); ++x) dark += qGray(upright.pixel(x, y)) < 128;
  ASSERT_GT(dark, 20);  // the text was drawn
  EXPECT_TRUE(upright != slanted) << "the italic label has the upright one's pixels";
}

}  // namespace
}  // namespace overlays
