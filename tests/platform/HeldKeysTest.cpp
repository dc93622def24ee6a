// The application's rule for held keys on Qt's own controls and dialogs: Space, Return and Enter
// act once however their repeats come (marked by Qt or not), a button clicks when the key comes
// up, other keys repeat where a desktop repeats them, and a key whose press opened a dialog or
// closed a window does nothing in the window the focus lands in.
#include "platform/HeldKeys.h"

#include "support/Eventually.h"
#include "support/HeldKey.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QCompleter>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using hv::test::Marks;

namespace {

// A window (a dialog, or a plain one as the main and practice windows are) holding the given
// controls one under the other, shown and active.
template <class Base>
class Shown : public Base {
public:
    explicit Shown(const QList<QWidget*>& controls)
    {
        auto* column = new QVBoxLayout(this);
        for (QWidget* c : controls)
            column->addWidget(c);
        this->show();
        QApplication::setActiveWindow(this);
        EXPECT_TRUE(QTest::qWaitForWindowActive(this));
    }
};
using Window = Shown<QDialog>;
using PlainWindow = Shown<QWidget>;

// Runs `step` once the modal dialog of the given class is up and active, from within its own
// event loop; `done` is set after the step.
template <class Dialog>
class WhenDialogIsUp : public QObject {
public:
    explicit WhenDialogIsUp(std::function<void(Dialog*)> step) : step_(std::move(step))
    {
        connect(&poll_, &QTimer::timeout, this, [this] {
            auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            if (!dialog || QApplication::activeWindow() != dialog || !QApplication::focusWidget())
                return;
            poll_.stop();
            step_(dialog);
            done = true;
        });
        poll_.start(5);
    }
    bool done = false;

private:
    std::function<void(Dialog*)> step_;
    QTimer poll_;
};

class HeldKeysTest : public ::testing::Test {
protected:
    // Installed on the application as the application installs it.
    std::unique_ptr<hv::HeldKeys> keys_ = std::make_unique<hv::HeldKeys>(qApp);
};

} // namespace

// Space, Return and Enter held on Qt's buttons and check boxes act once, with every repeat
// marked by Qt or with none; Space clicks when the key comes up, Return and Enter on a dialog's
// default button when they go down, as Qt has them.
TEST_F(HeldKeysTest, ActivationKeysActOnceOnQtsControls)
{
    struct Case {
        const char* name;
        std::function<QAbstractButton*()> make;
        int key;
        Marks marks;
        int whileHeld;
    };
    const auto push = [] { return new QPushButton(QStringLiteral("Start")); };
    const auto defaultPush = [] {
        auto* b = new QPushButton(QStringLiteral("OK"));
        b->setDefault(true);
        return b;
    };
    const Case cases[] = {
        {"push button, Space", push, Qt::Key_Space, Marks::Some, 0},
        {"push button, Space, no repeat marked", push, Qt::Key_Space, Marks::None, 0},
        {"check box, Space, no repeat marked", [] { return new QCheckBox(QStringLiteral("First beat")); },
         Qt::Key_Space, Marks::None, 0},
        {"tool button, Space", [] { return new QToolButton; }, Qt::Key_Space, Marks::Some, 0},
        {"default button, Return", defaultPush, Qt::Key_Return, Marks::Some, 1},
        {"default button, Enter, no repeat marked", defaultPush, Qt::Key_Enter, Marks::None, 1},
    };
    quint64 at = 1000;
    for (const Case& c : cases) {
        QAbstractButton* button = c.make();
        button->setCheckable(button->isCheckable() || qobject_cast<QCheckBox*>(button));
        Window window({button});
        int clicks = 0;
        QObject::connect(button, &QAbstractButton::clicked, [&clicks] { ++clicks; });
        button->setFocus(Qt::TabFocusReason);
        at = hv::test::PressAndRepeat(button, c.key, at, 12, c.marks);
        EXPECT_EQ(clicks, c.whileHeld) << c.name << ": while the key is down";
        hv::test::SendKey(button, QEvent::KeyRelease, c.key, false, at);
        EXPECT_EVENTUALLY_EQ(clicks, 1) << c.name;
        if (qobject_cast<QCheckBox*>(button)) {
            EXPECT_TRUE(button->isChecked()) << c.name;
        }
        at += 1000;
    }
}

// Return and Enter press the focused push button, tool button or check box as Space does: once
// when the key comes up, however long held, in a plain window as in a dialog; there the dialog's
// default answers them only from a control that leaves them to it (a text field).
TEST_F(HeldKeysTest, ReturnAndEnterPressTheFocusedButtonAsSpaceDoes)
{
    struct Case {
        const char* name;
        bool inDialog;
        std::function<QWidget*()> make;
        int key;
        Marks marks;
    };
    const auto push = [] {
        auto* b = new QPushButton(QStringLiteral("Start"));
        // As a dialog's button that does not become its default from the focus.
        b->setAutoDefault(false);
        return b;
    };
    const auto tool = [] { return new QToolButton; };
    const auto check = [] { return new QCheckBox(QStringLiteral("First beat")); };
    const auto field = [] { return new QLineEdit; };
    const Case cases[] = {
        {"window, push button, Return", false, push, Qt::Key_Return, Marks::Some},
        {"window, push button, Enter, no repeat marked", false, push, Qt::Key_Enter, Marks::None},
        {"window, tool button, Return", false, tool, Qt::Key_Return, Marks::None},
        {"window, check box, Return", false, check, Qt::Key_Return, Marks::Some},
        {"window, check box, Enter", false, check, Qt::Key_Enter, Marks::None},
        {"dialog, push button, Return", true, push, Qt::Key_Return, Marks::None},
        {"dialog, tool button, Enter", true, tool, Qt::Key_Enter, Marks::Some},
        {"dialog, check box, Return", true, check, Qt::Key_Return, Marks::Some},
        {"dialog, text field, Return", true, field, Qt::Key_Return, Marks::Some},
    };
    quint64 at = 1000;
    for (const Case& c : cases) {
        QWidget* control = c.make();
        auto* ok = new QPushButton(QStringLiteral("OK"));
        ok->setDefault(true);
        std::unique_ptr<QWidget> window;
        if (c.inDialog)
            window = std::make_unique<Window>(QList<QWidget*>{control, ok});
        else
            window = std::make_unique<PlainWindow>(QList<QWidget*>{control});
        // Out of a plain window's layout, hidden, but owned by it.
        if (!c.inDialog)
            ok->setParent(window.get());
        int clicks = 0;
        int oks = 0;
        auto* button = qobject_cast<QAbstractButton*>(control);
        if (button)
            QObject::connect(button, &QAbstractButton::clicked, [&clicks] { ++clicks; });
        QObject::connect(ok, &QPushButton::clicked, [&oks] { ++oks; });
        control->setFocus(Qt::TabFocusReason);
        at = hv::test::PressAndRepeat(control, c.key, at, 12, c.marks);
        EXPECT_EQ(clicks, 0) << c.name << ": while the key is down";
        hv::test::SendKey(control, QEvent::KeyRelease, c.key, false, at);
        ASSERT_EVENTUALLY_TRUE(!keys_->HoldsRelease()) << c.name << ": the last release was never let go";
        if (button) {
            EXPECT_EQ(clicks, 1) << c.name;
            EXPECT_EQ(oks, 0) << c.name << ": the dialog's default took the key";
            EXPECT_EQ(button->isChecked(), qobject_cast<QCheckBox*>(button) != nullptr) << c.name;
            EXPECT_FALSE(button->isDown()) << c.name;
        } else {
            EXPECT_EQ(oks, 1) << c.name << ": the dialog's default did not answer";
        }
        at += 1000;
    }
}

// When the press of an unmarked pair reaches the application after its release has been taken
// for the key's last, the button has clicked at that release, and neither that press nor the
// repeats after it click again.
TEST_F(HeldKeysTest, APairsLatePressClicksNoMore)
{
    auto* button = new QPushButton(QStringLiteral("Start"));
    Window window({button});
    int clicks = 0;
    QObject::connect(button, &QAbstractButton::clicked, [&clicks] { ++clicks; });
    button->setFocus(Qt::TabFocusReason);
    hv::test::SendKey(button, QEvent::KeyPress, Qt::Key_Space, false, 1000);
    hv::test::SendKey(button, QEvent::KeyRelease, Qt::Key_Space, false, 1500);
    ASSERT_EVENTUALLY_EQ(clicks, 1);
    hv::test::SendKey(button, QEvent::KeyPress, Qt::Key_Space, false, 1500);
    const quint64 at = hv::test::Repeat(button, Qt::Key_Space, 1540, 6);
    hv::test::SendKey(button, QEvent::KeyRelease, Qt::Key_Space, false, at);
    ASSERT_EVENTUALLY_TRUE(!keys_->HoldsRelease()) << "the last release was never let go";
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button->isDown());

    // The next press of the key is the user's own again.
    hv::test::HoldKey(button, Qt::Key_Space, at + 300, 4);
    EXPECT_EVENTUALLY_EQ(clicks, 2);
}

// Letters, Space in a text field, and the arrows in a list repeat, as on any desktop; Return in
// a text field still acts once.
TEST_F(HeldKeysTest, OtherKeysRepeatAsADesktopHasThem)
{
    auto* field = new QLineEdit;
    auto* list = new QListWidget;
    for (int i = 0; i < 30; ++i)
        list->addItem(QString::number(i));
    list->setCurrentRow(0);
    Window window({field, list});
    int returns = 0;
    QObject::connect(field, &QLineEdit::returnPressed, [&returns] { ++returns; });

    field->setFocus(Qt::TabFocusReason);
    quint64 at = hv::test::HoldKey(field, Qt::Key_A, 1000, 12) + 300;
    EXPECT_EQ(field->text(), QString(13, u'a'));
    at = hv::test::HoldKey(field, Qt::Key_Space, at, 12, Marks::None) + 300;
    EXPECT_EQ(field->text(), QString(13, u'a') + QString(13, u' '));
    hv::test::HoldKey(field, Qt::Key_Return, at, 12);
    EXPECT_EQ(returns, 1);

    list->setFocus(Qt::TabFocusReason);
    at = hv::test::HoldKey(list, Qt::Key_Down, at + 1000, 12, Marks::None) + 300;
    EXPECT_EQ(list->currentRow(), 13);

    // A completer's list, open over the field, passes what is typed on to it.
    field->clear();
    field->setCompleter(
        new QCompleter(QStringList{QStringLiteral("bb"), QStringLiteral("bbbbbbbbbbbbbbbbbbbb")}, field));
    field->setFocus(Qt::TabFocusReason);
    ASSERT_EVENTUALLY_TRUE(field->hasFocus());
    hv::test::SendKey(nullptr, QEvent::KeyPress, Qt::Key_B, false, at);
    ASSERT_EVENTUALLY_TRUE(QApplication::activePopupWidget() != nullptr);
    at = hv::test::Repeat(nullptr, Qt::Key_B, at + 500, 12);
    hv::test::SendKey(nullptr, QEvent::KeyRelease, Qt::Key_B, false, at);
    EXPECT_EQ(field->text(), QString(13, u'b'));
}

// A held Return on the default button that opens the colour dialog neither presses the
// dialog's OK nor picks a colour; nor does a held Space whose release opened the file dialog
// before the press of its pair came type into the dialog's name field.
TEST_F(HeldKeysTest, AKeyWhosePressOpensADialogDoesNothingInIt)
{
    auto* colour = new QPushButton(QStringLiteral("Colour"));
    colour->setDefault(true);
    auto* file = new QPushButton(QStringLiteral("Select a file :"));
    Window window({colour, file});
    QColor chosen;
    QObject::connect(colour, &QPushButton::clicked, &window, [&] {
        chosen = QColorDialog::getColor(Qt::red, &window, QString(), QColorDialog::DontUseNativeDialog);
    });
    QString name = QStringLiteral("unset");
    QObject::connect(file, &QPushButton::clicked, &window, [&] {
        QFileDialog dialog(&window);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.exec();
    });

    // Return: the dialog opens at the press; the repeats and the release land in it.
    bool colourOpen = false;
    QColor shown;
    quint64 at = 1000;
    WhenDialogIsUp<QColorDialog> colourStep([&](QColorDialog* dialog) {
        at = hv::test::Repeat(nullptr, Qt::Key_Return, at + 500);
        hv::test::SendKey(nullptr, QEvent::KeyRelease, Qt::Key_Return, false, at);
        EXPECT_EVENTUALLY_TRUE(!keys_->HoldsRelease()) << "the last release was never let go";
        colourOpen = dialog->isVisible();
        shown = dialog->currentColor();
        dialog->reject();
    });
    colour->setFocus(Qt::TabFocusReason);
    hv::test::SendKey(colour, QEvent::KeyPress, Qt::Key_Return, false, at);
    ASSERT_EVENTUALLY_TRUE(colourStep.done);
    EXPECT_TRUE(colourOpen) << "a repeat pressed the colour dialog's OK";
    EXPECT_EQ(shown, QColor(Qt::red));
    EXPECT_FALSE(chosen.isValid());

    // Space: the release of the first repeat clicks, the file dialog opens, and the pair's press
    // comes into it only then.
    WhenDialogIsUp<QFileDialog> fileStep([&](QFileDialog* dialog) {
        hv::test::SendKey(nullptr, QEvent::KeyPress, Qt::Key_Space, false, 20500);
        const quint64 t = hv::test::Repeat(nullptr, Qt::Key_Space, 20540);
        hv::test::SendKey(nullptr, QEvent::KeyRelease, Qt::Key_Space, false, t);
        EXPECT_EVENTUALLY_TRUE(!keys_->HoldsRelease()) << "the last release was never let go";
        for (auto* field : dialog->findChildren<QLineEdit*>()) {
            if (field->isVisible())
                name = field->text();
        }
        dialog->reject();
    });
    file->setFocus(Qt::TabFocusReason);
    hv::test::SendKey(file, QEvent::KeyPress, Qt::Key_Space, false, 20000);
    hv::test::SendKey(file, QEvent::KeyRelease, Qt::Key_Space, false, 20500);
    ASSERT_EVENTUALLY_TRUE(fileStep.done);
    EXPECT_EQ(name, QString()) << "the held Space typed into the file dialog";
}

// Escape held on a dialog closes it; its repeats do not close the window the focus goes back to.
TEST_F(HeldKeysTest, AKeyWhosePressClosedAWindowDoesNothingInTheNext)
{
    auto* beneathField = new QLineEdit;
    Window beneath({beneathField});
    auto* topField = new QLineEdit;
    Window top({topField});
    topField->setFocus(Qt::TabFocusReason);
    hv::test::SendKey(topField, QEvent::KeyPress, Qt::Key_Escape, false, 1000);
    ASSERT_FALSE(top.isVisible());
    quint64 at = hv::test::Repeat(beneathField, Qt::Key_Escape, 1500, 12, Marks::Some);
    at = hv::test::Repeat(beneathField, Qt::Key_Escape, at, 12, Marks::None);
    hv::test::SendKey(beneathField, QEvent::KeyRelease, Qt::Key_Escape, false, at);
    EXPECT_TRUE(beneath.isVisible());

    // A press of its own closes it.
    hv::test::SendKey(beneathField, QEvent::KeyPress, Qt::Key_Escape, false, at + 300);
    EXPECT_FALSE(beneath.isVisible());
}
