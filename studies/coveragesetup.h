#pragma once
// The coverage set-up file (".cov") of the combined study: the net and the
// mobile unit by name, the threshold unit, the cell size, the threshold
// pairs of the four threshold units, the plot colour, the selected units
// with their study antennas, and the link direction; one value a line, CR
// LF (read with LF alone, or lone CRs, too), text in the active code page, numbers with the point (a comma is read
// as the point).
#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

#include "network/networkstate.h"
#include "studies/studystate.h"

namespace studies {

constexpr qint64 kMaxCoverageSetupBytes = 1 << 20;

struct CoverageSetup {
  bool versionOk = false;  // a file of another version is ignored, unread
  QString netName, mobileName;
  int16_t thresholdUnit = 0;
  int16_t cellSize = 1;    // clamped into 1..50
  std::array<std::array<float, 2>, 4> thresholds{};
  int32_t color = 0;
  struct Unit {
    QString name;
    bool drawPattern = false;
    float azimuth = 0;
    QString antennaFile;
    float tilt = 0;
  };
  int32_t declaredUnits = 0;  // n: the unit lines, those without enough fields too
  std::vector<Unit> units;
  int16_t linkDirection = 0;
};

// The file of the state: the net and mobile unit of the study, the selected
// units (bit 0 of StudyUnitFlags) in unit order.
QByteArray EncodeCoverageSetup(const network::NetworkModel& model, const StudyStateRecord& state, int16_t cellSize);

// The whole file, checked before anything is used: false with an error
// naming the file (and the line) for a file over 1 MiB, a threshold unit
// outside 0..3, a link direction outside 0..1, more than 32767 unit lines or
// a value that is no number. Missing lines read as empty (0).
bool DecodeCoverageSetup(const QByteArray& bytes, const QString& path, CoverageSetup* out, QString* error);

// Applies a read set-up to the network's study arrays and the study state:
// the net and the mobile unit by name (the last match, ignoring case; none:
// a warning and nothing more is applied), the thresholds, the cell size, the
// colour, each unit line to every unit of that name, the direction. Units
// already selected stay selected. Units of the file the network lacks are
// counted in a warning.
void ApplyCoverageSetup(const CoverageSetup& setup, network::NetworkModel& model, StudyStateRecord& state);

}  // namespace studies
