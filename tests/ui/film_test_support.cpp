/*
 * Drives the file dialog through simulated key presses and mouse clicks and reads back what it
 * shows. The constructor builds the dialog on the real file system, and a test may swap in another
 * before it acts. Text is handed back as file-name bytes, so expectations can be plain strings.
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

#include "ui/controls/directory_list_box.h"
#include "ui/controls/text_label.h"

namespace tarvik::test {

FilmDialogTest::FilmDialogTest() : beepCounter_([this] { ++beeps_; }) {
  browser_.resize(200, 100);
  UseFileSystem(fs_);
}

FilmDialogTest::~FilmDialogTest() = default;

void FilmDialogTest::UseFileSystem(platform::FileSystem& fileSystem) {
  form_ = std::make_unique<ui::TFilmForm>(reselect_, fileSystem);
  // The lambda reads selection_ at each call, so a test can change the selection after the dialog
  // is built.
  form_->setBrowser(&browser_, [this] { return selection_; });
}

std::string FilmDialogTest::Write(const std::string& name, const std::vector<std::byte>& bytes, mode_t mode) {
  // The mode is set once the contents are written, so a read-only mode such as 0444 cannot block
  // the write; chmod also ignores the umask.
  const std::string path = dir_.Write(name, bytes);
  ::chmod(path.c_str(), mode);
  return path;
}

std::string FilmDialogTest::Label() const { return QFile::encodeName(C().msg->text()).toStdString(); }

std::string FilmDialogTest::Edit() const { return QFile::encodeName(C().namedit->text()).toStdString(); }

void FilmDialogTest::Type(const QString& text) { QTest::keyClicks(C().namedit, text); }

void FilmDialogTest::Paste(const QString& text) {
  QApplication::clipboard()->setText(text);
  QTest::keySequence(C().namedit, QKeySequence::Paste);
}

void FilmDialogTest::ChooseDirectory(const std::string& directory) {
  // A failed ASSERT leaves only this helper; the calling test carries on.
  ASSERT_TRUE(C().dirbox->setDirectory(directory)) << directory;
}

void FilmDialogTest::ClickOk() { QTest::mouseClick(C().okbut, Qt::LeftButton); }

void FilmDialogTest::ClickCancel() { QTest::mouseClick(C().cancbut, Qt::LeftButton); }

void FilmDialogTest::ClickSpecial() { QTest::mouseClick(C().spbut, Qt::LeftButton); }

std::vector<std::string> FilmDialogTest::Warnings() const {
  std::vector<std::string> warnings;
  for (const RecordedMessage& message : messages_.Messages()) {
    EXPECT_EQ(message.Caption, QStringLiteral("Tarvik Warning !"));
    // A copy, because replace() edits in place: "a\nb" becomes "a\rb" while the recorded message
    // stays as it was.
    QString text = message.Text;
    warnings.push_back(QFile::encodeName(text.replace(QChar(u'\n'), QChar(u'\r'))).toStdString());
  }
  return warnings;
}

}  // namespace tarvik::test
