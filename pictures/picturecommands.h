#pragma once
// The arithmetic and texts of the main window's picture commands, apart
// from any window: the clipboard text that travels with a copied picture,
// the four lines of a corner label and its box, the scale that fits a
// picture to its window, and the names the save-picture dialog proposes.
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <vector>

namespace pictures {

// ---- Clipboard text ----
// Ten fields, each followed by a TAB: the four corners' longitude and
// latitude (top-left, top-right, bottom-right, bottom-left, "0.00000"), the
// picture type ("0") and the description.
struct ClipboardFrame {
  std::array<float, 8> corners{};  // lon1, lat1, lon2, lat2, lon3, lat3, lon4, lat4
  int16_t Pictype = 0;
  QString Source;
};
QString BuildPictureClipboardText(const ClipboardFrame& frame);
// The frame of a pasted picture from the clipboard text: a field that is not
// a finite number leaves its corner 0 (numbers with '.' or ',' in any
// locale); the type is the number at the start of field 9, limited to 0 to
// 20 and rounded; the description is field 10. A text with fewer TABs gives
// the fields it has (the last to the text's end); the others stay empty.
ClipboardFrame ParsePictureClipboardText(const QString& text);

// ---- Corner labels ----
enum Corner { kTopLeft = 0, kTopRight = 1, kBottomRight = 2, kBottomLeft = 3 };
// The four lines of a corner's label: degrees, minutes and seconds to the
// tenth with the compass word, for latitude then longitude; then the
// absolute latitude "00.00000" with the degree word and the compass letter,
// and the absolute longitude (brought into -180 to 180) "000.00000" with its
// compass letter.
std::array<QString, 4> CornerLabelLines(float latitude, float longitude, const QString& degreeText);
// The box's place: left corners at x 0, right ones ending one pixel inside
// the last column (width - 1 - boxWidth); the same for rows.
struct BoxPlace {
  int32_t x0, y0;
};
BoxPlace CornerBoxPlace(Corner corner, int32_t boxWidth, int32_t boxHeight, int32_t scaleWidth, int32_t scaleHeight);
// Where a line of that width starts in its box: at 0 when the box starts
// left of 1, else right-aligned on x0 + boxWidth.
int32_t CornerLineX(int32_t x0, int32_t boxWidth, int32_t lineWidth);

// ---- Fit to the window ----
// The scale that fits a picture of w x h into a window's inner area: the
// smaller of (scaleWidth - 1) / w and (scaleHeight - 1) / h, the second on a tie.
double FitPictureScale(double windowScaleWidth, double windowScaleHeight, double pictureWidth, double pictureHeight);

// ---- Saving a picture ----
// The save dialog's types, in this order.
inline const QStringList kPictureSaveTypes = {QStringLiteral("bmp"), QStringLiteral("jpeg"), QStringLiteral("jpg"),
                                              QStringLiteral("png"), QStringLiteral("tif"), QStringLiteral("tiff"),
                                              QStringLiteral("gif")};
struct FileType {
  QString description;  // shown in the dialog
  QString pattern;      // "*.png"
};
struct SavePictureProposal {
  QString name;       // the proposed file name, with the last folder in front when it had none
  QString extension;  // the proposed extension (lower case), also the default extension
  std::vector<FileType> types;  // the proposed extension's type first
};
// proposedName: the window's file name; lastFolder: the folder of the last
// file chosen in this dialog. `picturePrefix` ("picture file (") and
// `otherPrefix` ("picture (") are the descriptions' resolved beginnings.
SavePictureProposal ProposePictureSave(const QString& proposedName, const QString& lastFolder,
                                       const QString& picturePrefix, const QString& otherPrefix);
// The extension of a chosen name as the default-type question takes it: from
// its last five characters, lower-cased, what follows the first "." (and, if
// that still holds one, what follows that); empty without a ".".
QString ChosenPictureExtension(const QString& fileName);

}  // namespace pictures
