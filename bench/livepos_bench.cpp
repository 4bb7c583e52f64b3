// Live positions: the GPS sentence stream assembled and parsed (target at
// least 50 MB/s, so no per-byte waste), one received datagram made into its
// line, read and applied with deferred drawing (target at most 5 us), a
// tick of 100 datagrams each drawing its unit on a picture of the demo map's
// size and frame (500 x 500), which sets the drain budget, one APRS line of
// each form parsed (at most 5 us) and one APRS report applied with 20,000
// stations in the list (at most 20 us).
#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/benchsupport.h"
#include "core/jobs.h"
#include "core/ports.h"
#include "core/programsettings.h"
#include "core/texts.h"
#include "geodesy/coordtext.h"
#include "geodesy/geodesystate.h"
#include "livepos/aprs.h"
#include "livepos/aprsclient.h"
#include "livepos/datagram.h"
#include "livepos/nmea.h"
#include "network/networkmodel.h"
#include "network/networkstate.h"
#include "network/unitdrawing.h"
#include "pictures/imagelib.h"
#include "pictures/ui/frmPic.h"

namespace {

std::string SentenceStream(size_t bytes) {
  std::string s;
  uint32_t seed = 7;
  while (s.size() < bytes) {
    seed = seed * 1664525u + 1013904223u;
    char body[96];
    std::snprintf(body, sizeof body, "GPRMC,%06u,A,47%02u.%03u,N,009%02u.%03u,E,022.4,084.4,230394,003.1,W",
                  unsigned(seed % 235959), unsigned(seed % 60), unsigned(seed % 1000), unsigned((seed >> 8) % 60),
                  unsigned((seed >> 4) % 1000));
    int x = 0;
    for (const char* p = body; *p; ++p) x ^= static_cast<unsigned char>(*p);
    char line[128];
    std::snprintf(line, sizeof line, "$%s*%02X\r\n", body, x);
    s += line;
  }
  return s;
}

void BM_NmeaStream(benchmark::State& state) {
  const std::string stream = SentenceStream(1 << 20);
  const QString degree = QStringLiteral("d");
  int64_t accepted = 0;
  for (auto _ : state) {
    livepos::NmeaAssembler a;
    a.Feed(stream.data(), stream.size(), [&](std::string_view s, bool ok) {
      if (ok && livepos::ParseNmeaSentence(QString::fromLatin1(s.data(), qsizetype(s.size())), false, degree).accepted)
        ++accepted;
    });
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(stream.size()));
  if (accepted == 0) state.SkipWithError("no sentence accepted");
}
BENCHMARK(BM_NmeaStream)->Unit(benchmark::kMillisecond);

// Lines of units 1..100 at two alternating places, as another copy sends them.
std::vector<QByteArray> Datagrams(int units, int places) {
  core::LoadLanguage();
  core::ResolveProgramWords();
  std::vector<QByteArray> out;
  for (int k = 0; k < places; ++k)
    for (int16_t u = 1; u <= units; ++u) {
      geodesy::FormatLongitude(float(9.2 + 0.005 * u + 0.001 * k));
      geodesy::FormatLatitude(float(47.3 + 0.003 * u + 0.001 * k));
      const auto& g = geodesy::GeodesyState();
      out.push_back(livepos::PositionDatagramBytes(livepos::PositionDatagramText(
          u, g.LongitudeTenthsText, g.LatitudeTenthsText, QStringLiteral("Unit %1").arg(u), QString())));
    }
  return out;
}

void BM_DatagramApplied(benchmark::State& state) {
  const std::vector<QByteArray> datagrams = Datagrams(100, 2);
  const auto& w = core::TextState().CompassWords;
  const livepos::CompassPair words{w[geodesy::kEast], w[geodesy::kNorth]};
  network::NetworkModel m;
  network::AllocateNetworkArrays(m, 1, 2000, 1);
  size_t i = 0;
  for (auto _ : state) {
    const QString line = livepos::ReceivedLine(datagrams[i], QStringLiteral("12:00:00"), 0x7F000001,
                                               QStringLiteral("12:00:01"));
    benchmark::DoNotOptimize(livepos::ApplyReceivedLine(m, line, 0, words, [](float, float, float& e) {
      e = 0;
      return false;
    }));
    if (++i == datagrams.size()) i = 0;
  }
}
BENCHMARK(BM_DatagramApplied)->Unit(benchmark::kMicrosecond);

QApplication& App() { return bench::OffscreenApplication("livepos_bench"); }

void BM_TickOf100DatagramsDrawn(benchmark::State& state) {
  QApplication& app = App();
  const std::vector<QByteArray> datagrams = Datagrams(100, 2);
  const auto& w = core::TextState().CompassWords;
  const livepos::CompassPair words{w[geodesy::kEast], w[geodesy::kNorth]};
  core::ResetJobControl();
  network::ResetNetworkState();
  network::NetworkStateRecord& m = network::NetworkState();
  network::AllocateNetworkArrays(m, 1, 100, 1);
  core::CorePorts().UnitLastIndex = [] { return int32_t(network::NetworkState().UnitCount); };
  auto* window = pictures::CreatePictureWindow();  // the demo picture's size and frame
  window->Pic().dib = pictures::AllocDib(500, 500);
  window->PicCls();
  window->Pic().Pictype = 1;
  window->Pic().lon1 = window->Pic().lon4 = 9.167316f;
  window->Pic().lon2 = window->Pic().lon3 = 9.832684f;
  window->Pic().lat1 = window->Pic().lat2 = 47.67497f;
  window->Pic().lat3 = window->Pic().lat4 = 47.22503f;
  size_t i = 0;
  for (auto _ : state) {
    for (int k = 0; k < 100; ++k, i = (i + 1) % datagrams.size()) {
      const QString line = livepos::ReceivedLine(datagrams[i], QString(), 0x7F000001, QString());
      const livepos::DatagramOutcome o = livepos::ApplyReceivedLine(m, line, 0, words, nullptr);
      if (o.moved) network::DrawUnits(o.unit, network::kDrawUnitsClearFirst);
    }
    app.processEvents();
  }
  delete window;
  core::CorePorts().UnitLastIndex = nullptr;
  network::ResetNetworkState();
}
BENCHMARK(BM_TickOf100DatagramsDrawn)->Unit(benchmark::kMillisecond)->UseRealTime();

// One APRS line of each form parsed (target at most 5 us a line).
void BM_AprsLineParsed(benchmark::State& state) {
  const std::vector<std::string> packets = {
      "N0CALL-9>APRS,WIDE1-1,qAR,IGATE:!4903.50N/07201.75W>Test",
      "SRC>APRS,WIDE:=/5L!!<*e7>7P[",
      "SRC>S32U6T,WIDE:`(#f!!!>/",
      "SRC>APRS,WIDE:}THIRD>APRS,TCPIP*:!4730.00N/00930.00E-",
      "GPS-9>GPS,WIDE:$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A",
  };
  std::vector<std::vector<uint8_t>> lines;
  for (const std::string& p : packets) {
    std::vector<uint8_t> l{10};
    l.insert(l.end(), p.begin(), p.end());
    l.push_back(13);
    lines.push_back(std::move(l));
  }
  size_t i = 0;
  for (auto _ : state) {
    const auto r = livepos::ParseAprsPacket(lines[i]);
    if (!r || !r->hasPosition) state.SkipWithError("no position");
    benchmark::DoNotOptimize(r);
    if (++i == lines.size()) i = 0;
  }
}
BENCHMARK(BM_AprsLineParsed)->Unit(benchmark::kMicrosecond);

// A report of a known station applied with 20,000 stations in the list and
// 100 units (target at most 20 us): the name by its hash, the unit by its name.
void BM_AprsStationUpdate(benchmark::State& state) {
  core::ResetJobControl();
  network::ResetNetworkState();
  network::NetworkStateRecord& m = network::NetworkState();
  network::AllocateNetworkArrays(m, 1, 100, 1);
  livepos::ResetAprsState();
  livepos::AprsStateRecord& a = livepos::AprsState();
  a.AprsMode = livepos::kAprsOn;
  a.AprsMinUnit = 10;
  a.APRSserverFilter = QStringLiteral("t/p");
  for (int k = 0; k < livepos::AprsStationList::kMaxStations; ++k) a.Stations.Take(QStringLiteral("ST%1").arg(k));
  for (int u = 10; u <= 100; ++u) m.Units[size_t(u)].Name = QStringLiteral("ST%1").arg(u * 200).leftJustified(20);
  std::vector<livepos::AprsReport> reports;
  for (int u = 10; u <= 100; ++u) {
    livepos::AprsReport r;
    r.source = QStringLiteral("ST%1").arg(u * 200);
    r.hasPosition = true;
    r.latitude = 47.4f + 0.001f * float(u);
    r.longitude = 9.5f;
    r.icon = 1;
    reports.push_back(r);
  }
  size_t i = 0;
  for (auto _ : state) {
    livepos::UpdateAprsStation(reports[i]);
    if (++i == reports.size()) i = 0;
  }
  livepos::ResetAprsState();
  network::ResetNetworkState();
}
BENCHMARK(BM_AprsStationUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace
