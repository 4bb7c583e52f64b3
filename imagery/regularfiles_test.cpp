// The merges open files the user's folders and caches hold by name: a pipe
// (or a device) that bears such a name is refused at once, as an unreadable
// file is, and never holds the merge in its open.
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/paths.h"
#include "core/pixelarray.h"
#include "core/tempfiles.h"
#include "imagery/cadrg.h"
#include "imagery/foldermerge.h"
#include "imagery/tileimage.h"
#include "platform/archive.h"
#include "testsupport/fifo.h"
#include "testsupport/testsupport.h"

namespace imagery {
namespace {

TEST(MergeReaders, APipeInPlaceOfAFileIsRefusedWithoutWaiting) {
  QTemporaryDir dir;
  const QString picture = dir.filePath(QStringLiteral("sheet.png"));
  const QString pipe = PictureDescriptionPath(picture);  // the picture's description
  ASSERT_TRUE(testsupport::MakePipe(pipe));
  const QString copy = dir.filePath(QStringLiteral("copy.jpg"));
  const struct {
    const char* reader;
    std::function<bool()> read;  // true: read as a file
  } cases[] = {
      {"picture description", [&] {
         CornerSet lat{1, 2, 3, 4}, lon{5, 6, 7, 8};
         const bool read = ReadPictureCorners(picture, lat, lon) != 0;
         EXPECT_EQ(lat, (CornerSet{1, 2, 3, 4}));  // the corners as they were
         return read;
       }},
      {"CADRG frame", [&] {
         core::PixelArray frame;
         return DecodeCadrgFrameAlone(pipe, -90, -180, 90, 180, frame, [] { return true; }).cornersRead;
       }},
      {"unpacked sheet's TIFF", [&] { return TiffSizeIsSafe(pipe); }},
      {"sheet archive", [&] { return platform::UnzipToFolder(pipe, dir.filePath(QStringLiteral("out"))); }},
      {"cached tile copied", [&] {
         QString error;
         const bool copied = core::CopyFileAtomically(pipe, copy, &error);
         EXPECT_TRUE(copied || error.contains(core::NotARegularFileText())) << error.toStdString();
         return copied;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reader);
    bool read = true;
    EXPECT_TRUE(testsupport::RunsPastPipe(pipe, [&] { read = c.read(); })) << "held in the open of a pipe";
    EXPECT_FALSE(read);
  }
  EXPECT_FALSE(QFile::exists(copy));
}

}  // namespace
}  // namespace imagery
