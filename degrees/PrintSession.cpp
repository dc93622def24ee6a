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

PrintSession::PrintSession()
    : m_dialogs(&m_qtDialogs)
{
}

PrintSession::PrintSession(PrintDialogs& dialogs)
    : m_dialogs(&dialogs)
{
}

PrintSession::Outcome PrintSession::print(QWidget* parent, const PrintPageContent& content)
{
    QPrinter printer(QPrinter::HighResolution);
    if (m_setup)
        printer.setPageLayout(*m_setup);
    if (!m_dialogs->pageSetup(printer, parent))
        return Outcome::Cancelled;
    m_setup = printer.pageLayout();
    if (!m_dialogs->printDialog(printer, parent))
        return Outcome::Cancelled;
    return PrintPageOn(printer, content) ? Outcome::Printed : Outcome::Failed;
}

} // namespace hv
