#pragma once

#include <cstdint>

// The SA-1's service units, driven by its register writes and reads: the
// multiply, divide and cumulative-sum unit ($2250-$2254, read at
// $2306-$230A), the variable-length bit reader ($2258-$225B, read at
// $230C-$230D), character conversion from the bit-map register file
// ($2240-$224F) and the DMA between ROM, BW-RAM and I-RAM ($2230-$2239).
// Each acts at once, inside the register access.

// $2250-$2254; the $2254 write runs the operation of the mode.
void WriteSa1Arithmetic(uint8_t value, uint16_t address);
// $2306-$230A: bytes 0-4 of the result.
uint8_t ReadSa1ArithmeticResult(uint16_t address);

// Shows the 16 bits at the bit reader's position in $230C-$230D.  restart:
// at the position itself (after the address was written); else past the
// width in $2258, and with advance the position moves there.
void ReadSa1VariableBits(bool advance, bool restart);

// The $224F write while type 2 conversion is selected: the register file
// becomes the next staged row, and every fourth row completes a character.
void StageSa1BitmapRow();
// The $2236 write while type 1 conversion is selected: the main CPU is told
// that its DMA from the bit map may run.
void RequestSa1CharacterDma();

// One DMA transfer of $2230-$2239.
void RunSa1Dma();

// The timer ($2210-$2215, read at $2302-$2305).  It counts dots, 341 to a
// line of the machine, from its last restart: in HV mode as H 0-340 and V
// over the lines of a frame, in linear mode as one 18-bit count (H its low
// 9 bits, V its high 9) that wraps after 2^18 dots.  A match of the enabled
// compares sets $2301 bit 6, and IRQ source $40 when $220A enables it.

// $2210 and $2212-$2215, stored before: the next match follows the new
// settings.  $2211: the count starts again at 0.
void ArmSa1TimerAfterWrite();
void RestartSa1Timer();
// Raises the timer's interrupt when its match is due; nothing while no
// match is enabled.
void CatchUpSa1Timer();
// Reading $2302: H and V are latched into $2302-$2305; returns $2302.
uint8_t LatchSa1TimerCounters();
// After a machine reset or a freeze load: the count is that of a timer
// restarted at the top of the frame in progress, so that in HV mode it
// shows the machine's line and dot.
void AlignSa1TimerWithFrame();
