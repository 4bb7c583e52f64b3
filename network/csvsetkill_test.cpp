// Saves of a network CSV set killed at random moments: whatever a kill
// leaves either opens as one whole save or is refused with a message; no set
// opens without a word while mixing two saves.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QTemporaryDir>

#include <chrono>
#include <random>
#include <thread>

#include "network/csvset.h"
#include "network/networkmodel.h"

namespace network {
namespace {

// Save number `k`: every one of the five files holds a value of its own
// that names the save (index: the map; network: net 1's name; unit: unit
// 1's elevation; system: system 1's power; net data: an antenna height).
NetworkFileContents Save(int k) {
  NetworkFileContents c;
  NetworkModel& m = c.model;
  AllocateNetworkArrays(m, 2, 40, 2);
  for (int u = 1; u <= 40; ++u)
    m.Units[u] = {9.0f + u * 0.01f, 47.0f, float(k), 1, 0, 0, 0xFFFFFF, 0, FixedText(QStringLiteral("unit"), 20)};
  m.Nets[1].Name = FixedText(QStringLiteral("save %1").arg(k), 20);
  m.Systems[1].TxPower = float(k);
  m.NetMembership(1, 1) = 0x80;
  m.AntennaHeightOverride(1, 1) = float(k);
  c.MapFileName = QStringLiteral("save%1.map").arg(k);
  return c;
}

// The save each file of a set that opened comes from; -1 when they differ.
int WholeSaveOf(const NetworkFileContents& c) {
  const int k = int(c.model.Systems[1].TxPower);
  const bool same = c.MapFileName == QStringLiteral("save%1.map").arg(k) &&
                    c.model.Nets[1].Name.trimmed() == QStringLiteral("save %1").arg(k) &&
                    int(c.model.Units[1].Elevation) == k && int(c.model.AntennaHeightOverride(1, 1)) == k;
  return same ? k : -1;
}

TEST(CsvSetKill, AKilledSaveNeverOpensAsAMixOfTwoSaves) {
  QTemporaryDir dir;
  const QString index = QDir(dir.path()).filePath(QStringLiteral("Killed.csv"));
  QString error;
  ASSERT_TRUE(WriteCsvSet(Save(1), index, u',', QStringLiteral("Zavrel"), &error)) << error.toStdString();
  std::mt19937 random(52);
  int whole = 0, refused = 0, mixedSilently = 0;
  constexpr int kKills = 300;
  for (int kill = 0; kill < kKills; ++kill) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Saves one after another, each naming itself, until killed.
      for (int k = 2 + kill * 1000;; ++k) {
        QString e;
        WriteCsvSet(Save(k), index, u',', QStringLiteral("Zavrel"), &e);
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(500, 8000)(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    NetworkFileContents c;
    AllocateNetworkArrays(c.model, 1, 1, 1);
    const NetworkReadStatus read = ReadCsvSet(index, &c, &error);
    if (read != NetworkReadStatus::kOk) {
      ++refused;
      EXPECT_TRUE(error.contains(QString::fromUtf8("از دو ذخیره آمیخته است")) || error.contains(QString::fromUtf8("کامل ذخیره نشده است")))
          << error.toStdString();
    } else if (WholeSaveOf(c) < 0) {
      ++mixedSilently;
    } else {
      ++whole;
    }
    // The next round starts from a whole set again.
    if (read != NetworkReadStatus::kOk) {
      ASSERT_TRUE(WriteCsvSet(Save(1), index, u',', QStringLiteral("Zavrel"), &error));
    }
  }
  std::printf("%d kills: %d whole sets, %d refused as mixed, %d mixed and opened\n", kKills, whole, refused,
              mixedSilently);
  EXPECT_EQ(mixedSilently, 0);
  EXPECT_EQ(whole + refused, kKills);
}

}  // namespace
}  // namespace network
