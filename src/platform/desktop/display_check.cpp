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

// X servers listen on an abstract socket and on a socket file of the same name.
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

}  // namespace

DisplaySettings DisplaySettingsFromEnvironment() {
  return {Environment("DISPLAY"), Environment("WAYLAND_DISPLAY"), Environment("QT_QPA_PLATFORM")};
}

std::string MissingDisplay(const DisplaySettings& settings) {
  if (!settings.QtPlatform.empty() || !settings.WaylandDisplay.empty()) return "";
  if (settings.X11Display.empty())
    return "there is no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
  const std::optional<std::string> number = LocalDisplayNumber(settings.X11Display);
  if (!number) return "";
  const std::string socketPath = "/tmp/.X11-unix/X" + *number;
  if (AcceptsConnections(socketPath, true) || AcceptsConnections(socketPath, false)) return "";
  return "no X server answers on display " + settings.X11Display;
}

}  // namespace tarvik::desktop
