// main of the window benchmarks: the widgets need an application, on Qt's offscreen
// platform unless another one is asked for, dressed as the program dresses them.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>

#include "ui/window_style.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication application(argc, argv);
  tarvik::ui::ApplyClassicLook(application);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
