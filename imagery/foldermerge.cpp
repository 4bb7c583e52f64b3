#include "imagery/foldermerge.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "core/csv.h"
#include "core/folderlisting.h"
#include "core/jobs.h"
#include "core/messages.h"
#include "core/numbertext.h"
#include "core/paths.h"
#include "core/texts.h"
#include "geodesy/transforms.h"
#include "imagery/pasteframe.h"
#include "pictures/pixels.h"

namespace imagery {
namespace {

// "merged picture"
constexpr char kMergedPicture[] = "062A0635064806CC063100200627062F063A0627064500200634062F0647";

// "folder not found"
constexpr char16_t kFolderNotFound[] = u"پوشه یافت نگردید";

// "0 of", "pictures over this picture could be read; the picture did not change."
constexpr char16_t kOf[] = u" از ";
constexpr char16_t kNoPictureRead[] = u" تصویر روی این تصویر خوانده شد؛ تصویر تغییری نکرد.";

// A description file is small; more is not one.
constexpr qint64 kMaxDescriptionBytes = 64 * 1024;

// A corner is kept as a single: a number beyond its range ("1e39", or a
// field of a hundred digits) is no corner, where made a single it became
// infinite and the picture was taken with a corner at infinity.
bool ReadNumber(const QString& text, float& value) {
  bool ok = false;
  const double v = text.trimmed().toDouble(&ok);
  if (!ok || !(std::fabs(v) <= double(std::numeric_limits<float>::max()))) return false;
  value = float(v);
  return true;
}

}  // namespace

QString FolderMergeKeepText() { return core::ResolveText(kMergedPicture); }

QString PictureDescriptionPath(const QString& picturePath) {
  QString base = picturePath.left(picturePath.size() - 4);
  if (!base.endsWith(QLatin1Char('.'))) base += QLatin1Char('.');
  return base + QStringLiteral("dat");
}

int16_t ReadPictureCorners(const QString& picturePath, CornerSet& lat, CornerSet& lon) {
  QFile f;
  QByteArray bytes;
  if (!core::OpenRegularFile(f, core::FindFileNoCase(PictureDescriptionPath(picturePath))) ||
      f.size() > kMaxDescriptionBytes || !core::ReadWholeWithin(f, kMaxDescriptionBytes, bytes))
    return 0;
  // The picture windows write the file as UTF-8 behind the byte-order mark
  // when the code page cannot hold its source text; the mark is no part of
  // the type on line 1 (read with it, the type was 0 and the picture left out).
  if (core::HasUtf8Mark(bytes)) bytes.remove(0, core::kUtf8Mark.size());
  // A file with CRs and no LF at all (an old Mac editor's) has its CRs as
  // line ends, as the pictures' own reader of the file takes them.
  bytes = core::LoneCrLinesAsLf(bytes);
  const QStringList lines = QString::fromLatin1(bytes).split(QLatin1Char('\n'));
  if (lines.isEmpty()) return 0;
  const int16_t type = int16_t(std::clamp(core::LeadingNumber(lines[0]), -32768.0, 32767.0));
  // Corners 1 to 4: longitude, latitude; fields may run over lines.
  QStringList fields;
  for (qsizetype i = 1; i < lines.size() && fields.size() < 8; ++i)
    for (const QString& field : lines[i].split(QLatin1Char(','))) fields << field;
  CornerSet la = lat, lo = lon;
  for (int k = 0; k < 4; ++k)
    if (fields.size() < 2 * k + 2 || !ReadNumber(fields[2 * k], lo[size_t(k)]) ||
        !ReadNumber(fields[2 * k + 1], la[size_t(k)]))
      return 0;
  lat = la;
  lon = lo;
  return type;
}

bool QuadsOverlap(const CornerSet& latA, const CornerSet& lonA, const CornerSet& latB, const CornerSet& lonB) {
  const auto inside = [](const CornerSet& lat, const CornerSet& lon, float pLat, float pLon) {
    float x = 0, y = 0;
    return geodesy::InvertCornerMapping(lat, lon, geodesy::kQuadPicture, 0, 0, pLat, pLon, x, y) != 0;
  };
  const auto centre = [](const CornerSet& c) { return (c[0] + c[1] + c[2] + c[3]) / 4; };
  for (size_t k = 0; k < 4; ++k)
    if (inside(latA, lonA, latB[k], lonB[k])) return true;
  if (inside(latA, lonA, centre(latB), centre(lonB))) return true;
  for (size_t k = 0; k < 4; ++k)
    if (inside(latB, lonB, latA[k], lonA[k])) return true;
  return inside(latB, lonB, centre(latA), centre(lonA));
}

bool FolderPatternIsSafe(const QString& pattern) {
  return !pattern.contains(QLatin1Char('/')) && !pattern.contains(QLatin1Char('\\')) &&
         !pattern.contains(QLatin1String(".."));
}

void MergeFolderPictures(MergeTarget& target, const MergeOptions& options, const QString& typed,
                         const QString& pattern, core::JobSink& sink) {
  // The folder as typed, else without the blanks around it (as the chart
  // folders are read): a blank typed or pasted after the name, invisible in
  // the box and in the message, made the folder "not found".
  const QString folder =
      QFileInfo(core::FindFileNoCase(typed)).isDir() || typed.trimmed().isEmpty() ? typed : typed.trimmed();
  // A folder that is not there (typed wrong, a file in its place) or that
  // this user may not list is said so, with its name and why, before the
  // picture becomes the job's (which takes the network's drawing off it):
  // read as a folder without pictures, it ended "completed" with the keep
  // question over the unchanged picture.
  const QString found = core::FindFileNoCase(folder);
  const QString why = core::FolderCannotBeOpenedReason(found);
  if (found.isEmpty() || !QFileInfo(found).isDir() || !why.isEmpty()) {
    QString told = QString::fromUtf16(kFolderNotFound) + QStringLiteral("\r\n") + folder;
    if (!why.isEmpty()) told += QStringLiteral("\r\n") + why;
    sink.Message(told, core::vbExclamation);
    return;
  }
  PasteFrame paste(target, sink);
  paste.Begin();
  if (!paste.TakeTargetPixels()) return paste.End();
  const geodesy::PictureFrame frame = target.Frame();
  const CornerSet targetLat{frame.lat1, frame.lat2, frame.lat3, frame.lat4};
  const CornerSet targetLon{frame.lon1, frame.lon2, frame.lon3, frame.lon4};

  // Counting pass, then the selection pass. The descriptions are looked up
  // without regard to case; over one listing of the folder, made once, as
  // the merge only reads (each lookup that missed listed the whole folder
  // again, half a minute over a folder of 3,000 pictures without them).
  std::optional<core::FolderListingScope> listings(std::in_place);
  QStringList names;
  if (FolderPatternIsSafe(pattern)) core::ListFilesSorted(folder, pattern, names, false);
  int32_t count = 0;
  for (qsizetype i = 0; i < names.size() && paste.Running(); ++i) {
    ++count;
    sink.Pump();
  }
  sink.SetMaximum(float(count));
  QString base = folder;
  if (!base.endsWith(QLatin1Char('/')) && !base.endsWith(QLatin1Char('\\'))) base += QLatin1Char('/');
  QStringList selected;
  int32_t listed = 0;
  for (qsizetype i = 0; i < names.size() && paste.Running(); ++i) {
    sink.ShowProgress(float(++listed));
    const QString path = base + names[i];
    CornerSet lat{}, lon{};
    const int16_t type = ReadPictureCorners(path, lat, lon);
    if (geodesy::HasGeographicFrame(type) && QuadsOverlap(targetLat, targetLon, lat, lon)) {
      selected << path;
      sink.Status(QString::number(selected.size()) + QLatin1Char('/') + QString::number(count) +
                        QStringLiteral(" - ") + path);
    }
  }
  if (!paste.Running()) return paste.End();

  // The pasting, as a second stage of the same job: the picture's height
  // as the maximum again, the job's own status text again.
  const QString remembered = core::JobStatusText(10);
  sink.SetMaximum(paste.Maximum());
  sink.Status(remembered);
  const pictures::WarpOptions warp = MergeWarpOptions(options, true, options.WhiteIsTransparent, false);
  int32_t pasted = 0;
  QString firstUnread;  // the first picture that could not be read
  for (qsizetype b = 0; b < selected.size(); ++b) {
    PixelArray piece;
    if (!pictures::LoadImageFileToPixels(selected[b], piece)) {
      if (firstUnread.isEmpty()) firstUnread = selected[b];
      continue;
    }
    sink.ShowProgress(2);
    sink.Status(remembered + QLatin1Char(' ') + QString::number(b + 1) + QLatin1Char('/') +
                      QString::number(selected.size()));
    CornerSet lat{}, lon{};
    const int16_t type = ReadPictureCorners(selected[b], lat, lon);
    if (type == 0) continue;  // no corners read
    geodesy::PictureFrame pieceFrame;
    pieceFrame.Pictype = type;
    pieceFrame.lon1 = lon[0], pieceFrame.lon2 = lon[1], pieceFrame.lon3 = lon[2], pieceFrame.lon4 = lon[3];
    pieceFrame.lat1 = lat[0], pieceFrame.lat2 = lat[1], pieceFrame.lat3 = lat[2], pieceFrame.lat4 = lat[3];
    pieceFrame.width = piece.width();
    pieceFrame.height = piece.height();
    paste.Paste(piece, TargetCornersIn(pieceFrame, frame), warp);
    ++pasted;
    if (!paste.Running()) break;
    sink.ShowProgress(paste.Maximum());
    paste.WriteBack();
  }
  listings.reset();
  if (pasted == 0 && !firstUnread.isEmpty() && paste.Running()) {
    // Every picture over the target failed to be read: said, naming the
    // first, with no keep question over the unchanged picture; the job ends
    // as a failure, the line's first half on the status line.
    const QString told = QStringLiteral("0") + QString::fromUtf16(kOf) + QString::number(selected.size()) +
                         QString::fromUtf16(kNoPictureRead) + QStringLiteral("\r\n") + firstUnread;
    paste.Fail(told);
    paste.End();
    sink.Message(told, core::vbExclamation);
    return;
  }
  paste.Finish(FolderMergeKeepText());
}

}  // namespace imagery
