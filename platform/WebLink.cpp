#include "platform/WebLink.h"

#include "platform/HVStrings.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <QUrl>

namespace hv {

bool OpenInBrowser(const QUrl& url, const QString& message, QWidget* parent, const UrlOpener& opener)
{
    if (opener ? opener(url) : QDesktopServices::openUrl(url))
        return true;
    auto* box = new QMessageBox(QMessageBox::Information, HVStrings::sAppName(),
                                message + QStringLiteral("\n") + url.toString(), QMessageBox::Ok, parent);
    box->setObjectName(QStringLiteral("NoBrowser"));
    box->setTextInteractionFlags(Qt::TextSelectableByMouse);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->show();
    return false;
}

} // namespace hv
