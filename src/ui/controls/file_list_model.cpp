/*
 * Reads a directory into sorted entries and serves them to a view as a flat list. ReadFileList
 * does the filtering and sorting, and setEntries swaps the finished result in as a whole, so the
 * model itself never touches the disk. Each entry pairs the raw name, used for paths and lookups,
 * with the text shown for it.
 */
#include "ui/controls/file_list_model.h"

#include <QFile>

#include <algorithm>
#include <cctype>

#include "platform/copy_steps.h"
#include "platform/file_attributes.h"
#include "platform/file_system.h"
#include "platform/native_path.h"
#include "ui/controls/qt_conversions.h"

namespace tarvik::ui {
namespace {

constexpr std::uint32_t kFilteredAttributes =
    platform::attr::kReadOnly | platform::attr::kHidden | platform::attr::kSystem;

bool EqualWithoutCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // The casts keep bytes above 127 from reaching tolower as negative values, for which
           // its behaviour is undefined.
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

bool PassesAttributeFilter(platform::FileSystem& fileSystem, const std::string& path,
                           std::uint32_t filter) {
  const std::uint32_t attributes = fileSystem.GetFileAttributes(path);
  // A file whose attributes cannot be read stays in the list.
  if (attributes == platform::attr::kInvalid) return true;
  // A file passes when it has no filtered attribute outside the filter. With only kReadOnly in the
  // filter, a read-only file passes, but one that is also hidden does not; attributes outside the
  // three are ignored.
  return (attributes & kFilteredAttributes & ~filter) == 0;
}

}  // namespace

std::vector<FileListEntry> ReadFileList(platform::FileSystem& fileSystem, const std::string& directory,
                                        const FileMask& mask, std::uint32_t attributeFilter) {
  // A filter that lets every attribute through needs no query per file, which keeps big
  // folders quick.
  const bool queryAttributes = (kFilteredAttributes & ~attributeFilter) != 0;
  std::vector<FileListEntry> entries;
  for (platform::DirectoryEntry& found : fileSystem.ListDirectory(directory)) {
    // A temporary file that a killed copy left behind is no map, whatever the mask.
    if (found.Kind != platform::EntryKind::File || !mask.Matches(found.Name) ||
        platform::IsPartialCopyName(found.Name))
      continue;
    if (queryAttributes &&
        !PassesAttributeFilter(fileSystem, platform::JoinPath(directory, found.Name), attributeFilter))
      continue;
    // The shown text has to be made before the next line moves the raw name away.
    QString shown = ShownName(found.Name);
    entries.push_back({std::move(found.Name), std::move(shown)});
  }
  std::sort(entries.begin(), entries.end(), [](const FileListEntry& a, const FileListEntry& b) {
    const int order = QString::compare(a.displayName, b.displayName, Qt::CaseInsensitive);
    // The raw name settles ties such as "A.pud" and "a.pud", which gives them a fixed order.
    return order != 0 ? order < 0 : a.rawName < b.rawName;
  });
  return entries;
}

void FileListModel::setEntries(std::vector<FileListEntry> entries) {
  // The reset makes attached views drop their selection and current row, since the old row numbers
  // no longer mean the same files.
  beginResetModel();
  entries_ = std::move(entries);
  endResetModel();
}

void FileListModel::setPicture(const QPixmap& picture) {
  picture_ = picture;
  // With no entries there is no first or last index to report.
  if (!entries_.empty()) emit dataChanged(index(0), index(rowCount() - 1), {Qt::DecorationRole});
}

// An exact match wins over one that differs in case, wherever they stand: with "A.pud" and "a.pud"
// listed, "a.pud" finds its own row, while "A.PUD" takes the first of the two.
int FileListModel::rowOf(const std::string& rawName) const {
  const auto same = std::find_if(entries_.begin(), entries_.end(),
                                 [&](const FileListEntry& e) { return e.rawName == rawName; });
  if (same != entries_.end()) return static_cast<int>(same - entries_.begin());
  const auto alike = std::find_if(entries_.begin(), entries_.end(), [&](const FileListEntry& e) {
    return EqualWithoutCase(e.rawName, rawName);
  });
  return alike != entries_.end() ? static_cast<int>(alike - entries_.begin()) : -1;
}

// Compares with case. Different raw names may be shown alike, and then the first row in sort order
// is found.
int FileListModel::rowOfDisplayName(const QString& displayName) const {
  const auto found = std::find_if(entries_.begin(), entries_.end(), [&](const FileListEntry& e) {
    return e.displayName == displayName;
  });
  return found != entries_.end() ? static_cast<int>(found - entries_.begin()) : -1;
}

int FileListModel::rowCount(const QModelIndex& parent) const {
  // Rows have no children, so a valid parent counts none.
  return parent.isValid() ? 0 : static_cast<int>(entries_.size());
}

QVariant FileListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  // The list is narrow and cuts long names; the tooltip and the description that screen
  // readers give hold the whole name.
  if (role == Qt::DisplayRole || role == Qt::ToolTipRole || role == Qt::AccessibleDescriptionRole)
    return entry(index.row()).displayName;
  if (role == Qt::DecorationRole && !picture_.isNull()) return picture_;
  return {};
}

}  // namespace tarvik::ui
