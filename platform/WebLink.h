// Opening an address in the desktop's browser. Where no browser can be started the user is told
// so, with the address to copy, in a notice that blocks nothing; a click never does nothing.
#pragma once

#include <QString>

#include <functional>

class QUrl;
class QWidget;

namespace hv {

using UrlOpener = std::function<bool(const QUrl&)>;

// Opens url (through opener, the desktop's by default); when that fails, shows message and the
// address over parent. True when the browser was started.
bool OpenInBrowser(const QUrl& url, const QString& message, QWidget* parent = nullptr,
                   const UrlOpener& opener = {});

} // namespace hv
