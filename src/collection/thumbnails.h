#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>

#include "collection/collection_index.h"
#include "minimap/image.h"
#include "platform/file_system.h"

namespace tarvik::collection {

/// The thumbnail cache's default root: $XDG_CACHE_HOME/thumbnails, or ~/.cache/thumbnails.
std::string DefaultThumbnailFolder();

/// The edge of a size: 128 or 256 pixels.
int EdgeOf(ThumbnailSize size);

/// The path of the thumbnail of `fileUri` in the cache below `thumbnailFolder`:
/// normal/ or large/, then ThumbnailFileName(fileUri).
std::string ThumbnailPathOf(const std::string& thumbnailFolder, const std::string& fileUri, ThumbnailSize size);

/// The names (ThumbnailFileName's form) of the thumbnails of `size` that the cache below
/// `thumbnailFolder` holds now; none where its folder cannot be read or is not made yet.
std::unordered_set<std::string> ThumbnailNamesIn(const std::string& thumbnailFolder, ThumbnailSize size);

/// True when `pngPath` is a PNG whose Thumb::URI is `fileUri` and whose Thumb::MTime is
/// `modifiedSeconds`: a thumbnail of the file as it is now, which nobody needs to redraw.
bool IsCurrentThumbnail(const std::string& pngPath, const std::string& fileUri, std::int64_t modifiedSeconds);

/// Writes `minimap` (the combined minimap picture of the file `fileUri` names) as its
/// thumbnail of `size` into the cache below `thumbnailFolder`, as ProvideThumbnail does
/// after drawing it: for whoever has the picture already. The path, or "" when the
/// thumbnail cannot be written.
std::string WriteThumbnail(const Image& minimap, const std::string& fileUri, std::int64_t modifiedSeconds,
                           ThumbnailSize size, const std::string& thumbnailFolder);

/// The thumbnail of the file at `path` (read through `fileSystem`; `fileUri` names it),
/// taken from the cache when current, else drawn as tarvik-thumbnailer draws it (the same
/// pixels, as a PNG with a palette at deflate's fast level) and
/// written there atomically (a temporary file of mode 0600, then renamed), with the URI
/// and modification time in its text chunks. "" for a file without a minimap or when the
/// thumbnail cannot be written.
std::string ProvideThumbnail(platform::FileSystem& fileSystem, const std::string& path, const std::string& fileUri,
                             std::int64_t modifiedSeconds, ThumbnailSize size, const std::string& thumbnailFolder);

}  // namespace tarvik::collection
