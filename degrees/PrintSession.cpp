/*
 * Runs one print job as a chain of steps, any of which can end it: page setup, print dialog, then
 * drawing. All three work on the same QPrinter, so later steps see what earlier ones chose.
 */
#include "degrees/PrintSession.h"

#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>

namespace hv {

bool QtPrintDialogs::pageSetup(QPrinter& printer, QWidget* parent)
{
    QPageSetupDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

bool QtPrintDialogs::printDialog(QPrinter& printer, QWidget* parent)
{
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

PrintSession::PrintSession() : dialogs_(&qtDialogs_) { }

PrintSession::PrintSession(PrintDialogs& dialogs) : dialogs_(&dialogs) { }

PrintSession::Outcome PrintSession::print(QWidget* parent, const PrintPageContent& content)
{
    QPrinter printer(QPrinter::HighResolution);
    if (setup_)
        printer.setPageLayout(*setup_);
    if (!dialogs_->pageSetup(printer, parent))
        return Outcome::Cancelled;
    // Kept before the print dialog opens, so cancelling that dialog still leaves the accepted
    // setup for the next print.
    setup_ = printer.pageLayout();
    if (!dialogs_->printDialog(printer, parent))
        return Outcome::Cancelled;
    return PrintPageOn(printer, content) ? Outcome::Printed : Outcome::Failed;
}

} // namespace hv
