/*
 * Makes an empty top-level window that can grow but not shrink below its starting size.
 */
#include "app/MainWindowStandIn.h"

#include "platform/HVStrings.h"

MainWindowStandIn::MainWindowStandIn(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setWindowTitle(HVStrings::kMainWindowTitle());
    resize(850, 590);
    setMinimumSize(850, 590);
}
