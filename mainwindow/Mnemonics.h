// Alt-letter access for menu captions: each caption gets a letter of its own among its
// neighbours (the menus of a bar, the items of a menu) without changing the caption shown.
#pragma once

#include <QStringList>

namespace hv {

// The captions with one '&' each before a letter no earlier caption took: the first letter of
// a word when one is free, else any free letter, else none. A caption's own '&' is doubled so
// that it still shows; empty captions (separators) stay empty.
QStringList WithMnemonics(const QStringList& captions);

} // namespace hv
