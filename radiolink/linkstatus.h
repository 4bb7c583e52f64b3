#pragma once
// The link status of every pair of units in every net (ComputeAllLinks):
// a direct pass that builds one terrain profile per pair and calls the
// propagation model for every net linking it, spread over worker threads
// with a result identical to one thread's, then a relay pass per net.
//
// LinkStatusCube(n, B, A) for A < B is the quality, the rounded margin + 50
// limited to 1..99 (0: not computed); LinkStatusCube(n, A, B) the
// connectivity, 50 direct, 50 - j through j relays, 0 none.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "core/jobsink.h"
#include "network/networkstate.h"
#include "radiolink/linkbudget.h"
#include "zvwdlx32/model.h"

namespace radiolink {

// Bytes indexed (net, unit, unit), 1-based, net index varying fastest.
class LinkStatusCubeRecord {
 public:
  LinkStatusCubeRecord();
  // Re-creates the cube with all entries 0. False, and an empty cube, when
  // the memory cannot be had (2,000 units and 50 nets take 200 MB).
  bool Reset(int16_t nets, int16_t units);
  // Down to one element, as callers leave it when they no longer need it.
  void Shrink();
  int16_t Nets() const { return nets_; }
  int16_t Units() const { return units_; }
  bool Contains(int n, int a, int b) const {
    return n >= 1 && a >= 1 && b >= 1 && n <= nets_ && a <= units_ && b <= units_;
  }
  uint8_t& operator()(int n, int a, int b) { return cells_[Offset(n, a, b)]; }
  uint8_t operator()(int n, int a, int b) const { return cells_[Offset(n, a, b)]; }
  // The entry, 0 outside the cube.
  uint8_t Get(int n, int a, int b) const { return Contains(n, a, b) ? cells_[Offset(n, a, b)] : 0; }
  std::span<const uint8_t> cells() const { return {cells_.get(), size_}; }

 private:
  size_t Offset(int n, int a, int b) const {
    return static_cast<size_t>(n - 1) +
           static_cast<size_t>(nets_) * (static_cast<size_t>(a - 1) + static_cast<size_t>(units_) * (b - 1));
  }
  struct FreeCells {
    void operator()(uint8_t* p) const { std::free(p); }
  };
  int16_t nets_ = 0;
  int16_t units_ = 0;
  // Taken zeroed from calloc: a large table comes as pages the system zeroes
  // when an entry on them is first written, inside the run after its
  // progress has begun, not all 200 MB of them before it (over a second).
  std::unique_ptr<uint8_t[], FreeCells> cells_;
  size_t size_ = 0;
};

LinkStatusCubeRecord& LinkStatusCube();

// The role rule of a pair in a net: two units with role 1 are never linked;
// in a star net under the slave rule a pair is linked only through a slave
// whose antenna (a pattern) is aimed at the other unit.
bool PairLinkedInNet(const network::NetworkModel& model, int16_t net, int16_t unitA, int16_t unitB, bool slaveRule);

// Everything a run reads besides the network and the terrain state.
struct LinkRunSettings {
  int16_t Mode = 0;                   // 0: visible nets only
  bool SlaveAntennaRule = false;      // setting SetSlave
  bool UseLandCover = false;
  int16_t DirectElevationSource = 0;  // setting SRTMuse; non-zero: profiles from the files, one thread
  float FixedElevationThreshold = 0;
  LRnewFunction ModelEntry = nullptr; // null: the model cannot be called
  int Threads = 1;                    // worker threads of the direct pass
  double ProgressIntervalSeconds = 0.5;
  std::vector<double> NetExtraLossPercent;  // 1..N
};

// The window thread's side of a run, called at most every
// ProgressIntervalSeconds during the direct pass, and in the relay pass
// once per net and at most as often within a net. Each returns false to
// stop the run.
struct LinkRunHooks {
  std::function<bool(int32_t pairsDone)> Progress;
  std::function<bool()> NextRelayNet;
  // Within the relay pass, in place of NextRelayNet when a report is due:
  // the share of the relay pass done so far, 0 to 1 (the nets before, and
  // the passes and relays of this net).
  std::function<bool(double relayShareDone)> RelayProgress;
  std::function<void()> ModelMissing;  // once, before the first pair
};

// The bar of a run on one span of directPairs: the direct pass's pairs fill
// the part directPairs / (directPairs + relayPairs) of it and the relay
// pass's share the rest, so the bar only goes forward through both passes
// (a run without relay nets keeps the whole span for its pairs). show gets
// the bar's place and returns false to stop the run.
LinkRunHooks LinkRunBarHooks(double directPairs, double relayPairs, const std::function<bool(float at)>& show);

// What the relay pass does with each net, index 1..N: whether it looks at
// the net (not in mode 0 a hidden net, nor a star net) and then with which
// relay role and hop limit: a voice net's rebroadcast units once, a cluster
// net's nodes up to its MaxRelays, and a net of any other topology byte
// those of the net looked at before it (role 0 and no relays at the start).
// The pass and the bar's weight of it both follow it.
struct RelayPassChoice {
  bool looked = false;
  int relayRole = 0;
  int hopLimit = 0;
};
std::vector<RelayPassChoice> RelayPassChoices(const network::NetworkModel& model, int16_t mode);

// The member pairs of the nets a run's relay pass goes through (enabled
// members of nets with relays; in mode 0 visible nets only): the relay
// pass's weight on the bar, as it looks at those pairs again in each pass.
double RelayPassPairs(const network::NetworkModel& model, int16_t mode);

struct LinkRunResult {
  int32_t PairsDone = 0;
  bool Stopped = false;
  // Links of the direct pass (a pair in one net) whose inputs the model
  // refused: their entries read as failed links, for want of a loss.
  int32_t LinksRefused = 0;
};

// The two passes into cube (already reset to the network's counts), with the
// program-wide profile, record and budget values left holding the last pair
// computed, as a run on one thread leaves them.
LinkRunResult ComputeAllLinksOn(LinkStatusCubeRecord& cube, const network::NetworkModel& model,
                                const LinkRunSettings& settings, const LinkRunHooks& hooks);

// The relay pass of one net (role and hop limit given), on cube. going is
// asked after each relay of each pass with the share of the net's passes
// done (1 at the last relay of pass hopLimit); false ends the pass there
// (false is returned), the entries raised so far kept.
bool RelayPassOfNet(LinkStatusCubeRecord& cube, const network::NetworkModel& model, int16_t net, int relayRole,
                    int hopLimit, const std::function<bool(double shareDone)>& going = {});

// The long job reported to sink: it begins (kind 20), the progress maximum,
// the cube, the two passes on every core the patterns allow. The caller ends
// the job. Returns false when the cube could not be allocated (a message is
// shown). linksRefused, when given, gets the links the model refused.
bool ComputeAllLinks(int16_t& mode, core::JobSink& sink, int32_t* linksRefused = nullptr);

// Worker threads of the direct pass: all cores, or 1 while the pattern gain
// or the elevation source cannot be read from several threads.
int LinkWorkerThreads();

// Line classes of the network drawing, 0 (no line) to 6.
struct LinkLineStyle {
  bool Dotted = false;
  int32_t Color = 0;        // 0x00BBGGRR
  int32_t ShadowColor = 0;
  int Width = 1;
  int ShadowWidth = 3;
};
const LinkLineStyle& LinkLineStyleOf(int lineClass);

// The class one net gives a pair from its quality q (> 0), connectivity r,
// the net's topology flags and relay limit, and the project's LinkStyleBytes.
int LinkClassInNet(uint8_t q, uint8_t r, int16_t topologyFlags, int16_t maxRelays,
                   const std::array<uint8_t, 4>& styleBytes);
// The class of the pair i < j over the visible nets in index order: the
// first non-zero class, lowered by later ones; a later net giving 0 resets it.
int LinkLineClass(const LinkStatusCubeRecord& cube, const network::NetworkModel& model, int16_t unitI,
                  int16_t unitJ, const std::array<uint8_t, 4>& styleBytes);

}  // namespace radiolink

namespace radiolink {

// A picture the network's link lines go to: a unit's position in its pixels
// (false when outside or not projectable) and a line in its image.
struct LinkLinePicture {
  std::function<bool(int16_t unit, double& x, double& y)> UnitPixel;
  std::function<void(double x1, double y1, double x2, double y2, int32_t color, int width, bool dotted)> DrawLine;
};

// The link lines of the redraw: for every pair of enabled units i < j in
// order, the class over the visible nets and, when non-zero, on every
// picture with both ends, the shadow line (with the dark-background bit)
// then the coloured line. progress(pairs) is asked at most every
// intervalSeconds; false stops the drawing. Returns false when stopped.
bool DrawNetworkLinks(const LinkStatusCubeRecord& cube, const network::NetworkModel& model,
                      const std::array<uint8_t, 4>& styleBytes, const std::vector<LinkLinePicture>& pictures,
                      const std::function<bool(int32_t pairs)>& progress, double intervalSeconds = 0.5);

}  // namespace radiolink
