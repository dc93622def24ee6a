// Whether the environment's sound server answers now: a connection made and closed, no stream,
// and no server started for it. For a player that was told there is no sound to learn that there
// is again without playing anything.
#pragma once

bool SoundServerAnswers();
