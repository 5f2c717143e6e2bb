#pragma once

#include <string>
#include <string_view>

#include "examine/examination.h"

namespace tarvik::cli {

/// Appends `text` as one quoted field of RFC 4180: between double quotes, each quote
/// doubled; commas and line breaks stay as they are. Values stay exact: a text that starts
/// with '=' or '+' is not altered to keep a spreadsheet from taking it as a formula (see the
/// manual page).
void AppendQuotedCsvField(std::string_view text, std::string& out);

/// Appends the header row of --csv: the fields of the JSON object of a file, without "type",
/// the damage as damage_id and damage_text, and the eight players flattened as p1_race,
/// p1_race_name, p1_owner, p1_owner_name, p1_units, p1_gold, p1_oil, p1_lumber, p2_race, ...
/// Rows end in CR LF, as RFC 4180 has them.
void AppendCsvHeader(std::string& out);

/// Appends the row of one examined file, its fields in the order of the header, in UTF-8:
/// the values of its JSON object, texts quoted, numbers and the booleans true and false
/// bare, null as an empty field, a
/// path that is no UTF-8 with U+FFFD for its stray bytes and its exact bytes in hex in
/// path_bytes (empty otherwise).
void AppendCsvRow(const examine::Examination& examination, std::string& out);

}  // namespace tarvik::cli
