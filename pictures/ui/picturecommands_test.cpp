#include "pictures/ui/picturecommands.h"
#include "pictures/ports.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QMimeData>
#include <QTemporaryDir>

#include "core/jobs.h"
#include "core/messages.h"
#include "core/paths.h"
#include "core/programsettings.h"
#include "core/settings.h"
#include "core/texts.h"
#include "core/ui/dialogs.h"
#include "pictures/colorscales.h"
#include "pictures/picturecommands.h"
#include "pictures/picturefiles.h"
#include "pictures/pointertools.h"
#include "pictures/ui/frmKeep.h"
#include "pictures/ui/frmPic.h"
#include "pictures/ui/picturebox.h"
#include "pictures/ui/windowservices.h"
#include "pictures/ui/worldmap.h"
#include "platform/ui/clipboard.h"
#include "testsupport/testsupport.h"

namespace pictures {
namespace {

class PictureCommands : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  std::vector<QString> messages;
  core::MessageSink oldSink;
  std::vector<QString> keepAsked;

  void SetUp() override {
    core::ResetJobControl();
    core::SetSettingsFilePath(dir.filePath(QStringLiteral("zvw.ini")));
    ASSERT_TRUE(testsupport::WriteWholeFile(dir.filePath(QStringLiteral("zvw.ini")), ""));
    oldSink = core::SetMessageSink([this](const QString& p, int32_t) {
      messages.push_back(p);
      return core::vbYes;
    });
    SetKeepQuestionForTests([this](const QString& caption) {
      keepAsked.push_back(caption);
      return int16_t(0);
    });
    platform::ClearClipboard();
  }
  void TearDown() override {
    for (frmPic* w : PictureWindows()) delete w;
    SetKeepQuestionForTests({});
    core::SetMessageSink(oldSink);
    core::SetDialogRunner({});
    core::SetSettingsFilePath(QString());
    core::ResetJobControl();
    PictureWindowServices() = PictureWindowServicesRecord();
    ColorScales().LastLegendKind = 0;
  }

  // A map picture of w x h with a red top-left pixel and a frame from 10 E to 12 E, 46 N to 47 N.
  frmPic* MapPicture(int w, int h) {
    auto* p = CreatePictureWindow();
    p->Picture1->SetDrawingSize(w, h);
    p->Picture1->Cls();
    p->Picture1->Image().setPixel(0, 0, qRgb(255, 0, 0));
    p->PicSet();
    p->Pic().Pictype = kMapPicture;
    p->Pic().lon1 = 10, p->Pic().lat1 = 47, p->Pic().lon2 = 12, p->Pic().lat2 = 47, p->Pic().lon3 = 12,
    p->Pic().lat3 = 46, p->Pic().lon4 = 10, p->Pic().lat4 = 46;
    p->Pic().Source = QStringLiteral("lake map");
    return p;
  }
};

TEST_F(PictureCommands, CopyAndPasteAsNewKeepsFrameAndSource) {
  frmPic* source = MapPicture(200, 100);
  mnuEditCopy_Click(source);
  EXPECT_TRUE(platform::ClipboardHasPicture());
  EXPECT_EQ(platform::ClipboardPicture().size(), QSize(200, 100));
  EXPECT_TRUE(platform::ClipboardText().startsWith(QStringLiteral("10.00000\t47.00000\t12.00000\t")));
  const size_t before = PictureWindows().size();
  mnuEditPasteNew_Click();
  ASSERT_EQ(PictureWindows().size(), before + 1);
  frmPic* copy = PictureWindows().back();
  EXPECT_EQ(copy->Pic().Pictype, kMapPicture);
  EXPECT_EQ(copy->Pic().Source, QStringLiteral("lake map"));
  EXPECT_FLOAT_EQ(copy->Pic().lon2, 12);
  EXPECT_FLOAT_EQ(copy->Pic().lat3, 46);
  EXPECT_EQ(copy->Picture1->ScaleWidth(), 200);
  EXPECT_EQ(QColor(copy->Picture1->Image().pixel(0, 0)), QColor(255, 0, 0));
  ASSERT_TRUE(copy->Pic().dib);  // committed
}

TEST_F(PictureCommands, CopyOfASelectionIsAQuadrilateralOfItsCornerPixels) {
  frmPic* source = MapPicture(201, 101);
  source->Shape2->setGeometry(100, 50, 101, 51);
  source->Shape2->show();
  mnuEditCopy_Click(source);
  EXPECT_TRUE(source->Shape2->isHidden());
  const ClipboardFrame f = ParsePictureClipboardText(platform::ClipboardText());
  EXPECT_EQ(f.Pictype, kQuadPicture);
  EXPECT_EQ(f.Source, core::ResolveText("06270646062A062E06270628"));
  // Pixel columns 100 and 200 of 201 over 10 E to 12 E; rows 50 and 100 of 101.
  EXPECT_NEAR(f.corners[0], 11.0, 0.011);   // lon1
  EXPECT_NEAR(f.corners[2], 12.0, 0.011);   // lon2: the last column is included
  EXPECT_NEAR(f.corners[5], 46.0, 0.011);   // lat3: the last row is included
  EXPECT_EQ(platform::ClipboardPicture().size(), QSize(101, 51));
}

// A selection drawn as a line (no height or no width) holds no pixels: the
// copy is the whole picture, so it carries the picture's own frame, where it
// carried the corners of the line and a pasted picture lay on that line.
TEST_F(PictureCommands, CopyOfASelectionWithoutAreaIsTheWholePictureWithItsFrame) {
  for (const QRect& line : {QRect(100, 50, 101, 0), QRect(100, 50, 0, 51)}) {
    frmPic* source = MapPicture(201, 101);
    source->Shape2->setGeometry(line);
    source->Shape2->show();
    mnuEditCopy_Click(source);
    EXPECT_TRUE(source->Shape2->isHidden());
    EXPECT_EQ(platform::ClipboardPicture().size(), QSize(201, 101));
    const ClipboardFrame f = ParsePictureClipboardText(platform::ClipboardText());
    EXPECT_EQ(f.Pictype, kMapPicture) << line.width();
    EXPECT_EQ(f.Source, QStringLiteral("lake map"));
    EXPECT_FLOAT_EQ(f.corners[0], 10);  // lon1
    EXPECT_FLOAT_EQ(f.corners[2], 12);  // lon2
    EXPECT_FLOAT_EQ(f.corners[5], 46);  // lat3
  }
}

TEST_F(PictureCommands, PasteNeedsAPictureAndAPictureWindowAndRefusesHugePictures) {
  // Text alone pastes nothing.
  platform::SetClipboardPicture(QImage(), QStringLiteral("1\t2\t3\t4\t5\t6\t7\t8\t1\tx\t"));
  const size_t before = PictureWindows().size();
  mnuEditPasteNew_Click();
  EXPECT_EQ(PictureWindows().size(), before);
  // Copying with no picture window leaves the clipboard empty.
  mnuEditCopy_Click(nullptr);
  EXPECT_FALSE(platform::ClipboardHasText());
  // A picture without text gives type 2, zero corners and the pasted description.
  QImage small(30, 20, QImage::Format_RGB32);
  small.fill(Qt::blue);
  platform::SetClipboardPicture(small, QString());
  EXPECT_FALSE(platform::ClipboardHasText());
  frmPic* target = MapPicture(50, 50);
  target->DimSig(50, 50, 1);
  mnuEditPaste_Click(target);
  EXPECT_EQ(target->Pic().Pictype, kQuadPicture);
  EXPECT_FLOAT_EQ(target->Pic().lon1, 0);
  EXPECT_EQ(target->Pic().Source,
            core::ResolveText("062A0635064806CC0631002006860633062806CC062F064700200634062F0647"));
  EXPECT_EQ(target->Picture1->ScaleWidth(), 30);
  EXPECT_FALSE(target->Picture1->AutoSize());
  // Over 12000 pixels either way: a message, nothing changes.
  QImage huge(12001, 1, QImage::Format_RGB32);
  huge.fill(Qt::green);
  platform::SetClipboardPicture(huge, QString());
  mnuEditPaste_Click(target);
  EXPECT_EQ(target->Picture1->ScaleWidth(), 30);
  EXPECT_EQ(messages.size(), 1u);
}

// A picture pasted into holds what was not saved: its image and frame are
// replaced, so closing the project offers to save it, as a kept drawing
// does; it was left marked saved, and the paste was lost without a word.
TEST_F(PictureCommands, APasteIntoAPictureMarksItUnsaved) {
  frmPic* target = MapPicture(50, 50);
  target->Pic().PicIsNew = false;
  QImage small(30, 20, QImage::Format_RGB32);
  small.fill(Qt::blue);
  platform::SetClipboardPicture(small, BuildPictureClipboardText(ClipboardFrame{}));
  mnuEditPaste_Click(target);
  ASSERT_EQ(target->Picture1->ScaleWidth(), 30);
  EXPECT_TRUE(target->Pic().PicIsNew);
}

// A paste replaces the picture's image and frame, so a selection drawn on
// the old image goes with them, as a job's drawing takes it away: left
// standing over a smaller pasted image, a copy took pixels beyond the image
// (black) and a frame reaching past its edges.
TEST_F(PictureCommands, APasteIntoAPictureTakesAwayItsSelection) {
  frmPic* target = MapPicture(200, 100);
  target->Shape2->setGeometry(100, 50, 100, 50);
  for (QFrame* f : {target->Shape2, target->Line3, target->Line5}) f->show();
  QImage small(30, 20, QImage::Format_RGB32);
  small.fill(Qt::blue);
  ClipboardFrame frame;
  frame.corners = {10, 47, 11, 47, 11, 46, 10, 46};
  frame.Pictype = kQuadPicture;
  platform::SetClipboardPicture(small, BuildPictureClipboardText(frame));
  mnuEditPaste_Click(target);
  ASSERT_EQ(target->Picture1->ScaleWidth(), 30);
  EXPECT_TRUE(target->Shape2->isHidden());
  EXPECT_TRUE(target->Line3->isHidden());
  EXPECT_TRUE(target->Line5->isHidden());
  EXPECT_FALSE(target->Selection().Shown);
  // A copy now is the whole pasted picture with its own frame.
  mnuEditCopy_Click(target);
  EXPECT_EQ(platform::ClipboardPicture().size(), QSize(30, 20));
  EXPECT_EQ(QColor(platform::ClipboardPicture().pixel(29, 19)), QColor(Qt::blue));
  const ClipboardFrame copied = ParsePictureClipboardText(platform::ClipboardText());
  EXPECT_FLOAT_EQ(copied.corners[2], 11);  // lon2
  EXPECT_FLOAT_EQ(copied.corners[5], 46);  // lat3
}

// A paste into the world-map window goes into a new picture window and the
// world map stays: pasted into, the window kept the world map's title, so
// the world-map command brought the pasted picture forward and the exit's
// save list, which leaves the world map out, never offered it.
TEST_F(PictureCommands, APasteIntoTheWorldMapGoesIntoANewPicture) {
  core::TextState().WorldMapName = QString::fromUtf8("نقشه جهان");
  ShowWorldMap(false);
  frmPic* world = FindWorldMapWindow();
  ASSERT_NE(world, nullptr);
  const QSize worldSize(world->Picture1->ScaleWidth(), world->Picture1->ScaleHeight());
  QImage small(30, 20, QImage::Format_RGB32);
  small.fill(Qt::blue);
  ClipboardFrame frame;
  frame.corners = {10, 47, 11, 47, 11, 46, 10, 46};
  frame.Pictype = kQuadPicture;
  frame.Source = QStringLiteral("lake");
  platform::SetClipboardPicture(small, BuildPictureClipboardText(frame));
  mnuEditPaste_Click(world);
  ASSERT_EQ(PictureWindows().size(), 2u);
  EXPECT_EQ(FindWorldMapWindow(), world);
  EXPECT_EQ(QSize(world->Picture1->ScaleWidth(), world->Picture1->ScaleHeight()), worldSize);
  EXPECT_EQ(world->Pic().Source, core::TextState().WorldMapName);
  frmPic* pasted = PictureWindows()[0] == world ? PictureWindows()[1] : PictureWindows()[0];
  EXPECT_FALSE(pasted->IsWorldMap());
  EXPECT_EQ(pasted->Picture1->ScaleWidth(), 30);
  EXPECT_EQ(pasted->Pic().Source, QStringLiteral("lake"));
  EXPECT_FALSE(IsWorldMap(pasted->Pic()));  // so the exit's save list offers it
  core::TextState().WorldMapName.clear();
}

// The check sum of a PNG chunk (CRC-32, reflected, polynomial 0xEDB88320).
quint32 Crc32(const QByteArray& bytes) {
  quint32 c = ~0u;
  for (char b : bytes) {
    c ^= quint8(b);
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
  }
  return ~c;
}

// Clipboard data as another program offers a picture: encoded bytes, which
// Qt's own clipboards decode with QImage::fromData when the picture is asked for.
class EncodedPictureData : public QMimeData {
 public:
  explicit EncodedPictureData(QByteArray bytes) : bytes_(std::move(bytes)) {}
  QStringList formats() const override {
    return {QStringLiteral("application/x-qt-image"), QStringLiteral("image/png")};
  }
  bool hasFormat(const QString& type) const override { return formats().contains(type); }

 protected:
  QVariant retrieveData(const QString& type, QMetaType) const override {
    if (type == QLatin1String("application/x-qt-image")) return QImage::fromData(bytes_);
    if (type == QLatin1String("image/png")) return bytes_;
    return {};
  }

 private:
  QByteArray bytes_;
};

// A picture from another program pastes up to the largest picture the
// program holds (12000 pixels a side); the image reader's own allocation
// limit (128 MB, some 5800 x 5800 pixels) refused a 6000 x 6000 picture as
// "too large". One far beyond is still refused before it is decoded.
TEST_F(PictureCommands, PictureOfAnotherProgramPastesUpToTheProgramsLargestPicture) {
  QByteArray png;
  {
    QImage scan(6000, 6000, QImage::Format_RGB888);
    scan.fill(QColor(0, 128, 0));
    QBuffer buffer(&png);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    ASSERT_TRUE(scan.save(&buffer, "PNG"));
  }
  QApplication::clipboard()->setMimeData(new EncodedPictureData(png));
  const size_t before = PictureWindows().size();
  mnuEditPasteNew_Click();
  EXPECT_TRUE(messages.empty());
  ASSERT_EQ(PictureWindows().size(), before + 1);
  frmPic* pasted = PictureWindows().back();
  EXPECT_EQ(pasted->Picture1->ScaleWidth(), 6000);
  EXPECT_EQ(pasted->Picture1->ScaleHeight(), 6000);
  EXPECT_EQ(QColor(pasted->Picture1->Image().pixel(5999, 5999)), QColor(0, 128, 0));
  delete pasted;

  // The same PNG said to be 20000 x 20000 pixels (1.6 GB decoded): refused
  // from its header, before any pixel is read.
  QByteArray huge = png;
  const char side[4] = {0, 0, char(0x4E), char(0x20)};  // 20000, big-endian
  huge.replace(16, 4, side, 4);
  huge.replace(20, 4, side, 4);
  const quint32 crc = Crc32(huge.mid(12, 17));  // the header chunk's type and data
  const char crcBytes[4] = {char(crc >> 24), char(crc >> 16), char(crc >> 8), char(crc)};
  huge.replace(29, 4, crcBytes, 4);
  QApplication::clipboard()->setMimeData(new EncodedPictureData(huge));
  mnuEditPasteNew_Click();
  EXPECT_EQ(PictureWindows().size(), before);
  EXPECT_EQ(messages.size(), 1u);
}

// A picture with transparent parts (a PNG from another program) is pasted
// as it was seen, over white, the colour of a new picture: its transparent
// pixels showed the colours hidden in them (often black, here red) and a
// half-transparent edge its full colour.
TEST_F(PictureCommands, APictureWithTransparentPartsIsPastedOverWhite) {
  QByteArray png;
  {
    QImage logo(4, 1, QImage::Format_ARGB32);
    logo.setPixel(0, 0, qRgba(255, 0, 0, 0));    // transparent, red hidden in it
    logo.setPixel(1, 0, qRgba(0, 0, 0, 0));      // transparent black
    logo.setPixel(2, 0, qRgba(0, 0, 255, 128));  // a half-transparent blue edge
    logo.setPixel(3, 0, qRgba(0, 128, 0, 255));  // opaque green
    QBuffer buffer(&png);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    ASSERT_TRUE(logo.save(&buffer, "PNG"));
  }
  QApplication::clipboard()->setMimeData(new EncodedPictureData(png));
  mnuEditPasteNew_Click();
  ASSERT_FALSE(PictureWindows().empty());
  const QImage& pasted = PictureWindows().back()->Picture1->Image();
  EXPECT_EQ(QColor(pasted.pixel(0, 0)), QColor(Qt::white));
  EXPECT_EQ(QColor(pasted.pixel(1, 0)), QColor(Qt::white));
  const QColor edge(pasted.pixel(2, 0));
  EXPECT_NEAR(edge.red(), 127, 1);
  EXPECT_NEAR(edge.green(), 127, 1);
  EXPECT_EQ(edge.blue(), 255);
  EXPECT_EQ(QColor(pasted.pixel(3, 0)), QColor(0, 128, 0));
  EXPECT_TRUE(messages.empty());
}

// A picture on the clipboard that cannot be decoded at all is said to be
// unrecognised, as a picture file that cannot be read; only one whose size
// is over the largest is said to be too large.
TEST_F(PictureCommands, APictureThatCannotBeDecodedIsNotSaidToBeTooLarge) {
  const QString notRecognised = core::ResolveText(
      "062A0635064806CC0631002006280647002006310633064506CC062A0020063406460627062E062A0647002006460634062F0647");
  const QString tooLarge = core::ResolveText(
      "062A0635064806CC0631002006A9064406CC067E0020062806480631062F002006280631062706CC002006860633062806270646062F0646"
      "0020062806CC06340020062706320020062D062F002006280632063106AF002006270633062A");
  const size_t before = PictureWindows().size();
  QApplication::clipboard()->setMimeData(new EncodedPictureData(QByteArrayLiteral("\x89PNG\r\n\x1a\n not a picture")));
  mnuEditPasteNew_Click();
  EXPECT_EQ(PictureWindows().size(), before);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].contains(notRecognised)) << messages[0].toStdString();
  EXPECT_FALSE(messages[0].contains(tooLarge));
  QImage huge(12001, 1, QImage::Format_RGB32);
  huge.fill(Qt::green);
  platform::SetClipboardPicture(huge, QString());
  mnuEditPasteNew_Click();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_TRUE(messages[1].contains(tooLarge)) << messages[1].toStdString();
}

TEST_F(PictureCommands, CornerLabelsDrawFourBoxesOnMapPicturesOnly) {
  frmPic* p = MapPicture(400, 300);
  for (int16_t type : {kPlainPicture, kPerspectivePicture, kGeneratedView}) {
    p->Pic().Pictype = type;
    mnuCorners_Click(p);
    EXPECT_TRUE(keepAsked.empty()) << type;
  }
  EXPECT_EQ(QColor(p->Picture1->Image().pixel(399 - 2, 2)), QColor(Qt::white));
  p->Pic().Pictype = kMapPicture;
  mnuCorners_Click(p);
  ASSERT_EQ(keepAsked.size(), 1u);
  EXPECT_EQ(core::JobState(), 0);
  // The upper half of each box in RGB(200, 255, 220); the bottom-right box ends one pixel inside.
  EXPECT_EQ(QColor(p->Picture1->Image().pixel(1, 1)), QColor(200, 255, 220));
  EXPECT_EQ(QColor(p->Picture1->Image().pixel(397, 1)), QColor(200, 255, 220));
  EXPECT_EQ(QColor(p->Picture1->Image().pixel(399, 298)), QColor(Qt::white));
  EXPECT_EQ(QColor(p->Picture1->Image().pixel(397, 297)), QColor(250, 255, 200));
  EXPECT_EQ(QColor(p->Picture1->Image().pixel(200, 150)), QColor(Qt::white));
}

TEST_F(PictureCommands, SaveProposesTheNameAndAsksAboutTheDefaultType) {
  frmPic* p = MapPicture(20, 10);
  p->Pic().filename = dir.filePath(QStringLiteral("area.png"));
  core::FileDialogRequest seen;
  QString answer = dir.filePath(QStringLiteral("area.jpg"));
  core::DialogRunner runner;
  runner.file = [&](QWidget*, const core::FileDialogRequest& r) {
    seen = r;
    return answer;
  };
  core::SetDialogRunner(runner);
  mnuFileSavePic_Click(p);
  EXPECT_EQ(seen.name, dir.filePath(QStringLiteral("area")));
  EXPECT_TRUE(seen.filter.startsWith(core::ResolveText("0641062706CC06440020062A0635064806CC063100200028") +
                                     QStringLiteral("PNG) (*.png);;")));
  EXPECT_TRUE(QFile::exists(answer));
  ASSERT_EQ(messages.size(), 1u);  // JPG becomes the default? (answered Yes)
  EXPECT_TRUE(messages[0].contains(QStringLiteral("JPG")));
  EXPECT_EQ(core::GetSettingValue(QStringLiteral("PicExt"), QString()), QStringLiteral("jpg"));
  // Saving with the proposed extension never asks; a cancel writes nothing.
  messages.clear();
  p->Pic().filename = dir.filePath(QStringLiteral("second.bmp"));
  answer = dir.filePath(QStringLiteral("second.bmp"));
  mnuFileSavePic_Click(p);
  EXPECT_TRUE(messages.empty());
  answer.clear();
  p->Pic().filename = dir.filePath(QStringLiteral("third.gif"));
  mnuFileSavePic_Click(p);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(core::GetSettingValue(QStringLiteral("PicExt"), QString()), QStringLiteral("jpg"));
}

// The save-files list saves a ticked picture over its own file with
// SavePicGo alone: no type was chosen, so no default-type question follows,
// even right after a save dialog proposed another type, or after one that
// was cancelled (its proposal once waited for the next save and asked then).
TEST_F(PictureCommands, SavingOverItsOwnFileAsksNoDefaultTypeQuestion) {
  for (const char* answer : {"a.bmp", ""}) {
    SCOPED_TRACE(answer);
    frmPic* p = MapPicture(20, 10);
    core::DialogRunner runner;
    runner.file = [&](QWidget*, const core::FileDialogRequest&) {
      return *answer ? dir.filePath(QString::fromLatin1(answer)) : QString();
    };
    core::SetDialogRunner(runner);
    p->Pic().filename = dir.filePath(QStringLiteral("a.bmp"));
    mnuFileSavePic_Click(p);  // proposed BMP; chose it, or cancelled
    messages.clear();
    SavePicGo(p, dir.filePath(QStringLiteral("base.jpg")));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("base.jpg"))));
    for (const QString& m : messages) EXPECT_FALSE(m.contains(QStringLiteral("JPG"))) << m.toStdString();
    EXPECT_NE(core::GetSettingValue(QStringLiteral("PicExt"), QString()), QStringLiteral("jpg"));
  }
}

// City labels alone with no cities.dat beside the program: one line that
// names the file, nothing drawn, no keep question over nothing.
TEST_F(PictureCommands, CityLabelsWithoutTheCityFileSaySo) {
  const QString cities = QDir(core::ProgramFolder()).filePath(QStringLiteral("cities.dat"));
  if (QFile::exists(cities)) GTEST_SKIP() << "a cities.dat lies beside the tests";
  std::vector<QString> drawn;
  PictureWindowServices().DrawLabelFile = [&](const QString& file, int16_t, core::JobSink&) { drawn.push_back(file); };
  core::TextState().WorldMapName = QStringLiteral("world map");
  frmPic* p = MapPicture(20, 10);
  mnuObjects_Click(p, 4);
  EXPECT_TRUE(drawn.empty());
  EXPECT_TRUE(keepAsked.empty());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].contains(QStringLiteral("cities.dat")));
  EXPECT_EQ(core::JobState(), 0);
}

TEST_F(PictureCommands, ObjectsDrawTheirPatternsInOrderAndNotOnTheWorldMap) {
  std::vector<QString> drawn;
  PictureWindowServices().DrawVectorObjects = [&](const QString& pattern, bool fill, int16_t, core::JobSink&) {
    drawn.push_back(pattern + (fill ? QStringLiteral("+") : QString()));
  };
  PictureWindowServices().DrawLabelFile = [&](const QString& file, int16_t, core::JobSink&) { drawn.push_back(file); };
  core::TextState().WorldMapName = QStringLiteral("world map");
  frmPic* p = MapPicture(20, 10);
  mnuObjects_Click(p, 5);
  ASSERT_EQ(drawn.size(), 22u);
  EXPECT_EQ(drawn[0], QStringLiteral("F0*.plt+"));
  EXPECT_EQ(drawn[1], QStringLiteral("L0*.plt"));
  EXPECT_EQ(drawn[2], QStringLiteral("F1*.plt+"));
  EXPECT_EQ(drawn[20], QStringLiteral("*.dat"));
  EXPECT_EQ(drawn[21], QStringLiteral("cities.dat"));
  EXPECT_EQ(keepAsked.size(), 1u);
  EXPECT_EQ(core::JobState(), 0);
  drawn.clear();
  p->SetCaption(core::TextState().WorldMapName);
  mnuObjects_Click(p, 1);
  EXPECT_TRUE(drawn.empty());
  // The last legend only once one was drawn.
  int legends = 0;
  PictureWindowServices().DrawLegend = [&] { ++legends; };
  mnuLegend_Click(p);
  EXPECT_EQ(legends, 0);
  ColorScales().LastLegendKind = 2;
  mnuLegend_Click(p);
  EXPECT_EQ(legends, 1);
  EXPECT_EQ(ColorScales().LegendKind, 1);
  core::TextState().WorldMapName.clear();
}

// Fit to the window: the smaller of the two ratios of the window's inner
// area less one to the picture, handed to the picture effects' rotation.
TEST_F(PictureCommands, FitToTheWindowScalesTheActivePicture) {
  std::vector<std::pair<float, double>> calls;
  PicturePorts().RotatePicture = [&](float angle, double scale) { calls.push_back({angle, scale}); };
  mnuFitpic_Click(nullptr);  // no picture: nothing
  EXPECT_TRUE(calls.empty());
  frmPic* p = MapPicture(1000, 500);
  p->resize(501, 501);
  mnuFitpic_Click(p);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].first, 0.0f);
  EXPECT_DOUBLE_EQ(calls[0].second, 0.5);
  PicturePorts().RotatePicture = nullptr;
}

}  // namespace
}  // namespace pictures
