#pragma once

// The browser driven by sequences of user input, and the one rule it keeps after every
// event: the window shows either no file (the start or a reset, with "Open" and "More
// Info" disabled) or the reading of exactly one file, and everything it shows and every
// command belongs to that file.

#include <Qt>

#include <cstdint>
#include <string>
#include <vector>

namespace tarvik::test {

/// Where an input lands. The browser's controls, an empty spot of its surface, and the
/// controls of the secondary windows.
enum class Control {
  List, Dirbox, Edit, Open, More, Logo, Allmap, Units, Terrain, Status, NameLabel, Empty, Filter,
  FilmOk, FilmCancel, FilmEdit, SmallClose,
};

enum class Act {
  Press,           ///< press and release a mouse button
  DoubleClick,     ///< a left double click
  Key,             ///< a key to whatever has the keyboard focus
  Type,            ///< focus an edit, select all and type
  Filter,          ///< the user chooses a filter
  Folder,          ///< the user chooses a folder of the sandbox
  Menu,            ///< an item of the open popup menu
  CloseBrowser,    ///< the window manager's close request to the browser
  CloseSecondary,  ///< the window manager's close request to the shown secondary window
};

/// One user input. `where` is a row for the lists (past the last row: beside the rows), a
/// filter, a folder or a menu item by index.
struct Step {
  Act act = Act::Press;
  Control control = Control::List;
  int where = 0;
  Qt::MouseButton button = Qt::LeftButton;
  Qt::KeyboardModifiers modifiers;
  int key = 0;
  std::string text;
};

Step Press(Control control, int where = 0, Qt::MouseButton button = Qt::LeftButton,
           Qt::KeyboardModifiers modifiers = {});
Step DoubleClick(Control control, int where = 0);
Step Key(int key, Qt::KeyboardModifiers modifiers = {});
Step Type(Control control, const std::string& text);
Step ChooseFilter(int index);
Step ChooseFolder(int index);  ///< 0: the sandbox, 1: its folder "sub"
Step ChooseMenuItem(int item);  ///< Delete, Rename, Copy, Move, Attributes, About
Step CloseBrowser();
Step CloseSecondary();

/// The steps as the C++ that makes them, to keep a failing sequence as a case.
std::string Describe(const std::vector<Step>& steps);

/// A sequence of `length` steps drawn from `seed`.
std::vector<Step> RandomSequence(std::uint32_t seed, int length);

/// Runs `steps` on a freshly started browser over a fresh sandbox folder, checking the
/// rule after every step; the first breach, or the empty text.
std::string FirstIncoherence(const std::vector<Step>& steps);

/// A shorter sequence that still breaks the rule (removes what it can, one chunk at a time).
std::vector<Step> Shortened(std::vector<Step> steps);

}  // namespace tarvik::test
