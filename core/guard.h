#pragma once
// Runs one step of a procedure that goes on past a failing statement: a step
// that throws is left as it was, and the procedure continues with the next.

namespace core {

template <typename F>
void RunGuarded(F&& step) {
  try {
    step();
  } catch (...) {
  }
}

}  // namespace core
