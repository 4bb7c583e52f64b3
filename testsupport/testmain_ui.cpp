// gtest main for window tests: they run off screen with a full widget
// application object; no test ever waits on a dialog.
#include <QApplication>
#include <gtest/gtest.h>

#include "testsupport/testsupport.h"

int main(int argc, char** argv) {
  testsupport::SetTestEnvironment();
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
