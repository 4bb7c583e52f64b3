// The 3-D picture dialog's layout: no caption runs under a scroll bar or a
// button, and each caption's line fits its height.
#include "view3d/ui/frm3Dpic.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

#include <gtest/gtest.h>

#include "terrain/terrainstate.h"
#include "view3d/perspective.h"

namespace view3d {
namespace {

TEST(Picture3DDialog, CaptionsKeepClearOfTheBarsAndButtons) {
  terrain::ResetTerrainState();
  New3DPicture() = true;
  frm3Dpic dialog(nullptr);
  const QList<QLabel*> labels = dialog.findChildren<QLabel*>();
  std::vector<QWidget*> controls;
  for (QScrollBar* b : dialog.findChildren<QScrollBar*>()) controls.push_back(b);
  for (QPushButton* b : dialog.findChildren<QPushButton*>()) controls.push_back(b);
  ASSERT_EQ(controls.size(), 12u);
  int captions = 0;
  for (QLabel* label : labels) {
    if (!label->objectName().startsWith(QStringLiteral("Label1_"))) continue;
    ++captions;
    for (QWidget* c : controls)
      EXPECT_FALSE(label->geometry().intersects(c->geometry()))
          << label->objectName().toStdString() << " over " << c->objectName().toStdString();
    EXPECT_LE(QFontMetrics(label->font()).height(), label->height()) << label->objectName().toStdString();
  }
  EXPECT_EQ(captions, 6);
}

}  // namespace
}  // namespace view3d
