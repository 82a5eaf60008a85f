#pragma once

// Which optional units of the core are built in this tree.  The headless
// runner uses them to say when an option's unit does not exist yet.
extern const bool RENDERER_BUILT;
extern const bool SOUND_BUILT;
