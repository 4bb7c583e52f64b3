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
  Start();
  return true;
}

void BatchJobReader::Attach(QIODevice* device) {
  Close();
  device_ = device;
  Start();
}

void BatchJobReader::Start() {
  line_ = 0;
  utf8_ = device_ && core::SkipUtf8Mark(*device_);
}

int32_t BatchJobReader::CountRemainingLines() {
  if (!device_) return 0;
  int32_t count = 0;
  bool content = false;
  char c;
  while (device_->getChar(&c)) {
    if (c == '\n') {
      if (content) ++count;
      content = false;
    } else if (c != ' ' && c != '\t' && c != '\r') {
      content = true;
    }
  }
  if (content) ++count;
  return count;
}

void BatchJobReader::Close() {
  file_.close();
  device_ = nullptr;
  line_ = 0;
  utf8_ = false;
}

BatchRead BatchJobReader::Next() {
  BatchRead result;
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
  while (device_->getChar(&c)) {
    if (c == '\n') break;
    if (c == '\r') continue;
    if (bytes.size() < kBatchLineLimit) bytes.append(c);
    else tooLong = true;
  }
  const QString text = utf8_ ? QString::fromUtf8(bytes) : core::CodePageToWide(bytes);
  const QStringList fields = core::ReadCsvRecord(text, 1);
  QString problem;
  const bool finite = DecodeBatchRecord(text.isEmpty() ? QStringList() : fields, line_, result.record, &problem);
  if (tooLong) {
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
