// How this build is distributed.
#pragma once

namespace BuildingOptions {

// False: this build is distributed directly (the favourites folder is in Documents, the update
// check runs, the Help menu keeps its update item), not through an application store.
constexpr bool IsRunningFromAppStore()
{
    return false;
}

} // namespace BuildingOptions
