/*
 * Exercises the picture set without any window, then the conversion between images and bitmaps and
 * the recording test surface. Most tests build a picture from a small gradient, draw on it, commit
 * it or close it, and then check its pixels, the set's members or what the listeners were told.
 * Each fixture test has a set of its own instead of the program-wide one, so a surface is handed
 * that set explicitly. Regions are inclusive at both ends: a whole 4 x 3 picture is 0,0-3,2.
 */
#include "pictures/pictureset.h"

#include <QFile>
#include <QTemporaryDir>

#include <FreeImage.h>
#include <gtest/gtest.h>

#include "core/messages.h"
#include "pictures/companions.h"
#include "pictures/testsurface.h"

namespace pictures {
namespace {

using testing::RecordingSurface;

// A small image with a different colour in every pixel.
QImage Gradient(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  // Red steps by 40 and can pass 255: column 7 gives 280 (0x118), whose extra bit falls into the
  // alpha byte. That byte is 0xFF already, so the pixel stays opaque and its red reads 0x18.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.setPixel(x, y, 0xFF000000u | uint32_t(x * 40) << 16 | uint32_t(y * 30) << 8 | 7u);
  return image;
}

class PictureSetTest : public ::testing::Test {
 protected:
  // The test body's locals are gone by now, so a removed or current listener that captured one by
  // reference must be unregistered or have nothing left to hear.
  void TearDown() override { set.CloseAll(); }
  PictureSet set;
};

TEST_F(PictureSetTest, ListenersHearAddedCurrentChangedAndRemovedInOrder) {
  std::vector<std::string> heard;
  set.AddAddedListener([&](Picture& p) { heard.push_back("added " + p.Source.toStdString()); });
  set.AddCurrentListener([&](Picture* p) { heard.push_back(p ? "current " + p->Source.toStdString() : "current none"); });
  set.AddChangedListener([&](Picture& p, const CanvasRect& r) {
    heard.push_back("changed " + p.Source.toStdString() + " " + std::to_string(r.x0) + "," + std::to_string(r.y0) + "-" +
                    std::to_string(r.x1) + "," + std::to_string(r.y1));
  });
  const int removed = set.AddRemovedListener([&](Picture& p) { heard.push_back("removed " + p.Source.toStdString()); });

  geodesy::PictureFrame frame;
  frame.Pictype = kMapPicture;
  frame.lon1 = 51, frame.lat1 = 36, frame.lon3 = 52, frame.lat3 = 35;
  Picture& a = set.New(frame, Gradient(4, 3), QStringLiteral("a"));
  // Announced before its Source is set, so the listener hears "added " with nothing after it; New
  // fills in the source before it announces a.
  Picture& b = set.Add();
  b.Source = QStringLiteral("b");
  set.NotifyChanged(a, CanvasRect{1, 1, 2, 2});
  set.NotifyChanged(a, CanvasRect{});  // nothing changed: nobody hears
  set.NotifyChanged(a);
  // a is the current picture, so its closing is heard twice: first that there is no current
  // picture, then the removal.
  set.Close(&a);
  set.RemoveListener(removed);
  // b was never current and the removed listener is gone, so this close adds nothing to the list.
  set.Close(&b);
  EXPECT_EQ(heard, (std::vector<std::string>{"added a", "current a", "added ", "changed a 1,1-2,2", "changed a 0,0-3,2",
                                             "current none", "removed a"}));
  EXPECT_TRUE(set.All().empty());
}

TEST_F(PictureSetTest, NewPictureIsCommittedWithItsFrame) {
  geodesy::PictureFrame frame;
  frame.Pictype = kQuadPicture;
  frame.lon1 = 1, frame.lat1 = 2, frame.lon2 = 3, frame.lat2 = 4, frame.lon3 = 5, frame.lat3 = 6, frame.lon4 = 7,
  frame.lat4 = 8;
  // Handed over as ARGB32 to show that New converts to RGB32, the format a picture's image is kept
  // in.
  QImage argb = Gradient(5, 4).convertToFormat(QImage::Format_ARGB32);
  Picture& p = set.New(frame, argb, QStringLiteral("link"));
  EXPECT_EQ(set.Current(), &p);
  EXPECT_TRUE(p.PicIsNew);
  EXPECT_EQ(p.image.format(), QImage::Format_RGB32);
  const geodesy::PictureFrame f = p.Frame();
  EXPECT_EQ(f.Pictype, kQuadPicture);
  EXPECT_EQ(f.lon4, 7);
  EXPECT_EQ(f.lat4, 8);
  // The frame passed in was given no size; the width and height read back come from the image.
  EXPECT_EQ(f.width, 5);
  EXPECT_EQ(f.height, 4);
  ASSERT_TRUE(p.dib);
  EXPECT_EQ(FreeImage_GetWidth(p.dib.get()), 5u);
}

// The commit/undo pair of every tool: drawing goes into the image, Revert
// brings the committed image back bit for bit, Commit makes the drawing stay.
TEST_F(PictureSetTest, CommitAndRevertAreTheUndoPair) {
  Picture& p = set.New(geodesy::PictureFrame{}, Gradient(6, 5), QString());
  const QImage committed = p.image.copy();
  p.image.setPixel(2, 3, 0xFF123456u);
  ASSERT_TRUE(p.Revert());
  EXPECT_EQ(p.image, committed);
  p.image.setPixel(2, 3, 0xFF123456u);
  ASSERT_TRUE(p.Commit());
  // Blackens the whole image, so the two pixels checked below can only have come from the
  // committed one.
  p.image.fill(0xFF000000u);
  ASSERT_TRUE(p.Revert());
  EXPECT_EQ(p.image.pixel(2, 3), 0xFF123456u);
  EXPECT_EQ(p.image.pixel(0, 0), committed.pixel(0, 0));

  Picture& empty = set.Add();
  EXPECT_FALSE(empty.Revert());  // no committed image: left as it is
  EXPECT_TRUE(empty.image.isNull());
  ASSERT_TRUE(empty.MakeWhite(3, 2));
  EXPECT_EQ(empty.image.size(), QSize(3, 2));
  EXPECT_EQ(empty.image.pixel(2, 1), 0xFFFFFFFFu);
}

TEST_F(PictureSetTest, CurrentAndActiveFollowCloseAndOnlyTakeMembers) {
  Picture& a = set.Add();
  Picture& b = set.Add();
  set.SetCurrent(&b);
  set.SetActive(&b);
  // Never added to the set: making it active clears the active picture instead of leaving b in
  // place.
  Picture stranger;
  set.SetActive(&stranger);
  EXPECT_EQ(set.Active(), nullptr);
  set.SetActive(&b);
  set.Close(&b);
  EXPECT_EQ(set.Current(), nullptr);
  EXPECT_EQ(set.Active(), nullptr);
  EXPECT_EQ(set.All(), std::vector<Picture*>{&a});
  // b was freed by the first close, so only its address may be used here, for looking it up among
  // the members.
  set.Close(&b);  // twice: nothing
  EXPECT_EQ(set.All().size(), 1u);
}

// A job that pumps events holds its picture: a window closed meanwhile
// removes it from the set, but the job's reference stays valid and says so.
TEST_F(PictureSetTest, AHeldPictureOutlivesItsClose) {
  Picture& p = set.New(geodesy::PictureFrame{}, Gradient(3, 3), QString());
  // The set gives up its share on Close; p and held.get() stay valid afterwards only because this
  // pointer still owns the picture.
  std::shared_ptr<Picture> held = set.Hold(&p);
  ASSERT_TRUE(held);
  set.Close(&p);
  EXPECT_TRUE(held->Closed());
  EXPECT_EQ(held->image.width(), 3);
  // Membership decides, not lifetime: the picture is still alive, yet a closed one cannot be held
  // again.
  EXPECT_FALSE(set.Hold(held.get()));
}

TEST_F(PictureSetTest, SurfaceShowsItsChangedRegionThroughTheSet) {
  Picture& p = set.New(geodesy::PictureFrame{}, Gradient(20, 10), QString());
  std::vector<CanvasRect> regions;
  set.AddChangedListener([&](Picture&, const CanvasRect& r) { regions.push_back(r); });
  PictureSurface surface(p, set);
  // The polygon's right and bottom edges are not painted: corners 2,3 and 6,8 fill columns 2 to 5
  // and rows 3 to 7.
  const CanvasPoint square[] = {{2, 3}, {6, 3}, {6, 8}, {2, 8}};
  surface.FillPolygon(square, 4, 0x0000FF, RasterMode::CopyPen);
  // The box does include its far corner, so the union with the polygon is 2,1-12,7, told as one
  // region by the first Show.
  surface.PaintBox(10, 1, 12, 2, 0x00FF00);
  surface.Show();
  surface.Show();  // nothing new
  ASSERT_EQ(regions.size(), 1u);
  EXPECT_EQ(regions[0].x0, 2);
  EXPECT_EQ(regions[0].y0, 1);
  EXPECT_EQ(regions[0].x1, 12);
  EXPECT_EQ(regions[0].y1, 7);
  // Colours given to the surface have red in the low byte, image pixels have blue there;
  // ColorOfPixel turns the pixel back for comparison.
  EXPECT_EQ(ColorOfPixel(p.image.pixel(2, 3)), 0x0000FF);
  EXPECT_EQ(ColorOfPixel(p.image.pixel(11, 2)), 0x00FF00);
}

// A line that leaves the picture (a range ring's stretch past its edge) is
// told to the set up to the edge: its points touched one by one, the point
// off the picture was left out and the set heard of a few pixels round the
// point inside, so a window showed the line's first pixels only.
TEST_F(PictureSetTest, ALineLeavingThePictureIsToldUpToTheEdge) {
  // The picture is 20 x 10, so its last column is 19 and its top row 0: the line to x = 60 is
  // painted up to 19,5, and the one to y = -40 up to 15,0.
  const struct {
    double x0, y0, x1, y1;
    CanvasRect painted;  // the pixels the line sets
  } cases[] = {{5, 5, 60, 5, {5, 5, 19, 5}}, {15, 7, 15, -40, {15, 0, 15, 7}}};
  for (const auto& c : cases) {
    Picture& p = set.New(geodesy::PictureFrame{}, Gradient(20, 10), QString());
    CanvasRect told;
    const int listener = set.AddChangedListener([&](Picture&, const CanvasRect& r) { told.Unite(r); });
    PictureSurface surface(p, set);
    const double x[] = {c.x0, c.x1}, y[] = {c.y0, c.y1};
    surface.PaintPolyline(x, y, 2, 0x0000FF, 1);
    surface.Show();
    // The listener refers to told, which ends with this pass of the loop, so it must go before the
    // next picture is made.
    set.RemoveListener(listener);
    EXPECT_EQ(ColorOfPixel(p.image.pixel(c.painted.x0, c.painted.y0)), 0x0000FF);
    EXPECT_EQ(ColorOfPixel(p.image.pixel(c.painted.x1, c.painted.y1)), 0x0000FF);
    // The told region may be larger than the painted pixels but must cover them, hence
    // inequalities instead of exact corners.
    EXPECT_LE(told.x0, c.painted.x0);
    EXPECT_LE(told.y0, c.painted.y0);
    EXPECT_GE(told.x1, c.painted.x1) << c.x1;
    EXPECT_GE(told.y1, c.painted.y1) << c.y1;
  }
}

// Opening a file reads the image and its description, reuses a picture open
// on the same file, and refuses a file found nowhere.
TEST_F(PictureSetTest, OpenReadsTheImageAndItsDescription) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("area.bmp"));
  {
    Dib dib;
    ASSERT_TRUE(ImageToBitmap(Gradient(7, 5), dib));
    ASSERT_TRUE(FreeImage_Save(FIF_BMP, dib.get(), PathForImageLibrary(path).constData(), 0));
    PictureRecord r;
    r.Pictype = kMapPicture;
    r.Source = QStringLiteral("map of the area");
    // Quarters and halves are exact in a float, so writing and reading them back loses nothing.
    r.lon1 = 51.25f, r.lat1 = 35.75f, r.lon2 = 51.5f, r.lat2 = 35.75f, r.lon3 = 51.5f, r.lat3 = 35.5f, r.lon4 = 51.25f,
    r.lat4 = 35.5f;
    // Open finds the description by the image's base name. Leaving the block destroys the QFile,
    // which flushes and closes it before the picture is opened.
    QFile dat(dir.filePath(QStringLiteral("area.dat")));
    ASSERT_TRUE(dat.open(QIODevice::WriteOnly));
    dat.write(EncodeDescriptionFile(r));
  }
  std::vector<QString> messages;
  // Collects messages instead of showing them and answers OK; the list must still be empty after
  // the missing file, for which Open returns null silently.
  const core::MessageSink old = core::SetMessageSink([&](const QString& m, int32_t) {
    messages.push_back(m);
    return int32_t(core::vbOK);
  });
  Picture* p = set.Open(path);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->image, Gradient(7, 5));
  EXPECT_EQ(p->Pictype, kMapPicture);
  EXPECT_EQ(p->Source, QStringLiteral("map of the area"));
  EXPECT_FLOAT_EQ(p->Frame().lon3, 51.5f);
  EXPECT_EQ(p->caption, QStringLiteral("../area.bmp"));
  EXPECT_EQ(set.Open(path), p);
  EXPECT_EQ(set.All().size(), 1u);
  EXPECT_EQ(set.Open(dir.filePath(QStringLiteral("missing.bmp"))), nullptr);
  EXPECT_EQ(set.All().size(), 1u);
  EXPECT_TRUE(messages.empty());
  // The sink refers to the local list, so the previous one has to be back before the test returns.
  core::SetMessageSink(old);
}

TEST(ImageBitmapTest, RoundTripAndARegionPartlyOutsideIsWhite) {
  const QImage source = Gradient(6, 4);
  Dib dib;
  ASSERT_TRUE(ImageToBitmap(source, dib));
  QImage back;
  ASSERT_TRUE(BitmapToImage(dib.get(), back));
  EXPECT_EQ(back, source);

  FIBITMAP* before = dib.get();
  ASSERT_TRUE(ImageToBitmap(source, dib));  // same size: in place
  EXPECT_EQ(dib.get(), before);

  Dib part;
  // Takes 4 x 3 pixels from 4,2 of a 6 x 4 image: only columns 4 and 5 and rows 2 and 3 exist, so
  // the part's column 2 and row 2 lie outside.
  ASSERT_TRUE(ImageToBitmap(source, part, 4, 2, 4, 3));
  QImage partImage;
  ASSERT_TRUE(BitmapToImage(part.get(), partImage));
  EXPECT_EQ(partImage.pixel(0, 0), source.pixel(4, 2));
  EXPECT_EQ(partImage.pixel(1, 1), source.pixel(5, 3));
  EXPECT_EQ(partImage.pixel(2, 0), 0xFFFFFFFFu);
  EXPECT_EQ(partImage.pixel(0, 2), 0xFFFFFFFFu);

  QImage kept = source;
  // A failed conversion must leave the target image as it was.
  EXPECT_FALSE(BitmapToImage(nullptr, kept));
  EXPECT_EQ(kept, source);
}

TEST(RecordingSurfaceTest, WritesEveryCallInOrder) {
  RecordingSurface s(40, 30);
  const CanvasPoint tri[] = {{0, 0}, {4, 0}, {0, 4}};
  s.FillPolygon(tri, 3, 0x0000FF, RasterMode::MaskPen);
  s.PaintLine(1, 2, 3, 4, 0x00FF00, 2, true);
  s.PaintText(5, 6, QStringLiteral("Tx"), 0);
  // Colours are written as six hex digits in the order passed, red last, so 0x0000FF reads
  // c0000ff.
  EXPECT_EQ(s.calls, (std::vector<std::string>{"fill 3 c0000ff mask 0,0 4,0 0,4", "line 1,2-3,4 c00ff00 w2 dotted",
                                               "text 5,6 'Tx' c000000"}));
  EXPECT_EQ(s.Texts(), std::vector<QString>{QStringLiteral("Tx")});
  // Taking the region also resets it, so a second call without drawing in between gives an empty
  // one.
  EXPECT_FALSE(s.TakeChangedRegion().empty());
  EXPECT_TRUE(s.TakeChangedRegion().empty());
}

}  // namespace
}  // namespace pictures
