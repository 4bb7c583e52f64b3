#pragma once
// The link budget of one link in one net: the propagation model's inputs and
// the largest path loss each direction can stand (SetupLinkModel), and the
// receiver's level terms in the units of the studies' thresholds
// (GetEndLevelTerms). Each has a parameter form that works on a caller's
// record, which workers of a long computation call with their own, and the
// program-wide form that reads the network and writes LinkState().
#include <cstdint>
#include <functional>

#include "core/port.h"
#include "network/networkstate.h"
#include "radiolink/linkstate.h"
#include "pictures/slevel.h"

namespace radiolink {

// One end of a link, as the net gives it.
struct LinkEndValues {
  double TxPowerW = 0;        // SystemRecord.TxPower
  double RxThresholdDbm = 0;  // SystemRecord.RxThreshold
  double SystemGainDbi = 0;   // SystemRecord.AntennaGain
  double LineLossDb = 0;      // GetUnitLineLoss
  double AntennaHeightM = 0;  // GetUnitAntennaHeight
};

// 10 log10(max(1e-12 W, power)) + 30: a transmitter power in W as dBm.
double TransmitLevelDbm(double txPowerW);

// Pattern gain of an end toward a direction (degrees, as 32-bit floats).
using AntennaGainFunction = std::function<double(int16_t net, int16_t unit, float azimuth, float elevation)>;

// Steps 2 to 6 of the set-up on a caller's record: the elevation angles are
// given, the pattern gains asked of gain (null: 0 dB). Reads
// link.LinkAzimuthAB and link.LinkAzimuthBA.
void SetupLinkModelOn(LinkStateRecord& link, int16_t net, int16_t unitA, int16_t unitB, const LinkEndValues& a,
                      const LinkEndValues& b, double elevationAB, double elevationBA, const AntennaGainFunction& gain,
                      const network::NetRecord& netRecord, double netExtraLossPercent, bool useLandCover);

// What the link budget reads of a unit in a net, owned by the network model
// (antenna height, line loss, elevation angle toward another unit, pattern
// gain). The composition root binds them; unbound, each answers 0.
//
// ElevationAngle and the functions WorkerAntennaGain makes are called from
// worker threads: they may only read the network. AntennaGain is the
// window thread's; WorkerAntennaGain makes a gain function over the network
// it is given (the link pass's copy, which must outlive the function), safe
// to call from any thread, that reads only the patterns it loaded when it
// was made, never the program's pattern cache (the window thread goes on
// using that while the pass lets events through). While AntennaGain is
// bound and WorkerAntennaGain is not, the link computations run on one
// thread.
//
// Each is a port, so the whole-program gap test sees one left unbound; a
// caller that hands one to workers passes its Function(), not the port.
struct UnitRadioSources {
  core::Port<float(int16_t net, int16_t unit)> AntennaHeight{"radiolink.UnitRadio.AntennaHeight"};
  core::Port<float(int16_t net, int16_t unit)> LineLoss{"radiolink.UnitRadio.LineLoss"};
  core::Port<double(int16_t net, int16_t unit, int16_t otherUnit)> ElevationAngle{
      "radiolink.UnitRadio.ElevationAngle"};
  core::Port<double(int16_t net, int16_t unit, float azimuth, float elevation)> AntennaGain{
      "radiolink.UnitRadio.AntennaGain"};
  core::Port<AntennaGainFunction(const network::NetworkModel& model)> WorkerAntennaGain{
      "radiolink.UnitRadio.WorkerAntennaGain"};
};
UnitRadioSources& UnitRadioValues();

// The values of a unit in a net, or nullopt-like false when the net, unit or
// its system is outside the arrays.
bool GetLinkEndValues(const network::NetworkModel& model, int16_t net, int16_t unit, LinkEndValues& values);

// The program-wide set-up for A to B in the net (LinkAzimuthAB/BA set by the
// profile builders). An index outside the arrays leaves LinkState() as it was.
void SetupLinkModel(int16_t& unitA, int16_t& unitB, int16_t& net);

// The six level terms: transmit level after line loss and antenna, receiver
// system gain, receiver line loss, receiver threshold, and the two display
// thresholds in dB above the receiver threshold.
// The band's S-meter scale: a step of 0 counts as 6 dB here.
void GetEndLevelTermsOn(float terms[6], const LinkEndValues& transmitter, const LinkEndValues& receiver,
                        int16_t thresholdUnit, bool upperFlag, float lower, float upper, double modelFrequencyMHz,
                        const pictures::SMeterBand& scale);

// The program-wide form: systems of the net, the S-meter scale of the band
// of frequencyMHz, the model record's frequency for field strengths.
void GetEndLevelTerms(float terms[6], int16_t unitA, int16_t unitB, int16_t net, int16_t thresholdUnit,
                      int32_t upperFlag, int16_t reverse, float lower, float upper, float frequencyMHz);

}  // namespace radiolink
