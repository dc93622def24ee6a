/*
 * Both overloads ignore their arguments: a written true still reads false.
 */
#include "widgets/CocoaToolBar.h"

namespace CocoaToolBar {

bool showsToolbarButton(QWidget*)
{
    return false;
}

void showsToolbarButton(QWidget*, bool) { }

} // namespace CocoaToolBar
