#pragma once
// The terrain model held in memory: the map description, its corners, the
// elevation matrix and the optional land-cover matrix, with the settings that
// say where elevation and land-cover data come from. One model per program,
// reached through terrain::TerrainState().
#include <QString>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace terrain {

// The map description. Member order is the order of the map file (50 bytes
// there); in memory it is an ordinary struct, the codec writes it member by
// member.
struct MapRecord {
  float CentreLongitude = 0;  // degrees, east positive
  float CentreLatitude = 0;   // degrees, north positive
  float SizeKm = 0;           // north-south extent of the map, km
  int16_t Mapmode = 0;        // drawing mode of the map picture
  float con = 0;              // contrast of the map drawing
  float bri = 0;              // brightness of the map drawing
  float minx = 0;             // lower end of the elevation colour scale, m
  float maxx = 0;             // upper end of the elevation colour scale, m
  float light = 0;            // shading parameter
  uint8_t c1 = 0;             // contour-line option bits
  uint8_t adjust = 0;         // extraction options: 1 unit heights, 2 merge, 4 grey
  float hmin = 0;             // lowest elevation of the grid, m
  float hmax = 0;             // highest elevation of the grid, m
  float hmoy = 0;             // mean elevation of the grid, m
  uint8_t Reserved1 = 0;      // kept, not interpreted
  char Reserved2 = 0;         // kept, not interpreted (one ANSI byte)
};

// The four corners of the map: 0 north-west, 1 north-east, 2 south-east,
// 3 south-west. Lon[0] = Lon[3] is the west edge (may lie below -180),
// Lon[1] = Lon[2] the east edge (may lie above 180).
struct MapCorners {
  std::array<float, 4> Lon{};
  std::array<float, 4> Lat{};
  int16_t city = 0;  // non-zero: city labels are drawn on the map picture
};

// A two-dimensional matrix indexed (x, y), x = 0..LastX() from the west edge,
// y = 0..LastY() from the south edge, x varying fastest in memory. A default
// grid has no bounds (width and height 0).
template <typename T>
class Grid {
 public:
  Grid() = default;
  Grid(int32_t width, int32_t height) { Resize(width, height); }

  // Re-dimensions to width x height cells, all set to 0 (old contents are
  // dropped). Negative sizes give an empty grid. May throw std::bad_alloc.
  void Resize(int32_t width, int32_t height) {
    if (width <= 0 || height <= 0) {
      width_ = height_ = 0;
      cells_.clear();
      cells_.shrink_to_fit();
      return;
    }
    std::vector<T> fresh(static_cast<size_t>(width) * static_cast<size_t>(height), T{});
    cells_.swap(fresh);
    width_ = width;
    height_ = height;
  }

  int32_t width() const { return width_; }
  int32_t height() const { return height_; }
  // The upper bounds of the two indexes (-1 for a grid without bounds).
  int32_t LastX() const { return width_ - 1; }
  int32_t LastY() const { return height_ - 1; }
  bool empty() const { return cells_.empty(); }
  bool Contains(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
  bool SameSize(int32_t width, int32_t height) const { return width_ == width && height_ == height; }

  T& At(int32_t x, int32_t y) { return cells_[static_cast<size_t>(y) * width_ + x]; }
  const T& At(int32_t x, int32_t y) const { return cells_[static_cast<size_t>(y) * width_ + x]; }

  T* data() { return cells_.data(); }
  const T* data() const { return cells_.data(); }
  size_t size() const { return cells_.size(); }

  void Fill(T value) { std::fill(cells_.begin(), cells_.end(), value); }
  void swap(Grid& other) noexcept {
    cells_.swap(other.cells_);
    std::swap(width_, other.width_);
    std::swap(height_, other.height_);
  }

 private:
  int32_t width_ = 0;
  int32_t height_ = 0;
  std::vector<T> cells_;
};

// Elevations in metres above sea level, 16-bit signed.
using ElevationGrid = Grid<int16_t>;
// Land-cover classes 0..14, 15 = no class. Valid only while its size equals
// that of the elevation grid.
using LandCoverGrid = Grid<uint8_t>;

// Number of elevation data layers (0 = bottom, 4 = top).
constexpr int kElevationLayerCount = 5;

// Types of elevation data layers.
enum ElevationLayerType : int16_t {
  kLayerNone = 0,
  kLayerSrtm = 1,
  kLayerDted = 2,
  kLayerGtopo30 = 3,
  kLayerGlobe30 = 4,
  kLayerBil = 5,
};

struct TerrainStateRecord {
  terrain::MapRecord MapRecord;
  terrain::MapCorners MapCorners;
  // The map being edited in the map properties dialog; its centre also
  // hands a chosen position back from the position pickers.
  terrain::MapRecord PendingMapRecord;
  terrain::MapCorners PendingMapCorners;

  terrain::ElevationGrid ElevationGrid;
  terrain::LandCoverGrid LandCoverGrid;

  int16_t NoDataElevation = 0;  // setting mapNoData
  QString MapFilePath;
  int16_t MapModified = 0;      // -1 true, 0 false
  // The grid is the blank one that stands in for a project's map that could
  // not be loaded: it holds no terrain, and no link is judged over it. Every
  // fill of the grid ends it: a map loaded or built, a batch record's map,
  // and a new project's blank grid (its terrain until a map is built).
  bool GridHoldsNoTerrain = false;
  int16_t UseLandCover = -1;    // setting UseLandCover, -1 true

  // The five elevation data layers: folder (setting DRV + digit) and type
  // (setting DATASOURCE + digit, an ElevationLayerType).
  std::array<QString, kElevationLayerCount> ElevationLayerFolders{
      QStringLiteral("C"), QStringLiteral("C"), QStringLiteral("C"), QStringLiteral("C"), QStringLiteral("C")};
  std::array<int16_t, kElevationLayerCount> ElevationLayerTypes{kLayerSrtm, kLayerNone, kLayerNone, kLayerNone,
                                                                kLayerNone};
  int16_t IgnoreMissingFiles = 0;  // setting IGNMIS, -1 true

  // Data options read by the terrain procedures.
  int16_t DirectElevationSource = 0;  // setting SRTMuse: 0 grid, 1 files, 2 files and skip links without data
  int32_t MaxPflPts = 2000;           // largest number of profile intervals (clamped on use)
  QString LandCoverFile;              // setting LandCoverFile
  QString LandHeightFile;             // setting LandHeightFile (clutter table)
  // The message start-up showed when it refused the land-height file the
  // settings name; the last project, opened by start-up after it, does not
  // say it again for the same file and lines. Empty when none.
  QString LandHeightRefusalAtStart;
  int16_t LandCoverIcon = -1;         // setting LandCoverIcon

  // The grid cell of the geographic cursor's last position on the grid.
  int32_t CursorGridX = 0;
  int32_t CursorGridY = 0;
  float CursorElevation = 0;  // elevation of that cell
};

TerrainStateRecord& TerrainState();

// Puts the terrain model back to its start-up state (for tests).
void ResetTerrainState();

// Registers the terrain model's rows of the program-wide settings table
// (mapNoData, UseLandCover, LandCoverFile, LandCoverIcon, LandHeightFile,
// MaxPflPts, SRTMuse, DATASOURCE0..4, DRV0..4, IGNMIS), bound to the members
// of TerrainState(), and the downloads' own rows (RegisterInternetSettings): start-up reads them straight into the model, and the
// data dialog, the extraction and the exit save them from there. Called by
// the program's composition root (and by tests); calling it again changes nothing.
void RegisterTerrainSettings();

}  // namespace terrain
