#include "platform/serialline.h"

#include <QString>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include "core/texts.h"

namespace {

// Two copies of the program reading one GPS receiver: the second is told
// that another program holds the port, naming the device. It was told of a
// "Permission error while locking the device", which sent the user to the
// device's rights.
TEST(SerialLine, APortHeldByAnotherProgramIsSaidSo) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const QString device = QString::fromLatin1(ptsname(master));
  platform::SerialLine::Status status{};
  QString error;
  auto first = platform::SerialLine::Open(device, 4800, &status, &error);
  ASSERT_NE(first, nullptr) << error.toStdString();
  auto second = platform::SerialLine::Open(device, 4800, &status, &error);
  EXPECT_EQ(second, nullptr);
  EXPECT_EQ(status, platform::SerialLine::Status::Failed);
  // ": this port is held by another program"
  EXPECT_EQ(error, device + QString::fromUtf8(": این درگاه در اختیار برنامه دیگری است")) << error.toStdString();
  EXPECT_FALSE(first->Broken());
  // Once the first lets it go, the port opens.
  first.reset();
  EXPECT_NE(platform::SerialLine::Open(device, 4800, &status, &error), nullptr) << error.toStdString();
  close(master);
}

}  // namespace
