/*
 * Turns the current topology number into display names. The caller first sets CurrentTopology in
 * the shared record, then calls GetTopologyRoleNames, which returns the topology's name and leaves
 * the role names in that same record until the next call.
 */
#include "radiolink/topologyroles.h"

#include "core/texts.h"

namespace radiolink {
namespace {

struct TopologyTexts {
  const char16_t* topology;
  const char16_t* roles[3];
};

// Stored texts: topology name, then the role names.
const TopologyTexts kVoice{u"0635062F0627",                           // "voice"
                           {u"06410631064506270646",                  // "command"
                            u"062A062706280639",                      // "subordinate"
                            u"067E062E063400200645062C062F062F"}};    // "rebroadcast"
const TopologyTexts kStar{u"0633062A062706310647",                    // "star"
                          {u"062D062706A90645",                       // "master"
                           u"0641063106450627064606280631",           // "slave"
                           u""}};
const TopologyTexts kCluster{u"062E064806340647",                     // "cluster"
                             {u"06AF06310647",                        // "node"
                              u"067E062706CC062706460647",            // "terminal"
                              u""}};

}  // namespace

// One record for the whole program, built on first use; callers get a reference, so a write
// through it is seen by all.
TopologyNamesRecord& TopologyNames() {
  static TopologyNamesRecord names;
  return names;
}

QString GetTopologyRoleNames() {
  TopologyNamesRecord& n = TopologyNames();
  const TopologyTexts& t = n.CurrentTopology == 0 ? kVoice : n.CurrentTopology == 1 ? kStar : kCluster;
  // All three slots are rewritten, so no role name of the previous topology survives a switch.
  for (int i = 0; i < 3; ++i) n.RoleNames[i] = core::ResolveText(t.roles[i]);
  return core::ResolveText(t.topology);
}

}  // namespace radiolink
