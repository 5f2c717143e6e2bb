#pragma once

#include <QWidget>

#include <functional>
#include <string>

#include "platform/file_system.h"
#include "ui/Fileman/film_controls.h"
#include "ui/Fileman/film_request.h"
#include "ui/Fileman/reselect_request.h"

namespace tarvik::ui {

class SecondaryWindow;

/// The file-manager dialog, through which the user deletes, copies, renames or moves the
/// file selected in the browser, or changes its attributes. Created hidden at start and
/// reused for every request. An entry operation lays it out for its mode and shows it as
/// a secondary window of the browser, which is disabled meanwhile; the disabled browser
/// makes it act as a modal dialog without a modal loop. OK carries the request out (`doit`), Cancel abandons it
/// (`letit`); either way the dialog closes, the browser is enabled again, and
/// `reselectPath` names the file the browser selects when it next becomes active.
class TFilmForm : public QWidget {
  Q_OBJECT

 public:
  /// The dialog works on files of `fileSystem` and opens on its working directory.
  TFilmForm(ReselectRequest& reselect, platform::FileSystem& fileSystem, QWidget* parent = nullptr);
  ~TFilmForm() override;

  /// The browser window, disabled while the dialog is up, and the full path of its file
  /// list's current file (empty when none is current).
  void setBrowser(QWidget* window, std::function<std::string()> currentSelection);

  // The entry operations, with the full path of the browser's selected file. Each lays the
  // dialog out for its mode, disables the browser, shows the dialog and returns at once.
  void Delete(const std::string& path);
  void CopyF(const std::string& path);
  void Rename(const std::string& path);
  void MoveF(const std::string& path);
  void Atrib(const std::string& path);

  /// OK, and Enter in the edit: carries the request out, beeps or warns, and closes.
  void doit();
  /// Cancel: the browser keeps its selection; nothing is changed.
  void letit();
  /// The Special button: a target in another directory (copy) or under a new name (move).
  void specf();
  /// Keeps the label in step with the edit, the directory list and the drive list.
  void chanlab();

  const FilmControls& controls() const { return c_; }
  const FilmRequest& request() const { return request_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  /// The steps every entry operation takes, in order.
  void Open(FilmMode mode, const std::string& path);
  /// Restores the base layout that every mode starts from.
  void setcomps();
  void FillContents(FilmMode mode);
  void ShowAttributes();
  std::string OpeningLabel(FilmMode mode) const;
  /// Run whenever the dialog closes, by any means.
  void destr();

  /// The edit's text as raw path bytes; a text the dialog put there keeps its bytes even
  /// where they are no valid text in the system's encoding.
  std::string EditText() const;
  void SetEditText(const std::string& raw);
  void SetLabel(const std::string& raw);
  bool FiltersSeparators() const;
  std::uint32_t TickedAttributes() const;
  std::string BrowserSelection() const;

  ReselectRequest& reselect_;
  platform::FileSystem& fileSystem_;
  FilmControls c_;
  FilmRequest request_;
  std::string editText_;
  SecondaryWindow* secondary_ = nullptr;
  std::function<std::string()> browserSelection_;
  /// A request is shown and not yet carried out or abandoned.
  bool requestOpen_ = false;
};

}  // namespace tarvik::ui
