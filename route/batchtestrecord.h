#pragma once
// Tests of the batch runner: a job record over the demo's area, St. Gallen,
// 5 km at 100 m cells over 30..120 degrees with a red fill, terrain from the
// given SRTM folder; the fields given replace the defaults. Header-only.
#include <QByteArray>
#include <QString>

#include <map>

namespace route::testing {

inline QByteArray BatchTestRecord(const QString& srtmFolder, const std::map<int, QByteArray>& given = {}) {
  std::map<int, QByteArray> f = {
      {1, "cov1.png"}, {2, "107"},  {3, ""},     {4, "0"},       {5, "0"},
      {6, "30"},       {7, "0"},    {8, "2"},    {9, "446"},     {10, "47.4245"},
      {11, "9.3767"},  {12, "100"}, {13, "5"},   {14, "0000FF"}, {15, srtmFolder.toUtf8()},
      {16, ""},        {17, ""},    {18, ""},    {19, ""},       {20, ""},
      {21, ""},        {22, "30"},  {23, "120"}, {24, "0"},
  };
  for (const auto& [k, v] : given) f[k] = v;
  QByteArray line;
  for (int i = 1; i <= 24; ++i) line += (i > 1 ? "\t" : "") + f[i];
  return line + "\r\n";
}

}  // namespace route::testing
