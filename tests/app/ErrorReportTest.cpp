// The error report: its exact text, the system line, and the single window that a second
// report reuses.
#include "app/ErrorReport.h"

#include "AppFixture.h"

#include "platform/GeneralUtilities.h"
#include "support/TextFits.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

class ErrorReportTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        SetUpApp();
    }
};

TEST_F(ErrorReportTest, ErrorReportTextPiecesInOrder)
{
    EXPECT_EQ(mErr::ReportText(QStringLiteral("Linux Debian 12\n"), QStringLiteral("App.UnhandledException"),
                               QStringLiteral("hv::Exception"), QStringLiteral("Sub A()\nSub B()")),
              QStringLiteral("System : Linux Debian 12\n\r\rError in module: App.UnhandledException\rType: "
                             "hv::Exception\rSub A()\nSub B()"));
    // An empty stack: the report ends with the type line's CR.
    EXPECT_TRUE(
        mErr::ReportText(QStringLiteral("Linux "), QStringLiteral("L"), QStringLiteral("T"), QString())
            .endsWith(QStringLiteral("Type: T\r")));
    EXPECT_TRUE(
        mErr::ReportText(QStringLiteral("Linux "), QStringLiteral("L"), QStringLiteral("T"), QString())
            .startsWith(QStringLiteral("System : Linux \r\r")));
}

TEST_F(ErrorReportTest, ErrorReportSystemLine)
{
    const std::tuple<QString, QString, QString> cases[] = {
        {QStringLiteral("NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n"),
         QStringLiteral("6.1.0"), QStringLiteral("Linux Debian GNU/Linux 12 (bookworm), kernel 6.1.0\n")},
        {QStringLiteral("NAME=Fedora\nVERSION_ID=40\n"), QString(), QStringLiteral("Linux Fedora 40\n")},
        {QStringLiteral("PRETTY_NAME='Arch Linux'"), QString(), QStringLiteral("Linux Arch Linux\n")},
        {QString(), QStringLiteral("6.1.0"), QStringLiteral("Linux kernel 6.1.0\n")},
        {QStringLiteral("garbage\n=\nPRETTY_NAME"), QString(), QStringLiteral("Linux ")},
    };
    for (const auto& [osRelease, kernel, expected] : cases)
        EXPECT_EQ(mErr::SystemText(osRelease, kernel), expected) << osRelease.toStdString();
    EXPECT_TRUE(mErr::GetSystem().startsWith(QStringLiteral("Linux ")));
}

TEST_F(ErrorReportTest, TheMessageAboveTheReportShowsAllItsLines)
{
    // The message wraps to three lines in its 560 x 43 label; drawn larger, its first and
    // last lines were cut.
    QPointer<ErrWin> window;
    ErrWin* report = mErr::Display(window, QStringLiteral("L"), QStringLiteral("Report"), {});
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->StaticText2->size(), QSize(560, 43));
    EXPECT_EQ(hv::test::ControlsWithCutText(*report), "");
    delete report;
}

TEST_F(ErrorReportTest, ErrorReportOneWindowReusedAndClipboardHoldsTheSameText)
{
    QPointer<ErrWin> window;
    ErrWin* first = mErr::Display(window, QStringLiteral("App.UnhandledException"), QStringLiteral("First"),
                                  QStringLiteral("Sub A()"));
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->windowTitle(), QStringLiteral("Error"));
    EXPECT_EQ(first->minimumSize(), QSize(600, 600));
    EXPECT_FALSE(first->isModal());
    const QString report = first->Terror->toPlainText();
    EXPECT_TRUE(report.startsWith(QStringLiteral("System : Linux ")));
    EXPECT_TRUE(
        report.endsWith(QStringLiteral("\nError in module: App.UnhandledException\nType: First\nSub A()")));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), report);
    const int firstRows = first->Listbox1->topLevelItemCount();
    EXPECT_GT(firstRows, 0);
    EXPECT_TRUE(first->StaticText1->text().startsWith(QStringLiteral("Total memory used : ")));
    EXPECT_EQ(first->Listbox1->headerItem()->text(1), QStringLiteral("ObjectClass"));

    ErrWin* second
        = mErr::Display(window, QStringLiteral("App.UnhandledException"), QStringLiteral("Second"), {});
    EXPECT_EQ(second, first);
    EXPECT_TRUE(second->Terror->toPlainText().endsWith(QStringLiteral("Type: Second\n")));
    EXPECT_FALSE(second->Terror->toPlainText().contains(QStringLiteral("First")));
    EXPECT_GT(second->Listbox1->topLevelItemCount(), firstRows); // rows of both reports

    second->close(); // closing destroys it; the next report makes a new one
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    ErrWin* third = mErr::Display(window, QStringLiteral("L"), QStringLiteral("Third"), {});
    EXPECT_NE(third, nullptr);
    EXPECT_GT(third->Listbox1->topLevelItemCount(), 0);
    delete third;
}

} // namespace
