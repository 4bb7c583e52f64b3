// gtest main for logic tests: a core application object exists so that Qt's
// text codecs, timers and file classes behave as in the program.
#include <QCoreApplication>
#include <gtest/gtest.h>

#include "testsupport/testsupport.h"

int main(int argc, char** argv) {
  testsupport::SetTestEnvironment();
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
