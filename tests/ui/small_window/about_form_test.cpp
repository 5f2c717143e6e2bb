// The small reusable window: the About box, the ways it closes, and how each of its three
// purposes lays it out afresh whatever an earlier one left.
#include <QAccessible>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>

#include "about_test_support.h"
#include "ui/Abouttxt/about_texts.h"
#include "ui/controls/bevel.h"
#include "ui/controls/image_box.h"
#include "ui/controls/text_label.h"

namespace tarvik::test {
namespace {

using AboutBoxTest = SmallWindowTest;

// Builds its own form instead of using the fixture's, so what is checked is the state straight
// after construction, with no browser set and no purpose opened.
TEST_F(AboutBoxTest, IsCreatedHiddenAsDesigned) {
  ui::Taboutform form;
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Tarvik "));
  EXPECT_EQ(form.size(), QSize(244, 155));
  EXPECT_EQ(form.pos(), QPoint(204, 170));
  EXPECT_EQ(form.exbut()->geometry(), QRect(144, 120, 80, 25));
  EXPECT_EQ(form.exbut()->text(), QStringLiteral("Close"));
  EXPECT_FALSE(form.windowIcon().isNull());
  EXPECT_FALSE(form.windowFlags() & Qt::WindowMaximizeButtonHint);
}

TEST_F(AboutBoxTest, ShowsTheEmblemVersionLogoUsageAndClose) {
  Form().aboutb();
  ASSERT_TRUE(Form().isVisible());
  EXPECT_EQ(Form().windowTitle(), QStringLiteral("Tarvik About... Box"));
  EXPECT_EQ(Form().size(), QSize(275, 320));
  EXPECT_EQ(Form().exbut()->geometry(), QRect(182, 287, 80, 25));
  EXPECT_EQ(Form().img3()->pos(), QPoint(10, 20));
  EXPECT_TRUE(Form().img3()->isVisible());
  EXPECT_EQ(Form().img2()->pos(), QPoint(50, 70));
  EXPECT_TRUE(Form().img2()->isVisible());
  EXPECT_EQ(Form().lab1()->pos(), QPoint(50, 10));
  EXPECT_EQ(Form().lab1()->text(), ui::AboutVersionText());
  EXPECT_EQ(Form().lab2()->pos(), QPoint(10, 110));
  EXPECT_EQ(Form().lab2()->text(), ui::AboutUsageText());
  EXPECT_TRUE(Form().lab2()->isVisible());
  EXPECT_FALSE(Form().lab3()->isVisible());
  EXPECT_FALSE(Form().img1()->isVisible());
  EXPECT_FALSE(Form().bev()->isVisible());
  // hasFocus() is true only while the window is active, which depends on the platform;
  // focusWidget() names the child that will get the keys even when the window is inactive, so
  // either answer is accepted.
  EXPECT_TRUE(Form().exbut()->hasFocus() || Form().focusWidget() == Form().exbut());
  // The window acts as modal by disabling the browser window, which is why the closing tests look
  // at isEnabled().
  EXPECT_FALSE(BrowserWindow().isEnabled());
}

TEST_F(AboutBoxTest, NothingOverlapsAndEverythingFitsTheWindow) {
  Form().aboutb();
  const QRect client = Form().rect();
  const std::array<QWidget*, 5> shown = {Form().img3(), Form().lab1(), Form().img2(), Form().lab2(),
                                         Form().exbut()};
  for (QWidget* control : shown) EXPECT_TRUE(client.contains(control->geometry())) << control->objectName().toStdString();
  // The emblem's picture is 32 pixels wide, so the version text beside it leaves it whole.
  EXPECT_LT(Form().img3()->x() + 32, Form().lab1()->x());
  EXPECT_LE(Form().lab1()->geometry().bottom(), Form().img2()->y());
  EXPECT_LE(Form().img2()->y() + 20, Form().lab2()->y());
  EXPECT_LE(Form().lab2()->geometry().bottom(), Form().exbut()->y());
}

TEST(AboutTextsTest, NameTheProgramItsVersionAndWhereTheReadmeIsInstalled) {
  // Both TARVIK_EXPECTED_ macros must expand to string literals, because the compiler joins them
  // to the text beside them. The carriage return is the line break the labels use.
  EXPECT_EQ(ui::AboutVersionText(),
            QStringLiteral("Tarvik " TARVIK_EXPECTED_VERSION "\rWarcraft II User Files Browser"));
  EXPECT_EQ(ui::AboutUsageText(), QStringLiteral("How to Use Tarvik please refer README.md\rinstalled in "
                                                 TARVIK_EXPECTED_DOC_DIR));
}

TEST_F(AboutBoxTest, IsCentredOnTheScreen) {
  Form().aboutb();
  const QPoint centre = BrowserWindow().screen()->availableGeometry().center();
  // Centres are whole pixels, so an odd and an even size can differ by one pixel on each axis; a
  // Manhattan length of 2 allows exactly that.
  EXPECT_LE((Form().frameGeometry().center() - centre).manhattanLength(), 2);
}

// Every way the window goes away gives the browser window its input back.
struct ClosingCase {
  // Becomes the last part of the test's name, so it has to be unique and hold only characters that
  // gtest accepts there.
  const char* name;
  // Receives a form that is already open with its browser window disabled, and must make it go
  // away.
  std::function<void(ui::Taboutform&)> close;
};

class ClosingTest : public SmallWindowTest, public ::testing::WithParamInterface<ClosingCase> {};

TEST_P(ClosingTest, HidesTheWindowAndEnablesTheBrowser) {
  using Open = void (ui::Taboutform::*)();
  // The three openers run one after the other on the same form, so a way of closing must also
  // leave the window fit to be opened again for the next purpose.
  for (Open open : {&ui::Taboutform::aboutb, &ui::Taboutform::fbshowbig, &ui::Taboutform::OKend}) {
    (Form().*open)();
    ASSERT_TRUE(Form().isVisible());
    ASSERT_FALSE(BrowserWindow().isEnabled());
    GetParam().close(Form());
    EXPECT_FALSE(Form().isVisible());
    EXPECT_TRUE(BrowserWindow().isEnabled());
  }
}

// Return and keypad Enter are different key codes in Qt, hence a case for each. EnterOnWindow
// sends the key to the form itself rather than to the button. hide() sends no close event, so
// HiddenByOtherMeans fails if the browser is enabled again from the close event alone.
INSTANTIATE_TEST_SUITE_P(
    Ways, ClosingTest,
    ::testing::Values(
        ClosingCase{"CloseClicked", [](ui::Taboutform& f) { QTest::mouseClick(f.exbut(), Qt::LeftButton); }},
        ClosingCase{"EnterOnClose", [](ui::Taboutform& f) { QTest::keyClick(f.exbut(), Qt::Key_Return); }},
        ClosingCase{"KeypadEnterOnClose", [](ui::Taboutform& f) { QTest::keyClick(f.exbut(), Qt::Key_Enter); }},
        ClosingCase{"EnterOnWindow", [](ui::Taboutform& f) { QTest::keyClick(&f, Qt::Key_Return); }},
        ClosingCase{"SpaceOnClose", [](ui::Taboutform& f) { QTest::keyClick(f.exbut(), Qt::Key_Space); }},
        ClosingCase{"CloseBox", [](ui::Taboutform& f) { f.close(); }},
        ClosingCase{"HiddenByOtherMeans", [](ui::Taboutform& f) { f.hide(); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AboutBoxTest, EscapeAndOtherKeysLeaveItOpen) {
  Form().aboutb();
  // Each key goes to the button and to the form, because a key is offered to the focused control
  // first and reaches the window only if the control ignores it.
  for (Qt::Key key : {Qt::Key_Escape, Qt::Key_A, Qt::Key_Tab}) {
    QTest::keyClick(Form().exbut(), key);
    QTest::keyClick(&Form(), key);
  }
  EXPECT_TRUE(Form().isVisible());
  EXPECT_FALSE(BrowserWindow().isEnabled());
  // Tab was among the keys, so this also shows that no other control takes the focus from the
  // button.
  EXPECT_EQ(Form().focusWidget(), Form().exbut());
}

TEST_F(AboutBoxTest, OpeningTwiceGivesTheSameBox) {
  Form().aboutb();
  const FormState once = StateOf(Form());
  // Opened again without closing, so the second call runs on a visible window whose browser is
  // already disabled.
  Form().aboutb();
  EXPECT_EQ(StateOf(Form()), once);
}

// The three purposes, each used as the user would use it before closing.
enum class Purpose { About, Zoom, Info };

void Use(ui::Taboutform& form, Purpose purpose) {
  switch (purpose) {
    case Purpose::About: form.aboutb(); break;
    case Purpose::Zoom: form.fbshowbig(); break;
    case Purpose::Info: form.OKend(); break;
  }
}

void Leave(ui::Taboutform& form, Purpose purpose) {
  // The pointer leaves its traces in the zoom view's labels.
  if (purpose == Purpose::Zoom) MovePointer(*form.img1(), QPoint(300, 200));
  // Goes through the Close button for every purpose, so the form is left hidden and the browser
  // window enabled before the next purpose opens.
  QTest::keyClick(form.exbut(), Qt::Key_Return);
}

class PurposeOrderTest : public SmallWindowTest, public ::testing::WithParamInterface<std::array<Purpose, 3>> {
 protected:
  void SetUp() override {
    StandInBrowser& b = Browser();
    b.path = "/maps/forest/CASTLE.PUD";
    b.info.Description = "Two castles";
    // A DOS date and time: the year counts from 1980 and the seconds are halved, so this is
    // 2003-07-09 13:05:08. A valid date keeps the information text from falling back to "unknown".
    b.info.FileDate = (23 << 25) | (7 << 21) | (9 << 16) | (13 << 11) | (5 << 5) | 4;
    // Index 0 is the combined view. Its blue differs from the grey the fixture gives the other
    // two, so a zoom of the wrong picture would show up in the comparison.
    b.pictures[0] = Filled(QSize(128, 128), qRgb(64, 88, 204));
  }
};

TEST_P(PurposeOrderTest, EachPurposeShowsItsOwnLayoutWhateverCameBefore) {
  std::map<Purpose, FormState> fresh;
  // First pass: records what each purpose looks like on a brand-new form, where nothing earlier
  // can have left a trace. The second pass runs the same order on one shared form and compares.
  for (Purpose purpose : GetParam()) {
    ui::Taboutform form;
    // setBrowser() takes ownership, so each fresh form needs a browser of its own. Copy() does not
    // show the new window, hence the show() that follows.
    std::unique_ptr<StandInBrowser> browser = Browser().Copy();
    browser->window().show();
    form.setBrowser(std::move(browser));
    Use(form, purpose);
    // Taken while the window is open: StateOf() records hidden controls as empty, and the form is
    // destroyed at the end of this round.
    fresh[purpose] = StateOf(form);
  }
  for (Purpose purpose : GetParam()) {
    Use(Form(), purpose);
    // Compared before Leave(), which for the zoom view moves the pointer and so changes the
    // labels.
    EXPECT_EQ(StateOf(Form()), fresh[purpose]);
    Leave(Form(), purpose);
    ASSERT_FALSE(Form().isVisible());
  }
}

INSTANTIATE_TEST_SUITE_P(Orders, PurposeOrderTest, ::testing::ValuesIn([] {
                           // Has to start in ascending order of the enumerators:
                           // next_permutation() stops after the last ordering, so a later start
                           // would lose the ones before it.
                           std::array<Purpose, 3> order = {Purpose::About, Purpose::Zoom, Purpose::Info};
                           std::vector<std::array<Purpose, 3>> orders;
                           // The body runs before the first step, so the starting order is
                           // included: 3! = 6 orders in all.
                           do orders.push_back(order);
                           while (std::next_permutation(order.begin(), order.end()));
                           return orders;
                         }()));

TEST_F(AboutBoxTest, EachPurposeHasItsOwnTitleAndEveryTextIsExposed) {
  std::vector<QString> titles;
  for (Purpose purpose : {Purpose::About, Purpose::Zoom, Purpose::Info}) {
    Use(Form(), purpose);
    titles.push_back(Form().windowTitle());
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&Form());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->text(QAccessible::Name), Form().windowTitle());
    for (ui::TextLabel* label : {Form().lab1(), Form().lab2(), Form().lab3()}) {
      if (!label->isVisible()) continue;
      QString spoken = label->text();
      // Labels separate lines with a carriage return, while the accessible name is expected to
      // carry line feeds.
      spoken.replace(QChar(u'\r'), QChar(u'\n'));
      EXPECT_EQ(QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name), spoken);
    }
    for (ui::ImageBox* image : {Form().img1(), Form().img2(), Form().img3()}) {
      if (image->isVisible()) {
        EXPECT_FALSE(QAccessible::queryAccessibleInterface(image)->text(QAccessible::Name).isEmpty());
      }
    }
    Leave(Form(), purpose);
  }
  // The titles stand in the order of the loop above: About, Zoom, Info.
  EXPECT_EQ(titles, (std::vector<QString>{QStringLiteral("Tarvik About... Box"), QStringLiteral("Tarvik Zoom View"),
                                          QStringLiteral("Tarvik Additional Information")}));
}

}  // namespace
}  // namespace tarvik::test
