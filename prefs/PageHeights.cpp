/*
 * Looks up pages in a fixed table and computes the bounce without keeping state, so the caller
 * must pass each tick's counter and base height to the next.
 */
#include "prefs/PageHeights.h"

#include <array>

namespace hv {

namespace {

constexpr std::array<PrefPage, 4> kPages{{
    {"Keyboard", 0, 560},
    {"General", 1, 215},
    {"Update", 2, 260},
    {"Metro", 3, 290},
}};

} // namespace

const PrefPage* FindPrefPage(const QString& name)
{
    for (const PrefPage& page : kPages) {
        if (name == QLatin1String(page.name))
            return &page;
    }
    return nullptr;
}

BounceTick HeightBounceTick(int bouncer, int nextHeight)
{
    BounceTick t;
    t.bouncer = bouncer + 1;
    t.nextHeight = nextHeight;
    if (t.bouncer % 2 == 0) {
        t.slowPeriod = true;
        // From base 560, tick 1 sets 570, tick 2 sets 559, tick 4 549 and tick 10 519.
        t.nextHeight = nextHeight - 10;
        t.height = nextHeight - 1;
    } else if (t.bouncer == 1) {
        t.height = nextHeight + 10;
    }
    if (t.bouncer == kBounceTicks) {
        t.bouncer = 0;
        t.stop = true;
    }
    return t;
}

} // namespace hv
