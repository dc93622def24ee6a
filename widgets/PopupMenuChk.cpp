#include "widgets/PopupMenuChk.h"

PopupMenuChk::PopupMenuChk(QWidget* parent) : QComboBox(parent)
{
    connect(this, &QComboBox::currentIndexChanged, this, [this] { Event_Change(); });
}

void PopupMenuChk::EnsureOpen()
{
    if (opened_)
        return;
    opened_ = true;
    LastIndex = ListIndex();
    emit Open();
}

void PopupMenuChk::showEvent(QShowEvent* event)
{
    EnsureOpen();
    QComboBox::showEvent(event);
}

void PopupMenuChk::Event_Change()
{
    if (ListIndex() == LastIndex)
        return;
    emit Change();
    // Read after the holder ran: it may have moved the selection itself.
    LastIndex = ListIndex();
}
