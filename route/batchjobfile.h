#pragma once
// The batch job file: one coverage job a line, fields separated by TAB only
// (quotes mean nothing), at most 25 fields a line, lines ending at LF with a
// CR before it dropped. The file is code page 1256 text, UTF-8 when it
// starts with the UTF-8 byte-order mark, or UTF-16 behind its own mark (a
// spreadsheet's "Unicode text", read whole up to 64 MiB). A line of fewer
// than 15 fields (a blank line, the end of the file) ends the batch. The
// reader hands out one typed record at a time and trusts nothing: a line is
// bounded, and a number that is not finite makes the record bad, naming its
// line.
#include <QBuffer>
#include <QFile>
#include <QIODevice>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace route {

constexpr int kBatchFieldCount = 25;     // fields read of a line; more are dropped
constexpr int kBatchMinimumFields = 15;  // fewer end the batch
constexpr qsizetype kBatchLineLimit = 64 * 1024;

// One job record: the fields as read (numbered 1..25, index 0 unused) and
// their values. Numbers are read leniently: the leading number of the text
// with '.' as decimal point, 0 when there is none. Commas become points in
// the numeric fields (2, 4..14, 17, 19, 21..24) only; paths keep theirs.
struct BatchJobRecord {
  int32_t line = 0;        // line number in the job file, from 1
  int16_t fieldCount = 0;  // fields on the line, at most 25
  std::array<QString, kBatchFieldCount + 1> field;

  QString OutputPath;          // 1: picture path; its extension names the format
  float RxThreshold = 0;       // 2: dB below 1 mW, positive (107 means -107 dBm)
  QString AntennaFile;         // 3: pattern file of unit 1
  float AntennaAzimuth = 0;    // 4: degrees
  float AntennaTilt = 0;       // 5: degrees
  float AntennaHeight = 0;     // 6: m, unit 1
  float GroundElevation = 0;   // 7: m, unit 1
  float ReceiverHeight = 0;    // 8: m, unit 2
  float FrequencyMHz = 0;      // 9
  float Latitude = 0;          // 10: map centre, degrees north
  float Longitude = 0;         // 11: map centre, degrees east
  float CellSizeField = 0;     // 12: as written
  int32_t CellSizeM = 0;       // 12: rounded to a whole number, halves to even
  float RadiusKm = 0;          // 13
  int32_t FillColor = 0;       // 14: hexadecimal 0xBBGGRR
  QString SrtmFolder;          // 15
  QString LandCover;           // 16: file or folder, empty for none
  float PowerW = 0;            // 17: optional
  QString LandHeightFile;      // 18: optional
  float SituationPercent = 0;  // 19: optional
  QString ColorFile;           // 20: optional
  float ColorSpan = 0;         // 21: optional, used only with field 20
  float AzimuthFirst = 0;      // 22: optional
  float AzimuthLast = 0;       // 23: optional; above 0 makes a polar job
  float TwoRayField = 0;       // 24: optional, as written
  int32_t TwoRayMode = 0;      // 24: min(field, 2) rounded, halves to even; 0 when not above 0
};

// True for the fields read as numbers (2, 4..14, 17, 19, 21..24).
bool IsNumericBatchField(int field);

// Turns the fields of one line (at most 25, as split) into a record:
// commas become points in the numeric fields and every value is read.
// False with the problem named when a numeric field is not a finite number.
bool DecodeBatchRecord(const QStringList& fields, int32_t line, BatchJobRecord& out, QString* problem);

enum class BatchReadStatus {
  kRecord,       // a record of 15 fields or more
  kEndOfBatch,   // a line of fewer than 15 fields, or the end of the file
  kBadRecord,    // a line over the limit or a number that is not finite
};

struct BatchRead {
  BatchReadStatus status = BatchReadStatus::kEndOfBatch;
  BatchJobRecord record;  // the fields read also for a short or bad line
  QString problem;        // what was wrong with a bad record
};

class BatchJobReader {
 public:
  // Opens the file (found without regard to case); false when it does not
  // exist or cannot be read. For a file that exists but is refused (a folder,
  // a pipe, a device, no permission) *why names it and says why; for a
  // missing one it is left empty.
  bool Open(const QString& path, QString* why = nullptr);
  // Reads from a device opened for reading (tests and the fuzz program).
  void Attach(QIODevice* device);
  BatchRead Next();
  // Reads the rest of the file: the lines after the last one read that hold
  // more than blanks (job lines never read, once a short line ended the
  // batch).
  int32_t CountRemainingLines();
  void Close();

 private:
  // False when a UTF-16 file is beyond the size it is read whole up to.
  bool Start();
  QFile file_;
  QBuffer utf16AsUtf8_;  // a UTF-16 file's text, read from here instead
  QBuffer loneCrAsLf_;   // a text whose line ends are lone CRs, with LFs
  QIODevice* device_ = nullptr;
  bool utf8_ = false;
  int32_t line_ = 0;
};

}  // namespace route
