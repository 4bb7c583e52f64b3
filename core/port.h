#pragma once
// A port: one thing a subsystem's logic or windows ask of a subsystem above
// them (or of the windows), declared in the asking subsystem's ports.h and
// bound in the program's composition root. An unbound port does nothing and
// answers the default value of its result, so logic and its tests run on
// their own. Every live port is listed by name, so a test of the whole
// program can tell which ones the composition left unbound.
#include <QString>

#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

namespace core {

class PortBase {
 public:
  explicit PortBase(const char* name);
  PortBase(const PortBase& other);
  PortBase& operator=(const PortBase&) { return *this; }  // the name stays
  virtual ~PortBase();
  const char* Name() const { return name_; }
  virtual bool Bound() const = 0;

 private:
  const char* name_;
};

// Every port alive now, in the order they were made.
const std::vector<const PortBase*>& AllPorts();

template <typename Signature>
class Port;

template <typename R, typename... Args>
class Port<R(Args...)> : public PortBase {
 public:
  explicit Port(const char* name) : PortBase(name) {}
  template <typename F>
    requires(!std::is_same_v<std::decay_t<F>, Port>)
  Port& operator=(F&& function) {
    function_ = std::function<R(Args...)>(std::forward<F>(function));
    return *this;
  }
  Port& operator=(const Port& other) {
    function_ = other.function_;
    return *this;
  }
  Port(const Port&) = default;
  bool Bound() const override { return bool(function_); }
  // The bound function itself (empty when unbound), for a caller that keeps
  // it or hands it to worker threads: they then call no port.
  const std::function<R(Args...)>& Function() const { return function_; }
  explicit operator bool() const { return Bound(); }
  R operator()(Args... args) const {
    if (!function_) return R();
    return function_(std::forward<Args>(args)...);
  }

 private:
  std::function<R(Args...)> function_;
};

}  // namespace core
