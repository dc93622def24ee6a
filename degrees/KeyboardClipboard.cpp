/*
 * Hands a picture to the system clipboard; a null picture is refused before the clipboard is
 * reached.
 */
#include "degrees/KeyboardClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>

namespace hv {

bool CopyKeyboardPicture(const QImage& picture)
{
    if (picture.isNull())
        return false;
    QGuiApplication::clipboard()->setImage(picture);
    return true;
}

} // namespace hv
