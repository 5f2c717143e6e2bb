// The desktop stand-ins: message box and beep hooks, the mounted volumes and the display
// check.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/desktop/beep.h"
#include "platform/desktop/display_check.h"
#include "platform/desktop/message_box.h"
#include "platform/desktop/mounted_volumes.h"
#include "ui_test_support.h"

namespace tarvik::desktop {
namespace {

// Covers the hooks for message boxes and beeps, the rules for volumes, and the text that explains
// a missing display. Hooks last as long as the object that installs them, and a recorded message
// shows each carriage return as a line break. The volume and display rules are tables of
// parameters, so each row runs and fails as a test of its own.
TEST(MessageBoxHook, GetsCaptionAndTextWithCarriageReturnsAsLineBreaks) {
  test::MessageRecorder recorder;
  ShowMessageBox(QStringLiteral("Tarvik Warning !"), QStringLiteral("one\r\rtwo"));
  ASSERT_EQ(recorder.Messages().size(), 1u);
  EXPECT_EQ(recorder.Messages()[0].Caption, QStringLiteral("Tarvik Warning !"));
  EXPECT_EQ(recorder.Messages()[0].Text, QStringLiteral("one\n\ntwo"));
}

// Leaving the inner scope restores the outer handler, so each of the two beeps reaches exactly one
// counter.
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

TEST_P(VolumeRootOfTest, PicksTheLongestRootAboveThePath) {
  const std::vector<std::string> roots = {"/", "/media/usb", "/media/usb2"};
  EXPECT_EQ(VolumeRootOf(GetParam().path, roots), GetParam().root);
}

// The last two rows guard against comparing mere prefixes: both paths begin with "/media/usb", yet
// neither lies under it.
INSTANTIATE_TEST_SUITE_P(Volumes, VolumeRootOfTest,
                         ::testing::Values(VolumeCase{"/", "/"}, VolumeCase{"/home/maps", "/"},
                                           VolumeCase{"/media/usb", "/media/usb"},
                                           VolumeCase{"/media/usb/maps", "/media/usb"},
                                           VolumeCase{"/media/usb2/maps", "/media/usb2"},
                                           VolumeCase{"/media/usbstick", "/"}));

TEST(MountedVolumes, LeavesOutTheKernelsAndMemoryFileSystems) {
  for (const char* pseudo : {"proc", "sysfs", "tmpfs", "devpts", "cgroup2"})
    EXPECT_TRUE(IsPseudoFileSystem(pseudo)) << pseudo;
  // A network share and an overlay count as real volumes although neither is a plain local disk.
  for (const char* real : {"ext4", "vfat", "btrfs", "nfs", "overlay"})
    EXPECT_FALSE(IsPseudoFileSystem(real)) << real;
}

TEST(MountedVolumes, OffersTheRootAtLeast) {
  const std::vector<std::string> roots = MountedVolumeRoots();
  EXPECT_NE(std::find(roots.begin(), roots.end(), "/"), roots.end());
}

// An empty text means that nothing is missing.
struct DisplayCase {
  DisplaySettings settings;
  const char* missing;
};

class MissingDisplayTest : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(MissingDisplayTest, SaysWhatIsMissing) {
  EXPECT_EQ(MissingDisplay(GetParam().settings), GetParam().missing);
}

// A chosen Qt platform or a Wayland name is enough to report nothing. A local X display has to
// answer, with or without the "unix" prefix and screen number, and the message repeats it as it
// was written. A display on another host passes without complaint.
INSTANTIATE_TEST_SUITE_P(
    Environments, MissingDisplayTest,
    ::testing::Values(
        DisplayCase{{"", "", ""}, "there is no display: neither DISPLAY nor WAYLAND_DISPLAY is set"},
        DisplayCase{{"", "", "offscreen"}, ""},
        DisplayCase{{"", "wayland-0", ""}, ""},
        DisplayCase{{":64999", "", ""}, "no X server answers on display :64999"},
        DisplayCase{{"unix:64999.0", "", ""}, "no X server answers on display unix:64999.0"},
        DisplayCase{{"far-away:0", "", ""}, ""}));

}  // namespace
}  // namespace tarvik::desktop
