#pragma once

#include <string>
#include <string_view>

#include "collection/collection_row.h"
#include "examine/examination.h"

namespace tarvik::collection {

/// `bytes` as UTF-8: well-formed sequences kept, every other byte shown as U+FFFD.
std::string DisplayTextOf(std::string_view bytes);

/// The row of one examined file below `root` (without id, file status or sameness groups).
CollectionRow RowOfExamination(const examine::Examination& examination, const std::string& root);

/// Sets the path and the names shown for it (display name, folder relative to `root`); a
/// row whose `archive` is set names a member of that archive.
void SetRowPath(CollectionRow& row, const std::string& path, const std::string& root);

}  // namespace tarvik::collection
