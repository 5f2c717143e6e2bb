// The main of the window tests: one QApplication on Qt's offscreen platform for all of
// them, in the program's look, then GoogleTest.
#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

#include "ui/controls/accessible_roles.h"
#include "ui/window_style.h"

int main(int argc, char* argv[]) {
  // Also when CTest lists the tests, which runs without the tests' environment.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication application(argc, argv);
  tarvik::ui::ApplyClassicLook(application);
  tarvik::ui::InstallAccessibleRoles();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
