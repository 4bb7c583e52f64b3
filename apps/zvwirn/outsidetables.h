#pragma once
// The tables that scripts outside the program computed for the demo project
// (radiolink/testdata/demolinks.py and demostudies.py wrote them beside
// themselves): one row a line, TAB-separated, under a heading line of column
// names, after comment lines starting '#'. Read here for the tests that hold
// the program's figures to them.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "apps/zvwirn/programtest.h"
#include "pictures/pictureset.h"
#include "testsupport/mainwindowtest.h"
#include "testsupport/testsupport.h"

namespace zvwirn::testing {

// One row: the columns by name (and, in demolinks.tsv, the profile's nine heights).
struct OutsideRow {
  std::map<QString, double> v;
  std::vector<double> profileAt;
  int Int(const char* name) const { return int(v.at(QString::fromLatin1(name))); }
  double operator[](const char* name) const { return v.at(QString::fromLatin1(name)); }
};

inline std::vector<OutsideRow> ReadOutsideRows(const QString& path) {
  std::vector<OutsideRow> rows;
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return rows;
  QStringList header;
  for (const QByteArray& raw : f.readAll().split('\n')) {
    const QString line = QString::fromUtf8(raw).trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
    const QStringList cells = line.split(QLatin1Char('\t'));
    if (header.isEmpty()) {
      header = cells;
      continue;
    }
    OutsideRow row;
    for (int k = 0; k < cells.size() && k < header.size(); ++k) {
      if (header[k] == QLatin1String("profile_at")) {
        for (const QString& h : cells[k].split(QLatin1Char(' '))) row.profileAt.push_back(h.toDouble());
      } else {
        row.v[header[k]] = cells[k].toDouble();
      }
    }
    rows.push_back(row);
  }
  return rows;
}

// The first row of case `c` (its "case" column), or none.
inline const OutsideRow* FirstRowOfCase(const std::vector<OutsideRow>& rows, int c) {
  for (const OutsideRow& o : rows)
    if (o.Int("case") == c) return &o;
  return nullptr;
}

// The whole program beside the outside figures; skipped where the SRTM tile
// the figures come from is absent.
class OutsideTablesTest : public testsupport::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    ZV_REQUIRE_SHARED_FILE(tile, "data/N47E009.hgt");
    tilePath = tile;
  }
  // The rows of radiolink/testdata/<name>, failing the test when there are none.
  std::vector<OutsideRow> Outside(const char* name) {
    const QString path = QStringLiteral(ZV_TESTDATA_DIR "/../../radiolink/testdata/") + QLatin1String(name);
    std::vector<OutsideRow> rows = ReadOutsideRows(path);
    EXPECT_FALSE(rows.empty()) << path.toStdString() << " not read";
    return rows;
  }
  // The demo's map picture, opened in the program's set.
  pictures::Picture* OpenDemoPicture(const DemoInMainWindow& demo) {
    return pictures::Pictures().Open(QFileInfo(demo.net).dir().filePath(QStringLiteral("demo.jpg")),
                                     pictures::kMapPicture, demo.net);
  }
  QString tilePath;
};

}  // namespace zvwirn::testing
