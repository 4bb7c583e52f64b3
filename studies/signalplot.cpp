/*
 * Reads a text file of points with signal levels line by line and paints a coloured box for
 * accepted points over a picture. RunSignalPlot opens the job and the overlay, then hands
 * PlotSignalStream one callback that fills a box and one that shows progress and asks whether to
 * go on. PlotSignalStream must take the range from the first line before any row, because
 * SignalPlotColor measures levels against it.
 */
#include "studies/signalplot.h"

#include <QFile>

#include <algorithm>
#include <cmath>

#include "core/jobs.h"
#include "core/paths.h"
#include "core/rounding.h"
#include "core/texts.h"
#include "core/messages.h"
#include "network/networkstate.h"
#include "studies/legend.h"
#include "studies/picturechecks.h"
#include "studies/ports.h"
#include "studies/runfailure.h"
#include "studies/studycanvas.h"
#include "studies/studystate.h"
#include "studies/studytarget.h"

namespace studies {
namespace {

constexpr int16_t kPlotJobKind = 11;
constexpr qsizetype kMaxLine = 64 * 1024;
constexpr qint64 kBlock = 1 << 20;

// Stored texts.
const char kRunError[] =  // error in the signal plot:
    "062E063706270020062F0631002006370631062D0020063306CC06AF064606270644003A0020";
const char kLoading[] =  // (loading data from the file)
    "0028062F06310020062D06270644002006280627063106AF06300627063106CC0020062706370644062706390627062A002006270632002006"
    "41062706CC06440029";
const char kCannotOpen[] =  // the coverage data file could not be opened:
    "0641062706CC06440020062F0627062F06470020067E0648063406340020062806270632002006460634062F003A0020";
const char kBadHeader[] =  // the header of the coverage data file was not accepted:
    "06330631062206CC0646062F00200641062706CC06440020062F0627062F06470020067E0648063406340020067E063006CC06310641062A"
    "0647002006460634062F003A0020";
const char kBadRow[] =  // a wrong line in the coverage data file:
    "063306370631002006460627062F06310633062A0020062F063100200641062706CC06440020062F0627062F06470020067E064806340634"
    "003A0020";
const char kLongLine[] =  // a line too long in the coverage data file:
    "0633063706310020062806CC06340020062706320020062D062F0020062806440646062F0020062F063100200641062706CC06440020062F"
    "0627062F06470020067E064806340634003A0020";
const char kLine[] = "0633063706310020";  // line

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// Up to n characters from pos (n < 0: to the end), clipped to the text.
QByteArrayView Part(QByteArrayView text, qsizetype pos, qsizetype n = -1) {
  if (pos >= text.size()) return {};
  const qsizetype left = text.size() - pos;
  return text.sliced(pos, n < 0 ? left : std::min(n, left));
}

QString LineText(int64_t line) {
  return QStringLiteral(" (") + core::ResolveText(kLine) + QString::number(line) + QStringLiteral(")");
}

// Splits a file into lines at CR, CR LF or LF, a block at a time.
class LineReader {
 public:
  explicit LineReader(QFile& file) : file_(file) {}
  // False at the end of the file; `tooLong` when a line passes the bound.
  bool Next(QByteArray& line, bool& tooLong) {
    tooLong = false;
    line.clear();
    for (;;) {
      if (pos_ >= buffer_.size()) {
        // The last block ended in a CR. At the end of the file nothing is owed, since that line
        // was already returned; otherwise the new block is checked for the LF.
        if (skipLf_ && !Fill()) return !line.isEmpty() || pending_;
        if (!skipLf_ && !Fill()) {
          // The file's last line may have no ending. For a, CR, LF, b the second call returns b
          // from here, and the third finds nothing pending and returns false.
          const bool any = !line.isEmpty() || pending_;
          pending_ = false;
          return any;
        }
      }
      if (skipLf_) {
        skipLf_ = false;
        if (buffer_[pos_] == '\n') ++pos_;
        continue;
      }
      const char* begin = buffer_.constData() + pos_;
      const char* end = buffer_.constData() + buffer_.size();
      const char* stop = begin;
      while (stop < end && *stop != '\r' && *stop != '\n') ++stop;
      // Checked before the append, so line stays within the bound. pos_ does not move past the
      // piece, so the caller has to stop reading after tooLong.
      if (line.size() + (stop - begin) > kMaxLine) {
        tooLong = true;
        return true;
      }
      line.append(begin, stop - begin);
      pending_ = true;
      pos_ += stop - begin;
      if (stop < end) {
        // CR LF counts as one ending, while LF LF gives an empty line between.
        skipLf_ = *stop == '\r';
        ++pos_;
        pending_ = false;
        return true;
      }
    }
  }
  // Bytes read from the file less the part of the block not yet scanned.
  qint64 Position() const { return consumed_ - (buffer_.size() - pos_); }

 private:
  bool Fill() {
    buffer_ = file_.read(kBlock);
    pos_ = 0;
    consumed_ += buffer_.size();
    return !buffer_.isEmpty();
  }
  QFile& file_;
  QByteArray buffer_;
  qsizetype pos_ = 0;
  qint64 consumed_ = 0;
  bool skipLf_ = false;   // a CR ended the last line: a LF right after it belongs to it
  bool pending_ = false;  // a line has begun and not ended
};

}  // namespace

bool ReadPlotNumber(QByteArrayView text, double& value) {
  value = 0;
  qsizetype i = 0;
  const qsizetype n = text.size();
  auto skip = [&] {
    while (i < n && Blank(text[i])) ++i;
  };
  skip();
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  QByteArray digits;
  bool point = false;
  for (;;) {
    skip();
    if (i >= n) break;
    const char c = text[i];
    if (c >= '0' && c <= '9') digits.append(c);
    else if (c == '.' && !point) point = true, digits.append(c);
    else break;
    ++i;
  }
  // Text without a digit is accepted as 0. A row's absent unit thus becomes 0, while the header
  // refuses it by its range > 0 test.
  if (digits.isEmpty() || digits == ".") return true;
  int exponent = 0;
  skip();
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    skip();
    bool expNegative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) expNegative = text[i++] == '-';
    for (;;) {
      skip();
      if (i >= n || text[i] < '0' || text[i] > '9') break;
      // The cap keeps a long string of exponent digits from overflowing int; 1e100000 is still
      // beyond a double and fails below.
      exponent = std::min(100000, exponent * 10 + (text[i] - '0'));
      ++i;
    }
    if (expNegative) exponent = -exponent;
  }
  if (exponent != 0) digits += 'e' + QByteArray::number(exponent);
  bool ok = false;
  const double v = digits.toDouble(&ok);
  if (!ok || !std::isfinite(v)) return false;
  value = negative ? -v : v;
  return true;
}

// The range is the number that opens the text after the first tab, up to a lower-case d: "120,5dB"
// gives 120.5. Zero is refused because SignalPlotColor divides by the range.
bool ReadSignalPlotHeader(QByteArrayView line, double& range) {
  range = 0;
  const qsizetype tab = line.indexOf('\t');
  QByteArray text = (tab >= 0 ? Part(line, tab + 1) : line).toByteArray();
  const qsizetype d = text.indexOf('d');
  if (d < 0) return false;
  text = text.left(d).toLower().replace(',', '.');
  return ReadPlotNumber(text, range) && range > 0;
}

SignalPlotLine ReadSignalPlotRow(QByteArrayView line, SignalPlotRow& row) {
  row = SignalPlotRow{};
  // 57 is the digit 9, so a line opening with a letter or a non-ASCII byte is skipped, while one
  // opening with a digit, sign or blank must have two tabs.
  if (line.isEmpty() || static_cast<unsigned char>(line[0]) >= 58) return SignalPlotLine::kSkip;
  QByteArray text = line.toByteArray().replace(',', '.');
  const qsizetype tab1 = text.indexOf('\t');
  const qsizetype tab2 = tab1 < 0 ? -1 : text.indexOf('\t', tab1 + 1);
  if (tab2 < 0) return SignalPlotLine::kMalformed;
  const QByteArrayView all(text);
  // The level is a field of six characters and the unit starts after one separating character: "
  // 85.20", a tab and "3" give level 85.2 and unit 3.
  const QByteArrayView level = Part(all, tab2 + 1, 6);
  row.levelChars = static_cast<int32_t>(level.size());
  if (!ReadPlotNumber(Part(all, 0, tab1), row.latitude) ||
      !ReadPlotNumber(Part(all, tab1 + 1, tab2 - tab1 - 1), row.longitude) || !ReadPlotNumber(level, row.level) ||
      !ReadPlotNumber(Part(all, tab2 + 7), row.unit))
    return SignalPlotLine::kMalformed;
  return SignalPlotLine::kPoint;
}

bool SignalPlotColor(const SignalPlotScheme& s, double range, double level, double unit, int32_t& color) {
  const bool thresholdRule = (s.options & StudyOptionBits::ThresholdRule) != 0;
  if (s.options & StudyOptionBits::NetworkModelColors) {
    const std::array<uint8_t, 4>& b = s.linkStyleBytes;  // the network's link-style bytes, indexed as stored
    // The low seven bits of a byte less 50 are a limit, and a top bit says whether a colour is
    // drawn. With b[1] = 60 and b[2] = 198 the limits are 10 and 20: level 15 is yellow and drawn,
    // level 10 is red and not drawn.
    const double g = (b[2] & 127) - 50, w = (b[1] & 127) - 50;
    if (level >= g) {
      color = 0x00FF00;  // green (0, 255, 0)
      return (b[3] & 0x80) != 0;
    }
    if (level > w) {
      color = 0x00FFFF;  // yellow (255, 255, 0)
      return (b[2] & 0x80) != 0;
    }
    color = 0x0000FF;  // red (255, 0, 0)
    return (b[1] & 0x80) != 0;
  }
  if (s.options & StudyOptionBits::BestUnit) {
    // Clamped first so that the rounded value fits int32_t. Unit 0, which a missing field gives,
    // is not drawn.
    const int32_t u = core::RoundHalfEven(std::clamp(unit, -1e9, 1e9));
    if (level < 0 || (thresholdRule && level >= range) || u < 1 || size_t(u) >= s.unitColors.size()) return false;
    color = s.unitColors[size_t(u)];
    return true;
  }
  if (s.colorMode == kColorTable) {
    const int32_t n = std::clamp<int32_t>(s.colorCount, 1, int32_t(s.colorTable.size()));
    // Index 0 takes levels below zero and n - 1 those from the range up. With n = 12 and range
    // 100, level -1 gives 0, level 0 gives 1, 50 gives 6 and 100 gives 11.
    const double k = std::floor(level / range * (n - 2) + 1);
    const int32_t index = static_cast<int32_t>(std::clamp(k, 0.0, double(n - 1)));
    if (index == 0 && (s.options & StudyOptionBits::Uniform)) return false;
    if (thresholdRule && level >= range) return false;
    color = s.colorTable[size_t(index)];
    return true;
  }
  if (level < 0 || (thresholdRule && level >= range)) return false;
  color = s.combineColor;
  return true;
}

SignalPlotResult PlotSignalStream(const QString& path, const SignalPlotScheme& scheme,
                                  const geodesy::PictureFrame& frame,
                                  const std::function<void(int32_t, int32_t, int32_t)>& fill,
                                  const std::function<bool(double)>& tick) {
  SignalPlotResult result;
  QFile file(path);
  if (!core::OpenRegularFile(file)) {
    result.message = core::ResolveText(kCannotOpen) + path;
    return result;
  }
  const double size = std::max<qint64>(1, file.size());
  LineReader reader(file);
  QByteArray line;
  bool tooLong = false;
  int64_t number = 1;
  if (!reader.Next(line, tooLong) || tooLong || !ReadSignalPlotHeader(line, result.range)) {
    result.line = 1;
    result.message = core::ResolveText(tooLong ? kLongLine : kBadHeader) + path + LineText(1);
    return result;
  }
  // Centres the box on its point: a cell size of 5 at pixel 10 starts at 8.
  const int32_t h = scheme.cellSize / 2;
  const bool bestUnit = (scheme.options & StudyOptionBits::BestUnit) != 0;
  int64_t blankAt = 0;  // the first of a run of blank lines
  auto fail = [&](const char* what, int64_t at) {
    result.status = SignalPlotStatus::kFailed;
    result.line = at;
    result.message = core::ResolveText(what) + path + LineText(at);
    return result;
  };
  SignalPlotRow row;
  while (reader.Next(line, tooLong)) {
    ++number;
    if (tooLong) return fail(kLongLine, number);
    if (line.isEmpty()) {
      // Only the first blank line is kept, for the message. Blank lines at the end of the file are
      // accepted, as no row follows them.
      if (blankAt == 0) blankAt = number;
    } else {
      // A blank line with more rows after it ends the reading.
      if (blankAt != 0) return fail(kBadRow, blankAt);
      const SignalPlotLine kind = ReadSignalPlotRow(line, row);
      if (kind == SignalPlotLine::kMalformed) return fail(kBadRow, number);
      if (kind == SignalPlotLine::kPoint) {
        float px = 0, py = 0;
        if (geodesy::ConvertGeoToPixel(frame, static_cast<float>(row.longitude), static_cast<float>(row.latitude), px,
                                       py) != 0) {
          // The unit stands behind the level's six characters, so a shorter level leaves no unit
          // to choose a colour by.
          if (bestUnit && row.levelChars < 6) return fail(kBadRow, number);
          int32_t color = 0;
          if (SignalPlotColor(scheme, result.range, row.level, row.unit, color)) {
            fill(core::RoundHalfEven(px - h), core::RoundHalfEven(py - h), color);
            ++result.drawn;
          }
        }
      }
    }
    // Blank and skipped lines count too, so progress and a stop are served even while nothing is
    // drawn.
    if (number % 21 == 0 && tick && !tick(double(reader.Position()) / size)) {
      result.status = SignalPlotStatus::kStopped;
      return result;
    }
  }
  result.status = SignalPlotStatus::kDone;
  return result;
}

SignalPlotResult RunSignalPlot(const SignalPlotRequest& request, pictures::Picture& picture, core::JobSink& sink,
                               pictures::PictureSet& set) {
  const SignalPlotScheme& scheme = request.scheme;
  sink.Begin(kPlotJobKind);
  sink.Status(core::JobStatusText(kPlotJobKind) + QStringLiteral(" \u00A0") + core::ResolveText(kLoading));
  sink.SetMaximum(1);
  SignalPlotResult result;
  // A plot that throws (memory that cannot be had) is told and ends as a
  // failure; what it drew before stays for the keep question, as a refused
  // line's points do.
  StudyRunFailure failure(kRunError);
  failure.Guard("signal plot", sink, [&] {
    // A closed picture ends the job with the default result and no message.
    if (picture.Closed() || picture.image.isNull()) return;
    const RasterMode mode =
        (scheme.options & StudyOptionBits::Uniform) ? RasterMode::CopyPen : RasterMode::MaskPen;
    OverlayPictureTarget<> target(picture, set);
    StudyCanvas canvas(target.Pixels());
    const int32_t c = scheme.cellSize;
    // If this call throws, result keeps its default, so the failure told by Guard is the only
    // message.
    result = PlotSignalStream(
        request.path, scheme, picture.Frame(),
        [&](int32_t x, int32_t y, int32_t color) { canvas.FillBox(x, y, x + c, y + c, color, mode); },
        [&](double fraction) {
          sink.WaitIfPaused();
          target.Show(canvas.TakeChangedRegion());
          const bool going = sink.ShowProgress(static_cast<float>(fraction));
          // Events ran: a picture closed meanwhile is not written to.
          canvas.Retarget(target.Pixels());
          return going;
        });
    target.Show(canvas.TakeChangedRegion());
    // The legend, at the end of the file.
    pictures::OverlayWindow* overlay = target.Overlay();
    // Only a file read to its end reaches kDone, so a stopped or refused plot gets no legend.
    if (result.status == SignalPlotStatus::kDone && overlay && CoverageLegendPosition() != 0) {
      network::NetworkStateRecord& m = network::NetworkState();
      if (!(scheme.options & StudyOptionBits::BestUnit) && scheme.colorMode == kColorTable) {
        // Eleven marks from zero to the range: a range of 120 gives 0, 12, 24 and so on up to 120.
        for (int i = 0; i <= 10; ++i) SignalLegendValues()[size_t(i)] = static_cast<float>(result.range * i / 10);
        // DrawLegend is passed only the overlay, so the mode reaches it through the shared
        // settings, which get their own value back afterwards.
        const int16_t saved = m.CoverageSettings.ThresholdMode;
        m.CoverageSettings.ThresholdMode = 4;
        SignalColorMode() = kColorTable;
        DrawLegend(*overlay);
        m.CoverageSettings.ThresholdMode = saved;
      }
      if (scheme.options & StudyOptionBits::NetworkModelColors) {
        const int16_t saved = SignalColorMode();
        SignalColorMode() = kNetworkModel;
        DrawLegend(*overlay);
        SignalColorMode() = saved;
      }
    }
    // Reached after a stop or a refused row too, not only after a complete read.
    target.Painter().Show();
  });
  // The plot's message (a refused file or line names it) while the job is on.
  if (!result.message.isEmpty()) sink.Message(result.message, core::vbExclamation);
  failure.EndJob(sink);
  return result;
}

}  // namespace studies
