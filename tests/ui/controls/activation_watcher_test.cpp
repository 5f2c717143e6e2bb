// When the main window's activation counts: the first time, and after one of the
// program's own windows went away; not after a message box or another program.
#include <QApplication>
#include <QDialog>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include "ui/controls/activation_watcher.h"

namespace tarvik::ui {
namespace {

class ActivationWatcherTest : public ::testing::Test {
 protected:
  ActivationWatcherTest() : watcher_(new ActivationWatcher(&main_)), activations_(watcher_, &ActivationWatcher::activated) {
    watcher_->watchSecondaryWindow(&secondary_);
    main_.resize(200, 100);
    secondary_.resize(100, 50);
    stranger_.resize(100, 50);
  }

  void Activate(QWidget& window) {
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  }

  QWidget main_;
  QDialog secondary_;
  QDialog stranger_;  // a message box, say
  ActivationWatcher* watcher_;
  QSignalSpy activations_;
};

TEST_F(ActivationWatcherTest, CountsTheFirstActivation) {
  Activate(main_);
  EXPECT_EQ(activations_.count(), 1);
}

TEST_F(ActivationWatcherTest, CountsTheReturnFromASecondaryWindow) {
  Activate(main_);
  Activate(secondary_);
  secondary_.hide();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&main_));
  QTest::qWait(0);
  EXPECT_EQ(activations_.count(), 2);
}

TEST_F(ActivationWatcherTest, IgnoresTheReturnFromAnyOtherWindow) {
  Activate(main_);
  Activate(stranger_);
  stranger_.hide();
  Activate(main_);
  EXPECT_EQ(activations_.count(), 1);
}

}  // namespace
}  // namespace tarvik::ui
