#include "platform/desktop/shell_open.h"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#include <unistd.h>

#include <memory>

#include "platform/native_path.h"

namespace tarvik::desktop {
namespace {

struct GObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

struct GFreeText {
  void operator()(char* text) const { g_free(text); }
};
using GText = std::unique_ptr<char, GFreeText>;

/// Collects a GError that only tells us that a step failed; the caller reports no detail.
class IgnoredError {
 public:
  IgnoredError() = default;
  ~IgnoredError() { g_clear_error(&error_); }
  IgnoredError(const IgnoredError&) = delete;
  IgnoredError& operator=(const IgnoredError&) = delete;
  GError** Out() { return &error_; }

 private:
  GError* error_ = nullptr;
};

/// The content type from the document's name and first bytes; empty when the document
/// cannot be reached (gone, or a folder on the way that may not be entered).
std::string ContentTypeOf(GFile* document) {
  IgnoredError error;
  GObjectPtr<GFileInfo> info(g_file_query_info(document, G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE,
                                               G_FILE_QUERY_INFO_NONE, nullptr, error.Out()));
  if (!info) return {};
  if (const char* type = g_file_info_get_attribute_string(info.get(), G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE))
    return type;
  // Local files always carry a type; should a backend leave it out, the name decides.
  GText name(g_file_get_basename(document));
  GText guessed(g_content_type_guess(name.get(), nullptr, 0, nullptr));
  return guessed.get();
}

/// Runs in the new process between fork and exec, so it may only make async-signal-safe
/// calls. A folder that vanished in the meantime leaves the program where Tarvik runs.
void EnterFolder(gpointer folder) {
  [[maybe_unused]] const int ignored = ::chdir(static_cast<const char*>(folder));
}

bool Launch(GDesktopAppInfo* program, GFile* document, const std::string& folder) {
  GText uri(g_file_get_uri(document));  // percent-escaped, so any bytes survive the trip
  GList uris{uri.get(), nullptr, nullptr};
  // A working directory named in the desktop entry wins: the program says it needs it.
  GText entryFolder(g_desktop_app_info_get_string(program, G_KEY_FILE_DESKTOP_KEY_PATH));
  const bool enterFolder = !folder.empty() && (!entryFolder || *entryFolder == '\0');
  // GIO builds the argument vector from the entry's Exec line itself and spawns it without
  // a shell. Only this variant lets us run code in the child, and GIO has no working
  // directory setting of its own for the launch.
  IgnoredError error;
  return g_desktop_app_info_launch_uris_as_manager(
      program, &uris, nullptr, G_SPAWN_SEARCH_PATH, enterFolder ? EnterFolder : nullptr,
      const_cast<char*>(folder.c_str()), nullptr, nullptr, error.Out());
}

}  // namespace

OpenResult OpenWithAssociatedProgram(const std::string& path) {
  GObjectPtr<GFile> document(g_file_new_for_path(path.c_str()));
  const std::string type = ContentTypeOf(document.get());
  if (type.empty()) return OpenResult::Failed;
  GObjectPtr<GAppInfo> program(g_app_info_get_default_for_type(type.c_str(), FALSE));
  if (!program) return OpenResult::NoAssociatedApplication;
  // On Unix GIO's applications are desktop entries; anything else we cannot start our way.
  if (!G_IS_DESKTOP_APP_INFO(program.get())) return OpenResult::Failed;
  return Launch(G_DESKTOP_APP_INFO(program.get()), document.get(), platform::DirectoryOf(path))
             ? OpenResult::Launched
             : OpenResult::Failed;
}

}  // namespace tarvik::desktop
