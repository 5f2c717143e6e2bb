// Speed of the zoom view's pointer identification as the user meets it: 10,000 pointer
// moves over the enlarged minimap of a real map (a generated one when the real maps are
// absent), each a QMouseEvent sent to the picture on Qt's offscreen platform, each
// updating the three labels.
//
//   PointerMoves            the moves alone; the labels repaint later, once
//   PointerMovesRepainted   every move followed by the repaint it asks for
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "bench_maps.h"
#include "examine/examination.h"
#include "minimap/renderer.h"
#include "ui/Abouttxt/about_form.h"
#include "ui/controls/image_box.h"

namespace {

constexpr int kMoves = 10000;

/// A browser window holding one drawn map.
class BenchBrowser final : public tarvik::ui::BrowserAccess {
 public:
  QWidget& window() override { return window_; }
  tarvik::TUserFileInfo& userFileInfo() override { return info; }
  std::string selectedPath() const override { return {}; }
  bool unitsTicked() const override { return true; }
  bool terrainTicked() const override { return true; }
  QImage minimapPicture(tarvik::ui::MinimapView) const override { return combined; }

  tarvik::TUserFileInfo info;
  QImage combined;

 private:
  QWidget window_;
};

QImage ToQImage(const tarvik::Image& picture) {
  QImage image(picture.Width(), picture.Height(), QImage::Format_RGB32);
  for (int y = 0; y < picture.Height(); ++y)
    for (int x = 0; x < picture.Width(); ++x) {
      const tarvik::Rgb c = picture.Pixel(x, y);
      image.setPixel(x, y, qRgb(c.r, c.g, c.b));
    }
  return image;
}

/// The first map of the benchmark maps that reads as a valid 128 × 128 scenario.
std::unique_ptr<BenchBrowser> BrowserWithAMap() {
  const std::filesystem::path scratch = std::filesystem::temp_directory_path() / "tarvik-zoom-bench";
  std::filesystem::create_directories(scratch);
  for (const tarvik::bench::BenchMap& map : tarvik::bench::BenchMaps(scratch)) {
    const tarvik::examine::Examination examination =
        tarvik::examine::Examine(map.path.string(), tarvik::platform::RealFileSystem());
    if (examination.result != tarvik::TReadResult::ValidScenario || examination.info.Dimension != 128) continue;
    auto browser = std::make_unique<BenchBrowser>();
    browser->info = examination.info;
    browser->info.MapValid = true;
    browser->combined = ToQImage(examination.pictures->Combined);
    std::fprintf(stderr, "zoom view of %s\n", map.name.c_str());
    return browser;
  }
  throw std::runtime_error("no valid 128 x 128 map to zoom into");
}

/// The small window showing the zoom view of a map, for all benchmarks. Never deleted: a
/// widget must not outlive the application, and the program ends right after the runs.
tarvik::ui::Taboutform& ZoomView() {
  static tarvik::ui::Taboutform* form = [] {
    auto* created = new tarvik::ui::Taboutform;
    created->setBrowser(BrowserWithAMap());
    created->fbshowbig();
    if (!created->isVisible()) throw std::runtime_error("the zoom view did not open");
    return created;
  }();
  return *form;
}

// Positions spread over the whole picture, every one a new pixel of the minimap.
QPoint PositionOf(int move) { return {(move * 37) % 512, (move * 101 + move / 512) % 512}; }

void MovePointer(QWidget& picture, QPoint position) {
  QMouseEvent event(QEvent::MouseMove, QPointF(position), QPointF(position), Qt::NoButton, Qt::NoButton,
                    Qt::NoModifier);
  QApplication::sendEvent(&picture, &event);
}

void PointerMoves(benchmark::State& state, bool repaint) {
  tarvik::ui::Taboutform& form = ZoomView();
  QWidget& picture = *form.img1();
  for (auto _ : state) {
    for (int move = 0; move < kMoves; ++move) {
      MovePointer(picture, PositionOf(move));
      if (repaint) QApplication::processEvents();
    }
    if (!repaint) QApplication::processEvents();
  }
  state.SetItemsProcessed(state.iterations() * kMoves);
  state.counters["moves_per_iteration"] = kMoves;
}

BENCHMARK_CAPTURE(PointerMoves, PointerMoves, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PointerMoves, PointerMovesRepainted, true)->Unit(benchmark::kMillisecond);

}  // namespace
