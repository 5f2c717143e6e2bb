#pragma once

#include <QWidget>

#include <array>
#include <string>

#include "examine/comparison_text.h"
#include "examine/map_comparison.h"
#include "platform/archive_file_system.h"
#include "platform/file_system.h"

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
/// Both files are read through the file system it is given, when it opens and again on Swap.
class ComparisonWindow : public QWidget {
  Q_OBJECT

 public:
  ComparisonWindow(std::string first, std::string second, platform::FileSystem& fileSystem,
                   QWidget* parent = nullptr);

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

  /// Compares the two files again, the second first.
  void swapFiles();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Compare();
  void ShowFile(int which, const examine::Examination& examination);
  void ShowPicture();
  void ShowDifferences();

  std::array<std::string, 2> paths_;
  /// The window's file system, through which members of archives are read as well.
  platform::ArchiveFileSystem fileSystem_;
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
