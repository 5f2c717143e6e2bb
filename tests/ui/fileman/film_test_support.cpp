/*
 * Puts files in one folder of the chosen disk, works the dialog's controls with Qt's test events
 * and reads back what came of it. The constructor fixes the disk and the folder, and the dialog is
 * then built on the same file system that the listing reads. A test writes its files, opens a mode
 * on the form, types or chooses a directory and clicks a button; then it compares the listing, the
 * label or the recorded warnings. Texts come back as the bytes of file names, so they compare
 * directly with paths.
 */
#include "film_test_support.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QKeySequence>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <sys/stat.h>

#include "platform/native_path.h"
#include "ui/controls/directory_list_box.h"
#include "ui/controls/text_label.h"

namespace tarvik::test {

std::ostream& operator<<(std::ostream& out, const FileFacts& facts) {
  return out << facts.bytes.size() << " bytes, attributes 0x" << std::hex << facts.attributes << std::dec;
}

FilmDialogTest::FilmDialogTest(Disk disk) : disk_(disk), beepCounter_([this] { ++beeps_; }) {
  if (disk_ == Disk::Real) {
    realFolder_.emplace();
    root_ = realFolder_->Path();
  } else {
    root_ = "/home/player/games/maps";
    memory_.SetWorkingDirectory(root_.string());
  }
  browser_.resize(200, 100);
  // Built last, because the form is handed the file system of the chosen disk and members it
  // shares with the test. `form_` is also the last member declared, so it is destroyed first,
  // while those still exist.
  form_ = std::make_unique<ui::TFilmForm>(reselect_, Files());
  form_->setBrowser(&browser_, [this] { return selection_; });
}

FilmDialogTest::~FilmDialogTest() = default;

platform::FileSystem& FilmDialogTest::Files() {
  if (disk_ == Disk::Real) return real_;
  return memory_;
}

std::string FilmDialogTest::Write(const std::string& name, const std::vector<std::byte>& bytes, mode_t mode) {
  if (disk_ == Disk::Real) {
    const std::string path = realFolder_->Write(name, bytes);
    ::chmod(path.c_str(), mode);
    return path;
  }
  const std::string path = File(name);
  platform::MemoryFileSystem::File& file = memory_.AddFile(path, bytes);
  // In memory only the write bits of the mode count: 0444 & 0222 is 0 and marks the file
  // read-only, 0644 & 0222 is 0200 and does not.
  if ((mode & 0222) == 0) file.attributes |= platform::attr::kReadOnly;
  return path;
}

std::string FilmDialogTest::MakeFolder(const std::string& name) {
  const std::string path = File(name);
  if (disk_ == Disk::Real) std::filesystem::create_directories(path);
  else memory_.AddDirectory(path);
  return path;
}

std::map<std::string, FileFacts> FilmDialogTest::State() {
  std::map<std::string, FileFacts> state;
  AddState(Folder(), "", state);
  return state;
}

void FilmDialogTest::AddState(const std::string& folder, const std::string& prefix,
                              std::map<std::string, FileFacts>& state) {
  for (const platform::DirectoryEntry& entry : Files().ListDirectory(folder)) {
    const std::string path = platform::JoinPath(folder, entry.Name);
    if (entry.Kind == platform::EntryKind::Directory) {
      // A folder adds only its files, under keys such as "backup/A.PUD"; an empty one leaves no
      // entry.
      AddState(path, prefix + entry.Name + "/", state);
      continue;
    }
    FileFacts facts;
    facts.attributes = Files().GetFileAttributes(path);
    // A file that cannot be opened still gets its entry, with its attributes and no bytes.
    if (const auto file = Files().OpenForReading(path)) {
      facts.bytes.resize(static_cast<std::size_t>(file->Size()));
      // Cut to what was really read, so that a short read leaves no zero bytes at the end.
      facts.bytes.resize(file->ReadAt(0, facts.bytes));
    }
    state[prefix + entry.Name] = std::move(facts);
  }
}

std::string FilmDialogTest::Label() const { return QFile::encodeName(C().msg->text()).toStdString(); }

std::string FilmDialogTest::Edit() const { return QFile::encodeName(C().namedit->text()).toStdString(); }

void FilmDialogTest::Type(const QString& text) { QTest::keyClicks(C().namedit, text); }

void FilmDialogTest::Paste(const QString& text) {
  QApplication::clipboard()->setText(text);
  QTest::keySequence(C().namedit, QKeySequence::Paste);
}

void FilmDialogTest::ChooseDirectory(const std::string& directory) {
  ASSERT_TRUE(C().dirbox->setDirectory(directory)) << directory;
}

void FilmDialogTest::ClickOk() { QTest::mouseClick(C().okbut, Qt::LeftButton); }

void FilmDialogTest::ClickCancel() { QTest::mouseClick(C().cancbut, Qt::LeftButton); }

void FilmDialogTest::ClickSpecial() { QTest::mouseClick(C().spbut, Qt::LeftButton); }

std::vector<std::string> FilmDialogTest::Warnings() const {
  std::vector<std::string> warnings;
  for (const RecordedMessage& message : messages_.Messages()) {
    EXPECT_EQ(message.caption, QStringLiteral("Tarvik Warning !"));
    QString text = message.text;
    warnings.push_back(QFile::encodeName(text.replace(QChar(u'\n'), QChar(u'\r'))).toStdString());
  }
  return warnings;
}

}  // namespace tarvik::test
