// The Edit items reach the focused text field as the desktop's own fields answer them, and Help
// says where the manual is when no browser can be opened.
#include "mainwindow/MenuCommands.h"

#include "platform/HVStrings.h"
#include "support/Eventually.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTest>
#include <QUrl>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

struct FocusedFields {
    QWidget window;
    QLineEdit* line = new QLineEdit(&window);
    QPlainTextEdit* area = new QPlainTextEdit(&window);

    FocusedFields()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(line);
        layout->addWidget(area);
        window.show();
        QApplication::setActiveWindow(&window);
    }

    void focus(QWidget* field)
    {
        field->setFocus();
        ASSERT_EVENTUALLY_EQ(QApplication::focusWidget(), field);
    }
};

} // namespace

TEST(EditMenu, ItemsActOnTheFocusedFieldAndRespectReadOnly)
{
    FocusedFields f;
    f.line->setText(QStringLiteral("scale"));
    f.focus(f.line);

    ASSERT_TRUE(MenuCommands::EditField_Action(QStringLiteral("EditSelectAll")));
    EXPECT_EQ(f.line->selectedText(), QStringLiteral("scale"));
    ASSERT_TRUE(MenuCommands::EditField_Action(QStringLiteral("EditCut")));
    EXPECT_EQ(f.line->text(), QString());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("scale"));
    ASSERT_TRUE(MenuCommands::EditField_Action(QStringLiteral("EditPaste")));
    ASSERT_TRUE(MenuCommands::EditField_Action(QStringLiteral("EditPaste")));
    EXPECT_EQ(f.line->text(), QStringLiteral("scalescale"));
    f.line->setSelection(0, 5);
    ASSERT_TRUE(MenuCommands::EditField_Action(QStringLiteral("EditClear")));
    EXPECT_EQ(f.line->text(), QStringLiteral("scale"));

    // A read-only area copies but is never changed.
    f.area->setPlainText(QStringLiteral("Chords : Minor"));
    f.area->setReadOnly(true);
    f.focus(f.area);
    ASSERT_TRUE(MenuCommands::EditField_Action(QStringLiteral("EditSelectAll")));
    ASSERT_TRUE(MenuCommands::EditField_Action(QStringLiteral("EditCut")));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Chords : Minor"));
    ASSERT_TRUE(MenuCommands::EditField_Action(QStringLiteral("EditClear")));
    ASSERT_TRUE(MenuCommands::EditField_Action(QStringLiteral("EditPaste")));
    EXPECT_EQ(f.area->toPlainText(), QStringLiteral("Chords : Minor"));

    // Without a focused text field the items are left to their other meaning.
    f.area->clearFocus();
    f.window.setFocus();
    ASSERT_EVENTUALLY_EQ(qobject_cast<QPlainTextEdit*>(QApplication::focusWidget()), nullptr);
    EXPECT_FALSE(MenuCommands::EditField_Action(QStringLiteral("EditCut")));
}

TEST(HelpMenu, NoBrowserIsSaidWithTheAddress)
{
    QUrl asked;
    MenuCommands::Help_Action([&asked](const QUrl& url) {
        asked = url;
        return false;
    });
    EXPECT_EQ(asked.toString(), HVStrings::kHelpURL());
    QMessageBox* box = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("NoBrowser"))
            box = qobject_cast<QMessageBox*>(w);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_TRUE(box->text().contains(HVStrings::kHelpURL()));
    box->close();

    MenuCommands::Help_Action([](const QUrl&) { return true; });
    int shown = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        shown += w->objectName() == QLatin1String("NoBrowser") && w->isVisible();
    EXPECT_EQ(shown, 0);
}
