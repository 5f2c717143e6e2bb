/*
 * Creates the browser, file manager and small window around one file system, one user file record
 * and one reselect request, and connects them. The collection window is made only on demand,
 * deletes itself when closed and reaches the browser through a hook to OpenInBrowser. When either
 * the browser or the collection window closes, its handler checks that the other is not visible
 * before it calls end_.
 */
#include "ui/program_windows.h"

#include <QShortcut>

#include <filesystem>

#include "collection/collection_index.h"
#include "platform/folder_watch.h"
#include "platform/native_path.h"
#include "ui/Collection/collection_window.h"
#include "ui/Openpud/start_path.h"
#include "ui/controls/directory_list_box.h"

#include "ui/Abouttxt/about_form.h"
#include "ui/Fileman/film_form.h"
#include "ui/Openpud/commands.h"
#include "ui/Openpud/open_war.h"
#include "ui/controls/accessible_roles.h"
#include "ui/controls/file_list_box.h"
#include "ui/controls/secondary_window.h"
#include "ui/open_war_access.h"

namespace tarvik::ui {

ProgramWindows::ProgramWindows(platform::FileSystem& fileSystem) : fileSystem_(fileSystem) {
  InstallAccessibleRoles();
  openWar_ = std::make_unique<TOpenWar>(info_, reselect_, fileSystem_);
  filmForm_ = std::make_unique<TFilmForm>(reselect_, fileSystem_);
  // The path is read whenever the function is called, so it is that of the file selected then.
  filmForm_->setBrowser(openWar_.get(), [this] { return openWar_->controls().Listbox->currentFilePath(); });
  aboutform_ = std::make_unique<Taboutform>();
  ConnectSmallWindow(*openWar_, *aboutform_);
  // Comes after both windows because it takes references to them.
  commands_ = std::make_unique<BrowserCommands>(*openWar_, *filmForm_, fileSystem_,
                                                [this] { aboutform_->fbshowbig(); });
  openWar_->watchSecondaryWindow(filmForm_.get());
  openWar_->watchSecondaryWindow(aboutform_.get());
  // A key the browser's own commands leave free.
  auto* collectionKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_L), openWar_.get());
  collectionKey->setContext(Qt::WindowShortcut);
  QObject::connect(collectionKey, &QShortcut::activated, openWar_.get(),
                   [this] { OpenCollection(openWar_->controls().Dirbox->directory()); });
}

// The secondary windows go first; the browser window, created first, goes last.
ProgramWindows::~ProgramWindows() {
  // Its hook and its closed handler use the browser, so it must go while openWar_ still exists.
  // The pointer is null once a closed window has deleted itself, and deleting null does nothing.
  delete collection_.data();
  commands_.reset();
  aboutform_.reset();
  filmForm_.reset();
  openWar_.reset();
}

void ProgramWindows::ShowMainWindow() {
  CentreOnScreen(*openWar_, openWar_->screen());
  openWar_->show();
  openWar_->raise();
  openWar_->activateWindow();
}

}  // namespace tarvik::ui

namespace tarvik::ui {
namespace {

// Gives different spellings of a folder one form, so that OpenCollection can compare them as
// strings. The work is on the text alone and does not resolve links: "/maps/../war/" becomes
// "/war".
std::string AbsoluteFolder(const std::string& folder) {
  const std::string joined = folder.starts_with(platform::kPathSeparator)
                                 ? folder
                                 : platform::JoinPath(platform::CurrentDirectory(), folder);
  return platform::WithoutTrailingSeparator(std::filesystem::path(joined).lexically_normal().string());
}

}  // namespace

void ProgramWindows::OpenCollection(const std::string& folder) {
  const std::string root = AbsoluteFolder(folder.empty() ? std::string(".") : folder);
  if (collection_ && collection_->rootFolder() != root) {
    collection_->close();  // it deletes itself from the event loop: a new one takes its place now
    collection_ = nullptr;
  }
  if (!collection_) {
    collection::IndexOptions options;
    options.watch = platform::MakeInotifyFolderWatch();
    CollectionHooks hooks;
    hooks.openInBrowser = [this](const std::string& path) { OpenInBrowser(path); };
    collection_ = new CollectionWindow(std::make_unique<collection::CollectionIndex>(root, std::move(options)),
                                       fileSystem_, std::move(hooks));
    collection_->setAttribute(Qt::WA_DeleteOnClose);
    // end_ is read when the window closes, so EndWithLastWindow may be called before or after the
    // collection is opened.
    QObject::connect(collection_.data(), &CollectionWindow::closed, collection_.data(), [this] {
      if (end_ && !openWar_->isVisible()) end_();
    });
    CentreOnScreen(*collection_, openWar_->screen());
  }
  collection_->show();
  collection_->raise();
  collection_->activateWindow();
}

CollectionWindow* ProgramWindows::Collection() const { return collection_.data(); }

void ProgramWindows::OpenInBrowser(const std::string& path) {
  // The path is set first, so the browser is already on it when it comes to the front.
  StartAtPath(*openWar_, path);
  ShowMainWindow();
}

void ProgramWindows::EndWithLastWindow(std::function<void()> end) {
  end_ = std::move(end);
  // Call this once: each call adds a connection, so after a second one a single close could run
  // the callback twice.
  QObject::connect(openWar_.get(), &TOpenWar::closed, openWar_.get(), [this] {
    // A closed collection window lives on until the event loop deletes it, so the pointer alone
    // does not tell whether it is still open.
    if (end_ && !(collection_ && collection_->isVisible())) end_();
  });
}

}  // namespace tarvik::ui
