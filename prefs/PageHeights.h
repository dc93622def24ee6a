// The preferences pages, the window height each takes at a page switch, and the little bounce
// that settles the window 41 pixels lower over ten timer ticks.
#pragma once

#include <QString>

#include <optional>

namespace hv {

struct PrefPage {
    const char* name; // the toolbar item that shows the page
    int index; // the page's place in the page panel
    int height; // window content height set at the switch
};

// The page of a toolbar item name; null for any other name.
const PrefPage* FindPrefPage(const QString& name);

// One tick of the bounce. In: the tick counter and the base height; out: both for the next
// tick, the height to set on this tick (none on ticks 3, 5, 7 and 9), whether the timer now
// ticks at its slower period, and whether this was the last tick.
struct BounceTick {
    int bouncer = 0;
    int nextHeight = 0;
    std::optional<int> height;
    bool slowPeriod = false;
    bool stop = false;
};
BounceTick HeightBounceTick(int bouncer, int nextHeight);

constexpr int kBounceTicks = 10;
constexpr int kFirstTickMs = 2;
constexpr int kLaterTickMs = 5;

} // namespace hv
