#pragma once

#include <QPointer>
#include <QThreadPool>
#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "examine/comparison_text.h"
#include "examine/map_comparison.h"
#include "platform/file_system.h"
#include "platform/stoppable_file_system.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace tarvik::examine {
struct Examination;
}

namespace tarvik::ui {

/// A window of its own that compares two files of the collection: both minimaps side by
/// side with the picture of what changed (the second map dimmed, its changes lit), whether
/// the files hold the same bytes, the same map or different ones, and each difference a
/// line of a list. Saved games, damaged and foreign files are compared by their bytes.
/// Both files are read through the file system it is given, when it opens and again on Swap,
/// on a thread of the window's: meanwhile the window says that it is comparing, and the
/// result takes its place when it comes.
class ComparisonWindow : public QWidget {
  Q_OBJECT

 public:
  /// `fileSystem` is read on a thread of the window's own while the window goes on: it must take
  /// calls from two threads at once, as the real one does, and outlive the window.
  ComparisonWindow(std::string first, std::string second, platform::FileSystem& fileSystem,
                   QWidget* parent = nullptr);
  /// Stops the comparison going on and waits for its thread, which ends at its next read.
  ~ComparisonWindow() override;

  /// The paths compared, in their order (the second is the one the picture shows).
  const std::array<std::string, 2>& paths() const { return paths_; }
  const examine::MapComparison& comparison() const { return comparison_; }
  /// The comparison in the words the window shows.
  const examine::ComparisonText& words() const { return words_; }

  /// The file's name, folder and verdict.
  QLabel& fileLabel(int which) { return *fileLabels_[which]; }
  /// The file's minimap, or the reason it has none.
  QLabel& minimapLabel(int which) { return *minimaps_[which]; }
  /// What changed, drawn on the second map; or why there is no such picture.
  QLabel& pictureLabel() { return *picture_; }
  QLabel& samenessLabel() { return *sameness_; }
  QListWidget& differenceList() { return *differences_; }
  QPushButton& swapButton() { return *swap_; }

  /// True from a comparison's start until its result is shown.
  bool comparing() const { return comparing_; }

  /// Compares the two files again, the second first.
  void swapFiles();

 signals:
  /// The comparison asked for last is shown (one that a Swap made useless never is).
  void compared();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  struct Result;
  /// What one comparison found, read on the window's thread of work.
  static Result CompareOnThread(const std::array<std::string, 2>& paths, platform::FileSystem& fileSystem);
  void Compare();
  void ShowComparing();
  void ShowResult(Result& result);
  void ShowCaption(int which);
  void ShowFile(int which, const examine::Examination& examination);
  void ShowPicture();
  void ShowDifferences();

  std::array<std::string, 2> paths_;
  platform::FileSystem& fileSystem_;
  /// The reading of the comparison going on, stopped when another takes its place.
  std::shared_ptr<platform::StoppableFileSystem> reading_;
  std::uint64_t generation_ = 0;  ///< of the comparison asked for last
  bool comparing_ = false;
  QPointer<QWidget> focusAfterSwap_;  ///< where the focus went from Swap while it was disabled
  QThreadPool worker_;
  examine::MapComparison comparison_;
  examine::ComparisonText words_;
  std::array<QLabel*, 2> captions_{};
  std::array<QLabel*, 2> fileLabels_{};
  std::array<QLabel*, 2> minimaps_{};
  QLabel* picture_ = nullptr;
  QWidget* legend_ = nullptr;
  QLabel* sameness_ = nullptr;
  QListWidget* differences_ = nullptr;
  QPushButton* swap_ = nullptr;
};

}  // namespace tarvik::ui
