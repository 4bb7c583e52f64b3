#pragma once
// For tests of code that lists or saves picture windows: a picture window
// with a file name and a new flag, and nothing on screen.
#include <QString>

#include "pictures/picturefiles.h"

namespace testsupport {

class FakePictureWindow : public pictures::PictureWindow {
 public:
  FakePictureWindow(const QString& file, bool isNew, bool worldMap = false) : worldMap_(worldMap) {
    record_.filename = file;
    record_.PicIsNew = isNew;
  }
  pictures::PictureRecord& Picture() override { return record_; }
  bool IsWorldMap() const override { return worldMap_; }
  void PicLoad(const QString&) override {}
  void PicSet() override {}
  pictures::Dib CopyBoxImage() override { return {}; }
  int32_t PictureWidth() const override { return 0; }
  int32_t PictureHeight() const override { return 0; }
  void SetCaption(const QString&) override {}
  void Layout() override {}
  void Centre() override {}
  void ShowPicture(bool) override {}

 private:
  pictures::PictureRecord record_;
  bool worldMap_;
};

}  // namespace testsupport
