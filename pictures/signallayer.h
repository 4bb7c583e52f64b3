#pragma once
// The signal layer of a picture: a header that says how stored numbers become
// levels and how they are shown, and a grid of 16-bit values, one per square
// cell of `pix` picture pixels. Coverage studies leave it behind; the cursor
// read-out shows the level under a pixel; it is saved beside the picture as
// a ".sig" file (pictures/sigfile.h).
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace pictures {

struct SignalLayerHeader {
  int16_t Magic = 0;             // 23130 when saved to or read from a valid file
  int16_t DisplayKind = 0;       // 1 dBm, 2 microvolts, 3 dBuV/m, other values S-units
  float BaseLevel = 0;           // dB; the level a scaled value is subtracted from
  float FieldStrengthOffset = 0; // dB added for display kind 3
  float FrequencyMHz = 0;        // for the S-unit conversion
  float LevelOffset = 0;         // dB added for kinds 1, 2 and S-units
  float ValueOffset = 0;         // added to the raw value before scaling
  int16_t w = 0;                 // upper bound of the column index
  int16_t h = 0;                 // upper bound of the row index
  int16_t pix = 0;               // picture pixels per cell; 0 or less: no layer
  bool operator==(const SignalLayerHeader&) const = default;
};

constexpr int16_t kSignalMagic = 23130;  // 0x5A5A
constexpr int16_t kNoSignalValue = 19000; // this value and above carry no level
constexpr int16_t kSignalNotComputed = 20000;
constexpr int16_t kSignalNoProfile = 19999;    // no terrain profile to the unit

// Int16 values indexed (column 0..upperColumn, row 0..upperRow), the column fastest.
class SignalGrid {
 public:
  // False (the grid as it was) for a negative bound or without memory.
  bool Redim(int32_t upperColumn, int32_t upperRow);
  int32_t UpperColumn() const { return columns_ - 1; }
  int32_t UpperRow() const { return rows_ - 1; }
  int32_t Columns() const { return columns_; }
  int32_t Rows() const { return rows_; }
  bool Contains(int32_t i, int32_t j) const { return i >= 0 && j >= 0 && i < columns_ && j < rows_; }
  int16_t& At(int32_t i, int32_t j) { return values_[size_t(j) * size_t(columns_) + size_t(i)]; }
  int16_t At(int32_t i, int32_t j) const { return values_[size_t(j) * size_t(columns_) + size_t(i)]; }
  std::vector<int16_t>& Values() { return values_; }
  const std::vector<int16_t>& Values() const { return values_; }
  bool operator==(const SignalGrid&) const = default;

 private:
  int32_t columns_ = 1, rows_ = 1;
  std::vector<int16_t> values_ = std::vector<int16_t>(1, 0);
};

// The header a study fills before SetSig and GetSig fills from a picture.
SignalLayerHeader& CurrentSignalHeader();

// The S-meter conversion of the read-out (CurSig gives the program's,
// ConvertLevelToSUnits); without one S-unit layers show nothing.
using SUnitConverter = std::function<int16_t(float level, float levelAboveThreshold, float frequencyMHz)>;

// The level text of the value at (x, y) picture pixels: "" for no layer, a
// pixel outside the grid or a value of 19000 and above. Numbers use the
// user's decimal separator.
QString SignalText(const SignalLayerHeader& header, const SignalGrid& grid, int32_t x, int32_t y,
                   const QString& microvoltUnit, const SUnitConverter& toSUnits);

// The layer of one picture window.
class SignalLayer {
 public:
  SignalLayerHeader header;
  SignalGrid grid;

  // A zeroed grid (0..w, 0..h) of cells of pix pixels; (0, 0, 0) removes the
  // layer. On failure the layer is absent with w and h as asked.
  void DimSig(int16_t w, int16_t h, int16_t pix);
  // The layer becomes CurrentSignalHeader and a copy of the grid.
  void SetSig(const SignalGrid& from);
  // False without a layer (first upper bound 0 or less); else copies header
  // into CurrentSignalHeader and the grid into `to`.
  bool GetSig(SignalGrid& to) const;
  QString CurSig(int32_t x, int32_t y) const;
  // Write and read the ".sig" file (sigfile.h); errors name the file.
  bool SigSavePic(const QString& file, QString* error = nullptr);
  bool SigLoadPic(const QString& file, QString* error = nullptr);
};

}  // namespace pictures
