#include "app/ToolWindowOwner.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

namespace hv {

namespace {

QWindow* NativeWindow(QWidget* w)
{
    if (!w)
        return nullptr;
    QWidget* top = w->window();
    if (!top->windowHandle())
        top->winId();
    return top->windowHandle();
}

} // namespace

void SetToolOwner(QWidget* tool, QWidget* owner)
{
    QWindow* handle = NativeWindow(tool);
    if (!handle)
        return;
    QWindow* ownerHandle = NativeWindow(owner);
    if (handle->transientParent() == ownerHandle)
        return;
    handle->setTransientParent(ownerHandle);
    if (tool->isVisible()) {
        const QPoint at = tool->pos();
        tool->hide();
        tool->move(at);
        tool->show();
    }
}

QWidget* ToolOwner(const QWidget* tool)
{
    const QWindow* handle = tool ? tool->windowHandle() : nullptr;
    const QWindow* owner = handle ? handle->transientParent() : nullptr;
    if (!owner)
        return nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->windowHandle() == owner)
            return w;
    }
    return nullptr;
}

} // namespace hv
