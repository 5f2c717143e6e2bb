// The desktop stand-ins: message box and beep hooks, the mounted volumes and the display
// check.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <fstream>

#include "platform/desktop/beep.h"
#include "platform/desktop/desktop_file_system.h"
#include "platform/desktop/display_check.h"
#include "platform/desktop/message_box.h"
#include "platform/desktop/mounted_volumes.h"
#include "support/test_files.h"
#include "ui_test_support.h"

namespace tarvik::desktop {
namespace {

// Exercises the desktop layer without real dialogs or sounds: a recorder and scoped handlers catch
// message boxes and beeps, and have to exist before the call they are to catch. Volume lookup runs
// on a fixed list of roots, while one test reads the machine's own mounts. The display choice is
// checked against sockets the fixture opens itself, beside names on which nobody listens.
TEST(MessageBoxHook, GetsCaptionAndTextWithCarriageReturnsAsLineBreaks) {
  test::MessageRecorder recorder;
  ShowMessageBox(QStringLiteral("Tarvik Warning !"), QStringLiteral("one\r\rtwo"));
  ASSERT_EQ(recorder.Messages().size(), 1u);
  EXPECT_EQ(recorder.Messages()[0].caption, QStringLiteral("Tarvik Warning !"));
  EXPECT_EQ(recorder.Messages()[0].text, QStringLiteral("one\n\ntwo"));
}

// The inner handler takes the first beep. Its destructor at the closing brace puts the outer one
// back, which takes the second, so both counters end at 1.
TEST(BeepHook, CountsBeepsAndGivesBackThePreviousHandler) {
  int outer = 0, inner = 0;
  const ScopedBeepHandler outerHandler([&] { ++outer; });
  {
    const ScopedBeepHandler innerHandler([&] { ++inner; });
    Beep();
  }
  Beep();
  EXPECT_EQ(inner, 1);
  EXPECT_EQ(outer, 1);
}

struct VolumeCase {
  const char* path;
  const char* root;
};

class VolumeRootOfTest : public ::testing::TestWithParam<VolumeCase> {};

// Roots match by whole path components: "/media/usbstick" starts with the letters of "/media/usb"
// but lies outside it and falls back to "/". "/media/usb2/maps" likewise must not land on
// "/media/usb".
TEST_P(VolumeRootOfTest, PicksTheLongestRootAboveThePath) {
  const std::vector<std::string> roots = {"/", "/media/usb", "/media/usb2"};
  EXPECT_EQ(VolumeRootOf(GetParam().path, roots), GetParam().root);
}

INSTANTIATE_TEST_SUITE_P(Volumes, VolumeRootOfTest,
                         ::testing::Values(VolumeCase{"/", "/"}, VolumeCase{"/home/maps", "/"},
                                           VolumeCase{"/media/usb", "/media/usb"},
                                           VolumeCase{"/media/usb/maps", "/media/usb"},
                                           VolumeCase{"/media/usb2/maps", "/media/usb2"},
                                           VolumeCase{"/media/usbstick", "/"}));

TEST(MountedVolumes, LeavesOutTheKernelsAndMemoryFileSystems) {
  for (const char* pseudo : {"proc", "sysfs", "tmpfs", "devpts", "cgroup2"})
    EXPECT_TRUE(IsPseudoFileSystem(pseudo)) << pseudo;
  for (const char* real : {"ext4", "vfat", "btrfs", "nfs", "overlay"})
    EXPECT_FALSE(IsPseudoFileSystem(real)) << real;
}

// The list depends on the machine running the test, so nothing beyond "/" can be expected.
TEST(MountedVolumes, OffersTheRootAtLeast) {
  DesktopFileSystem fileSystem;
  const std::vector<std::string> roots = fileSystem.VolumeRoots();
  EXPECT_NE(std::find(roots.begin(), roots.end(), "/"), roots.end());
}

/// A server listening on a Unix socket, a file or (for X) an abstract name, as long as it lives.
class ListeningSocket {
 public:
  ListeningSocket(const std::string& path, bool abstract) : fd_(::socket(AF_UNIX, SOCK_STREAM, 0)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + (abstract ? 1 : 0), path.data(), path.size());
    // An abstract name starts after a zero byte, which the zeroed address supplies, and its length
    // counts as part of the name. "/tmp/.X11-unix/X64998" has 21 characters, so the length is the
    // offset of sun_path plus 22; one byte more would name another socket.
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + (abstract ? 1 : 0) + path.size());
    // The kernel completes a connection to a listening socket before anyone accepts it, so no
    // server thread is needed.
    listening_ = ::bind(fd_, reinterpret_cast<const sockaddr*>(&address), length) == 0 && ::listen(fd_, 1) == 0;
  }
  ~ListeningSocket() { ::close(fd_); }
  bool Listening() const { return listening_; }

 private:
  int fd_;
  bool listening_ = false;
};

/// A runtime folder with a Wayland compositor's socket "wayland-live" and an X server on
/// display :64998, both answering; nobody answers on "wayland-dead" or display :64999.
class WindowDisplayTest : public testing::Test {
 protected:
  // Declared first because the compositor's path is built from it; members are destroyed in
  // reverse order, so the folder outlives the socket.
  test::TempDir runtime;
  ListeningSocket compositor{runtime.File("wayland-live"), false};
  ListeningSocket xServer{"/tmp/.X11-unix/X64998", true};
};

TEST_F(WindowDisplayTest, PrefersWaylandThenX11AndSaysWhatIsMissing) {
  ASSERT_TRUE(compositor.Listening() && xServer.Listening());
  const std::string dir = runtime.Path().string();
  struct Case {
    DisplaySettings settings;
    DisplayChoice wanted;
  };
  // The settings are the X display, the Wayland display, the Qt platform and the runtime folder. A
  // platform already chosen ends the search with an empty answer, even beside dead displays. A
  // full Wayland path works without a runtime folder, a bare name does not. The screen suffix in
  // ":64998.0" does not hinder the match, and a display on another host is accepted as xcb.
  const Case cases[] = {
      {{"", "", "", dir}, {"", "there is no display: neither WAYLAND_DISPLAY nor DISPLAY is set"}},
      {{"", "", "offscreen", ""}, {"", ""}},
      {{":64999", "wayland-dead", "xcb", dir}, {"", ""}},
      {{":64998", "wayland-live", "", dir}, {"wayland", ""}},
      {{"", runtime.File("wayland-live"), "", ""}, {"wayland", ""}},
      {{"", "wayland-live", "", ""}, {"", "no Wayland compositor answers on wayland-live, and DISPLAY is not set"}},
      {{":64998", "wayland-dead", "", dir}, {"xcb", ""}},
      {{":64998.0", "", "", dir}, {"xcb", ""}},
      {{"far-away:0", "", "", dir}, {"xcb", ""}},
      {{":64999", "", "", dir}, {"", "WAYLAND_DISPLAY is not set, and no X server answers on display :64999"}},
      {{"unix:64999.0", "wayland-dead", "", dir},
       {"", "no Wayland compositor answers on wayland-dead, and no X server answers on display unix:64999.0"}},
  };
  for (const Case& c : cases) {
    const DisplayChoice choice = ChooseDisplay(c.settings);
    // All cases run in one test, so a failure needs the settings printed to tell which one it was.
    const std::string context = "DISPLAY=" + c.settings.X11Display + " WAYLAND_DISPLAY=" +
                                c.settings.WaylandDisplay + " QT_QPA_PLATFORM=" + c.settings.QtPlatform;
    EXPECT_EQ(choice.QtPlatform, c.wanted.QtPlatform) << context;
    EXPECT_EQ(choice.Missing, c.wanted.Missing) << context;
  }
}

}  // namespace
}  // namespace tarvik::desktop
