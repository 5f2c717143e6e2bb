#include "platform/desktop/display_check.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/unique_fd.h"

namespace tarvik::desktop {
namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// ":1", ":1.0" and "unix:1" name the local server 1; anything else is remote or unusual.
std::optional<std::string> LocalDisplayNumber(const std::string& display) {
  std::string rest;
  if (display.rfind(':', 0) == 0) rest = display.substr(1);
  else if (display.rfind("unix:", 0) == 0) rest = display.substr(5);
  else return std::nullopt;
  const std::string number = rest.substr(0, rest.find('.'));
  if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  return number;
}

// Whether a server listens on the Unix socket `socketPath`. X servers listen on an
// abstract socket and on a socket file of the same name; Wayland compositors on a file.
bool AcceptsConnections(const std::string& socketPath, bool abstract) {
  platform::UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!fd.Valid()) return false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::size_t offset = abstract ? 1 : 0;
  if (socketPath.size() + offset >= sizeof(address.sun_path)) return false;
  std::memcpy(address.sun_path + offset, socketPath.data(), socketPath.size());
  const auto length =
      static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + socketPath.size());
  return ::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), length) == 0;
}

// Wayland's socket: a name in the runtime folder, or a path of its own.
std::string WaylandSocketPath(const DisplaySettings& settings) {
  if (settings.WaylandDisplay.front() == '/') return settings.WaylandDisplay;
  if (settings.RuntimeDir.empty()) return "";
  return settings.RuntimeDir + "/" + settings.WaylandDisplay;
}

// Empty when the X display can be used, else why not.
std::string X11Problem(const std::string& display) {
  if (display.empty()) return "DISPLAY is not set";
  const std::optional<std::string> number = LocalDisplayNumber(display);
  if (!number) return "";
  const std::string socketPath = "/tmp/.X11-unix/X" + *number;
  if (AcceptsConnections(socketPath, true) || AcceptsConnections(socketPath, false)) return "";
  return "no X server answers on display " + display;
}

}  // namespace

DisplaySettings DisplaySettingsFromEnvironment() {
  return {Environment("DISPLAY"), Environment("WAYLAND_DISPLAY"), Environment("QT_QPA_PLATFORM"),
          Environment("XDG_RUNTIME_DIR")};
}

DisplayChoice ChooseDisplay(const DisplaySettings& settings) {
  if (!settings.QtPlatform.empty()) return {};
  std::string waylandProblem = "WAYLAND_DISPLAY is not set";
  if (!settings.WaylandDisplay.empty()) {
    const std::string socketPath = WaylandSocketPath(settings);
    if (!socketPath.empty() && AcceptsConnections(socketPath, false)) return {"wayland", ""};
    waylandProblem = "no Wayland compositor answers on " + settings.WaylandDisplay;
  }
  const std::string x11Problem = X11Problem(settings.X11Display);
  if (x11Problem.empty()) return {"xcb", ""};
  if (settings.WaylandDisplay.empty() && settings.X11Display.empty())
    return {"", "there is no display: neither WAYLAND_DISPLAY nor DISPLAY is set"};
  return {"", waylandProblem + ", and " + x11Problem};
}

}  // namespace tarvik::desktop
