// tarvik-thumbnailer: the minimap of a Warcraft II scenario or savegame as a thumbnail,
// for file managers. Run by the desktop's thumbnailing service through tarvik.thumbnailer.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "core/information_options.h"
#include "examine/examination.h"
#include "png/png_export.h"
#include "thumbnailer/thumbnail.h"

namespace {

constexpr int kExitWritten = 0;
constexpr int kExitNoThumbnail = 1;
constexpr int kExitUsage = 2;

// The usage text states this number too, so change both together.
constexpr int kDefaultSize = 128;

constexpr const char* kUsage =
    "Usage: tarvik-thumbnailer [-s SIZE] [--] INPUT OUTPUT\n"
    "       tarvik-thumbnailer --help | --version\n"
    "Writes the minimap of a valid Warcraft II scenario (*.pud) or saved game (*.sav)\n"
    "as a PNG thumbnail of at most SIZE x SIZE pixels (default 128). INPUT is a path or\n"
    "a file:// URI. Damaged, foreign and unreadable files get no thumbnail.\n"
    "\n"
    "Exit status: 0 when the thumbnail was written, 1 when the file gets none or it\n"
    "cannot be written, 2 when the command line was not understood.\n";

struct Request {
  int size = kDefaultSize;
  std::string input;
  std::string output;
};

// Accepts plain digits only, without a sign or blanks. The limit of six keeps the value at 999999
// or less, so the sum cannot overflow an int. For "0" the size is stored but the result is false,
// and the caller drops the request.
bool ParseSize(std::string_view text, int& size) {
  if (text.empty() || text.size() > 6) return false;
  int value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  size = value;
  return value > 0;
}

// Options may stand before, between or after the files until "--" appears, and the last size given
// wins. An unknown option such as "-x" counts as a file name, so it usually fails through the
// count of two below.
bool ParseRequest(const std::vector<std::string>& arguments, Request& request) {
  std::vector<std::string> files;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (optionsEnded) {
      files.push_back(arguments[i]);
    } else if (arguments[i] == "--") {
      optionsEnded = true;  // whatever follows is a file, even "-s"
    } else if (arguments[i] == "-s" || arguments[i] == "--size") {
      // The bounds test comes first, so "-s" as the last argument is refused before the increment
      // reads past the end. The increment also keeps the value from being taken as a file.
      if (i + 1 >= arguments.size() || !ParseSize(arguments[++i], request.size)) return false;
    } else {
      files.push_back(arguments[i]);
    }
  }
  if (files.size() != 2) return false;
  request.input = files[0];
  request.output = files[1];
  return true;
}

// Written as raw bytes, not as a format string, because the text can hold a URI with percent
// signs.
void Complain(const std::string& text) {
  const std::string line = "tarvik-thumbnailer: " + text + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace tarvik;
  // Must come before ParseRequest, which would take "--help" for a file name.
  if (AnswerInformationRequest(argc, argv, "tarvik-thumbnailer", kUsage)) return kExitWritten;
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  Request request;
  if (!ParseRequest(arguments, request)) {
    std::fputs(kUsage, stderr);
    return kExitUsage;
  }
  const auto path = thumbnailer::LocalPathOf(request.input);
  if (!path) {
    Complain("not a local file: " + request.input);
    return kExitNoThumbnail;
  }

  const examine::Examination examination =
      examine::Examine(*path, platform::RealFileSystemWithoutShareModes());
  // Leaves without a message, unlike the other failures. The pictures are dereferenced only below
  // this test.
  if (!examination.Valid()) {
    // Damaged and foreign files are no failure of ours, just files without a picture.
    return kExitNoThumbnail;
  }
  const Image thumbnail = thumbnailer::ScaleNearest(
      examination.pictures->Combined, thumbnailer::ThumbnailEdge(request.size));
  // The output is used as given: unlike the input, it is not decoded from a URI.
  if (!png::WritePng(thumbnail, request.output)) {
    Complain("cannot write " + request.output);
    return kExitNoThumbnail;
  }
  return kExitWritten;
}
