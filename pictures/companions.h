#pragma once
// The picture's companion files beside its image, all named from the
// picture's base name (pictures/imagelib.h, PictureBaseName):
//   .dat  description (written and read back): type, corners, Source, and the
//         map or 3-D parameters;
//   .adr  corner file (read only): Source and two corners, west positive;
//   .inf  info, .geo  tie points (map pictures), .kml  overlay, .tag  GeoTIFF
//         metadata for geotifcp (written only).
// Text is code page 1256 with CR LF lines; a .dat whose text 1256 cannot hold
// exactly is UTF-8 with a byte-order mark, and only such a file is read as
// UTF-8. The KML is UTF-8.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>

#include "pictures/picture.h"

namespace pictures {

// What a description file holds; values not read stay 0 or empty, and the
// flags say how far the reading got.
struct PictureDescription {
  bool hasType = false;
  int16_t Pictype = 0;
  std::array<float, 8> corners{};  // lon1, lat1, lon2, lat2, lon3, lat3, lon4, lat4
  bool hasSource = false;
  QString Source;
  std::array<float, 12> parameters{};  // map or 3-D parameters p0..p11
  QString objectFolder;
};

// The description text of a picture (list form), as lines without their ends.
QString DescriptionText(const PictureRecord& picture);
// The bytes of the .dat: code page 1256, or UTF-8 with a BOM when 1256
// cannot hold the text; CR and LF in Source become blanks.
QByteArray EncodeDescriptionFile(const PictureRecord& picture);
// Reads as much as the bytes hold; a missing or non-numeric value ends the
// reading and keeps what was read before it.
PictureDescription DecodeDescriptionFile(const QByteArray& bytes);

// The corner file: line 1 the Source, then four numbers (west-positive
// longitude and latitude of the top-left and the bottom-right corner).
struct CornerFile {
  QString Source;
  std::array<float, 8> corners{};  // east-positive, corners 1 to 4 of the rectangle
};
// False with an error saying what was wrong (too few lines, a non-number).
bool DecodeCornerFile(const QByteArray& bytes, CornerFile* out, QString* error);

// Puts what a description holds into the picture (Pictype, corners, and the
// map or 3-D members by the type), as opening a picture does.
void ApplyParameters(PictureRecord& picture, const std::array<float, 12>& p, const QString& objectFolder);

// The texts of the written-only companions. The info and tie-point files are
// code page 1256, or UTF-8 with a BOM when 1256 cannot hold the file name.
QString InfoCoordinate(double value, bool latitude);  // 35.41.66N, 051.23.33E
QByteArray EncodeInfoFile(const PictureRecord& picture, const QString& fileName, const QString& programTitle);
QByteArray EncodeTiepointFile(const PictureRecord& picture, const QString& fileName, int32_t width, int32_t height);
// `image` is the image file as seen from the overlay's folder: its name is
// the overlay's name, its reference the overlay's href.
QByteArray EncodeOverlayKml(const PictureRecord& picture, const QString& image, int32_t width, int32_t height);
QByteArray EncodeGeoTiffTags(const PictureRecord& picture, int32_t width, int32_t height);

// The corners form a latitude/longitude rectangle (within 0.0001 degree).
bool IsLatLonRectangle(const PictureRecord& picture);
// The KML, the tag file and the GeoTIFF are written only for a map or
// quadrilateral picture whose rectangle has an extent.
bool WantsOverlay(const PictureRecord& picture);
// A number in short form: 7 significant digits (15 for a double), one blank
// before a value of zero or above.
QString ShortForm(double value, int digits = 7);

// Where geotifcp is found: the program folder first, then PATH; "" when not.
QString FindGeoTiffTool(const QString& programFolder);

// The files a save of a picture at `path` may write beside its image: the
// signal layer and every companion (base + "sig", "dat", "inf", "geo", "kml",
// "tag").
QStringList CompanionFilePaths(const QString& path);

// Writes every companion for the picture saved at `path` (width x height
// pixels) in order: .dat; for map pictures .inf and .geo; for a georeferenced
// rectangle .kml and, beside a TIFF picture with geotifcp at hand, .tag and
// the GeoTIFF copy base + "_geo.tif" (geotifcp started, not waited for).
// Each file through a temporary file; the first failure ends the writing
// with an error naming the file; files written before it stay.
struct CompanionResult {
  bool ok = true;
  QString error;
  QString geoTiffOutput;  // the copy geotifcp was started for, "" when none
};
// `image` is the image file the overlay lays on the ground: the one just
// written at `path`, or, when a save wrote the companions alone, the
// picture's own image file; empty when the picture's image is in no file
// (no overlay is written then).
CompanionResult WriteCompanionFiles(const PictureRecord& picture, const QString& path, const QString& image,
                                    int32_t width, int32_t height, const QString& programFolder,
                                    const QString& programTitle);

}  // namespace pictures
