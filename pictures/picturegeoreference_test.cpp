/*
 * Runs the georeference object against a real PictureSet, with files kept in a temporary folder.
 * Each test gets a fresh fixture holding one 20 x 10 picture, works on it through the interface,
 * and then looks at the picture itself or at the description file decoded from disk. Questions to
 * the user go to a message sink that records the prompt and returns `answer`, so a test must set
 * `answer` before it saves.
 */
#include "pictures/picturegeoreference.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/messages.h"
#include "core/paths.h"
#include "core/programsettings.h"
#include "pictures/companions.h"
#include "pictures/pictureset.h"

namespace pictures {
namespace {

class PictureGeoreferenceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    core::ResetProgramSettings();
    core::SetProgramFolderForTests(dir.path());
    // The sink captures this fixture, so TearDown has to put the previous one back before the
    // fixture is destroyed.
    previous = core::SetMessageSink([this](const QString& prompt, int32_t) {
      asked << prompt;
      return answer;
    });
    geodesy::PictureFrame frame;
    frame.Pictype = kPlainPicture;
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(Qt::white);
    picture = &set.New(frame, image, QStringLiteral("scan"));
    // Only the name is set and no image is written, which lets a test take a missing scan.bmp as
    // proof that saving a "dat" name wrote no image.
    picture->filename = dir.filePath(QStringLiteral("scan.bmp"));
  }
  void TearDown() override {
    set.CloseAll();
    core::SetMessageSink(previous);
    core::SetProgramFolderForTests(QString());
  }
  static geodesy::PictureFrame Quad() {
    geodesy::PictureFrame f;
    f.Pictype = kQuadPicture;
    // Corners 1 to 4 run from the north-west through north-east and south-east to the south-west.
    f.lon1 = f.lon4 = 51, f.lon2 = f.lon3 = 52;
    f.lat1 = f.lat2 = 36, f.lat3 = f.lat4 = 35;
    return f;
  }
  QString DatSource(const QString& path) const {
    QFile f(path);
    // The marker tells a file that can't be opened from a description whose source is empty.
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("<none>");
    return DecodeDescriptionFile(f.readAll()).Source;
  }
  QTemporaryDir dir;
  PictureSet set;
  Picture* picture = nullptr;
  QStringList asked;
  int32_t answer = core::vbYes;
  core::MessageSink previous;
};

TEST_F(PictureGeoreferenceTest, EditsTheFrameAndSourceOfThePicture) {
  auto g = GeoreferenceOf(*picture, set);
  EXPECT_EQ(g->Frame().width, 20);
  EXPECT_EQ(g->Frame().height, 10);
  EXPECT_EQ(g->FileName(), picture->filename);
  g->SetFrame(Quad());
  g->SetSource(QStringLiteral("survey"));
  EXPECT_EQ(picture->Pictype, kQuadPicture);
  EXPECT_FLOAT_EQ(picture->lon2, 52);
  EXPECT_FLOAT_EQ(picture->lat3, 35);
  EXPECT_EQ(picture->Source, QStringLiteral("survey"));
  EXPECT_EQ(g->Frame().width, 20);  // the size stays the image's
}

// The window saves only the description, and asks before replacing one
// that is there: "No" keeps the file as it was.
TEST_F(PictureGeoreferenceTest, SavesTheDescriptionAskingBeforeReplacingOne) {
  auto g = GeoreferenceOf(*picture, set);
  g->SetFrame(Quad());
  const QString dat = dir.filePath(QStringLiteral("scan.dat"));
  g->SavePicture(dat, 0);
  EXPECT_EQ(DatSource(dat), QStringLiteral("scan"));
  EXPECT_TRUE(asked.isEmpty());
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("scan.bmp"))));  // no image for a "dat" name

  g->SetSource(QStringLiteral("second"));
  answer = core::vbNo;
  g->SavePicture(dat, 0);
  // The count is 1 after two saves because the first found no file to replace.
  EXPECT_EQ(asked.size(), 1);
  EXPECT_EQ(DatSource(dat), QStringLiteral("scan"));
  answer = core::vbYes;
  g->SavePicture(dat, 0);
  EXPECT_EQ(DatSource(dat), QStringLiteral("second"));
}

// A picture closed while its window is open reads as none and takes no
// change; the held picture is not touched after its close.
TEST_F(PictureGeoreferenceTest, AClosedPictureReadsAsNoneAndTakesNothing) {
  auto g = GeoreferenceOf(*picture, set);
  set.Close(picture);
  EXPECT_EQ(g->Frame().width, 0);
  EXPECT_TRUE(g->Source().isEmpty());
  EXPECT_TRUE(g->FileName().isEmpty());
  g->SetFrame(Quad());
  g->SetSource(QStringLiteral("late"));
  const QString dat = dir.filePath(QStringLiteral("late.dat"));
  // Option 1 asks nothing, so the missing file comes from the closed picture and not from an
  // answer.
  g->SavePicture(dat, 1);
  EXPECT_FALSE(QFile::exists(dat));
}

}  // namespace
}  // namespace pictures
