// The alias writer of the favourites player: a symbolic link in the favourites folder that
// refers to a chosen file. A failure is told to the user; the caller goes on either way.
#pragma once

#include "platform/SymbolicLink.h"
#include "platform/Texts.h"

#include <QString>

class QWidget;

namespace AliasModule2 {

HV_TEXT(AliasModule2, kAliasCreationFailed, "Alias creation falied : ")

// "Alias creation falied : " followed at once by the error number, a blank and its text.
QString FailureMessage(const hv::LinkResult& result);

// Writes at dest a link to source, never replacing what stands at dest. On failure shows
// FailureMessage in a modal message box over parent. Returns whether the link was written.
bool MakeCocoaAlias(const QString& source, const QString& dest, QWidget* parent);

} // namespace AliasModule2
