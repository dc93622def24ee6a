#include "practice/AliasModule2.h"

#include "platform/HVStrings.h"

#include <QMessageBox>

namespace AliasModule2 {

QString FailureMessage(const hv::LinkResult& result)
{
    return kAliasCreationFailed() + QString::number(result.errorNumber) + u' ' + result.errorText;
}

bool MakeCocoaAlias(const QString& source, const QString& dest, QWidget* parent)
{
    const hv::LinkResult result = hv::WriteSymbolicLink(source, dest);
    if (result.ok())
        return true;
    QMessageBox::warning(parent, HVStrings::kMainWindowTitle(), FailureMessage(result));
    return false;
}

} // namespace AliasModule2
