/*
 * Keeps the list of live ports: both constructors append the object's address and the destructor
 * takes it out.
 */
#include "core/port.h"

#include <algorithm>

namespace core {
namespace {
std::vector<const PortBase*>& Registry() {
  // Made on first use, so ports built during static initialization find it ready.
  static std::vector<const PortBase*> ports;
  return ports;
}
}  // namespace

PortBase::PortBase(const char* name) : name_(name) { Registry().push_back(this); }
PortBase::PortBase(const PortBase& other) : name_(other.name_) { Registry().push_back(this); }
PortBase::~PortBase() {
  auto& ports = Registry();
  ports.erase(std::remove(ports.begin(), ports.end(), this), ports.end());
}

const std::vector<const PortBase*>& AllPorts() { return Registry(); }

}  // namespace core
