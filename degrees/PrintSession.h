// Page setup, print dialog and printing of one page. The accepted page setup is kept for
// the rest of the session (never stored), so that the next print starts from it.
#pragma once

#include "degrees/PrintPage.h"

#include <QPageLayout>

#include <optional>

class QPrinter;
class QWidget;

namespace hv {

// The two modal dialogs; tests give their own answers.
class PrintDialogs {
public:
    virtual ~PrintDialogs() = default;
    virtual bool pageSetup(QPrinter& printer, QWidget* parent) = 0;
    virtual bool printDialog(QPrinter& printer, QWidget* parent) = 0;
};

// QPageSetupDialog and QPrintDialog.
class QtPrintDialogs : public PrintDialogs {
public:
    bool pageSetup(QPrinter& printer, QWidget* parent) override;
    bool printDialog(QPrinter& printer, QWidget* parent) override;
};

class PrintSession {
public:
    enum class Outcome { Printed, Cancelled, Failed };

    PrintSession();
    explicit PrintSession(PrintDialogs& dialogs);

    // Page setup (from the remembered setup when there is one), then the print dialog, then
    // the page. Cancelling the page setup keeps the remembered setup.
    Outcome print(QWidget* parent, const PrintPageContent& content);

    const std::optional<QPageLayout>& rememberedSetup() const { return setup_; }

private:
    QtPrintDialogs qtDialogs_;
    PrintDialogs* dialogs_;
    std::optional<QPageLayout> setup_;
};

} // namespace hv
