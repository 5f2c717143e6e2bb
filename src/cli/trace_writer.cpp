/*
 * Writes one examined file as tab-separated lines whose first field names the kind of line. The
 * listener calls come first, in their stored order, then either an error line or the result with
 * its record, player and map lines. Free text passes through EscapeTraceText on its way into a
 * line, because Line joins its fields without looking inside them.
 */
#include "cli/trace_writer.h"

#include "core/text_helpers.h"

namespace tarvik::cli {
namespace {

// The fields are views, often of temporary strings built in the call. These live until the call
// ends, so the views must be used up here and not stored.
void Line(std::string& out, std::initializer_list<std::string_view> fields) {
  bool first = true;
  for (const auto field : fields) {
    if (!first) out.push_back('\t');
    out.append(field);
    first = false;
  }
  out.push_back('\n');
}

// Takes 64 bits so that one function serves all the field types, but narrows to 32 for IntToText:
// values must fit a signed 32-bit integer.
std::string Number(std::int64_t value) { return IntToText(static_cast<std::int32_t>(value)); }

std::string_view KindName(examine::ListenerCall::Kind kind) {
  switch (kind) {
    case examine::ListenerCall::Kind::Warning: return "warning";
    case examine::ListenerCall::Kind::Description: return "description";
    case examine::ListenerCall::Kind::Dimensions: return "dimensions";
    case examine::ListenerCall::Kind::Era: return "era";
    case examine::ListenerCall::Kind::Minimap: return "minimap";
    case examine::ListenerCall::Kind::Verdict: return "verdict";
  }
  return "";
}

void AppendCall(const examine::ListenerCall& call, std::string& out) {
  switch (call.kind) {
    case examine::ListenerCall::Kind::Minimap: {
      // The request holds numbers and a flag rather than text, so this line needs no escaping.
      const auto& r = call.request;
      Line(out, {"minimap", Number(r.MapOffset), Number(r.UnitOffset), Number(r.Dimension),
                 Number(r.Tileset), r.IsScenario ? "scenario" : "savegame"});
      break;
    }
    case examine::ListenerCall::Kind::Verdict:
      Line(out, {"verdict", ReadResultName(call.verdict), EscapeTraceText(call.text)});
      break;
    // Warning, description, dimensions and era share one form: the name of the kind, then its
    // text.
    default:
      Line(out, {KindName(call.kind), EscapeTraceText(call.text)});
  }
}

void AppendRecord(const TUserFileInfo& info, std::string& out) {
  Line(out, {"record", "FilePath=" + EscapeTraceText(info.FilePath),
             "Description=" + EscapeTraceText(info.Description),
             "Dimension=" + Number(info.Dimension), "Tileset=" + Number(info.Tileset),
             "Version=" + Number(info.Version), "FileSize=" + Number(info.FileSize),
             std::string("MapValid=") + (info.MapValid ? "1" : "0")});
  for (std::size_t i = 0; i < info.Players.size(); ++i) {
    const auto& p = info.Players[i];
    Line(out, {"player", Number(static_cast<std::int64_t>(i) + 1), "Race=" + Number(p.Race),
               "Owner=" + Number(p.Owner), "Units=" + Number(p.Units), "Gold=" + Number(p.Gold),
               "Oil=" + Number(p.Oil), "Lumber=" + Number(p.Lumber)});
  }
  Line(out, {"map", "GoldMines=" + Number(info.GoldMines), "GoldTotal=" + Number(info.GoldTotal),
             "OilPatches=" + Number(info.OilPatches), "OilTotal=" + Number(info.OilTotal)});
}

}  // namespace

std::string EscapeTraceText(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Tab and line feed become \x09 and \x0a, so a text can neither split its field nor end its
    // line. The backslash, 92, is escaped as \x5c; otherwise a text that really contains the four
    // characters \x09 would look the same as a tab.
    if (byte < 32 || byte == 92 || byte >= 127) {
      out += "\\x";
      out.push_back(kHex[byte >> 4]);
      out.push_back(kHex[byte & 15]);
    } else {
      out.push_back(c);
    }
  }
  return out;
}

void AppendTrace(const examine::Examination& examination, std::string& out) {
  Line(out, {"file", EscapeTraceText(examination.path)});
  // Written before the error test, so that a reading that failed part of the way still shows the
  // calls recorded for it.
  for (const auto& call : examination.calls) AppendCall(call, out);
  if (examination.readError) {
    Line(out, {"error", EscapeTraceText(*examination.readError)});
    return;
  }
  Line(out, {"result", ReadResultName(*examination.result)});
  AppendRecord(examination.info, out);
}

}  // namespace tarvik::cli
