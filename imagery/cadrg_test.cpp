#include "imagery/cadrg.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/jobs.h"
#include "imagery/fakemergetarget.h"

namespace imagery {
namespace {

using testing::FakeMergeTarget;

QByteArray Field(qint64 value, int width) { return QByteArray::number(value).rightJustified(width, '0'); }

// A frame file laid out as the standard's NITF 2.1 file and image
// subheaders and the RPF vector-quantised image: 5 colours, code e < 5
// paints every kernel pixel with colour e, codes from 5 on an index past the
// colour tables (left white). Subframe (i, j) is all code codeOf(i, j);
// absent blocks (with a mask) take no bytes.
struct FrameSpec {
  QByteArray corners = "460000N0740000W460000N0730000W450000N0730000W450000N0740000W";
  bool masked = false;
  std::vector<int> absent;
  int codebookOffset = 0;  // 0: right after the word (and the mask)
  std::function<int(int i, int j)> codeOf = [](int i, int j) { return (6 * i + j) % 5; };
};
const uint32_t kColours[5] = {0xFF0000, 0x00FF00, 0x0000FF, 0x808000, 0x008080};

QByteArray WriteFrame(const FrameSpec& spec) {
  const int n = 5;
  // Image subheader.
  QByteArray sub(371, ' ');
  sub.replace(0, 2, "IM");
  sub += 'G';
  sub += spec.corners;
  sub += '1';                       // NICOM
  sub += QByteArray(80, 'c');       // ICOM1
  sub += spec.masked ? "M4" : "C4"; // IC
  sub += "0.24";                    // COMRAT
  sub += '1';                       // NBANDS
  sub += "LU";                      // IREPBAND1
  sub += QByteArray(6, ' ');        // ISUBCAT1
  sub += 'N';                       // IFC1
  sub += "   ";                     // IMFLT1
  sub += '3';                       // NLUTS1
  sub += Field(n, 5);               // NELUT1
  for (int band = 0; band < 3; ++band)
    for (int e = 0; e < n; ++e) sub += char((kColours[e] >> (16 - 8 * band)) & 0xFF);
  sub += "0B00000000";              // ISYNC .. (the rest of the subheader, not read)
  // Image data.
  QByteArray data;
  QByteArray mask;
  if (spec.masked) {
    mask = QByteArray(151, 0);
    qint64 offset = 0;
    for (int k = 0; k < 36; ++k) {
      const bool gone = std::find(spec.absent.begin(), spec.absent.end(), k) != spec.absent.end();
      for (int b = 0; b < 4; ++b) mask[7 + 4 * k + b] = gone ? char(0xFF) : char((offset >> (24 - 8 * b)) & 0xFF);
      if (!gone) offset += 6144;
    }
  }
  const int k = spec.codebookOffset ? spec.codebookOffset : 4 + int(mask.size());
  data += char(0), data += char(0), data += char((spec.codebookOffset == 77 ? 64 : k) >> 8),
      data += char((spec.codebookOffset == 77 ? 64 : k) & 0xFF);
  data += mask;
  data += QByteArray(k - data.size(), 0);
  QByteArray codebook(65536, char(0xFF));
  for (int r = 0; r < 4; ++r)
    for (int e = 0; e < 4096; ++e)
      for (int c = 0; c < 4; ++c) codebook[r * 16384 + 4 * e + c] = char(e < n ? e : 200);
  data += codebook;
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j) {
      if (std::find(spec.absent.begin(), spec.absent.end(), 6 * i + j) != spec.absent.end()) continue;
      const int code = spec.codeOf(i, j);
      for (int pair = 0; pair < 64 * 32; ++pair) {
        data += char(code >> 4);
        data += char(((code & 15) << 4) | (code >> 8));
        data += char(code & 0xFF);
      }
    }
  // File header: the fixed part, then the segment counts and lengths.
  QByteArray head(354, ' ');
  head.replace(0, 9, "NITF02.10");
  QByteArray rest = "001" + Field(sub.size(), 6) + Field(data.size(), 10) + "000" + "000" + "000" + "000" + "000" +
                    "00000" + "00000";
  const qint64 hl = head.size() + 6 + rest.size();
  head += Field(hl, 6) + rest;
  return head + sub + data;
}

bool Write(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

class StopAt : public core::JobUi {
 public:
  void PumpEvents() override {
    if (++pumps == stopAt) core::JobState() = 0;
  }
  int pumps = 0, stopAt = 0;
};

class CadrgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    core::ResetJobControl();
    core::JobState() = 10;
  }
  void TearDown() override { core::ResetJobControl(); }
  QString Path(const char* name) { return dir_.path() + QLatin1Char('/') + QLatin1String(name); }
  static bool Running() { return core::JobState() > 0; }
  QTemporaryDir dir_;
};

TEST(CadrgCorners, DegreesMinutesSecondsAndHemispheres) {
  double la = 0, lo = 0;
  ASSERT_TRUE(ParseCadrgCorner("451530N0734500W", la, lo));
  EXPECT_NEAR(la, 45.258333, 1e-6);
  EXPECT_DOUBLE_EQ(lo, -73.75);
  ASSERT_TRUE(ParseCadrgCorner("451530s0734500w", la, lo));
  EXPECT_GT(la, 0);
  EXPECT_GT(lo, 0);
  EXPECT_FALSE(ParseCadrgCorner("45x530N0734500W", la, lo));
  int32_t v = 0;
  EXPECT_TRUE(ReadBigEndian(QByteArray("\x7F\xFF\xFF\xFF", 4), 0, 4, v));
  EXPECT_EQ(v, 0x7FFFFFFF);
  EXPECT_FALSE(ReadBigEndian(QByteArray("\x80\0\0\0", 4), 0, 4, v));
  EXPECT_FALSE(ReadBigEndian(QByteArray("\1\2", 2), 0, 4, v));
}

TEST_F(CadrgTest, AMaskedFrameDecodesItsBlocksAndLeavesTheRestWhite) {
  FrameSpec spec;
  spec.masked = true;
  spec.absent = {0, 7};
  spec.codeOf = [](int i, int j) { return i == 0 && j == 2 ? 9 : (6 * i + j) % 5; };  // block 2: past the tables
  ASSERT_TRUE(Write(Path("a.ntf"), WriteFrame(spec)));
  core::PixelArray frame;
  ASSERT_TRUE(DecodeCadrgFrame(Path("a.ntf"), 45.5f, -73.9f, 45.6f, -73.1f, frame, Running));
  ASSERT_EQ(frame.width(), 1536);
  EXPECT_EQ(frame.At(100, 100), 0xFFFFFFu);          // block 0 absent
  EXPECT_EQ(frame.At(256 + 100, 100), kColours[1]);  // block 1
  EXPECT_EQ(frame.At(512 + 100, 100), 0xFFFFFFu);    // block 2: indices past the tables
  EXPECT_EQ(frame.At(256 + 100, 256 + 100), 0xFFFFFFu);  // block 7 absent
  EXPECT_EQ(frame.At(512 + 5, 256 + 5), kColours[8 % 5]);  // block 8 read right after block 6
  EXPECT_EQ(frame.At(1536, 1536), kColours[35 % 5]);
  const CadrgBoundsRecord& b = CadrgFrameBounds();
  EXPECT_FLOAT_EQ(b.MinLatitude, 45);
  EXPECT_FLOAT_EQ(b.MaxLongitude, -73);
}

TEST_F(CadrgTest, ACodebookOffsetOf64IsRead77BytesIn) {
  FrameSpec spec;
  spec.codebookOffset = 77;
  ASSERT_TRUE(Write(Path("k.ntf"), WriteFrame(spec)));
  core::PixelArray frame;
  ASSERT_TRUE(DecodeCadrgFrame(Path("k.ntf"), 45, -74, 46, -73, frame, Running));
  EXPECT_EQ(frame.At(256 + 1, 1), kColours[1]);
}

TEST_F(CadrgTest, RefusedFramesLeaveTheArrayAsItWas) {
  const QByteArray good = WriteFrame(FrameSpec{});
  QByteArray notGeographic = good;
  notGeographic[good.indexOf("460000N") - 1] = 'U';
  QByteArray otherCompression = good;
  otherCompression.replace(otherCompression.indexOf("C4"), 2, "NC");
  const struct {
    const char* name;
    QByteArray bytes;
    float minLat, minLon, maxLat, maxLon;
  } cases[] = {
      {"touching along the north edge", good, 46, -74, 47, -73},
      {"touching along the east edge", good, 45, -73, 46, -72},
      {"not geographic", notGeographic, 45, -74, 46, -73},
      {"other compression", otherCompression, 45, -74, 46, -73},
      {"cut inside the image data", good.left(good.size() - 5000), 45, -74, 46, -73},
      {"cut inside the header", good.left(300), 45, -74, 46, -73},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(Write(Path("r.ntf"), c.bytes));
    core::PixelArray frame;
    frame.Allocate(2, 2);
    EXPECT_FALSE(DecodeCadrgFrame(Path("r.ntf"), c.minLat, c.minLon, c.maxLat, c.maxLon, frame, Running)) << c.name;
    EXPECT_EQ(frame.width(), 2) << c.name;
  }
}

TEST_F(CadrgTest, MergeLaterFramesWinAndAStopPastesNothing) {
  // Two frames over the same box: b.ntf (all colour 2) after a.ntf (all colour 1).
  FrameSpec one, two;
  one.codeOf = [](int, int) { return 1; };
  two.codeOf = [](int, int) { return 2; };
  QDir().mkpath(Path("charts/sub"));
  ASSERT_TRUE(Write(Path("charts/a.ntf"), WriteFrame(one)));
  ASSERT_TRUE(Write(Path("charts/sub/b.ntf"), WriteFrame(two)));
  ASSERT_TRUE(Write(Path("charts/readme.txt"), "not a frame"));
  core::ResetJobControl();
  FakeMergeTarget target(40, 40, -73.8f, 45.8f, -73.2f, 45.2f, 0);
  MergeCadrg(0, target, Path("charts"), 1, 1);
  EXPECT_EQ(target.asked, QStringList{QStringLiteral("CADRG")});
  EXPECT_EQ(target.box.At(20, 20), kColours[2]);
  // A one-letter folder names none: the unchanged picture, and the question.
  FakeMergeTarget none(40, 40, -73.8f, 45.8f, -73.2f, 45.2f, 0);
  MergeCadrg(0, none, QStringLiteral("C"), 1, 1);
  EXPECT_EQ(none.box.At(20, 20), 0u);
  EXPECT_EQ(none.asked.size(), 1);
  // Stopped while the first frame is decoded: nothing of it is pasted, nothing asked.
  StopAt ui;
  core::SetJobUi(&ui);
  ui.stopAt = 110;  // BeginJob pumps 100 times, then the merge and the subframes
  FakeMergeTarget stopped(40, 40, -73.8f, 45.8f, -73.2f, 45.2f, 0);
  MergeCadrg(0, stopped, Path("charts"), 1, 1);
  core::SetJobUi(nullptr);
  EXPECT_EQ(stopped.writes, 0);
  EXPECT_TRUE(stopped.asked.isEmpty());
}

}  // namespace
}  // namespace imagery
