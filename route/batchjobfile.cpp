#include "route/batchjobfile.h"

#include <QStringList>

#include <cmath>
#include <limits>

#include "core/csv.h"
#include "core/numbertext.h"
#include "core/paths.h"
#include "core/rounding.h"
#include "core/texts.h"

namespace route {
namespace {

// "larger than 64 MiB"
const char kLargerThan64MiB[] =
    "06280632063106AF200C062A06310020062706320020003600340020064506AF06270628062706CC062A002006270633062A";
constexpr qint64 kUtf16FileLimit = 64 << 20;

}  // namespace

bool IsNumericBatchField(int field) {
  return field == 2 || (field >= 4 && field <= 14) || field == 17 || field == 19 || (field >= 21 && field <= 24);
}

bool DecodeBatchRecord(const QStringList& fields, int32_t line, BatchJobRecord& out, QString* problem) {
  out = BatchJobRecord{};
  out.line = line;
  out.fieldCount = static_cast<int16_t>(std::min<qsizetype>(fields.size(), kBatchFieldCount));
  for (int i = 1; i <= out.fieldCount; ++i) out.field[i] = fields[i - 1];
  for (int i = 1; i <= kBatchFieldCount; ++i)
    if (IsNumericBatchField(i)) core::FixDecimalComma(out.field[i]);

  // Every numeric field is read as a double first: a value that is not a
  // finite number, or that does not fit in single precision, makes the
  // record bad rather than turning into an infinity that passes range tests.
  QString bad;
  auto number = [&](int i) -> float {
    const double v = core::LeadingNumber(out.field[i]);
    if (!std::isfinite(v) || std::fabs(v) > double(std::numeric_limits<float>::max())) {
      if (bad.isEmpty()) bad = QStringLiteral("field %1 is not a finite number: %2").arg(i).arg(out.field[i].left(40));
      return 0;
    }
    return static_cast<float>(v);
  };
  out.OutputPath = out.field[1];
  out.RxThreshold = number(2);
  out.AntennaFile = out.field[3];
  out.AntennaAzimuth = number(4);
  out.AntennaTilt = number(5);
  out.AntennaHeight = number(6);
  out.GroundElevation = number(7);
  out.ReceiverHeight = number(8);
  out.FrequencyMHz = number(9);
  out.Latitude = number(10);
  out.Longitude = number(11);
  out.CellSizeField = number(12);
  out.CellSizeM = core::RoundHalfEven(out.CellSizeField);
  out.RadiusKm = number(13);
  out.FillColor = core::ParseHex(out.field[14].trimmed());
  out.SrtmFolder = out.field[15];
  out.LandCover = out.field[16];
  out.PowerW = number(17);
  out.LandHeightFile = out.field[18];
  out.SituationPercent = number(19);
  out.ColorFile = out.field[20];
  out.ColorSpan = number(21);
  out.AzimuthFirst = number(22);
  out.AzimuthLast = number(23);
  out.TwoRayField = number(24);
  out.TwoRayMode = out.TwoRayField > 0 ? core::RoundHalfEven(std::min(out.TwoRayField, 2.0f)) : 0;
  if (!bad.isEmpty()) {
    if (problem) *problem = bad;
    return false;
  }
  return true;
}

bool BatchJobReader::Open(const QString& path, QString* why) {
  Close();
  if (!core::OpenFileIfExists(file_, path, why)) return false;
  device_ = &file_;
  if (!Start()) {
    if (why) *why = file_.fileName() + QStringLiteral(": ") + core::ResolveText(kLargerThan64MiB);
    Close();
    return false;
  }
  return true;
}

void BatchJobReader::Attach(QIODevice* device) {
  Close();
  device_ = device;
  if (!Start()) Close();
}

bool BatchJobReader::Start() {
  line_ = 0;
  // A UTF-16 file is read as UTF-8: its lines split at LF as any other's.
  if (device_) device_ = core::Utf16AsUtf8Device(*device_, kUtf16FileLimit, utf16AsUtf8_);
  if (!device_) return false;
  // A text with CRs and no LF at all has its CRs as line ends: read as it
  // was, its lines were one and only the first job ran.
  device_ = core::LoneCrLinesAsLfDevice(*device_, kUtf16FileLimit, loneCrAsLf_);
  utf8_ = core::SkipUtf8Mark(*device_);
  return true;
}

int32_t BatchJobReader::CountRemainingLines() {
  if (!device_) return 0;
  int32_t count = 0;
  bool content = false;
  // A line of blanks, or of an old editor's end-of-file marks, is no line.
  // The rest is read a megabyte at a time: byte by byte, a job file of 2 GB
  // after its end held the batch's summary half a minute.
  for (;;) {
    const QByteArray block = device_->read(qint64(1) << 20);
    if (block.isEmpty()) break;
    for (const char c : block) {
      if (c == '\n') {
        if (content) ++count;
        content = false;
      } else if (c != ' ' && c != '\t' && c != '\r' && c != '\x1a') {
        content = true;
      }
    }
  }
  if (content) ++count;
  return count;
}

void BatchJobReader::Close() {
  file_.close();
  utf16AsUtf8_.close();
  utf16AsUtf8_.setData(QByteArray());
  loneCrAsLf_.close();
  loneCrAsLf_.setData(QByteArray());
  device_ = nullptr;
  line_ = 0;
  utf8_ = false;
}

BatchRead BatchJobReader::Next() {
  BatchRead result;
  // The file is followed as it stands now, not as it stood when the read
  // buffer was filled (16 KiB at a time): a job takes minutes, and a script
  // or editor may write the file again meanwhile. Seeking back one byte
  // empties the buffer; that byte, the end of the line read before, is a
  // line end unless the file was written again with other lines, in which
  // case the next line would begin inside one of them.
  bool torn = false;
  if (device_ == &file_ && line_ > 0) {
    const qint64 at = file_.pos();
    char before = 0;
    if (at <= 0 || !file_.seek(at - 1) || !file_.getChar(&before)) {
      result.record.line = line_ + 1;  // the file now ends before this line
      return result;
    }
    torn = before != '\n';
  }
  if (!device_ || device_->atEnd()) {
    result.record.line = line_ + 1;
    return result;
  }
  ++line_;
  // One line up to LF, CR dropped; bytes past the limit are read and dropped
  // so that the line is known to be too long.
  QByteArray bytes;
  bool tooLong = false;
  char c;
  bool lineEnd = false;
  while (device_->getChar(&c)) {
    if (c == '\n') {
      lineEnd = true;
      break;
    }
    if (c == '\r') continue;
    if (bytes.size() < kBatchLineLimit) {
      bytes.append(c);
      continue;
    }
    // The rest of the line is read over, up to and including its LF (a
    // megabyte at a time in a file: byte by byte, a job file of 2 GB of
    // zeros held the batch half a minute before it said the line was too long).
    tooLong = true;
    bool rest = false;
    core::ReadBoundedLine(*device_, 0, &rest);
    break;
  }
  // An old editor's end-of-file marks after the last line are none of its
  // last field (a colour file or land-cover name then named no file).
  if (!lineEnd) bytes = core::WithoutEndOfFileMarks(bytes);
  const QString text = utf8_ ? QString::fromUtf8(bytes) : core::CodePageToWide(bytes);
  const QStringList fields = core::ReadCsvRecord(text, 1);
  QString problem;
  const bool finite = DecodeBatchRecord(text.isEmpty() ? QStringList() : fields, line_, result.record, &problem);
  if (torn) {
    result.status = BatchReadStatus::kBadRecord;
    result.problem = QStringLiteral("the job file was changed while the batch ran: line %1 would begin inside a line")
                         .arg(line_);
  } else if (tooLong) {
    result.status = BatchReadStatus::kBadRecord;
    result.problem = QStringLiteral("the line is longer than %1 bytes").arg(kBatchLineLimit);
  } else if (result.record.fieldCount < kBatchMinimumFields) {
    result.status = BatchReadStatus::kEndOfBatch;
  } else if (!finite) {
    result.status = BatchReadStatus::kBadRecord;
    result.problem = problem;
  } else {
    result.status = BatchReadStatus::kRecord;
  }
  return result;
}

}  // namespace route
