#pragma once

#include <QAbstractListModel>
#include <QPixmap>
#include <QString>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "ui/controls/file_mask.h"

namespace tarvik::ui {

/// One file of a file list: its name as the kernel gives it, and as shown.
struct FileListEntry {
  std::string rawName;
  QString displayName;
};

/// The files of `directory` in `fileSystem` that a file list shows, sorted by name without
/// regard to case: regular files (and links to them) whose names match `mask`, and whose
/// attribute word passes `attributeFilter`: ordinary and archive files always, read-only,
/// hidden and system files only when the filter holds that bit. Directories are never listed.
std::vector<FileListEntry> ReadFileList(platform::FileSystem& fileSystem, const std::string& directory,
                                        const FileMask& mask, std::uint32_t attributeFilter);

/// The rows of a file list: one name and one small picture each; the name is also the
/// row's tooltip and accessible description, whole where the list cuts it.
class FileListModel : public QAbstractListModel {
  Q_OBJECT

 public:
  using QAbstractListModel::QAbstractListModel;

  void setEntries(std::vector<FileListEntry> entries);
  void setPicture(const QPixmap& picture);

  const FileListEntry& entry(int row) const { return entries_[static_cast<std::size_t>(row)]; }
  /// The row of `rawName`: the same bytes first, otherwise the same name without regard to
  /// case; −1 when there is none.
  int rowOf(const std::string& rawName) const;
  /// The row whose shown name is `displayName`; −1 when there is none.
  int rowOfDisplayName(const QString& displayName) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  std::vector<FileListEntry> entries_;
  QPixmap picture_;
};

}  // namespace tarvik::ui
