/*
 * Works out how much path loss each direction of a link can stand, and expresses study thresholds
 * relative to the receiver. GetLinkEndValues gathers one end's radio values from its system record
 * and the bound sources. The forms ending in On do the arithmetic on what they are given, and the
 * program-wide forms feed them from the network state and the settings. SetupLinkModel fills the
 * shared LinkState(), from which GetEndLevelTerms takes the model frequency, so the set-up has to
 * come first for field strength thresholds.
 */
#include "radiolink/linkbudget.h"

#include <algorithm>
#include <cmath>

#include "core/programsettings.h"
#include "radiolink/modelcall.h"
#include "terrain/terrainstate.h"

namespace radiolink {

// 10 log10 as the natural logarithm over ln 10, times ten.
double TransmitLevelDbm(double txPowerW) {
  // The floor keeps the logarithm finite for 0 or a negative power: both give -120 + 30 = -90 dBm,
  // while 10 W gives 40.
  return 10.0 * std::log(std::max(1e-12, txPowerW)) / std::log(10.0) + 30.0;
}

void SetupLinkModelOn(LinkStateRecord& link, int16_t net, int16_t unitA, int16_t unitB, const LinkEndValues& a,
                      const LinkEndValues& b, double elevationAB, double elevationBA, const AntennaGainFunction& gain,
                      const network::NetRecord& n, double netExtraLossPercent, bool useLandCover) {
  // 1-3. System gains, elevation angles, total gains toward the other end.
  const double gA = a.SystemGainDbi;
  const double gB = b.SystemGainDbi;
  link.LinkElevationAB = elevationAB;
  link.LinkElevationBA = elevationBA;
  // The elevations must be in the link by now, as the pattern is asked for the link's own angles,
  // narrowed to 32 bits.
  const double patternA = gain ? gain(net, unitA, static_cast<float>(link.LinkAzimuthAB),
                                      static_cast<float>(link.LinkElevationAB))
                               : 0.0;
  const double patternB = gain ? gain(net, unitB, static_cast<float>(link.LinkAzimuthBA),
                                      static_cast<float>(link.LinkElevationBA))
                               : 0.0;
  link.LinkGainA = patternA + gA;
  link.LinkGainB = patternB + gB;

  // 4. Allowed losses without antennas: transmit level less both line losses
  // less the receiver's threshold.
  link.AllowedLossAB = TransmitLevelDbm(a.TxPowerW) - a.LineLossDb - b.LineLossDb - b.RxThresholdDbm;
  link.AllowedLossBA = TransmitLevelDbm(b.TxPowerW) - b.LineLossDb - a.LineLossDb - a.RxThresholdDbm;

  // 5. Nominal: the systems' gains only; actual: both ends' gains toward each other.
  link.NominalAllowedLossAB = link.AllowedLossAB + gA + gB;
  link.NominalAllowedLossBA = link.AllowedLossBA + gA + gB;
  // Added only after the nominal values were taken, since these lines change the fields those
  // start from. LinkGainA and LinkGainB already contain gA and gB, so the system gains count once.
  link.AllowedLossAB += link.LinkGainA + link.LinkGainB;
  link.AllowedLossBA += link.LinkGainA + link.LinkGainB;

  // 6. The model's inputs from the net and the two antenna heights.
  ::ModelRecord& r = link.ModelRecord;
  r.SurfaceRefractivity = n.SurfaceRefractivity;
  r.Polarization = n.Polarization;
  r.GroundPermittivity = n.GroundPermittivity;
  r.GroundConductivity = n.GroundConductivity;
  r.Climate = n.Climate;
  // The hundreds stay only for an extra loss percentage without land cover; otherwise the
  // remainder drops them, so 201 becomes 1.
  r.VariabilityMode = netExtraLossPercent > 0 && !useLandCover ? n.VariabilityMode : n.VariabilityMode % 100;
  r.AntennaHeightA = a.AntennaHeightM;
  r.AntennaHeightB = b.AntennaHeightM;
  r.TimePercent = n.TimePercent;
  r.LocationPercent = n.LocationPercent;
  r.SituationPercent = n.SituationPercent;
  r.FrequencyMHz = (static_cast<double>(n.MinFrequency) + n.MaxFrequency) * 0.5;
}

UnitRadioSources& UnitRadioValues() {
  static UnitRadioSources sources;
  return sources;
}

// The net and unit are checked before they index the table, and the system found there before it
// indexes Systems. Values are written only after the last check, so on false the caller's record
// is unchanged.
bool GetLinkEndValues(const network::NetworkModel& model, int16_t net, int16_t unit, LinkEndValues& values) {
  if (!model.IsNet(net) || !model.IsUnit(unit)) return false;
  const int16_t system = model.UnitSystemIndex.Get(net, unit);
  if (!model.IsSystem(system)) return false;
  const network::SystemRecord& s = model.Systems[static_cast<size_t>(system)];
  const UnitRadioSources& sources = UnitRadioValues();
  values.TxPowerW = s.TxPower;
  values.RxThresholdDbm = s.RxThreshold;
  values.SystemGainDbi = s.AntennaGain;
  values.LineLossDb = sources.LineLoss ? sources.LineLoss(net, unit) : 0.0f;
  values.AntennaHeightM = sources.AntennaHeight ? sources.AntennaHeight(net, unit) : 0.0f;
  return true;
}

void SetupLinkModel(int16_t& unitA, int16_t& unitB, int16_t& net) {
  const network::NetworkStateRecord& model = network::NetworkState();
  LinkEndValues a, b;
  // Both ends are read before the link is touched, so a bad index at either end leaves no
  // half-filled budget.
  if (!GetLinkEndValues(model, net, unitA, a) || !GetLinkEndValues(model, net, unitB, b)) return;
  const UnitRadioSources& sources = UnitRadioValues();
  const double elevationAB = sources.ElevationAngle ? sources.ElevationAngle(net, unitA, unitB) : 0.0;
  const double elevationBA = sources.ElevationAngle ? sources.ElevationAngle(net, unitB, unitA) : 0.0;
  SetupLinkModelOn(LinkState(), net, unitA, unitB, a, b, elevationAB, elevationBA, sources.AntennaGain.Function(),
                   model.Nets[static_cast<size_t>(net)], NetExtraLossPercent(net),
                   terrain::TerrainState().UseLandCover != 0);
}

void GetEndLevelTermsOn(float terms[6], const LinkEndValues& tx, const LinkEndValues& rx, int16_t thresholdUnit,
                        bool upperFlag, float lower, float upper, double modelFrequencyMHz,
                        const pictures::SMeterBand& scale) {
  // 1. The transmitter's level after its line and antenna; the receiver's terms.
  terms[0] = static_cast<float>(TransmitLevelDbm(tx.TxPowerW) - tx.LineLossDb + tx.SystemGainDbi);
  terms[1] = static_cast<float>(rx.SystemGainDbi);
  terms[2] = static_cast<float>(rx.LineLossDb);
  terms[3] = static_cast<float>(rx.RxThresholdDbm);

  if (thresholdUnit != 0) {
    // 3. dBm thresholds, or for dBuV/m the receiver threshold as a field strength.
    double r = terms[3];
    // At 450 MHz, -107 dBm, 6 dBi and 2 dB line loss this is 53.06 + 77.21 - 107 - 6 + 2 = 19.27
    // dBuV/m, so a lower threshold of 30 lies 10.73 dB above it.
    if (thresholdUnit == 3)
      r = 20.0 * std::log10(modelFrequencyMHz) + 77.21 + terms[3] - terms[1] + terms[2];
    terms[4] = static_cast<float>(lower - r);
    terms[5] = static_cast<float>(upper - r);
    return;
  }

  // 4. S-units: S1 at the receiver threshold on the relative scale, else
  // where the S9 reference puts it. Values above 9 are dB over S9.
  const double step = scale.StepDb == 0 ? 6.0 : scale.StepDb;
  // S9 lies eight steps above S1. With 50 microvolts, 6 dB steps and a threshold of -107 dBm, S1
  // comes to 33.98 - 107 - 48 + 107 = -14.02 dB.
  const double s1 = scale.S9ReferenceMicrovolts == 0
                        ? 0.0
                        : 20.0 * std::log10(static_cast<double>(scale.S9ReferenceMicrovolts)) - 107.0 - 8.0 * step -
                              terms[3];
  // The lower edge sits half a step under its S value: S5 at 6 dB steps and s1 = 0 gives -3 + 24 =
  // 21. Over S9 the margin is 5 dB instead.
  terms[4] = static_cast<float>(lower > 9 ? 8.0 * step + s1 + lower - 5.0 : s1 - step / 2.0 + step * (lower - 1.0));
  // Without an upper value the range ends half a step above the lower edge, for S5 at 21 + 3 = 24.
  if (!upperFlag) {
    terms[5] = static_cast<float>(step / 2.0 + terms[4]);
  } else {
    terms[5] = static_cast<float>(upper > 9 ? 8.0 * step + s1 + upper + 5.0 : s1 + step / 2.0 + step * (upper - 1.0));
  }
}

void GetEndLevelTerms(float terms[6], int16_t unitA, int16_t unitB, int16_t net, int16_t thresholdUnit,
                      int32_t upperFlag, int16_t reverse, float lower, float upper, float frequencyMHz) {
  const network::NetworkStateRecord& model = network::NetworkState();
  const int16_t txUnit = reverse == 0 ? unitA : unitB;
  const int16_t rxUnit = reverse == 0 ? unitB : unitA;
  LinkEndValues tx, rx;
  if (!GetLinkEndValues(model, net, txUnit, tx) || !GetLinkEndValues(model, net, rxUnit, rx)) return;
  const core::ProgramSettingsRecord& s = core::ProgramSettings();
  const bool high = frequencyMHz >= 30.0f;
  const pictures::SMeterBand scale{high ? s.SU3 : s.SU1, high ? s.SU4 : s.SU2};
  GetEndLevelTermsOn(terms, tx, rx, thresholdUnit, upperFlag != 0, lower, upper, LinkState().ModelRecord.FrequencyMHz,
                     scale);
}

}  // namespace radiolink
