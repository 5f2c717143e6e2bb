#pragma once

#include <functional>

namespace tarvik::desktop {

/// The system's default sound, behind a hook so that tests can count beeps.
using BeepHandler = std::function<void()>;

void Beep();

/// Puts `handler` in place of the real beep and gives back the one it replaces. An empty
/// handler brings the real beep back.
BeepHandler SetBeepHandler(BeepHandler handler);

/// Replaces the beep for as long as it lives.
class ScopedBeepHandler {
 public:
  explicit ScopedBeepHandler(BeepHandler handler) : previous_(SetBeepHandler(std::move(handler))) {}
  ~ScopedBeepHandler() { SetBeepHandler(std::move(previous_)); }
  ScopedBeepHandler(const ScopedBeepHandler&) = delete;
  ScopedBeepHandler& operator=(const ScopedBeepHandler&) = delete;

 private:
  BeepHandler previous_;
};

}  // namespace tarvik::desktop
