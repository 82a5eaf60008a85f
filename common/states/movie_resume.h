#pragma once

#include <cstdint>

// The resume block of the movie buffer: the recorder's own counters at a
// resume point, stored in the buffer written as the slot's resume movie, so
// that a recording or a playback goes on from there, also after leaving the
// program.  The block is zero in every other movie file.
//
// MovieResumeBlock, 0x7FFF9C-0x7FFFE0 (numbers big-endian, inputs and
// GameCodeState reversed):
//   0x7FFFE0 recording, 0x7FFFDF playing, 0x7FFFDE pad-word mode,
//   0x7FFFDB input position (24), 0x7FFFD7 step count, 0x7FFFD3 repeat count,
//   0x7FFFC5-0x7FFFD0 current input (byte 0 at 0x7FFFD0), 0x7FFFB5-0x7FFFC0
//   previous input (byte 0 at 0x7FFFC0), 0x7FFFAD frame count, 0x7FFFA9
//   frames since the last sync word, 0x7FFFA5 sync position, 0x7FFFA1 event
//   position, 0x7FFF9C-0x7FFFA0 GameCodeState (the code at 0x7FFFA0).

// The recorder's counters and GameCodeState into the block.
void StoreMovieResumeState();
// The recorder's counters and GameCodeState back from the block, with the
// trailer's values and the next event to replay; false, changing nothing,
// when MovieResumeStateFits refuses the block.
bool RestoreMovieResumeState();
// Zeros the block and the ten zero bytes below it.
void ClearMovieResumeState();
// A block the recorder and player can go on from: known flags, and the
// positions of a running movie inside their areas (`buffer` is a whole
// movie buffer).
bool MovieResumeStateFits(const uint8_t* buffer);
