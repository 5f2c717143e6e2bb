#pragma once

// The two kind tests that ReadUserFile runs on a file whose size lies in range.

#include <optional>
#include <string>

#include "core/byte_reader.h"
#include "core/read_listener.h"
#include "core/user_file_info.h"

namespace tarvik::detail {

/// One file as the kind tests see it: its path and all of its bytes.
struct ExaminedFile {
  const std::string& path;
  ByteReader bytes;
};

/// The scenario test; no value when the file carries no scenario tag.
std::optional<TReadResult> RunScenarioTest(const ExaminedFile& file, TUserFileInfo& info,
                                           TReadListener& listener);

/// The savegame test; no value when the tag or the size does not match.
std::optional<TReadResult> RunSavegameTest(const ExaminedFile& file, TUserFileInfo& info,
                                           TReadListener& listener);

/// The end of a sound kind test: asks for the drawing of the map whose tiles start at
/// `mapOffset` and whose units at `unitOffset`, reports `verdict` with `status` once the
/// drawing has returned, and marks the record valid.
TReadResult DrawAndConfirm(const ExaminedFile& file, TUserFileInfo& info, TReadListener& listener,
                           std::int32_t mapOffset, std::int32_t unitOffset, TReadResult verdict,
                           const std::string& status);

/// The era panel text of a tileset code; empty for an unknown code.
std::string EraText(std::uint8_t tileset);

/// True for the map sides 32, 64, 96 and 128.
bool IsValidDimension(std::uint8_t dimension);

/// " Dimensions : D x D".
std::string DimensionsText(std::uint8_t dimension);

/// The panel text of a description.
std::string DescriptionText(const std::string& description);

}  // namespace tarvik::detail
