#pragma once
// The stereo cursor's four marks over a picture's drawing area: square
// outlines, the 9-pixel red and cyan marks ORed with the picture, their
// 11-pixel frames in the other colour ANDed with it, so each mark stays
// visible to its own eye over any colour. The marks are drawn over the
// picture, never into its image.
#include <QWidget>

#include "pictures/stereocursor.h"

namespace pictures {

class StereoMarks : public QWidget {
  Q_OBJECT
 public:
  // Covers the whole drawing area `box`; hidden until placed.
  explicit StereoMarks(QWidget* box);
  void Place(const StereoMarkPlaces& places);
  const StereoMarkPlaces& Places() const { return places_; }

  // The marks of `box`, made on first use.
  static StereoMarks* Of(QWidget* box);

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  StereoMarkPlaces places_;
};

// The marks of `box` placed and shown, or hidden; nothing without a box.
void ShowStereoMarks(QWidget* box, bool shown, const StereoMarkPlaces& places);
inline void ShowStereoMarks(QWidget* box, const StereoMarksShown& marks) {
  ShowStereoMarks(box, marks.shown, marks.places);
}

}  // namespace pictures
