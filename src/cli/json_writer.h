#pragma once

#include <string>
#include <string_view>

#include "examine/duplicate_groups.h"
#include "examine/examination.h"
#include "cli/verdict_tally.h"

namespace tarvik::cli {

/// Appends `utf8` as a JSON string, quotes included. `utf8` must be well-formed UTF-8.
/// Besides the quote and the backslash, every C0 and C1 control and DEL is escaped, so
/// that a line never holds a raw control character.
void AppendJsonString(std::string_view utf8, std::string& out);

/// Appends the system's bytes (a path, an error text of the system) as a JSON string.
/// Well-formed UTF-8 is kept; each byte that is not part of a well-formed sequence becomes U+FFFD. Returns
/// false when a byte had to be replaced: the caller then adds the exact bytes in hex.
bool AppendJsonBytes(std::string_view bytes, std::string& out);

/// Appends one line: the JSON object of one examined file,
///   {"type":"file","path":...,["path_bytes":...,]"verdict":...,"error":...,"open_error":...,
///    "damage":...,
///    "description":...,"era":...,"tileset":n,"dimension":n,"version":n,"file_size":n,
///    "map_valid":b,"players":[8 objects],"gold_mines":n,"gold_total":n,
///    "oil_patches":n,"oil_total":n}
/// The record fields carry the values the trace prints for the same file.
void AppendJson(const examine::Examination& examination, std::string& out);

/// Appends the closing line {"type":"summary","files":n,"verdicts":{...},"read_errors":n}
/// with a count for every verdict name, zeros included.
void AppendJsonSummary(const VerdictTally& tally, std::string& out);

/// Appends one line: the JSON object of one group of duplicates among `files`,
///   {"type":"duplicates","sameness":"bytes"|"map","map":hex|null,
///    "files":[{"path":...,["path_bytes":...,]"bytes":hex},...]}
/// with the SHA-256 digests of the map and of each file's bytes; a group of one terrain
/// (--duplicates=terrain) gives the terrain's digest and each file's map:
///   {"type":"duplicates","sameness":"terrain","map":null,"terrain":hex,
///    "files":[{"path":...,["path_bytes":...,]"map":hex,"bytes":hex},...]}
void AppendJsonDuplicates(const examine::DuplicateGroup& group, const std::vector<examine::IdentifiedFile>& files,
                          std::string& out);

/// Appends the closing line after the groups,
///   {"type":"summary","files":n,"groups":n,"grouped_files":n,"unreadable":n}.
void AppendJsonDuplicatesSummary(const VerdictTally& tally, const std::vector<examine::DuplicateGroup>& groups,
                                 std::string& out);

}  // namespace tarvik::cli
