#pragma once

// The decoded-tile caches of the 2-, 4- and 8-bit-per-pixel formats (one state
// byte per tile slot), allocated with the rest of the machine's memory.
bool AllocateTileCaches();
void FreeTileCaches();
// Marks every slot of the three caches stale.
void InvalidateTileCaches();
