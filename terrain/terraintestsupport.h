#pragma once
// Shared set-up of the terrain tests: a clean terrain model, a temporary
// folder and settings store, a message recorder, and helpers that write
// small elevation files from a known surface.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "core/jobs.h"
#include "core/jobsink.h"
#include "core/messages.h"
#include "core/programsettings.h"
#include "core/settings.h"
#include "terrain/formats/directreaders.h"
#include "terrain/internet/internetservers.h"
#include "terrain/landcover/landcover.h"
#include "terrain/landcover/landcoverclasses.h"
#include "terrain/maphistory.h"
#include "terrain/profilestate.h"
#include "terrain/ports.h"
#include "terrain/terrainstate.h"

namespace terrain::testing {

class TerrainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    core::SetSettingsFilePath(dir.filePath(QStringLiteral("zvw.ini")));
    CloseDirectReaderFiles();
    ResetTerrainState();
    ResetProfileState();
    ResetLandCoverTable();
    ResetMapHistory();
    TerrainPorts() = Ports{};
    core::ResetProgramSettings();
    RegisterTerrainSettings();
    ResetInternetSettings();
    InternetSettings().LCVinternet = 2;  // tests never fetch
    core::JobState() = 0;
    previousSink = core::SetMessageSink([this](const QString& prompt, int32_t style) {
      messages << prompt;
      styles.push_back(style);
      return static_cast<int32_t>(core::vbOK);
    });
  }
  void TearDown() override {
    core::SetMessageSink(previousSink);
    CloseDirectReaderFiles();
    SetReaderClockForTests(nullptr);
    core::JobState() = 0;
  }
  QString Path(const QString& name) const { return dir.filePath(name); }

  QTemporaryDir dir;
  QStringList messages;
  std::vector<int32_t> styles;
  core::MessageSink previousSink;
  core::JobControlSink jobs;  // the program's job control, as a window passes it
};

inline bool WriteBytes(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  return f.write(bytes) == bytes.size();
}

// An SRTM tile of (n + 1) x (n + 1) big-endian samples from the north-west
// corner; value(column, rowFromNorth).
inline QByteArray MakeSrtmTile(int n, const std::function<int16_t(int, int)>& value) {
  QByteArray b(2 * (n + 1) * (n + 1), 0);
  for (int r = 0; r <= n; ++r)
    for (int c = 0; c <= n; ++c) qToBigEndian<int16_t>(value(c, r), b.data() + 2 * (r * (n + 1) + c));
  return b;
}

// A DTED cell: 3428 header bytes, then per longitude line (west to east) an
// 8-byte record header, the samples south to north in sign-magnitude, and a
// 4-byte checksum; value(lineFromWest, sampleFromSouth).
inline QByteArray MakeDtedCell(int m, int lines, const std::function<int16_t(int, int)>& value) {
  const int samples = 120 * m + 1;
  const int R = 240 * m + 14;
  QByteArray b(3428 + lines * R, 0);
  for (int x = 0; x < lines; ++x) {
    char* rec = b.data() + 3428 + x * R;
    rec[0] = static_cast<char>(0xAA);
    for (int y = 0; y < samples; ++y) {
      const int v = value(x, y);
      const uint16_t sm = v < 0 ? static_cast<uint16_t>(0x8000 | (-v)) : static_cast<uint16_t>(v);
      qToBigEndian<uint16_t>(sm, rec + 8 + 2 * y);
    }
  }
  return b;
}

}  // namespace terrain::testing
