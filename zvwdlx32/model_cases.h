/*
 * Turns three line-based text formats into structs and builds the model's inputs from them. A Case
 * read by ReadCases supplies both inputs of a model call through Profile() and Record(), and its
 * id can look up the figures in the map from ReadReference. The readers skip blank lines and lines
 * starting with #, and a file that can't be opened gives an empty container, so a test looping
 * over the result must check that it isn't empty.
 */
#pragma once
// Reader of the model's reference cases and figures (plain text, see the
// README beside them), for the tests and the benchmark. Header only; not part
// of the library.
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "zvwdlx32/model.h"

namespace zvitmcases {

// A typical link of the tests and the benchmark: 450 MHz, 30 m and 10 m
// antennas, average ground, continental temperate climate, accidental mode,
// 50 % time, locations and situations.
inline ModelRecord TypicalRecord(int pointLossMode = 0) {
  ModelRecord r{};
  r.FrequencyMHz = 450;
  r.SurfaceRefractivity = 301;
  r.GroundPermittivity = 15;
  r.GroundConductivity = 0.005;
  r.Polarization = 1;
  r.Climate = 5;
  r.VariabilityMode = 1;
  r.AntennaHeightA = 30;
  r.AntennaHeightB = 10;
  r.TimePercent = 50;
  r.LocationPercent = 50;
  r.SituationPercent = 50;
  r.PointLossMode = pointLossMode;
  return r;
}

struct Case {
  std::string id;
  double h_tx_m = 0, h_rx_m = 0, N0 = 0, f_mhz = 0, eps = 0, sigma = 0;
  int climate = 0, pol = 0, mdvar = 0, n = 0;
  double time_pct = 0, loc_pct = 0, sit_pct = 0, dx_m = 0;
  std::vector<double> elev;

  // The profile in the program's layout: [1] n, [2] spacing, [3..] elevations.
  std::vector<double> Profile() const {
    // The array has its full fixed size whatever the path length, and the unused tail stays 0. The
    // interval count comes from the file's n, not from elev.size(): n = 2 needs three elevations,
    // which land in [3], [4] and [5].
    std::vector<double> p(kProfileArraySize, 0.0);
    p[1] = n;
    p[2] = dx_m;
    for (size_t i = 0; i < elev.size() && i + 3 < p.size(); ++i) p[i + 3] = elev[i];
    return p;
  }
  ModelRecord Record(int pointLossMode) const {
    ModelRecord r{};
    r.FrequencyMHz = f_mhz;
    r.SurfaceRefractivity = N0;
    r.GroundPermittivity = eps;
    r.GroundConductivity = sigma;
    r.Polarization = pol;
    r.Climate = climate;
    r.VariabilityMode = mdvar;
    r.AntennaHeightA = h_tx_m;
    r.AntennaHeightB = h_rx_m;
    r.TimePercent = time_pct;
    r.LocationPercent = loc_pct;
    r.SituationPercent = sit_pct;
    r.PointLossMode = pointLossMode;
    return r;
  }
};

// A case is stored only at its "end" line, so one cut short by the end of the file or by another
// "case" is dropped. Unknown keys are ignored.
inline std::vector<Case> ReadCases(const std::string& path) {
  std::vector<Case> cases;
  std::ifstream in(path);
  std::string line;
  Case c;
  bool open = false;
  while (std::getline(in, line)) {
    std::istringstream ls(line);
    std::string key;
    if (!(ls >> key) || key[0] == '#') continue;
    // Starting from a fresh Case keeps elevations, which are appended, from carrying over from the
    // previous one.
    if (key == "case") { c = Case{}; ls >> c.id; open = true; continue; }
    if (!open) continue;
    if (key == "end") { cases.push_back(c); open = false; }
    else if (key == "h_tx_m") ls >> c.h_tx_m;
    else if (key == "h_rx_m") ls >> c.h_rx_m;
    else if (key == "climate") ls >> c.climate;
    else if (key == "N0") ls >> c.N0;
    else if (key == "f_mhz") ls >> c.f_mhz;
    else if (key == "pol") ls >> c.pol;
    else if (key == "eps") ls >> c.eps;
    else if (key == "sigma_s_per_m") ls >> c.sigma;
    else if (key == "mdvar") ls >> c.mdvar;
    else if (key == "time_pct") ls >> c.time_pct;
    else if (key == "loc_pct") ls >> c.loc_pct;
    else if (key == "sit_pct") ls >> c.sit_pct;
    else if (key == "n") ls >> c.n;
    else if (key == "dx_m") ls >> c.dx_m;
    else if (key == "elev") { double z; while (ls >> z) c.elev.push_back(z); }
  }
  return cases;
}

// One "<case> ntia14 key=value ..." line of the reference figures.
struct Reference {
  std::map<std::string, std::string> fields;
  // Each pass cuts the text up to the next comma, and stod stops at the one after: "4.5,7.25" with
  // index 1 gives 7.25. Past the last value find returns npos, npos + 1 wraps to 0 and the text
  // stays whole, so the last value is returned. A missing key reads as 0.
  double Num(const std::string& key, int index = 0) const {
    auto it = fields.find(key);
    if (it == fields.end()) return 0.0;
    std::string s = it->second;
    for (int i = 0; i < index; ++i) s = s.substr(s.find(',') + 1);
    return std::stod(s);
  }
  // The text is hexadecimal, with or without 0x: "21" gives 33.
  int Warn() const { auto it = fields.find("warn"); return it == fields.end() ? 0 : std::stoi(it->second, nullptr, 16); }
  int Mode() const { auto it = fields.find("mode"); return it == fields.end() ? 0 : std::stoi(it->second); }
};

inline std::map<std::string, Reference> ReadReference(const std::string& path, const std::string& impl) {
  std::map<std::string, Reference> refs;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream ls(line);
    std::string id, which, token;
    ls >> id >> which;
    if (which != impl) continue;
    Reference r;
    while (ls >> token) {
      auto eq = token.find('=');
      if (eq != std::string::npos) r.fields[token.substr(0, eq)] = token.substr(eq + 1);
    }
    // A later line for the same id and impl replaces the earlier one.
    refs[id] = r;
  }
  return refs;
}

// One row of a per-point file: point i and the ntia14 figures.
struct PointRow {
  int i = 0;
  double A_db = 0, fp_jump_db = 0;
  int warn = 0, mode = 0;
};

inline std::vector<PointRow> ReadPerPoint(const std::string& path) {
  std::vector<PointRow> rows;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream ls(line);
    PointRow r;
    double d_km, elev;
    int rc;
    std::string warn;
    // A row counts only if all eight columns parse. warn is read as text because a decimal read of
    // "0x20" would stop after the 0.
    if (ls >> r.i >> d_km >> elev >> r.A_db >> rc >> warn >> r.mode >> r.fp_jump_db) {
      r.warn = std::stoi(warn, nullptr, 16);
      rows.push_back(r);
    }
  }
  return rows;
}

}  // namespace zvitmcases
