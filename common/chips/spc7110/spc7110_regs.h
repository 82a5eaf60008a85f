#pragma once

#include <cstdint>

// The SPC7110's registers in the I/O page, $4800-$4842.  The chip keeps the
// bytes of $4801-$480B, $4811-$4818, $4820-$482E and $4830-$4834 and reads
// them back as stored; the rest of $4800-$483F reads 0 and ignores writes,
// but for the ports named here.  Multi-byte values are low byte first.

// Decompression: a request copies one entry of the graphics pack into the
// output buffer, which the port reads out.
constexpr uint16_t SPC7110_DECOMPRESSED_DATA = 0x4800;  // read: the next byte of the output buffer
constexpr uint16_t SPC7110_TABLE_ADDRESS = 0x4801;      // 24 bits: the table's data-ROM address
constexpr uint16_t SPC7110_TABLE_ENTRY = 0x4804;        // the entry of the table
constexpr uint16_t SPC7110_ENTRY_OFFSET = 0x4805;       // 16 bits: into the entry's data, in units
constexpr uint16_t SPC7110_ENTRY_OFFSET_HIGH = 0x4806;  // a write requests the entry
constexpr uint16_t SPC7110_DATA_COUNT = 0x4809;         // 16 bits: down by every byte the port gives
constexpr uint16_t SPC7110_DECOMPRESSION_MODE = 0x480B; // 0: no unit, else the entry's mode byte sets it
constexpr uint16_t SPC7110_DECOMPRESSION_STATUS =
    0x480C; // bit 7 inverted at every read, cleared by a request

// The data-ROM port: a pointer P, an adjust A, a step S and a mode M.
constexpr uint16_t SPC7110_DATA_ROM_READ = 0x4810; // read: the byte at P (or P + A), then the step
constexpr uint16_t SPC7110_DATA_POINTER = 0x4811;  // 24 bits: P
constexpr uint16_t SPC7110_DATA_POINTER_HIGH = 0x4813;
constexpr uint16_t SPC7110_DATA_ADJUST = 0x4814; // 16 bits: A
constexpr uint16_t SPC7110_DATA_ADJUST_HIGH = 0x4815;
constexpr uint16_t SPC7110_DATA_STEP = 0x4816;              // 16 bits: S
constexpr uint16_t SPC7110_DATA_MODE = 0x4818;              // M: taken once both halves of A are written
constexpr uint16_t SPC7110_ADJUSTED_DATA_ROM_READ = 0x481A; // read: the byte at P + A

// M bits.
constexpr uint8_t SPC7110_MODE_STEP = 0x01;          // $4810 steps by S (else by 1)
constexpr uint8_t SPC7110_MODE_ADJUSTED = 0x02;      // $4810 reads at P + A and moves A
constexpr uint8_t SPC7110_MODE_STEP_SIGNED = 0x04;   // S is signed
constexpr uint8_t SPC7110_MODE_ADJUST_SIGNED = 0x08; // A is signed
constexpr uint8_t SPC7110_MODE_MOVE_ADJUST = 0x10;   // steps go to A (else to P)
constexpr uint8_t SPC7110_MODE_ADJUST_KIND = 0x60;   // what writes of A and reads of $481A do:
constexpr uint8_t SPC7110_ADJUST_BY_BYTE = 0x20;     //   P moves by the low byte of A once A is written
constexpr uint8_t SPC7110_ADJUST_BY_WORD = 0x40;     //   P moves by A once A is written
constexpr uint8_t SPC7110_ADJUST_ON_READ = 0x60;     //   $481A moves P by A, or doubles A

// The multiply and divide unit.
constexpr uint16_t SPC7110_MULTIPLICAND = 0x4820; // 16 bits; the dividend is 32 bits, $4820-$4823
constexpr uint16_t SPC7110_DIVIDEND_HIGH = 0x4822;
constexpr uint16_t SPC7110_MULTIPLIER = 0x4824;      // 16 bits
constexpr uint16_t SPC7110_MULTIPLIER_HIGH = 0x4825; // a write multiplies
constexpr uint16_t SPC7110_DIVISOR = 0x4826;         // 16 bits
constexpr uint16_t SPC7110_DIVISOR_HIGH = 0x4827;    // a write divides
constexpr uint16_t SPC7110_RESULT = 0x4828;          // 32 bits, read-only: the product or the quotient
constexpr uint16_t SPC7110_REMAINDER = 0x482C;       // 16 bits, read-only
constexpr uint16_t SPC7110_REMAINDER_HIGH = 0x482D;
constexpr uint16_t SPC7110_ARITHMETIC_MODE = 0x482E;   // bit 0 signed; a write clears $4820-$482D first
constexpr uint16_t SPC7110_ARITHMETIC_STATUS = 0x482F; // read: $80 once after an operation, else 0

// The data-ROM banks and the save RAM.
constexpr uint16_t SPC7110_SAVE_RAM_ENABLE = 0x4830; // bit 7: the save RAM takes writes
constexpr uint16_t SPC7110_BANK_D = 0x4831;          // the data-ROM megabyte of banks $D0-$DF
constexpr uint16_t SPC7110_BANK_E = 0x4832;          // of banks $E0-$EF
constexpr uint16_t SPC7110_BANK_F = 0x4833;          // of banks $F0-$FF
constexpr uint16_t SPC7110_BANK_SPARE = 0x4834;      // stored only

// The clock chip's port (common/chips/spc7110/spc7110_rtc.h).
constexpr uint16_t SPC7110_CLOCK_ENABLE = 0x4840; // chip enable: bit 0 readies a new transfer, 0 catches up
constexpr uint16_t SPC7110_CLOCK_DATA = 0x4841;   // a command, a register index, then the registers
constexpr uint16_t SPC7110_CLOCK_READY = 0x4842;  // the ready status; bit 7 inverted at every read
