// The desktop stand-ins: message box and beep hooks, the raw folder listing, the
// mounted volumes and the display check.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "platform/desktop/beep.h"
#include "platform/desktop/directory_listing.h"
#include "platform/desktop/display_check.h"
#include "platform/desktop/message_box.h"
#include "platform/desktop/mounted_volumes.h"
#include "ui_test_support.h"

namespace tarvik::desktop {
namespace {

TEST(MessageBoxHook, GetsCaptionAndTextWithCarriageReturnsAsLineBreaks) {
  test::MessageRecorder recorder;
  ShowMessageBox(QStringLiteral("Tarvik Warning !"), QStringLiteral("one\r\rtwo"));
  ASSERT_EQ(recorder.Messages().size(), 1u);
  EXPECT_EQ(recorder.Messages()[0].Caption, QStringLiteral("Tarvik Warning !"));
  EXPECT_EQ(recorder.Messages()[0].Text, QStringLiteral("one\n\ntwo"));
}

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

TEST(DirectoryListing, KeepsRawNamesAndTellsFilesFromFolders) {
  test::TempDir dir;
  const std::string latin1Name = "caf\xE9.pud";  // not UTF-8
  dir.Write(latin1Name, {std::byte{1}});
  std::filesystem::create_directory(dir.Path() / "maps");
  std::filesystem::create_symlink(dir.Path() / "maps", dir.Path() / "link to maps");
  std::filesystem::create_symlink(dir.Path() / "missing", dir.Path() / "dangling");
  ASSERT_EQ(::mkfifo(dir.File("pipe.pud").c_str(), 0600), 0);

  std::vector<DirectoryEntry> entries = ListDirectory(dir.Path().string());
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.Name < b.Name; });
  ASSERT_EQ(entries.size(), 5u);
  EXPECT_EQ(entries[0].Name, latin1Name);
  EXPECT_EQ(entries[0].Kind, EntryKind::File);
  const auto kindOf = [&](const std::string& name) {
    return std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.Name == name; })->Kind;
  };
  EXPECT_EQ(kindOf("maps"), EntryKind::Directory);
  EXPECT_EQ(kindOf("link to maps"), EntryKind::Directory);
  EXPECT_EQ(kindOf("dangling"), EntryKind::Other);
  EXPECT_EQ(kindOf("pipe.pud"), EntryKind::Other);
}

TEST(DirectoryListing, AFolderThatCannotBeReadHasNoEntries) {
  EXPECT_TRUE(ListDirectory("/no/such/folder").empty());
}

TEST(DirectoryListing, JoinsWithExactlyOneSeparator) {
  EXPECT_EQ(JoinPath("/", "a.pud"), "/a.pud");
  EXPECT_EQ(JoinPath("/maps", "a.pud"), "/maps/a.pud");
  EXPECT_EQ(JoinPath("/maps/", "a.pud"), "/maps/a.pud");
  EXPECT_EQ(WithoutTrailingSeparator("/maps//"), "/maps");
  EXPECT_EQ(WithoutTrailingSeparator("/"), "/");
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

TEST(MountedVolumes, OffersTheRootAtLeast) {
  const std::vector<std::string> roots = MountedVolumeRoots();
  EXPECT_NE(std::find(roots.begin(), roots.end(), "/"), roots.end());
}

struct DisplayCase {
  DisplaySettings settings;
  const char* missing;
};

class MissingDisplayTest : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(MissingDisplayTest, SaysWhatIsMissing) {
  EXPECT_EQ(MissingDisplay(GetParam().settings), GetParam().missing);
}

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
