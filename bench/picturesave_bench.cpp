// Saving a picture as the batch runner saves it: a 1000 x 1000 coverage
// picture (white ground, a filled disc in the twelve colours of a signal
// scale) written as a PNG with a palette and transparent white, with its
// companions; and the steps of that save on their own. Its thirteen colours
// make the palette as they are; the NeuQuant step below is what a picture of
// more than 256 colours costs.
#include <benchmark/benchmark.h>

#include <FreeImage.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>

#include "core/programsettings.h"
#include "pictures/imagelib.h"
#include "pictures/picturefiles.h"
#include "pictures/pictureset.h"

namespace {

// White outside a disc; inside, rings of the scale's colours by distance.
void PaintCoverage(pictures::Picture& picture, int32_t side) {
  static const uint32_t kScale[12] = {0x0000FF, 0x0040FF, 0x0080FF, 0x00C0FF, 0x00FFFF, 0x00FFC0,
                                      0x00FF80, 0x00FF00, 0x80FF00, 0xFFFF00, 0xFF8000, 0xFF0000};
  picture.MakeWhite(side, side);
  const double c = side / 2.0;
  for (int32_t y = 0; y < side; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(picture.image.scanLine(y));
    for (int32_t x = 0; x < side; ++x) {
      const double d = std::hypot(x - c, y - c);
      if (d < c * 0.9) row[x] = 0xFF000000u | kScale[static_cast<int>(d / (c * 0.9) * 12) % 12];
    }
  }
  picture.Commit();
  picture.Pictype = pictures::kMapPicture;
  picture.lon1 = 9.0f, picture.lat1 = 47.5f, picture.lon2 = 9.5f, picture.lat2 = 47.5f;
  picture.lon3 = 9.5f, picture.lat3 = 47.0f, picture.lon4 = 9.0f, picture.lat4 = 47.0f;
  picture.Source = QStringLiteral("bench.map");
}

void BatchImageOptions() {
  core::ProgramSettingsRecord& s = core::ProgramSettings();
  s.PngWhiteTrans = -1;
  s.PngOptPallette = -1;
  s.PngTransparency = 255;
}

// The whole save: image, signal layer (none) and companions.
void BM_SaveCoveragePicturePng1000(benchmark::State& state) {
  QTemporaryDir dir;
  pictures::PictureSet set;
  pictures::Picture& picture = set.Add();
  PaintCoverage(picture, 1000);
  BatchImageOptions();
  const QString path = dir.filePath(QStringLiteral("cov.png"));
  for (auto _ : state) benchmark::DoNotOptimize(pictures::SavePicture(picture, path));
}
BENCHMARK(BM_SaveCoveragePicturePng1000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The image alone, from the committed bitmap.
void BM_SaveBitmapImagePng1000(benchmark::State& state) {
  QTemporaryDir dir;
  pictures::PictureSet set;
  pictures::Picture& picture = set.Add();
  PaintCoverage(picture, 1000);
  const pictures::ImageOptions options{255, true, true, {}};
  const QString path = dir.filePath(QStringLiteral("cov.png"));
  for (auto _ : state)
    benchmark::DoNotOptimize(pictures::SaveBitmapImage(picture.dib.get(), path, options, {}, nullptr));
}
BENCHMARK(BM_SaveBitmapImagePng1000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The quantiser the optimised palette uses for more than 256 colours
// (NeuQuant over every pixel), on the same picture ...
void BM_QuantiseNeuQuant1000(benchmark::State& state) {
  pictures::PictureSet set;
  pictures::Picture& picture = set.Add();
  PaintCoverage(picture, 1000);
  for (auto _ : state) {
    FIBITMAP* q = FreeImage_ColorQuantizeEx(picture.dib.get(), FIQ_NNQUANT, 256, 0, nullptr);
    benchmark::DoNotOptimize(q);
    FreeImage_Unload(q);
  }
}
BENCHMARK(BM_QuantiseNeuQuant1000)->Unit(benchmark::kMillisecond)->UseRealTime();

// ... and the compressed write of the paletted image.
void BM_WritePalettedPng1000(benchmark::State& state) {
  QTemporaryDir dir;
  pictures::PictureSet set;
  pictures::Picture& picture = set.Add();
  PaintCoverage(picture, 1000);
  FIBITMAP* q = FreeImage_ColorQuantizeEx(picture.dib.get(), FIQ_NNQUANT, 256, 0, nullptr);
  const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("q.png")));
  for (auto _ : state) benchmark::DoNotOptimize(FreeImage_Save(FIF_PNG, q, path.constData(), PNG_DEFAULT));
  FreeImage_Unload(q);
}
BENCHMARK(BM_WritePalettedPng1000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
