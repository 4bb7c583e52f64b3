#include "imagery/cadrg.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <vector>

#include "core/jobs.h"
#include "core/messages.h"
#include "core/orderedpipeline.h"
#include "core/paths.h"
#include "imagery/pasteframe.h"

namespace imagery {
namespace {

// "No CADRG frame of this area was found in the folder"
const char16_t kNoFrameText[] = u"هیچ قاب CADRG از این منطقه در پوشه یافت نشد";
constexpr qint64 kMaxFrameFileBytes = qint64(64) << 20;
constexpr int kCodebookBytes = 65536;
constexpr int kSubframeBytes = 6144;

// Reads length bytes at offset, all of them or none.
bool ReadAt(QFile& f, qint64 offset, qint64 length, QByteArray& out) {
  if (offset < 0 || length < 0 || offset + length > f.size() || !f.seek(offset)) return false;
  out = f.read(length);
  return out.size() == length;
}

// A whole decimal number in a text field that may carry blanks.
bool Number(const QByteArray& field, qint64& value) {
  bool ok = false;
  value = QString::fromLatin1(field).trimmed().toLongLong(&ok);
  return ok && value >= 0;
}

bool Digits(const QByteArray& t, int from, int count, int& value) {
  value = 0;
  for (int i = from; i < from + count; ++i) {
    if (i >= t.size() || t[i] < '0' || t[i] > '9') return false;
    value = value * 10 + (t[i] - '0');
  }
  return true;
}

}  // namespace

CadrgBoundsRecord& CadrgFrameBounds() {
  static CadrgBoundsRecord record;
  return record;
}

bool ReadBigEndian(const QByteArray& bytes, qsizetype at, int n, int32_t& value) {
  if (n < 1 || n > 4 || at < 0 || at + n > bytes.size()) return false;
  int64_t sum = 0;
  for (int k = 0; k < n; ++k) sum = sum * 256 + uint8_t(bytes[at + k]);
  if (sum >= (int64_t(1) << 31)) return false;
  value = int32_t(sum);
  return true;
}

bool ParseCadrgCorner(const QByteArray& t, double& latitude, double& longitude) {
  int d = 0, m = 0, s = 0, D = 0, M = 0, S = 0;
  if (t.size() < 15 || !Digits(t, 0, 2, d) || !Digits(t, 2, 2, m) || !Digits(t, 4, 2, s) || !Digits(t, 7, 3, D) ||
      !Digits(t, 10, 2, M) || !Digits(t, 12, 2, S))
    return false;
  latitude = d + (m + s / 60.0) / 60.0;
  if (t[6] == 'S') latitude = -latitude;
  longitude = D + (M + S / 60.0) / 60.0;
  if (t[14] == 'W') longitude = -longitude;
  return true;
}

bool DecodeCadrgFrame(const QString& path, float minLatitude, float minLongitude, float maxLatitude,
                      float maxLongitude, core::PixelArray& frame, const std::function<bool()>& running) {
  const CadrgFrameResult r =
      DecodeCadrgFrameAlone(path, minLatitude, minLongitude, maxLatitude, maxLongitude, frame, running);
  if (r.cornersRead) CadrgFrameBounds() = r.bounds;
  return r.decoded;
}

CadrgFrameResult DecodeCadrgFrameAlone(const QString& path, float minLatitude, float minLongitude, float maxLatitude,
                                       float maxLongitude, core::PixelArray& frame,
                                       const std::function<bool()>& running) {
  CadrgFrameResult result;
  const CadrgFrameResult no = result;
  if (path.isEmpty() || !running()) return no;
  QFile f;
  if (!core::OpenRegularFile(f, path) || f.size() > kMaxFrameFileBytes) return no;
  QByteArray head, sub, fields;
  qint64 hl = 0, numi = 0, lish = 0, li = 0;
  if (!ReadAt(f, 0, 379, head) || !Number(head.mid(354, 6), hl) || !Number(head.mid(360, 3), numi) || numi <= 0 ||
      !Number(head.mid(363, 6), lish) || !Number(head.mid(369, 10), li))
    return no;
  if (!ReadAt(f, hl, 433, sub) || sub[371] != 'G') return no;
  const QByteArray igeolo = sub.mid(372, 60).trimmed();
  if (igeolo.size() != 60) return no;
  CadrgBoundsRecord b;
  for (int k = 0; k < 4; ++k) {
    double la = 0, lo = 0;
    if (!ParseCadrgCorner(igeolo.mid(15 * k, 15), la, lo)) return no;
    b.MinLatitude = std::min(b.MinLatitude, float(la));
    b.MaxLatitude = std::max(b.MaxLatitude, float(la));
    b.MinLongitude = std::min(b.MinLongitude, float(lo));
    b.MaxLongitude = std::max(b.MaxLongitude, float(lo));
  }
  result.cornersRead = true;
  result.bounds = b;
  if (!(b.MinLatitude < maxLatitude && b.MaxLatitude > minLatitude && b.MinLongitude < maxLongitude &&
        b.MaxLongitude > minLongitude))
    return result;
  if (sub[432] < '0' || sub[432] > '9') return result;
  const qint64 e = hl + 433 + 80 * qint64(sub[432] - '0');
  qint64 n = 0;
  if (!ReadAt(f, e, 25, fields)) return result;
  const QByteArray ic = fields.left(2);
  if ((ic != "C4" && ic != "M4") || fields[19] != '3' || !Number(fields.mid(20, 5), n) || n < 1) return result;
  QByteArray luts;
  if (!ReadAt(f, e + 25, 3 * n, luts)) return result;
  // The image data, and what it must hold.
  const qint64 d = hl + lish, end = d + li;
  if (lish <= 0 || li <= 0 || end > f.size()) return result;
  QByteArray data;
  if (!ReadAt(f, d, li, data)) return result;
  int32_t word = 0;
  if (!ReadBigEndian(data, 0, 4, word)) return result;
  qint64 k = word & 0xFFFF;
  if (k == 64) k = 77;
  bool present[36];
  std::fill(present, present + 36, true);
  if (ic[0] == 'M') {
    if (data.size() < 4 + 151) return result;
    for (int block = 0; block < 36; ++block) {
      const qsizetype at = 4 + 7 + 4 * block;
      if (uint8_t(data[at]) == 255) {
        present[block] = false;
        continue;
      }
      int32_t offset = 0;
      if (!ReadBigEndian(data, at, 4, offset)) return result;
    }
  }
  if (k + kCodebookBytes > li) return result;
  const uint8_t* codebook = reinterpret_cast<const uint8_t*>(data.constData()) + k;

  // Every check is behind us: the frame's own storage is reused when it has
  // the size already (a merge decodes frame after frame into it).
  if (frame.width() != kCadrgFrameSide || frame.height() != kCadrgFrameSide) {
    core::PixelArray fresh;
    if (!fresh.Allocate(kCadrgFrameSide, kCadrgFrameSide)) return result;
    frame = std::move(fresh);
  }
  core::PixelArray& out = frame;
  std::fill(out.data(), out.data() + size_t(kCadrgFrameSide) * kCadrgFrameSide, 0xFFFFFFu);
  std::vector<uint32_t> colours(static_cast<size_t>(n), 0u);
  for (qint64 i = 0; i < n; ++i)
    colours[size_t(i)] = uint32_t(uint8_t(luts[i])) << 16 | uint32_t(uint8_t(luts[n + i])) << 8 | uint8_t(luts[2 * n + i]);

  qint64 position = k + kCodebookBytes;  // within the image data
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j) {
      if (!present[6 * i + j]) continue;
      if (position + kSubframeBytes > li) continue;  // at or after the end of the image data
      const uint8_t* codes = reinterpret_cast<const uint8_t*>(data.constData()) + position;
      position += kSubframeBytes;
      for (int row = 0; row < 64; ++row)
        for (int m = 0; m < 32; ++m) {
          const uint8_t* b3 = codes + 96 * row + 3 * m;
          const int code[2] = {16 * b3[0] + (b3[1] >> 4), 256 * (b3[1] & 15) + b3[2]};
          for (int half = 0; half < 2; ++half)
            for (int r = 0; r < 4; ++r)
              for (int c = 0; c < 4; ++c) {
                const uint8_t index = codebook[r * 16384 + 4 * code[half] + c];
                if (index < n)
                  out.At(256 * j + 8 * m + 4 * half + c + 1, 256 * i + 4 * row + r + 1) = colours[index];
              }
        }
      if (!running()) return result;
    }
  result.decoded = true;
  return result;
}

void MergeCadrg(int16_t mode, MergeTarget& target, const QString& chartFolder, float contrast, float brightness,
                core::JobSink& sink) {
  sink.Pump();
  const geodesy::PictureFrame f = target.Frame();
  if (f.Pictype > geodesy::kQuadPicture) return;
  PasteFrame paste(target, sink);
  paste.Begin();
  sink.Pump();
  const float lat[4] = {f.lat1, f.lat2, f.lat3, f.lat4};
  const float lon[4] = {f.lon1, f.lon2, f.lon3, f.lon4};
  const float minLat = *std::min_element(lat, lat + 4), maxLat = *std::max_element(lat, lat + 4);
  const float minLon = *std::min_element(lon, lon + 4), maxLon = *std::max_element(lon, lon + 4);
  // The candidates: files with a three-letter extension in the folder tree
  // (a one-letter folder names no folder here).
  QStringList candidates;
  const QString folder = core::FindFileNoCase(chartFolder.trimmed());
  if (chartFolder.trimmed().size() > 1 && QFileInfo(folder).isDir()) {
    // Events are let through at every folder and every 256 files, so a stop
    // reaches the walk of a large tree (a drive's root takes minutes).
    QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    int32_t files = 0;
    while (it.hasNext()) {
      const QString p = it.next();
      const bool isFolder = it.fileInfo().isDir();
      if (isFolder || ++files % 256 == 0) {
        sink.Pump();
        if (sink.Stopped()) return paste.End();
      }
      if (isFolder) continue;
      const QString name = it.fileName();
      if (name.size() > 4 && name[name.size() - 4] == QLatin1Char('.')) candidates << p;
    }
    // In name order, paths that differ in case alone too: a later frame is
    // pasted over an earlier one, so the order is the same on every machine.
    std::sort(candidates.begin(), candidates.end(), core::FolderNameLess);
  }
  if (!paste.TakeTargetPixels()) return paste.End();
  sink.SetMaximum(float(candidates.size()));
  const QString prefix = core::JobStatusText(10);
  MergeOptions o;
  o.Mode = mode;
  o.Contrast = contrast;
  o.Brightness = brightness;
  // The bar counts frames: a frame's paste reports no rows, which ran against
  // the frame count and took the bar to its end and back at every frame.
  const pictures::WarpOptions warp = MergeWarpOptions(o, false, false, true);
  // Frames are decoded ahead on workers, each into its own array, with a
  // stop flag as their test; the window thread takes them in candidate
  // order, sets the bounds and pastes. At most one frame a thread (and one
  // more) waits decoded, as each holds 1536 x 1536 pixels; their arrays are
  // reused from frame to frame.
  struct Decoded {
    CadrgFrameResult result;
    core::PixelArray pixels;
  };
  std::atomic<bool> stop{false};
  const auto running = [&stop] { return !stop.load(); };
  const QStringList& paths = candidates;  // read-only while the workers run
  const int threads = core::ResolveStudyThreads(candidates.size());
  core::OrderedPipeline<Decoded> frames(
      candidates.size(), threads,
      [&](core::NoScratch&, int64_t i, Decoded& out) {
        out.result = CadrgFrameResult{};
        if (!stop.load())
          out.result = DecodeCadrgFrameAlone(paths[qsizetype(i)], minLat, minLon, maxLat, maxLon, out.pixels,
                                             running);
      },
      [](int64_t, Decoded& out) { out.result = CadrgFrameResult{}; }, std::max(1, threads),
      core::Duplicates::Never);  // a frame is read from its file once
  const auto stopDecoding = [&] {
    if (stop.exchange(true)) return;
    frames.Stop();
  };
  int64_t pasted = 0;  // frames that reached the picture
  for (qsizetype i = 0; i < candidates.size(); ++i) {
    if (paste.Running() && !stop.load()) {
      Decoded& d = frames.Take(i);
      if (d.result.cornersRead) CadrgFrameBounds() = d.result.bounds;
      // A stop while the frame was decoded: nothing of it is pasted.
      sink.Pump();
      if (!paste.Running()) {
        stopDecoding();
      } else if (d.result.decoded) {
        const CadrgBoundsRecord& b = d.result.bounds;
        const core::PixelArray& frame = d.pixels;
        float k[8];
        for (int c = 0; c < 4; ++c) {
          k[2 * c] = float((double(lon[c]) - b.MinLongitude) / (double(b.MaxLongitude) - b.MinLongitude) *
                           (frame.width() - 1));
          k[2 * c + 1] = float((double(b.MaxLatitude) - lat[c]) / (double(b.MaxLatitude) - b.MinLatitude) *
                               (frame.height() - 1));
        }
        sink.Status(prefix + core::GetFileNamePart(paths[i]));
        paste.Paste(frame, WarpCorners{k[0], k[1], k[2], k[3], k[4], k[5], k[6], k[7]}, warp);
        ++pasted;
        if (paste.Running()) paste.WriteBack();
      }
    }
    if (!paste.Running()) stopDecoding();
    sink.ShowProgress(float(i + 1));
  }
  stopDecoding();
  if (pasted == 0 && paste.Running()) {
    // No frame of the folder covers the picture (or the folder holds none):
    // said in one line, with no keep question over the unchanged picture.
    const QString told = QString::fromUtf16(kNoFrameText) + QStringLiteral("\r\n") + chartFolder.trimmed();
    paste.Fail(told);  // its first line stands on the status line
    paste.End();
    sink.Message(told, core::vbExclamation);
    return;
  }
  paste.Finish(QStringLiteral("CADRG"));
}

}  // namespace imagery
