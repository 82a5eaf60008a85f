#pragma once

// Zip methods 2 to 5 (reduce with compression factors 1 to 4): bytes coded
// through follower sets, then run through a repeat expander.  Decodes the
// whole entry being read in one call; damaged data shows as a CRC mismatch
// when the entry is closed.
int DecodeReducedEntry();
