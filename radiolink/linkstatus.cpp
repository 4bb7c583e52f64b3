#include "radiolink/linkstatus.h"

#include <QString>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>
#include <thread>

#include "core/jobs.h"
#include "core/messages.h"
#include "core/programsettings.h"
#include "core/rounding.h"
#include "core/startup.h"
#include "core/texts.h"
#include "network/unitvalues.h"
#include "radiolink/modelcall.h"
#include "terrain/landcover/landcoverclasses.h"
#include "terrain/pathprofile.h"
#include "terrain/profilestate.h"
#include "terrain/sampling.h"
#include "terrain/terrainstate.h"

namespace radiolink {

namespace {

constexpr int16_t kLinkJobKind = 20;
// "not enough memory for the status of all the links"
constexpr char16_t kCubeMemoryHex[] =
    u"062D0627064106380647002006A90627064106CC002006280631062706CC002006480636063906CC062A0020062A06450627064500200627"
    u"0631062A0628062706370627062A0020064706270020064606CC0633062A";

uint8_t Topology(const network::NetRecord& n) { return static_cast<uint8_t>(n.TopologyFlags & 0xFF); }
bool Visible(const network::NetRecord& n) { return n.TopologyFlags > 255; }
bool Enabled(const network::UnitRecord& u) { return (u.Flags & 1) != 0; }

// What a pass reads of every (net, unit): its budget values, once, on the
// window thread, so workers never call back into the network.
struct EndTable {
  int16_t nets = 0;
  std::vector<LinkEndValues> values;
  std::vector<uint8_t> valid;
  const LinkEndValues* Get(int16_t n, int16_t u) const {
    const size_t i = static_cast<size_t>(u - 1) * nets + (n - 1);
    return valid[i] ? &values[i] : nullptr;
  }
};

EndTable BuildEndTable(const network::NetworkModel& model, int16_t mode) {
  EndTable t;
  t.nets = model.NetCount;
  const size_t size = static_cast<size_t>(model.NetCount) * static_cast<size_t>(std::max<int16_t>(0, model.UnitCount));
  t.values.assign(size, LinkEndValues{});
  t.valid.assign(size, 0);
  for (int16_t n = 1; n <= model.NetCount; ++n) {
    if (mode == 0 && !Visible(model.Nets[n])) continue;
    for (int16_t u = 1; u <= model.UnitCount; ++u) {
      if (!model.IsMember(n, u) || !Enabled(model.Units[u])) continue;
      const size_t i = static_cast<size_t>(u - 1) * t.nets + (n - 1);
      t.valid[i] = GetLinkEndValues(model, n, u, t.values[i]) ? 1 : 0;
    }
  }
  return t;
}

using Clock = std::chrono::steady_clock;

// The shared, read-only inputs of the direct pass.
struct PassInputs {
  const network::NetworkModel& model;
  const LinkRunSettings& settings;
  const EndTable& ends;
  std::vector<int16_t> enabled;  // enabled units in increasing order
  ModelArrays clutter;           // the land-cover clutter tables (read only)
  std::function<double(int16_t, int16_t, int16_t)> elevationAngle;
};

// One worker's own profile, record, budget values and gain function, and
// which pair it computed last.
struct Worker {
  terrain::ProfileStateRecord* profile = nullptr;
  LinkStateRecord* link = nullptr;
  AntennaGainFunction gain;
  int64_t lastProfilePair = -1;  // ordinal of the last pair whose profile was built
  int64_t lastModelPair = -1;    // ... and of the last pair that called the model
  int32_t refused = 0;           // links the model computed no loss for
  // Its profile arrays hold 0 from this index on (kProfileArraySize: not
  // known, the next profile clears them whole; -1: profiles do not come from
  // the profile builder, which then always clears them whole).
  int32_t profileZeroFrom = -1;
};

int64_t PairOrdinal(const network::NetworkModel& m, int16_t a, int16_t b) {
  return static_cast<int64_t>(a) * (m.UnitCount + 1) + b;
}

// The direct links of the pair A < B in every net, into the pair's own cube
// entries.
void ComputePair(const PassInputs& in, Worker& w, LinkStatusCubeRecord& cube, int16_t a, int16_t b) {
  const network::NetworkModel& model = in.model;
  const LinkRunSettings& settings = in.settings;
  bool profileBuilt = false;
  int32_t d = 0;
  for (int16_t n = 1; n <= model.NetCount; ++n) {
    const network::NetRecord& net = model.Nets[n];
    if (settings.Mode == 0 && !Visible(net)) continue;
    if (!model.IsMember(n, a) || !model.IsMember(n, b)) continue;
    if (!PairLinkedInNet(model, n, a, b, settings.SlaveAntennaRule)) continue;
    const LinkEndValues* endA = in.ends.Get(n, a);
    const LinkEndValues* endB = in.ends.Get(n, b);
    if (!endA || !endB) continue;

    if (!profileBuilt) {
      terrain::ProfileStateRecord& p = *w.profile;
      const network::UnitRecord& ua = model.Units[a];
      const network::UnitRecord& ub = model.Units[b];
      if (settings.DirectElevationSource != 0) {
        // Profiles from the elevation files: on the window thread only, into
        // the program-wide arrays (w.profile is then that record).
        terrain::ProfileRequest r;
        r.Lat1 = ua.Latitude;
        r.Lon1 = ua.Longitude;
        r.Height1 = ua.Elevation + endA->AntennaHeightM;
        r.Lat2 = ub.Latitude;
        r.Lon2 = ub.Longitude;
        r.Height2 = ub.Elevation + endB->AntennaHeightM;
        d = terrain::BuildPathProfile(r) ? core::RoundHalfEven(p.ElevationProfile[1]) : 0;
        w.profileZeroFrom = -1;
      } else {
        double azimuth = -1, backAzimuth = -1;
        network::ComputeUnitBearings(model, a, b, azimuth, backAzimuth);
        d = terrain::BuildProfileBetweenInto(p, ua.Longitude, ua.Latitude, ub.Longitude, ub.Latitude, azimuth,
                                             backAzimuth, w.profileZeroFrom >= 0 ? &w.profileZeroFrom : nullptr);
      }
      // The units' own ground elevations replace the sampled end points.
      p.ElevationProfile[3] = ua.Elevation;
      const int32_t last = core::RoundHalfEven(p.ElevationProfile[1]) + 3;
      if (last >= 0 && last < kProfileArraySize) p.ElevationProfile[static_cast<size_t>(last)] = ub.Elevation;
      w.link->LinkAzimuthAB = p.ProfileAzimuth;
      w.link->LinkAzimuthBA = p.ProfileBackAzimuth;
      w.lastProfilePair = PairOrdinal(model, a, b);
      profileBuilt = true;
    }
    if (d <= 0) break;

    const double elevationAB = in.elevationAngle ? in.elevationAngle(n, a, b) : 0.0;
    const double elevationBA = in.elevationAngle ? in.elevationAngle(n, b, a) : 0.0;
    const double extra = static_cast<size_t>(n) < settings.NetExtraLossPercent.size()
                             ? settings.NetExtraLossPercent[static_cast<size_t>(n)]
                             : 0.0;
    SetupLinkModelOn(*w.link, n, a, b, *endA, *endB, elevationAB, elevationBA, w.gain, net, extra,
                     settings.UseLandCover);
    ModelArrays arrays = in.clutter;
    arrays.elevationProfile = w.profile->ElevationProfile.data();
    arrays.pointLoss = w.profile->ProfileModelOutput.data();
    arrays.landCover = w.profile->ProfileLandCover.data();
    ModelCallInputs call;
    call.endPointOnly = 1;
    call.fixedElevationThreshold = settings.FixedElevationThreshold;
    call.netExtraLossPercent = extra;
    call.allowedLossAB = w.link->AllowedLossAB;
    call.allowedLossBA = w.link->AllowedLossBA;
    call.showFailureMessage = false;  // told once per run
    const int32_t m = core::RoundHalfEven(CallPropagationModelOn(w.link->ModelRecord, arrays, call,
                                                                 settings.ModelEntry));
    // The model refused the link's inputs (a height more than 3,000 m above
    // the ground, a band it does not cover): its 1000 dB are no loss, and the
    // link counts as failed only for want of one. Counted for the run's end.
    if (settings.ModelEntry && (w.link->ModelRecord.WarningCode & kModelCannotCompute)) ++w.refused;
    cube(n, b, a) = static_cast<uint8_t>(std::clamp(m + 50, 1, 99));
    if (m >= 0) cube(n, a, b) = 50;
    w.lastModelPair = PairOrdinal(model, a, b);
  }
}

// The pairs of a row A: every enabled B after A.
template <typename Each>
bool ForRow(const PassInputs& in, size_t rowIndex, Each&& each) {
  const int16_t a = in.enabled[rowIndex];
  for (size_t k = rowIndex + 1; k < in.enabled.size(); ++k)
    if (!each(a, in.enabled[k])) return false;
  return true;
}

}  // namespace

LinkStatusCubeRecord::LinkStatusCubeRecord() { Shrink(); }

bool LinkStatusCubeRecord::Reset(int16_t nets, int16_t units) {
  nets_ = 0;
  units_ = 0;
  cells_.reset();
  size_ = 0;
  const int16_t n = std::max<int16_t>(0, nets);
  const int16_t u = std::max<int16_t>(0, units);
  const size_t size = std::max<size_t>(1, static_cast<size_t>(n) * u * u);
  cells_.reset(static_cast<uint8_t*>(std::calloc(size, 1)));
  if (!cells_) {
    Shrink();
    return false;
  }
  size_ = size;
  nets_ = n;
  units_ = u;
  return true;
}

void LinkStatusCubeRecord::Shrink() {
  nets_ = 0;
  units_ = 0;
  cells_.reset(static_cast<uint8_t*>(std::calloc(1, 1)));
  if (!cells_) throw std::bad_alloc();
  size_ = 1;
}

LinkStatusCubeRecord& LinkStatusCube() {
  static LinkStatusCubeRecord cube;
  return cube;
}

bool PairLinkedInNet(const network::NetworkModel& model, int16_t net, int16_t a, int16_t b, bool slaveRule) {
  const int rA = model.NetMembership.Get(net, a) & 0x7F;
  const int rB = model.NetMembership.Get(net, b) & 0x7F;
  if (Topology(model.Nets[net]) == 1 && slaveRule) {
    // A slave aimed at the other unit through an antenna pattern.
    auto aimedSlave = [&](int16_t unit, int16_t other, int role) {
      const int16_t system = model.UnitSystemIndex.Get(net, unit);
      const bool pattern = model.IsSystem(system) && !model.SystemAntennaType[system].trimmed().isEmpty();
      const int16_t code = model.AntennaAzimuthCode.Get(net, unit);
      return pattern && code > 10000 && code - 10000 == other && role == 1;
    };
    return aimedSlave(a, b, rA) || aimedSlave(b, a, rB);
  }
  return !(rA == 1 && rB == 1);
}

bool RelayPassOfNet(LinkStatusCubeRecord& cube, const network::NetworkModel& model, int16_t net, int relayRole,
                    int hopLimit, const std::function<bool(double shareDone)>& going) {
  std::vector<int16_t> members;
  std::vector<uint8_t> roles;
  for (int16_t u = 1; u <= model.UnitCount; ++u) {
    if (!model.IsMember(net, u) || !Enabled(model.Units[u])) continue;
    members.push_back(u);
    roles.push_back(model.NetMembership.Get(net, u) & 0x7F);
  }
  const size_t count = members.size();
  if (count < 3 || hopLimit > 40) return true;
  // The members the relay reaches in this pass, by the number of relays x
  // between them and it (connectivity 50 - x, distance 49 - x), each list in
  // increasing order. A pair is joined through the relay when
  // 98 - distance(l) - distance(p) = x(l) + x(p) is less than j, but a pair
  // whose x(l) + x(p) is below j - 1 was joined (to 50 - j + 1 or more) in
  // the pass before: both counts stood then, as a pass writes only 50 - j.
  // So only pairs whose counts add up to j - 1 are looked at, the same
  // entries raised as looking at every pair the relay reaches. Looking at
  // all of those made a cluster net of 2,000 members, each reaching a
  // hundred others, take 20 s.
  std::vector<std::vector<size_t>> byRelays(static_cast<size_t>(std::max(hopLimit, 0)));
  for (auto& list : byRelays) list.reserve(count);
  const auto relays = static_cast<double>(std::count(roles.begin(), roles.end(), static_cast<uint8_t>(relayRole)));
  for (int j = 1; j <= hopLimit; ++j) {
    double relaysDone = 0;
    bool changed = false;
    const int v = 50 - j;
    auto join = [&](size_t l, size_t p) {  // l before p
      uint8_t& entry = cube(net, members[l], members[p]);
      if (entry < v) {
        entry = static_cast<uint8_t>(v);
        changed = true;
      }
    };
    for (size_t k = 0; k < count; ++k) {
      if (roles[k] != relayRole) continue;
      for (int x = 0; x < j; ++x) byRelays[static_cast<size_t>(x)].clear();
      for (size_t h = 0; h < count; ++h) {
        if (h == k) continue;
        const int16_t lo = std::min(members[h], members[k]);
        const int16_t hi = std::max(members[h], members[k]);
        const int c = cube(net, lo, hi);
        // Only values above V take part: those written in this pass do not.
        // A connectivity is at most 50.
        if (c > v && c <= 50) byRelays[static_cast<size_t>(50 - c)].push_back(h);
      }
      for (int xl = 0; 2 * xl <= j - 1; ++xl) {
        const std::vector<size_t>& first = byRelays[static_cast<size_t>(xl)];
        const std::vector<size_t>& second = byRelays[static_cast<size_t>(j - 1 - xl)];
        if (xl == j - 1 - xl) {
          // The later member outside, the earlier inside: the entries
          // (net, l, p) of one p lie close together in the cube.
          for (size_t ip = 1; ip < first.size(); ++ip)
            for (size_t il = 0; il < ip; ++il) join(first[il], first[ip]);
        } else {
          for (const size_t p : second)
            for (const size_t l : first) l < p ? join(l, p) : join(p, l);
        }
      }
      ++relaysDone;
      if (going && !going((j - 1 + relaysDone / relays) / hopLimit)) return false;
    }
    if (!changed) break;
  }
  return true;
}

std::vector<RelayPassChoice> RelayPassChoices(const network::NetworkModel& model, int16_t mode) {
  std::vector<RelayPassChoice> choices(static_cast<size_t>(std::max<int16_t>(model.NetCount, 0)) + 1);
  int relayRole = 0, hopLimit = 0;
  for (int16_t n = 1; n <= model.NetCount; ++n) {
    const network::NetRecord& net = model.Nets[n];
    if (mode == 0 && !Visible(net)) continue;
    switch (Topology(net)) {
      case 0: relayRole = 2; hopLimit = 1; break;
      case 1: continue;
      case 2: relayRole = 0; hopLimit = net.MaxRelays; break;
      default: break;  // the role and limit of the net before
    }
    choices[static_cast<size_t>(n)] = {true, relayRole, hopLimit};
  }
  return choices;
}

LinkRunResult ComputeAllLinksOn(LinkStatusCubeRecord& cube, const network::NetworkModel& current,
                                const LinkRunSettings& settings, const LinkRunHooks& hooks) {
  // The pass works on a copy of the network taken now. Its progress lets
  // events through, and live positions (a GPS fix, a position datagram) go on
  // moving units meanwhile: the workers would read a unit's place while the
  // window thread writes it, and a link could mix its ends' old and new
  // places. The move marks the network for the next redraw.
  const network::NetworkModel model(current);
  LinkRunResult result;
  const UnitRadioSources& sources = UnitRadioValues();
  const EndTable ends = BuildEndTable(model, settings.Mode);

  std::function<double(int16_t, int16_t, int16_t)> elevationAngle;
  if (sources.ElevationAngle)
    elevationAngle = [&model](int16_t n, int16_t a, int16_t b) {
      return network::ComputeUnitElevationAngle(model, n, a, b);
    };
  // The pattern gains read the copy too: an antenna aimed at a unit points
  // where the pass holds that unit.
  const AntennaGainFunction passGain =
      sources.WorkerAntennaGain ? sources.WorkerAntennaGain(model) : sources.AntennaGain.Function();
  PassInputs in{model, settings, ends, {}, {}, elevationAngle};
  for (int16_t u = 1; u <= model.UnitCount; ++u)
    if (Enabled(model.Units[u])) in.enabled.push_back(u);
  // The clutter table is filled on first use: here, before any worker starts,
  // so that the workers' profiles only read it.
  terrain::GetLandCoverHeight(0);
  const terrain::LandCoverTableRecord& table = terrain::LandCoverTable();
  in.clutter.clutterHeights = table.ClutterHeights.data();
  in.clutter.clutterDensities = table.ClutterDensities.data();

  if (!settings.ModelEntry && hooks.ModelMissing && !in.enabled.empty()) hooks.ModelMissing();

  const size_t rows = in.enabled.empty() ? 0 : in.enabled.size() - 1;
  int threads = std::max(1, settings.Threads);
  if (settings.DirectElevationSource != 0 || (sources.AntennaGain && !sources.WorkerAntennaGain)) threads = 1;
  threads = static_cast<int>(std::min<size_t>(static_cast<size_t>(threads), std::max<size_t>(1, rows)));

  auto progressDue = [&, last = Clock::now()]() mutable {
    const auto now = Clock::now();
    if (std::chrono::duration<double>(now - last).count() <= settings.ProgressIntervalSeconds) return false;
    last = now;
    return true;
  };
  auto progress = [&](int32_t pairs) { return hooks.Progress ? hooks.Progress(pairs) : true; };

  terrain::ProfileStateRecord& sharedProfile = terrain::ProfileState();
  LinkStateRecord& sharedLink = LinkState();

  if (threads == 1) {
    // On the window thread, on the program-wide arrays: they hold the last
    // pair's values at the end without further ado.
    Worker w;
    w.profile = &sharedProfile;
    w.link = &sharedLink;
    w.gain = passGain;
    // Between two progress reports nothing but the pairs writes the
    // program-wide arrays: the first profile clears them whole, the next
    // ones only up to where the last one ended.
    w.profileZeroFrom = kProfileArraySize;
    for (size_t row = 0; row < rows && !result.Stopped; ++row) {
      ForRow(in, row, [&](int16_t a, int16_t b) {
        ComputePair(in, w, cube, a, b);
        ++result.PairsDone;
        if (progressDue()) {
          if (w.profileZeroFrom >= 0) w.profileZeroFrom = kProfileArraySize;  // the report may run anything
          if (!progress(result.PairsDone)) result.Stopped = true;
        }
        return !result.Stopped;
      });
    }
    result.LinksRefused = w.refused;
  } else {
    std::atomic<size_t> nextRow{0};
    std::atomic<int32_t> pairsDone{0};
    std::atomic<bool> cancel{false};
    std::atomic<int> running{threads};
    std::mutex mutex;
    std::condition_variable finished;
    std::vector<Worker> workers(static_cast<size_t>(threads));
    std::vector<std::unique_ptr<terrain::ProfileStateRecord>> profiles;
    std::vector<std::unique_ptr<LinkStateRecord>> links;
    for (Worker& w : workers) {
      profiles.push_back(std::make_unique<terrain::ProfileStateRecord>());
      links.push_back(std::make_unique<LinkStateRecord>(sharedLink));
      w.profile = profiles.back().get();
      w.profileZeroFrom = 0;  // a new record: all 0
      w.link = links.back().get();
      w.gain = passGain;
    }
    std::vector<std::thread> pool;
    for (Worker& w : workers) {
      pool.emplace_back([&, worker = &w] {
        for (size_t row; !cancel.load(std::memory_order_relaxed) && (row = nextRow.fetch_add(1)) < rows;) {
          ForRow(in, row, [&](int16_t a, int16_t b) {
            if (cancel.load(std::memory_order_relaxed)) return false;
            ComputePair(in, *worker, cube, a, b);
            pairsDone.fetch_add(1, std::memory_order_relaxed);
            return true;
          });
        }
        std::lock_guard<std::mutex> lock(mutex);
        if (--running == 0) finished.notify_all();
      });
    }
    // The window thread reports progress and lets events through meanwhile.
    {
      std::unique_lock<std::mutex> lock(mutex);
      while (running > 0) {
        finished.wait_for(lock, std::chrono::milliseconds(20));
        if (running > 0 && !cancel && progressDue()) {
          lock.unlock();
          if (!progress(pairsDone.load())) cancel = true;
          lock.lock();
        }
      }
    }
    for (std::thread& t : pool) t.join();
    result.PairsDone = pairsDone.load();
    result.Stopped = cancel.load();
    for (const Worker& w : workers) result.LinksRefused += w.refused;

    // The program-wide profile, record and budget values as one thread
    // leaves them: the last pair that called the model, then a later pair
    // whose profile was built without a model call. Computing a pair again
    // gives the same values, so this is exact.
    int64_t lastModel = -1, lastProfile = -1;
    for (const Worker& w : workers) {
      lastModel = std::max(lastModel, w.lastModelPair);
      lastProfile = std::max(lastProfile, w.lastProfilePair);
    }
    Worker shared;
    shared.profile = &sharedProfile;
    shared.link = &sharedLink;
    shared.gain = passGain;
    auto redo = [&](int64_t ordinal) {
      const auto a = static_cast<int16_t>(ordinal / (model.UnitCount + 1));
      const auto b = static_cast<int16_t>(ordinal % (model.UnitCount + 1));
      ComputePair(in, shared, cube, a, b);
    };
    if (lastModel >= 0) redo(lastModel);
    if (lastProfile > lastModel) redo(lastProfile);
  }

  progress(result.PairsDone);
  if (result.Stopped) return result;

  // Relays, net by net, on this thread.
  const std::vector<RelayPassChoice> choices = RelayPassChoices(model, settings.Mode);
  for (int16_t n = 1; n <= model.NetCount; ++n) {
    if (hooks.NextRelayNet && !hooks.NextRelayNet()) {
      result.Stopped = true;
      return result;
    }
    const RelayPassChoice& choice = choices[static_cast<size_t>(n)];
    if (!choice.looked) continue;
    // A net of many members, its relays reaching each other over many hops,
    // takes seconds: Stop is taken within it too, the window repaints, and
    // the bar moves with the passes and relays done (it stood full, or at
    // half before a redraw's lines, for the 20 s of such a net).
    const auto going = [&](double netShare) {
      if (!progressDue()) return true;
      if (hooks.RelayProgress) {
        return hooks.RelayProgress((n - 1 + netShare) / model.NetCount);
      }
      return !hooks.NextRelayNet || hooks.NextRelayNet();
    };
    if (!RelayPassOfNet(cube, model, n, choice.relayRole, choice.hopLimit, going)) {
      result.Stopped = true;
      return result;
    }
  }
  // The bar at the relay pass's end, where a redraw's drawing goes on: also
  // where a net settled before its hop limit.
  if (hooks.RelayProgress) hooks.RelayProgress(1.0);
  return result;
}

LinkRunHooks LinkRunBarHooks(double directPairs, double relayPairs, const std::function<bool(float at)>& show) {
  const double span = std::max(directPairs, 0.0), relay = std::max(relayPairs, 0.0);
  const double direct = span + relay > 0 ? span * span / (span + relay) : 0.0;  // where the direct pass ends
  LinkRunHooks hooks;
  hooks.Progress = [show, direct, span](int32_t pairs) {
    return show(static_cast<float>(span > 0 ? direct * std::min(pairs / span, 1.0) : 0.0));
  };
  hooks.RelayProgress = [show, direct, span](double share) {
    return show(static_cast<float>(direct + std::clamp(share, 0.0, 1.0) * (span - direct)));
  };
  return hooks;
}

double RelayPassPairs(const network::NetworkModel& model, int16_t mode) {
  double pairs = 0;
  const std::vector<RelayPassChoice> choices = RelayPassChoices(model, mode);
  for (int16_t n = 1; n <= model.NetCount; ++n) {
    const RelayPassChoice& choice = choices[static_cast<size_t>(n)];
    if (!choice.looked || choice.hopLimit < 1 || choice.hopLimit > 40) continue;  // no pass runs
    double members = 0;
    for (int16_t u = 1; u <= model.UnitCount; ++u)
      if (model.IsMember(n, u) && Enabled(model.Units[u])) ++members;
    if (members >= 3) pairs += members * (members - 1) / 2;
  }
  return pairs;
}

int LinkWorkerThreads() {
  const UnitRadioSources& sources = UnitRadioValues();
  if (terrain::TerrainState().DirectElevationSource != 0) return 1;
  if (sources.AntennaGain && !sources.WorkerAntennaGain) return 1;
  return std::max(1u, std::thread::hardware_concurrency());
}

bool ComputeAllLinks(int16_t& mode, core::JobSink& sink, int32_t* linksRefused) {
  if (linksRefused) *linksRefused = 0;
  const network::NetworkStateRecord& model = network::NetworkState();
  sink.Begin(kLinkJobKind);
  // The pairs computed and drawn are those of enabled units: a disabled unit
  // counted in the maximum left the bar short of its end (of 50 % in mode 0).
  double u = 0;
  for (int16_t k = 1; k <= model.UnitCount && static_cast<size_t>(k) < model.Units.size(); ++k)
    if (Enabled(model.Units[k])) ++u;
  sink.SetMaximum(static_cast<float>((u - 1) * u * 0.5 * (mode == 0 ? 2 : 1)));

  LinkStatusCubeRecord& cube = LinkStatusCube();
  if (!cube.Reset(model.NetCount, model.UnitCount)) {
    sink.Message(core::ResolveText(QStringView(kCubeMemoryHex)), core::vbExclamation);
    return false;
  }

  // Over the blank grid that stands in for a project's map that could not
  // be loaded no link is judged: each was computed over ground at 0 m
  // between the units' own heights and drawn as a sound link (every one
  // green) over the project's pictures. Profiles taken from the elevation
  // files read no grid.
  const terrain::TerrainStateRecord& t = terrain::TerrainState();
  if (t.GridHoldsNoTerrain && t.DirectElevationSource == 0) return true;

  LinkRunSettings settings;
  settings.Mode = mode;
  settings.SlaveAntennaRule = core::ProgramSettings().SlaveAntennaRule != 0;
  settings.UseLandCover = t.UseLandCover != 0;
  settings.DirectElevationSource = t.DirectElevationSource;
  settings.FixedElevationThreshold = core::StartupState().FixedElevationThreshold;
  settings.ModelEntry = ResolveModelEntry();
  settings.Threads = LinkWorkerThreads();
  settings.NetExtraLossPercent.assign(static_cast<size_t>(model.NetCount) + 1, 0.0);
  for (int16_t n = 1; n <= model.NetCount; ++n) settings.NetExtraLossPercent[n] = NetExtraLossPercent(n);

  // The direct pass and then the relay pass fill the direct pass's span of
  // the bar, each its part, so the bar only goes forward.
  const double directSpan = (u - 1) * u * 0.5;
  LinkRunHooks hooks = LinkRunBarHooks(directSpan, RelayPassPairs(model, mode),
                                       [&sink](float at) { return sink.ShowProgress(at); });
  hooks.NextRelayNet = [&sink] {
    sink.Pump();
    return !sink.Stopped();
  };
  hooks.ModelMissing = [&sink] { sink.Message(ModelFailureMessage(), core::vbExclamation); };
  const LinkRunResult result = ComputeAllLinksOn(cube, model, settings, hooks);
  if (linksRefused) *linksRefused = result.LinksRefused;
  return true;
}

namespace {
const LinkLineStyle kStyles[7] = {
    {false, 0, 0, 0, 0},
    {false, 0x0000FF, 0x0000C8, 2, 3},  // q <= T1 - 4: solid red
    {true, 0x0000FF, 0x00003C, 1, 3},   // just below T1, or no relay path: dotted red
    {true, 0x00FFFF, 0x003C50, 1, 3},   // T1 <= q < T2: dotted yellow
    {true, 0x00FF00, 0x003C00, 1, 3},   // T2 .. T2 + 2, or two or more relays: dotted green
    {false, 0x00FF00, 0x003C00, 1, 3},  // T2 + 3 .. T2 + 5, or one relay: solid green
    {false, 0x00FF00, 0x003C00, 2, 4},  // T2 + 6 and above, or direct in a relay net
};
}  // namespace

const LinkLineStyle& LinkLineStyleOf(int lineClass) { return kStyles[std::clamp(lineClass, 0, 6)]; }

int LinkClassInNet(uint8_t q, uint8_t r, int16_t topologyFlags, int16_t maxRelays,
                   const std::array<uint8_t, 4>& styleBytes) {
  const bool red = (styleBytes[1] & 0x80) != 0;
  const bool yellow = (styleBytes[2] & 0x80) != 0;
  const bool green = (styleBytes[3] & 0x80) != 0;
  if ((topologyFlags & 0xFF) == 2 && maxRelays > 0) {
    if (r > 0) return green ? std::max(4, r - 44) : 0;
    return red ? 2 : 0;
  }
  const int t1 = styleBytes[1] & 0x7F;
  const int t2 = styleBytes[2] & 0x7F;
  if (q < t1) return red ? (q > t1 - 4 ? 2 : 1) : 0;
  if (q < t2) return yellow ? 3 : 0;
  return green ? std::max(4, std::min(6, (q - t2) / 3 + 4)) : 0;
}

int LinkLineClass(const LinkStatusCubeRecord& cube, const network::NetworkModel& model, int16_t i, int16_t j,
                  const std::array<uint8_t, 4>& styleBytes) {
  int c = 0;
  for (int16_t n = 1; n <= model.NetCount; ++n) {
    const network::NetRecord& net = model.Nets[n];
    if (net.TopologyFlags < 256) continue;
    const uint8_t q = cube.Get(n, j, i);
    if (q == 0) continue;
    const int k = LinkClassInNet(q, cube.Get(n, i, j), net.TopologyFlags, net.MaxRelays, styleBytes);
    c = c == 0 ? k : std::min(c, k);
  }
  return c;
}

}  // namespace radiolink

namespace radiolink {

bool DrawNetworkLinks(const LinkStatusCubeRecord& cube, const network::NetworkModel& model,
                      const std::array<uint8_t, 4>& styleBytes, const std::vector<LinkLinePicture>& pictures,
                      const std::function<bool(int32_t pairs)>& progress, double intervalSeconds) {
  const bool shadows = (styleBytes[3] & 1) != 0;
  int32_t pairs = 0;
  auto last = Clock::now();
  for (int16_t i = 1; i < model.UnitCount; ++i) {
    if (!Enabled(model.Units[i])) continue;
    for (int16_t j = i + 1; j <= model.UnitCount; ++j) {
      if (!Enabled(model.Units[j])) continue;
      ++pairs;
      const auto now = Clock::now();
      if (std::chrono::duration<double>(now - last).count() > intervalSeconds) {
        last = now;
        if (progress && !progress(pairs)) return false;
      }
      const int c = LinkLineClass(cube, model, i, j, styleBytes);
      if (c == 0) continue;
      const LinkLineStyle& style = LinkLineStyleOf(c);
      for (const LinkLinePicture& picture : pictures) {
        double xa = 0, ya = 0, xb = 0, yb = 0;
        if (!picture.UnitPixel || !picture.UnitPixel(i, xa, ya) || !picture.UnitPixel(j, xb, yb)) continue;
        if (shadows) picture.DrawLine(xa, ya, xb, yb, style.ShadowColor, style.ShadowWidth, false);
        picture.DrawLine(xa, ya, xb, yb, style.Color, style.Width, style.Dotted);
      }
    }
  }
  return true;
}

}  // namespace radiolink
