#pragma once
// The merge dialog's logic: merge codes (source x 100 + sub-option), the
// sub-option limits of each source, the estimates the dialog makes from the
// target picture (metres per pixel, the resolution button, the zoom), the
// folder pattern it proposes, its settings, and which routine the draw
// button calls with which arguments.
#include <QString>

#include <array>
#include <cstdint>

#include "geodesy/transforms.h"

namespace imagery {

inline constexpr int kMergeSourceCount = 12;  // sources 0 to 11 (there is no 7)

// The source a saved merge code restores: code / 100, clamped to 0 .. 11.
int16_t MergeSourceFromCode(int32_t code);

// The sub-option of a source kept within that source's buttons: source 2
// keeps its units (the resolution) and clamps its tens to 0 .. 2; 3 to
// 1 .. 2; 4 to 0 .. 4; 8 to 1 .. 3; 9 and 10 to 1 .. 2; the others 0.
int16_t ClampSubOption(int16_t source, int16_t subOption);

// Metres per pixel of the picture north-south along its middle longitude.
double MetresPerPixel(const geodesy::PictureFrame& frame);
// The resolution button (0 .. 5 for 1, 2, 4, 8, 16, 32 m) of the largest
// resolution not above the metres per pixel; -1 when all are above it.
int ResolutionIndexFor(double metresPerPixel);
// The zoom whose tiles have the picture's scale east-west (halves to even).
int32_t ZoomEstimate(const geodesy::PictureFrame& frame);

// The pattern for a folder: "*." and the first of bmp, png, jpg that the
// folder holds a file of, else "*.*".
QString FolderPatternFor(const QString& folder);

// What the dialog keeps between openings of one run, and its settings.
struct MergeDialogState {
  int16_t source = 5;
  std::array<int16_t, kMergeSourceCount> subOption{};
  int16_t mode = 0;
  std::array<float, kMergeSourceCount> contrast{};
  std::array<float, kMergeSourceCount> brightness{};
  int16_t legendPosition = 0;
  int16_t cadrg = 0;
  QString lastMerge;
  MergeDialogState() {
    contrast.fill(1.0f);
    brightness.fill(1.0f);
  }
};
MergeDialogState& MergeDialog();

// The "MergeCon " and "MergeBri " keys of a source (a blank, two digits).
QString MergeContrastKey(int source);
QString MergeBrightnessKey(int source);

// Reads MergeMode, MergeSource (its source only), the per-source contrast
// and brightness, LandCoverLegend, CADRG and LastMerge into the state.
void LoadMergeDialogSettings(MergeDialogState& state);
// Writes them, with the merge code formed from the current source.
void SaveMergeDialogSettings(const MergeDialogState& state, const QString& comboText);

// The routine the draw button calls.
enum class MergeRoutine { None, Picture, Folder, WebTiles, ToporamaSheets, LandCover, Adrg, Cadrg };
struct MergeCall {
  MergeRoutine routine = MergeRoutine::None;
  int16_t kind = 0;  // the web tile kind, or the sheet kind
  int16_t zoom = 0;
};
// zooms: the zoom sliders HScroll3 .. HScroll7 (index 3 .. 7; 0 .. 2 unused).
MergeCall MergeCallFor(int16_t source, int16_t subOption, bool cadrg, const std::array<int16_t, 8>& zooms);

}  // namespace imagery
