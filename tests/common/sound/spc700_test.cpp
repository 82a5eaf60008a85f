// The SPC700 instruction set, one row per case: the code at $0200, the
// registers and memory before, and the registers, memory, PC and cost in
// SPC700 cycles after one instruction.  Expected values follow the published
// instruction set (and the overflow marker this core gives for DIV by 0).
#include <cstring>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

#include "common/settings.h"
#include "common/sound/apu.h"
#include "common/sound/spc700.h"
#include "tests/support/machine.h"

namespace
{

constexpr uint8_t N = 0x80, V = 0x40, P = 0x20, B = 0x10, H = 0x08, I = 0x04, Z = 0x02, C = 0x01;

// A register snapshot used both as the input and as the expected output of a case. Rows fill it by
// position in the order a, x, y, s, p, and fields left off the end keep their defaults. An empty
// {} is therefore a CPU with zero registers and S at $FF, while a row that only wants a flag must
// still spell out the four values before it, as in {0, 0, 0, 0xFF, C}.
struct Regs
{
  // S starts at $FF so that the first push lands at $01FF, the top of the stack page, as the PUSH
  // rows expect. The pointer wraps inside that page. In the row for CALL at S=0 the high return
  // byte goes to $0100, the low one to $01FF, and S ends at $FE.
  uint8_t a = 0, x = 0, y = 0, s = 0xFF, p = 0;
};

// One byte of sound RAM. The same type serves for bytes planted before the instruction and for
// bytes compared after it, so words are written as two cells with the low byte at the lower
// address.
struct Cell
{
  uint16_t address;
  uint8_t value;
};

// One instruction with its whole surroundings. The rows initialise this struct by position, so
// adding, removing or reordering a field shifts the meaning of each brace list below, and some of
// those shifts would still compile because neighbouring fields can have compatible initialisers.
struct OpcodeCase
{
  std::string what;
  // Bytes in the order they sit in memory, which is not always the order of the assembler
  // operands: MOV d,#i is stored as {0x8F, 0x55, 0x20}, with the immediate before the address. The
  // first byte must be the opcode and the list must not be empty, because the coverage check reads
  // code[0].
  std::vector<uint8_t> code;
  Regs before;
  // Bytes planted before the step; an address that is not listed holds 0. Several rows use this to
  // set decoys. For MOV A,[d+X] with operand $FE and X = 1 the pointer sits at $FF and wraps to
  // $00, giving $1410, while $0100 holds $99 so that a core without the wrap would fetch its
  // pointer from the wrong cell.
  std::vector<Cell> memory;
  // The full register file is compared, so a row has to repeat inputs that must survive. The CMPW
  // row for equal values goes in with V | H and comes out with V | H | Z | C, which states that
  // the compare leaves V and H alone.
  Regs after;
  // An absolute address, not a distance. For a branch it is the address after the instruction plus
  // the signed offset: BCC with $80 is two bytes long, so it ends at $0202 - 128 = $0182.
  uint16_t pc;
  // Only the cells listed here are compared after the step. A byte that must stay as it was has to
  // be named with its old value, as the CMP cases with a memory destination do.
  std::vector<Cell> expect;
  // The cost of the path the row takes, so branches need one row for each outcome: BNE costs 2
  // when it falls through and 4 when it is taken.
  int cycles;
};

// Lies above the direct page and the stack page, so operands at $20 and pushes below $0200 cannot
// overwrite the instruction. The hand-written rows depend on the value: their PCs are literals
// such as 0x202, and the return addresses they expect on the stack have $02 as the high byte.
// Moving the code means changing those as well.
constexpr uint16_t CODE = 0x0200;

// Puts a byte where the CPU sees it; vectors go to the RAM under the boot
// program, which the harness keeps unmapped.
void Poke(uint16_t address, uint8_t value)
{
  // The plain RAM image is written for any address, because Run reads its expected cells from
  // there.
  g_SoundCtx.Ram[address] = value;
  // The window covers the last 64 bytes, so the index runs from 0 at $FFC0 to 63 at $FFFF. The
  // vector of BRK and TCALL 0 at $FFDE goes to index 30. Both copies receive the same value.
  if (address >= 0xFFC0)
    g_SoundCpu.RamUnderBootRom[address - 0xFFC0] = value;
}

// Runs single instructions on a real sound CPU state. SetUp builds the machine once per test,
// while Run is called for many rows within one test, so Run itself has to put back whatever an
// earlier row could have changed.
class Spc700Test : public ::testing::Test
{
protected:
  // Prepares what stays the same for all rows of a test; the state that varies from row to row is
  // left to Run.
  void SetUp() override
  {
    StartTestMachine(true);
    // A failed ASSERT in SetUp is fatal, and googletest then skips the test body, so no row is run
    // on a machine without an image.
    ASSERT_TRUE(LoadTestImage(MakeLoRomImage()));
    // Each row is about the cost and effect of a single instruction. The BRA row jumps with $FE
    // back to its own address, which is a complete idle loop in two bytes, and it still expects
    // the plain 4 cycles.
    g_Settings.IdleLoopSkip = 0;
  }

  // Runs one row; returns a description of every difference.
  std::string Run(const OpcodeCase& c)
  {
    // The reset has to come first, because the lines after it deliberately replace parts of the
    // state it sets up: RAM, the boot program mapping, the registers and the cycle count.
    ResetSoundUnit();
    // Clears the full 64 KB, so a result stored by the previous row cannot satisfy the next one.
    // It also gives rows a known background: an operand fetched from a wrong address normally
    // reads 0.
    std::memset(g_SoundCtx.Ram, 0, 0x10000);
    // TCALL and BRK take their targets from $FFC0 to $FFDF, inside the range the boot program
    // covers while it is mapped. Leaving it mapped would hide the vectors a row plants there. This
    // must follow the reset.
    g_SoundCpu.BootRomMapped = 0;
    // The code is written to RAM directly, since $0200 is far below the boot program window. It
    // goes in before the memory cells, so a cell that named an address inside the instruction
    // would replace that byte.
    for (size_t i = 0; i < c.code.size(); i++)
      g_SoundCtx.Ram[CODE + i] = c.code[i];
    for (const Cell& cell : c.memory)
      Poke(cell.address, cell.value);
    // A and Y share one 16-bit register with Y in the high byte: a = $34 and y = $12 give $1234,
    // the order in which the word instructions and DIV see the pair.
    g_SpcReg.YA = static_cast<uint16_t>(c.before.a | (c.before.y << 8));
    g_SpcReg.X = c.before.x;
    g_SpcReg.S = c.before.s;
    g_SpcReg.P = c.before.p;
    g_SpcReg.PC = CODE;
    // The core works on an unpacked form of the registers, so this call has to follow the
    // assignments to g_SpcReg and precede the step. A register set in g_SpcReg after this point
    // would not be part of what was unpacked.
    UnpackSoundCpuRegisters();
    // Set again for every row. SLEEP and STOP halt the processor on the hardware and have rows of
    // their own, and the rows that follow them still need a CPU that runs.
    g_SoundCtx.Running = 1;
    // Starting from zero makes the counter after the step equal to the cost of this one
    // instruction, with nothing left over from the reset or from an earlier row.
    g_SoundCpu.Cycles = 0;

    // Executes exactly the instruction at CODE. Whatever follows it in RAM is zero unless the row
    // planted something there, and it is not meant to run.
    StepSoundCpu();
    // Brings the result back into g_SpcReg, which the checks below read; without it they would
    // compare the values assigned before the step. The flags can come back changed by this round
    // trip: the row that pops N | Z expects only N afterwards, because this core does not keep
    // both set together.
    PackSoundCpuRegisters();

    // Differences are appended instead of ending the run at the first one, so a broken instruction
    // shows its wrong result, flags and cost in a single message. An empty string means the row
    // passed.
    std::string diff;
    // Appends one entry per mismatch to the captured diff, each with a leading space so that
    // entries can simply be joined. Numbers are printed in hexadecimal with at least two digits,
    // and that includes the cycle count: a cost of 12 appears as $0C.
    auto check = [&diff](const char* name, int got, int want)
    {
      if (got != want)
      {
        // Room for the longest name used here, the seven characters of "[$1234]", together with
        // two hexadecimal numbers; snprintf would cut off a longer line instead of writing past
        // the end.
        char line[96];
        std::snprintf(line, sizeof(line), " %s=$%02X (want $%02X)", name, got, want);
        diff += line;
      }
    };
    check("A", g_SpcReg.YA & 0xFF, c.after.a);
    check("X", g_SpcReg.X, c.after.x);
    check("Y", g_SpcReg.YA >> 8, c.after.y);
    check("S", g_SpcReg.S, c.after.s);
    // Compares all eight bits, including the ones an instruction has no business with, so a
    // handler that disturbs I, B or P shows up even when its arithmetic is right.
    check("P", g_SpcReg.P, c.after.p);
    check("PC", g_SpcReg.PC, c.pc);
    // The counter runs in finer units, ClockRatio of them to one SPC700 cycle, and is divided down
    // to the unit the rows use. With a ratio r, an instruction of 4 cycles must add 4r. The
    // integer division drops a remainder, so anything from 4r up to 5r - 1 also reads as 4.
    check("cycles", g_SoundCpu.Cycles / g_SoundCtx.ClockRatio, c.cycles);
    // Reads the RAM image directly instead of going through the CPU's own read path, so checking a
    // cell cannot trigger a side effect or depend on what is mapped there.
    for (const Cell& cell : c.expect)
    {
      // Seven characters and the terminator are enough for a 16-bit address, which makes the
      // failing cell identifiable in the message, for example " [$01FF]=$00 (want $5A)".
      char name[16];
      std::snprintf(name, sizeof(name), "[$%04X]", cell.address);
      check(name, g_SoundCtx.Ram[cell.address], cell.value);
    }
    return diff;
  }
};

// The ALU operations in every addressing mode: each mode places the operand
// (and for the memory forms the destination), each operation gives one
// result.
struct AluMode
{
  // The rows of the operations are $20 apart and the columns stay below $20, so row plus column is
  // unique for each pair. Columns from $14 on reach into the upper half of an operation's block:
  // ADC at $80 with column $16 is opcode $96.
  uint8_t column; // added to the operation's row
  const char* name;
  // One cost per mode, shared by the six operations. It holds for CMP too, even though CMP writes
  // nothing back.
  int cycles;
  bool memory_destination; // result goes to $20, A is left alone
};

// Twelve modes that are crossed with the six operations of ALU_VALUES, giving 72 cases. An entry
// here only supplies the column, the label and the cost; how the operand is placed is decided by
// the switch in MakeAluCase, so a new column needs a branch there as well.
const AluMode ALU_MODES[] = {
    {0x04, "A,d", 3, false},     {0x05, "A,!a", 4, false},   {0x06, "A,(X)", 3, false},
    {0x07, "A,[d+X]", 6, false}, {0x08, "A,#i", 2, false},   {0x09, "dd,ds", 6, true},
    {0x14, "A,d+X", 4, false},   {0x15, "A,!a+X", 5, false}, {0x16, "A,!a+Y", 5, false},
    {0x17, "A,[d]+Y", 6, false}, {0x18, "d,#i", 5, true},    {0x19, "(X),(Y)", 5, true},
};

// A single worked example for an operation, used unchanged in every mode. Since the numbers are
// the same each time, a failure in one mode alone points at its addressing, and a failure in all
// modes points at the arithmetic.
struct AluValues
{
  const char* name;
  uint8_t row;
  // dest is the left-hand operand, held in A or at $20 depending on the mode, and operand is the
  // right-hand one. The order matters for CMP and SBC, which compute dest - operand.
  uint8_t dest, operand, flags_in;
  uint8_t result, flags_out;
  // False for an operation that only sets flags. The expected destination is then dest rather than
  // result, so a handler that stores its difference fails.
  bool stores;
};

// Inputs are picked so that flags have to move. ADC adds $7F + $01 = $80: a carry out of bit 3
// sets H, two positive numbers giving a negative one sets V, and bit 7 sets N. CMP and SBC start
// with C set and must end with it clear. For SBC a set C means no borrow comes in, so $00 - $01 is
// $FF and not $FE. Edge cases such as carry in or a zero result have separate rows in AllCases.
const AluValues ALU_VALUES[] = {
    {"OR", 0x00, 0x0F, 0xF0, 0, 0xFF, N, true},
    {"AND", 0x20, 0xF0, 0x3C, 0, 0x30, 0, true},
    {"EOR", 0x40, 0xFF, 0x0F, 0, 0xF0, N, true},
    {"CMP", 0x60, 0x7F, 0x80, C, 0x7F, N, false}, // 7F - 80: borrow, N set
    {"ADC", 0x80, 0x7F, 0x01, 0, 0x80, N | V | H, true},
    {"SBC", 0xA0, 0x00, 0x01, C, 0xFF, N, true}, // borrow out of bits 4 and 8: H and C clear
};

// Turns a mode and an operation into a full case by laying out the operand where that mode should
// find it. Index registers are nonzero in the indexed modes, so leaving out the index would read a
// cleared or unrelated cell. The three modes with a memory destination all use $20, which lets one
// expectation serve them.
OpcodeCase MakeAluCase(const AluMode& mode, const AluValues& op)
{
  // pc and cycles have no default values, so both must be assigned before the case is returned;
  // the rest starts empty or from the defaults of Regs.
  OpcodeCase c;
  c.what = std::string(op.name) + " " + mode.name;
  // The sum stays within a byte: the largest combination, SBC at $A0 with column $19, is $B9.
  uint8_t opcode = static_cast<uint8_t>(op.row + mode.column);
  // Set before the switch, which then adds X or Y to the same snapshot without touching the flags.
  c.before.p = op.flags_in;
  c.cycles = mode.cycles;
  // There is no default branch. A column without a case would leave the code empty, and the
  // coverage loop reads its first byte without checking the length.
  switch (mode.column)
  {
    // The P flag is clear in these cases, so direct address $20 means $0020.
    case 0x04:
      c.code = {opcode, 0x20};
      c.memory = {{0x20, op.operand}};
      break;
    // Absolute addresses are stored low byte first: $34, $12 addresses $1234.
    case 0x05:
      c.code = {opcode, 0x34, 0x12};
      c.memory = {{0x1234, op.operand}};
      break;
    case 0x06:
      c.code = {opcode};
      c.before.x = 0x20;
      c.memory = {{0x20, op.operand}};
      break;
    // The index is added before the pointer is read: $1F + 1 = $20, the bytes at $20 and $21 give
    // $1300, and the operand is there. Indexing after the fetch would start from the word at $1F
    // instead.
    case 0x07:
      c.code = {opcode, 0x1F};
      c.before.x = 1;
      c.memory = {{0x20, 0x00}, {0x21, 0x13}, {0x1300, op.operand}};
      break;
    case 0x08: c.code = {opcode, op.operand}; break;
    // The source address comes first in the code although the destination comes first in the
    // assembler text. The operand is read from $21 and combined into $20; a handler that swaps the
    // two leaves $20 unchanged and fails.
    case 0x09:
      c.code = {opcode, 0x21, 0x20};
      c.memory = {{0x21, op.operand}, {0x20, op.dest}};
      break;
    // $1F + X with X = 1 gives $20 again, so the result matches the plain direct mode but only if
    // the index is used.
    case 0x14:
      c.code = {opcode, 0x1F};
      c.before.x = 1;
      c.memory = {{0x20, op.operand}};
      break;
    case 0x15:
      c.code = {opcode, 0x00, 0x12};
      c.before.x = 0x34;
      c.memory = {{0x1234, op.operand}};
      break;
    // The same address as in the X form, $1200 + $34, but with X left at 0. A handler that takes
    // the wrong index register reads $1200, which holds 0.
    case 0x16:
      c.code = {opcode, 0x00, 0x12};
      c.before.y = 0x34;
      c.memory = {{0x1234, op.operand}};
      break;
    // Here the index is added after the pointer is read: $20 and $21 give $1300, and Y = 5 moves
    // the access to $1305. The cell at $1300 stays 0, so forgetting Y gives a different operand.
    case 0x17:
      c.code = {opcode, 0x20};
      c.before.y = 5;
      c.memory = {{0x20, 0x00}, {0x21, 0x13}, {0x1305, op.operand}};
      break;
    // The immediate comes before the address in the code, as in MOV d,#i.
    case 0x18:
      c.code = {opcode, op.operand, 0x20};
      c.memory = {{0x20, op.dest}};
      break;
    // Both operands are addressed by registers, so the instruction is a single byte. X points at
    // the destination $20 and Y at the source $21.
    case 0x19:
      c.code = {opcode};
      c.before.x = 0x20;
      c.before.y = 0x21;
      c.memory = {{0x21, op.operand}, {0x20, op.dest}};
      break;
  }
  // Copied after the switch so that the X and Y chosen there are expected to survive. The flags
  // and A are then set separately, since those are what the operation may change.
  c.after = c.before;
  c.after.p = op.flags_out;
  // A stays at its default 0 in both snapshots here, so a handler that also writes its result to A
  // is caught by the register check.
  if (mode.memory_destination)
    c.expect = {{0x20, op.stores ? op.result : op.dest}};
  else
  {
    // With A as the destination, dest goes into the input only now, after the copy, and the
    // expected A is given explicitly: the result, or dest again for CMP. No expected cells are
    // listed.
    c.before.a = op.dest;
    c.after.a = op.stores ? op.result : op.dest;
  }
  // None of these operations branches, so PC moves by the length of the code: $0201 for (X), $0202
  // for an immediate and $0203 for an absolute address.
  c.pc = static_cast<uint16_t>(CODE + c.code.size());
  return c;
}

// Collects the cases from three sources: the ALU grid, loops for the opcodes that carry a number
// in their upper bits, and a table written by hand for the rest and for edge cases. The first two
// give 72 + 48 + 16 = 136 cases. The opcodes must add up to the complete set of 256, which the
// test checks, so removing a row can make it fail even when other rows pass.
std::vector<OpcodeCase> AllCases()
{
  std::vector<OpcodeCase> cases;
  for (const AluValues& op : ALU_VALUES)
  {
    for (const AluMode& mode : ALU_MODES)
      cases.push_back(MakeAluCase(mode, op));
  }

  // The bit number of SET1, CLR1, BBS and BBC and the number of TCALL are
  // fixed per opcode.
  for (uint8_t bit = 0; bit < 8; bit++)
  {
    // The bit number sits in the top three bits of the opcode, and the shift binds tighter than
    // the OR. For bit 3 the mask is $08 and SET1 is $02 | $60 = $62.
    uint8_t mask = static_cast<uint8_t>(1 << bit);
    std::string b = std::to_string(bit);
    // Starts from $00 so that the result is the mask alone; a wrong bit or an extra one changes
    // the byte. The flags are expected to stay clear.
    cases.push_back({"SET1 d." + b,
                     {static_cast<uint8_t>(0x02 | bit << 5), 0x20},
                     {},
                     {{0x20, 0x00}},
                     {},
                     0x202,
                     {{0x20, mask}},
                     4});
    // The mirror image: starting from $FF, only the chosen bit may go. For bit 3 the opcode is $72
    // and the byte becomes $F7. Bit 7 of the result is often set, yet N must stay clear because
    // the instruction leaves the flags alone.
    cases.push_back({"CLR1 d." + b,
                     {static_cast<uint8_t>(0x12 | bit << 5), 0x20},
                     {},
                     {{0x20, 0xFF}},
                     {},
                     0x202,
                     {{0x20, static_cast<uint8_t>(~mask)}},
                     4});
    // The offset counts from the end of the three-byte instruction: $0203 + 5 = $0208. Only the
    // tested bit is set, so looking at any other bit would not branch. The taken path costs 2
    // cycles more than the other.
    cases.push_back({"BBS d." + b + " taken",
                     {static_cast<uint8_t>(0x03 | bit << 5), 0x20, 0x05},
                     {},
                     {{0x20, mask}},
                     {},
                     0x208,
                     {},
                     7});
    // All bits except the tested one are set, so a handler that tests the wrong bit, or just a
    // nonzero byte, takes the branch and is caught by PC and cycles.
    cases.push_back({"BBS d." + b + " not taken",
                     {static_cast<uint8_t>(0x03 | bit << 5), 0x20, 0x05},
                     {},
                     {{0x20, static_cast<uint8_t>(~mask)}},
                     {},
                     0x203,
                     {},
                     5});
    // Uses a negative offset to cover sign extension: $FB is -5, and $0203 - 5 = $01FE, which also
    // crosses into the page below. Read as unsigned it would give $02FE.
    cases.push_back({"BBC d." + b + " taken",
                     {static_cast<uint8_t>(0x13 | bit << 5), 0x20, 0xFB},
                     {},
                     {{0x20, static_cast<uint8_t>(~mask)}},
                     {},
                     0x1FE,
                     {},
                     7});
    // Only the tested bit is set, so the other seven would each let the branch through if one of
    // them were tested by mistake.
    cases.push_back({"BBC d." + b + " not taken",
                     {static_cast<uint8_t>(0x13 | bit << 5), 0x20, 0xFB},
                     {},
                     {{0x20, mask}},
                     {},
                     0x203,
                     {},
                     5});
  }
  // The call number is the upper half of the opcode, so TCALL 0 is $01 and TCALL 15 is $F1.
  for (int n = 0; n < 16; n++)
  {
    // The vectors run downwards, two bytes each: number 0 uses $FFDE and number 15 uses $FFDE - 30
    // = $FFC0, the first address of the boot program window. Poke therefore stores every one of
    // them in both places.
    uint16_t vector = static_cast<uint16_t>(0xFFDE - 2 * n);
    // Gives each call a target of its own, from $3000 up to $3FFF, with both bytes different each
    // time. A handler that uses a neighbouring vector or swaps the two bytes ends at a wrong PC.
    uint16_t target = static_cast<uint16_t>(0x3000 + 0x111 * n);
    // The return address is $0201, just after the one-byte instruction. Its high byte is pushed
    // first, to $01EF, then the low byte to $01EE, and S drops from $EF to $ED. Starting at $EF
    // shows that the pushes follow S instead of a fixed address.
    cases.push_back({"TCALL " + std::to_string(n),
                     {static_cast<uint8_t>(0x01 | n << 4)},
                     {0, 0, 0, 0xEF, 0},
                     {{vector, static_cast<uint8_t>(target)},
                      {static_cast<uint16_t>(vector + 1), static_cast<uint8_t>(target >> 8)}},
                     {0, 0, 0, 0xED, 0},
                     target,
                     {{0x01EF, 0x02}, {0x01EE, 0x01}},
                     8});
  }

  // Rows with one literal expectation each, in opcode order. Suffixes name the edge being tested.
  // DAA on $9A corrects both digits, adding $66 to reach $100, so A is 0 with Z and C set. DIV of
  // $1234 by $10 gives $123: A keeps $23, V marks the quotient that does not fit in a byte, and Y
  // holds the remainder 4. SUBW goes in with C clear and still gives $1000 - $0001 = $0FFF, so it
  // takes no borrow in, unlike SBC.
  const std::vector<OpcodeCase> rows = {
      // clang-format off
      // what                code                 before {A,X,Y,S,P}      memory                                  after {A,X,Y,S,P}       PC     memory after                              cycles
      {"NOP",                {0x00},              {},                     {},                                      {},                     0x201, {},                                        2},
      {"OR1 C,m.b",          {0x0A, 0x34, 0xB2},  {},                     {{0x1234, 0x20}},                        {0, 0, 0, 0xFF, C},     0x203, {},                                        5},
      {"OR1 C,m.b C set",    {0x0A, 0x34, 0xB2},  {0, 0, 0, 0xFF, C},     {{0x1234, 0x00}},                        {0, 0, 0, 0xFF, C},     0x203, {},                                        5},
      {"ASL d",              {0x0B, 0x20},        {},                     {{0x20, 0x81}},                          {0, 0, 0, 0xFF, C},     0x202, {{0x20, 0x02}},                            4},
      {"ASL !a",             {0x0C, 0x34, 0x12},  {0, 0, 0, 0xFF, C},     {{0x1234, 0x40}},                        {0, 0, 0, 0xFF, N},     0x203, {{0x1234, 0x80}},                          5},
      {"PUSH PSW",           {0x0D},              {0, 0, 0, 0xFF, N | H | C}, {},                                  {0, 0, 0, 0xFE, N | H | C}, 0x201, {{0x01FF, N | H | C}},                 4},
      {"TSET1 !a",           {0x0E, 0x34, 0x12},  {0x0F, 0, 0, 0xFF, 0},  {{0x1234, 0x30}},                        {0x0F, 0, 0, 0xFF, Z},  0x203, {{0x1234, 0x3F}},                          6},
      {"BRK",                {0x0F},              {0, 0, 0, 0xEF, I | C}, {{0xFFDE, 0x21}, {0xFFDF, 0x43}},        {0, 0, 0, 0xEC, B | C}, 0x4321, {{0x01EF, 0x02}, {0x01EE, 0x01}, {0x01ED, I | C}}, 8},
      {"BPL taken",          {0x10, 0x04},        {},                     {},                                      {},                     0x206, {},                                        4},
      {"BPL not taken",      {0x10, 0x04},        {0, 0, 0, 0xFF, N},     {},                                      {0, 0, 0, 0xFF, N},     0x202, {},                                        2},
      {"DECW d",             {0x1A, 0x20},        {},                     {{0x20, 0x00}, {0x21, 0x01}},            {},                     0x202, {{0x20, 0xFF}, {0x21, 0x00}},              6},
      {"DECW d to zero",     {0x1A, 0x20},        {},                     {{0x20, 0x01}, {0x21, 0x00}},            {0, 0, 0, 0xFF, Z},     0x202, {{0x20, 0x00}, {0x21, 0x00}},              6},
      {"ASL d+X",            {0x1B, 0x1F},        {0, 1, 0, 0xFF, 0},     {{0x20, 0x80}},                          {0, 1, 0, 0xFF, Z | C}, 0x202, {{0x20, 0x00}},                            5},
      {"ASL A",              {0x1C},              {0xC0, 0, 0, 0xFF, 0},  {},                                      {0x80, 0, 0, 0xFF, N | C}, 0x201, {},                                     2},
      {"DEC X",              {0x1D},              {},                     {},                                      {0, 0xFF, 0, 0xFF, N},  0x201, {},                                        2},
      {"CMP X,!a",           {0x1E, 0x34, 0x12},  {0, 0x10, 0, 0xFF, 0},  {{0x1234, 0x10}},                        {0, 0x10, 0, 0xFF, Z | C}, 0x203, {},                                     4},
      {"JMP [!a+X]",         {0x1F, 0x00, 0x12},  {0, 0x10, 0, 0xFF, 0},  {{0x1210, 0x78}, {0x1211, 0x56}},        {0, 0x10, 0, 0xFF, 0},  0x5678, {},                                       6},
      {"CLRP",               {0x20},              {0, 0, 0, 0xFF, P | C}, {},                                      {0, 0, 0, 0xFF, C},     0x201, {},                                        2},
      {"OR1 C,/m.b",         {0x2A, 0x34, 0x12},  {},                     {{0x1234, 0x00}},                        {0, 0, 0, 0xFF, C},     0x203, {},                                        5},
      {"ROL d",              {0x2B, 0x20},        {0, 0, 0, 0xFF, C},     {{0x20, 0x80}},                          {0, 0, 0, 0xFF, C},     0x202, {{0x20, 0x01}},                            4},
      {"ROL !a",             {0x2C, 0x34, 0x12},  {},                     {{0x1234, 0x40}},                        {0, 0, 0, 0xFF, N},     0x203, {{0x1234, 0x80}},                          5},
      {"PUSH A",             {0x2D},              {0x5A, 0, 0, 0xFF, 0},  {},                                      {0x5A, 0, 0, 0xFE, 0},  0x201, {{0x01FF, 0x5A}},                          4},
      {"CBNE d,r taken",     {0x2E, 0x20, 0x03},  {0x01, 0, 0, 0xFF, 0},  {{0x20, 0x02}},                          {0x01, 0, 0, 0xFF, 0},  0x206, {},                                        7},
      {"CBNE d,r not taken", {0x2E, 0x20, 0x03},  {0x02, 0, 0, 0xFF, 0},  {{0x20, 0x02}},                          {0x02, 0, 0, 0xFF, 0},  0x203, {},                                        5},
      {"BRA",                {0x2F, 0xFE},        {},                     {},                                      {},                     0x200, {},                                        4},
      {"BMI taken",          {0x30, 0x10},        {0, 0, 0, 0xFF, N},     {},                                      {0, 0, 0, 0xFF, N},     0x212, {},                                        4},
      {"INCW d",             {0x3A, 0x20},        {},                     {{0x20, 0xFF}, {0x21, 0xFF}},            {0, 0, 0, 0xFF, Z},     0x202, {{0x20, 0x00}, {0x21, 0x00}},              6},
      {"INCW d carries",     {0x3A, 0x20},        {},                     {{0x20, 0xFF}, {0x21, 0x7F}},            {0, 0, 0, 0xFF, N},     0x202, {{0x20, 0x00}, {0x21, 0x80}},              6},
      {"ROL d+X",            {0x3B, 0x1F},        {0, 1, 0, 0xFF, C},     {{0x20, 0x00}},                          {0, 1, 0, 0xFF, 0},     0x202, {{0x20, 0x01}},                            5},
      {"ROL A",              {0x3C},              {0x80, 0, 0, 0xFF, 0},  {},                                      {0x00, 0, 0, 0xFF, Z | C}, 0x201, {},                                     2},
      {"INC X",              {0x3D},              {0, 0x7F, 0, 0xFF, 0},  {},                                      {0, 0x80, 0, 0xFF, N},  0x201, {},                                        2},
      {"CMP X,d",            {0x3E, 0x20},        {0, 0x05, 0, 0xFF, C},  {{0x20, 0x06}},                          {0, 0x05, 0, 0xFF, N},  0x202, {},                                        3},
      {"CALL !a",            {0x3F, 0x34, 0x12},  {},                     {},                                      {0, 0, 0, 0xFD, 0},     0x1234, {{0x01FF, 0x02}, {0x01FE, 0x03}},         8},
      {"CALL !a at S=0",     {0x3F, 0x34, 0x12},  {0, 0, 0, 0x00, 0},     {},                                      {0, 0, 0, 0xFE, 0},     0x1234, {{0x0100, 0x02}, {0x01FF, 0x03}},         8},
      {"SETP",               {0x40},              {},                     {},                                      {0, 0, 0, 0xFF, P},     0x201, {},                                        2},
      {"AND1 C,m.b",         {0x4A, 0x34, 0xF2},  {0, 0, 0, 0xFF, C},     {{0x1234, 0x7F}},                        {},                     0x203, {},                                        4},
      {"AND1 C,m.b C clear", {0x4A, 0x34, 0xF2},  {},                     {{0x1234, 0x80}},                        {},                     0x203, {},                                        4},
      {"LSR d",              {0x4B, 0x20},        {},                     {{0x20, 0x01}},                          {0, 0, 0, 0xFF, Z | C}, 0x202, {{0x20, 0x00}},                            4},
      {"LSR !a",             {0x4C, 0x34, 0x12},  {0, 0, 0, 0xFF, C},     {{0x1234, 0x80}},                        {},                     0x203, {{0x1234, 0x40}},                          5},
      {"PUSH X",             {0x4D},              {0, 0x33, 0, 0xFF, 0},  {},                                      {0, 0x33, 0, 0xFE, 0},  0x201, {{0x01FF, 0x33}},                          4},
      {"TCLR1 !a",           {0x4E, 0x34, 0x12},  {0x0F, 0, 0, 0xFF, 0},  {{0x1234, 0x3C}},                        {0x0F, 0, 0, 0xFF, 0},  0x203, {{0x1234, 0x30}},                          6},
      {"PCALL u",            {0x4F, 0x80},        {},                     {},                                      {0, 0, 0, 0xFD, 0},     0xFF80, {{0x01FF, 0x02}, {0x01FE, 0x02}},         6},
      {"BVC taken",          {0x50, 0x02},        {},                     {},                                      {},                     0x204, {},                                        4},
      {"BVC not taken",      {0x50, 0x02},        {0, 0, 0, 0xFF, V},     {},                                      {0, 0, 0, 0xFF, V},     0x202, {},                                        2},
      {"CMPW YA,d equal",    {0x5A, 0x20},        {0x34, 0, 0x12, 0xFF, V | H}, {{0x20, 0x34}, {0x21, 0x12}},      {0x34, 0, 0x12, 0xFF, V | H | Z | C}, 0x202, {},                          4},
      {"CMPW YA,d below",    {0x5A, 0x20},        {0x00, 0, 0x10, 0xFF, C}, {{0x20, 0x01}, {0x21, 0x10}},          {0x00, 0, 0x10, 0xFF, N}, 0x202, {},                                      4},
      {"LSR d+X",            {0x5B, 0x1F},        {0, 1, 0, 0xFF, 0},     {{0x20, 0x03}},                          {0, 1, 0, 0xFF, C},     0x202, {{0x20, 0x01}},                            5},
      {"LSR A",              {0x5C},              {0x03, 0, 0, 0xFF, 0},  {},                                      {0x01, 0, 0, 0xFF, C},  0x201, {},                                        2},
      {"MOV X,A",            {0x5D},              {0x80, 0, 0, 0xFF, 0},  {},                                      {0x80, 0x80, 0, 0xFF, N}, 0x201, {},                                      2},
      {"CMP Y,!a",           {0x5E, 0x34, 0x12},  {0, 0, 0x10, 0xFF, 0},  {{0x1234, 0x20}},                        {0, 0, 0x10, 0xFF, N},  0x203, {},                                        4},
      {"JMP !a",             {0x5F, 0x34, 0x12},  {},                     {},                                      {},                     0x1234, {},                                       3},
      {"CLRC",               {0x60},              {0, 0, 0, 0xFF, C},     {},                                      {},                     0x201, {},                                        2},
      {"CMP A,#i equal",     {0x68, 0x42},        {0x42, 0, 0, 0xFF, 0},  {},                                      {0x42, 0, 0, 0xFF, Z | C}, 0x202, {},                                     2},
      {"AND1 C,/m.b",        {0x6A, 0x34, 0x12},  {0, 0, 0, 0xFF, C},     {{0x1234, 0x01}},                        {},                     0x203, {},                                        4},
      {"ROR d",              {0x6B, 0x20},        {0, 0, 0, 0xFF, C},     {{0x20, 0x02}},                          {0, 0, 0, 0xFF, N},     0x202, {{0x20, 0x81}},                            4},
      {"ROR !a",             {0x6C, 0x34, 0x12},  {},                     {{0x1234, 0x01}},                        {0, 0, 0, 0xFF, Z | C}, 0x203, {{0x1234, 0x00}},                          5},
      {"PUSH Y",             {0x6D},              {0, 0, 0x44, 0xFF, 0},  {},                                      {0, 0, 0x44, 0xFE, 0},  0x201, {{0x01FF, 0x44}},                          4},
      {"DBNZ d,r taken",     {0x6E, 0x20, 0x04},  {0, 0, 0, 0xFF, Z},     {{0x20, 0x02}},                          {0, 0, 0, 0xFF, Z},     0x207, {{0x20, 0x01}},                            7},
      {"DBNZ d,r not taken", {0x6E, 0x20, 0x04},  {},                     {{0x20, 0x01}},                          {},                     0x203, {{0x20, 0x00}},                            5},
      {"RET",                {0x6F},              {0, 0, 0, 0xFD, 0},     {{0x01FE, 0x34}, {0x01FF, 0x12}},        {},                     0x1234, {},                                       5},
      {"BVS taken",          {0x70, 0x7F},        {0, 0, 0, 0xFF, V},     {},                                      {0, 0, 0, 0xFF, V},     0x281, {},                                        4},
      {"ADDW YA,d",          {0x7A, 0x20},        {0x34, 0, 0x12, 0xFF, C}, {{0x20, 0xFF}, {0x21, 0x0F}},          {0x33, 0, 0x22, 0xFF, H}, 0x202, {},                                      5},
      {"ADDW YA,d carries",  {0x7A, 0x20},        {0x00, 0, 0x80, 0xFF, 0}, {{0x20, 0x00}, {0x21, 0x80}},          {0x00, 0, 0x00, 0xFF, V | Z | C}, 0x202, {},                              5},
      {"ROR d+X",            {0x7B, 0x1F},        {0, 1, 0, 0xFF, 0},     {{0x20, 0x01}},                          {0, 1, 0, 0xFF, Z | C}, 0x202, {{0x20, 0x00}},                            5},
      {"ROR A",              {0x7C},              {0x01, 0, 0, 0xFF, 0},  {},                                      {0x00, 0, 0, 0xFF, Z | C}, 0x201, {},                                     2},
      {"MOV A,X",            {0x7D},              {0x55, 0, 0, 0xFF, 0},  {},                                      {0x00, 0, 0, 0xFF, Z},  0x201, {},                                        2},
      {"CMP Y,d",            {0x7E, 0x20},        {0, 0, 0x80, 0xFF, 0},  {{0x20, 0x01}},                          {0, 0, 0x80, 0xFF, C},  0x202, {},                                        3},
      {"RETI",               {0x7F},              {0, 0, 0, 0xFC, 0},     {{0x01FD, P | Z | C}, {0x01FE, 0x34}, {0x01FF, 0x12}}, {0, 0, 0, 0xFF, P | Z | C}, 0x1234, {},           6},
      {"SETC",               {0x80},              {},                     {},                                      {0, 0, 0, 0xFF, C},     0x201, {},                                        2},
      {"ADC A,#i carry in",  {0x88, 0x0F},        {0xF0, 0, 0, 0xFF, C},  {},                                      {0x00, 0, 0, 0xFF, H | Z | C}, 0x202, {},                                 2},
      {"ADC A,#i overflow",  {0x88, 0x80},        {0x80, 0, 0, 0xFF, 0},  {},                                      {0x00, 0, 0, 0xFF, V | Z | C}, 0x202, {},                                 2},
      {"ADC A,#i half",      {0x88, 0x0F},        {0x01, 0, 0, 0xFF, 0},  {},                                      {0x10, 0, 0, 0xFF, H},  0x202, {},                                        2},
      {"EOR1 C,m.b",         {0x8A, 0x34, 0x12},  {0, 0, 0, 0xFF, C},     {{0x1234, 0x01}},                        {},                     0x203, {},                                        5},
      {"DEC d",              {0x8B, 0x20},        {},                     {{0x20, 0x01}},                          {0, 0, 0, 0xFF, Z},     0x202, {{0x20, 0x00}},                            4},
      {"DEC !a",             {0x8C, 0x34, 0x12},  {},                     {{0x1234, 0x00}},                        {0, 0, 0, 0xFF, N},     0x203, {{0x1234, 0xFF}},                          5},
      {"MOV Y,#i",           {0x8D, 0x00},        {0, 0, 0x12, 0xFF, 0},  {},                                      {0, 0, 0x00, 0xFF, Z},  0x202, {},                                        2},
      {"POP PSW",            {0x8E},              {0, 0, 0, 0xFE, 0},     {{0x01FF, V | H | Z | C}},               {0, 0, 0, 0xFF, V | H | Z | C}, 0x201, {},                                4},
      {"POP PSW N and Z",    {0x8E},              {0, 0, 0, 0xFE, 0},     {{0x01FF, N | Z}},                       {0, 0, 0, 0xFF, N},     0x201, {},                                        4},
      {"MOV d,#i",           {0x8F, 0x55, 0x20},  {},                     {{0x20, 0x00}},                          {},                     0x203, {{0x20, 0x55}},                            5},
      {"BCC taken",          {0x90, 0x80},        {},                     {},                                      {},                     0x182, {},                                        4},
      {"BCC not taken",      {0x90, 0x80},        {0, 0, 0, 0xFF, C},     {},                                      {0, 0, 0, 0xFF, C},     0x202, {},                                        2},
      {"SUBW YA,d",          {0x9A, 0x20},        {0x00, 0, 0x10, 0xFF, 0}, {{0x20, 0x01}, {0x21, 0x00}},          {0xFF, 0, 0x0F, 0xFF, C}, 0x202, {},                                      5},
      {"SUBW YA,d borrows",  {0x9A, 0x20},        {0x00, 0, 0x00, 0xFF, 0}, {{0x20, 0x01}, {0x21, 0x00}},          {0xFF, 0, 0xFF, 0xFF, N}, 0x202, {},                                      5},
      {"DEC d+X",            {0x9B, 0x1F},        {0, 1, 0, 0xFF, 0},     {{0x20, 0x80}},                          {0, 1, 0, 0xFF, 0},     0x202, {{0x20, 0x7F}},                            5},
      {"DEC A",              {0x9C},              {0x01, 0, 0, 0xFF, 0},  {},                                      {0x00, 0, 0, 0xFF, Z},  0x201, {},                                        2},
      {"MOV X,SP",           {0x9D},              {0, 0, 0, 0xEF, 0},     {},                                      {0, 0xEF, 0, 0xEF, N},  0x201, {},                                        2},
      {"DIV YA,X",           {0x9E},              {0x34, 0x10, 0x12, 0xFF, 0}, {},                                 {0x23, 0x10, 0x04, 0xFF, V | H}, 0x201, {},                               12},
      {"DIV YA,X exact",     {0x9E},              {0x64, 0x0A, 0x00, 0xFF, V}, {},                                 {0x0A, 0x0A, 0x00, 0xFF, 0}, 0x201, {},                                   12},
      {"DIV YA,X remainder", {0x9E},              {0x07, 0x03, 0x00, 0xFF, 0}, {},                                 {0x02, 0x03, 0x01, 0xFF, 0}, 0x201, {},                                   12},
      {"DIV YA,X by zero",   {0x9E},              {0x34, 0x00, 0x12, 0xFF, Z | H}, {},                             {0xFF, 0x00, 0xFF, 0xFF, N | V | H}, 0x201, {},                           12},
      {"XCN A",              {0x9F},              {0x12, 0, 0, 0xFF, 0},  {},                                      {0x21, 0, 0, 0xFF, 0},  0x201, {},                                        5},
      {"EI",                 {0xA0},              {},                     {},                                      {0, 0, 0, 0xFF, I},     0x201, {},                                        3},
      {"SBC A,#i",           {0xA8, 0x01},        {0x10, 0, 0, 0xFF, C},  {},                                      {0x0F, 0, 0, 0xFF, C},  0x202, {},                                        2},
      {"SBC A,#i overflow",  {0xA8, 0x01},        {0x80, 0, 0, 0xFF, C},  {},                                      {0x7F, 0, 0, 0xFF, V | C},     0x202, {},                                 2},
      {"SBC A,#i borrow in", {0xA8, 0x01},        {0x02, 0, 0, 0xFF, 0},  {},                                      {0x00, 0, 0, 0xFF, H | Z | C}, 0x202, {},                                 2},
      {"MOV1 C,m.b",         {0xAA, 0x34, 0x12},  {},                     {{0x1234, 0x01}},                        {0, 0, 0, 0xFF, C},     0x203, {},                                        4},
      {"INC d",              {0xAB, 0x20},        {},                     {{0x20, 0xFF}},                          {0, 0, 0, 0xFF, Z},     0x202, {{0x20, 0x00}},                            4},
      {"INC !a",             {0xAC, 0x34, 0x12},  {},                     {{0x1234, 0x7F}},                        {0, 0, 0, 0xFF, N},     0x203, {{0x1234, 0x80}},                          5},
      {"CMP Y,#i",           {0xAD, 0x05},        {0, 0, 0x05, 0xFF, 0},  {},                                      {0, 0, 0x05, 0xFF, Z | C}, 0x202, {},                                     2},
      {"POP A",              {0xAE},              {0, 0, 0, 0xFE, Z},     {{0x01FF, 0x77}},                        {0x77, 0, 0, 0xFF, Z},  0x201, {},                                        4},
      {"MOV (X)+,A",         {0xAF},              {0x99, 0x20, 0, 0xFF, 0}, {},                                    {0x99, 0x21, 0, 0xFF, 0}, 0x201, {{0x20, 0x99}},                          4},
      {"BCS taken",          {0xB0, 0x00},        {0, 0, 0, 0xFF, C},     {},                                      {0, 0, 0, 0xFF, C},     0x202, {},                                        4},
      {"MOVW YA,d",          {0xBA, 0x20},        {},                     {{0x20, 0x00}, {0x21, 0x80}},            {0x00, 0, 0x80, 0xFF, N}, 0x202, {},                                      5},
      {"MOVW YA,d zero",     {0xBA, 0x20},        {0x12, 0, 0x34, 0xFF, 0}, {{0x20, 0x00}, {0x21, 0x00}},          {0x00, 0, 0x00, 0xFF, Z}, 0x202, {},                                      5},
      {"INC d+X",            {0xBB, 0x1F},        {0, 1, 0, 0xFF, 0},     {{0x20, 0x41}},                          {0, 1, 0, 0xFF, 0},     0x202, {{0x20, 0x42}},                            5},
      {"INC A",              {0xBC},              {0xFF, 0, 0, 0xFF, 0},  {},                                      {0x00, 0, 0, 0xFF, Z},  0x201, {},                                        2},
      {"MOV SP,X",           {0xBD},              {0, 0x40, 0, 0xFF, 0},  {},                                      {0, 0x40, 0, 0x40, 0},  0x201, {},                                        2},
      {"DAS A after borrow", {0xBE},              {0x1F, 0, 0, 0xFF, C},  {},                                      {0x19, 0, 0, 0xFF, C},  0x201, {},                                        3},
      {"DAS A no borrow",    {0xBE},              {0x19, 0, 0, 0xFF, H | C}, {},                                   {0x19, 0, 0, 0xFF, H | C}, 0x201, {},                                     3},
      {"DAS A tens borrow",  {0xBE},              {0xF9, 0, 0, 0xFF, H},  {},                                      {0x99, 0, 0, 0xFF, N | H}, 0x201, {},                                     3},
      {"MOV A,(X)+",         {0xBF},              {0x55, 0x20, 0, 0xFF, 0}, {{0x20, 0x00}},                        {0x00, 0x21, 0, 0xFF, Z}, 0x201, {},                                      4},
      {"DI",                 {0xC0},              {0, 0, 0, 0xFF, I | C}, {},                                      {0, 0, 0, 0xFF, C},     0x201, {},                                        3},
      {"MOV d,A",            {0xC4, 0x20},        {0x42, 0, 0, 0xFF, 0},  {},                                      {0x42, 0, 0, 0xFF, 0},  0x202, {{0x20, 0x42}},                            4},
      {"MOV !a,A",           {0xC5, 0x34, 0x12},  {0x42, 0, 0, 0xFF, 0},  {},                                      {0x42, 0, 0, 0xFF, 0},  0x203, {{0x1234, 0x42}},                          5},
      {"MOV (X),A",          {0xC6},              {0x42, 0x20, 0, 0xFF, 0}, {},                                    {0x42, 0x20, 0, 0xFF, 0}, 0x201, {{0x20, 0x42}},                          4},
      {"MOV [d+X],A",        {0xC7, 0x1F},        {0x42, 1, 0, 0xFF, 0},  {{0x20, 0x00}, {0x21, 0x13}},            {0x42, 1, 0, 0xFF, 0},  0x202, {{0x1300, 0x42}},                          7},
      {"CMP X,#i",           {0xC8, 0x20},        {0, 0x10, 0, 0xFF, C},  {},                                      {0, 0x10, 0, 0xFF, N},  0x202, {},                                        2},
      {"MOV !a,X",           {0xC9, 0x34, 0x12},  {0, 0x42, 0, 0xFF, 0},  {},                                      {0, 0x42, 0, 0xFF, 0},  0x203, {{0x1234, 0x42}},                          5},
      {"MOV1 m.b,C set",     {0xCA, 0x34, 0x72},  {0, 0, 0, 0xFF, C},     {{0x1234, 0x00}},                        {0, 0, 0, 0xFF, C},     0x203, {{0x1234, 0x08}},                          6},
      {"MOV1 m.b,C clear",   {0xCA, 0x34, 0x72},  {},                     {{0x1234, 0xFF}},                        {},                     0x203, {{0x1234, 0xF7}},                          6},
      {"MOV d,Y",            {0xCB, 0x20},        {0, 0, 0x42, 0xFF, 0},  {},                                      {0, 0, 0x42, 0xFF, 0},  0x202, {{0x20, 0x42}},                            4},
      {"MOV !a,Y",           {0xCC, 0x34, 0x12},  {0, 0, 0x42, 0xFF, 0},  {},                                      {0, 0, 0x42, 0xFF, 0},  0x203, {{0x1234, 0x42}},                          5},
      {"MOV X,#i",           {0xCD, 0x80},        {},                     {},                                      {0, 0x80, 0, 0xFF, N},  0x202, {},                                        2},
      {"POP X",              {0xCE},              {0, 0, 0, 0xFE, 0},     {{0x01FF, 0x88}},                        {0, 0x88, 0, 0xFF, 0},  0x201, {},                                        4},
      {"MUL YA",             {0xCF},              {0x05, 0, 0x01, 0xFF, Z}, {},                                    {0x05, 0, 0x00, 0xFF, 0}, 0x201, {},                                      9},
      {"MUL YA high",        {0xCF},              {0xFF, 0, 0xFF, 0xFF, 0}, {},                                    {0x01, 0, 0xFE, 0xFF, N}, 0x201, {},                                      9},
      {"MUL YA zero",        {0xCF},              {0x00, 0, 0x37, 0xFF, 0}, {},                                    {0x00, 0, 0x00, 0xFF, Z}, 0x201, {},                                      9},
      {"BNE taken",          {0xD0, 0x02},        {},                     {},                                      {},                     0x204, {},                                        4},
      {"BNE not taken",      {0xD0, 0x02},        {0, 0, 0, 0xFF, Z},     {},                                      {0, 0, 0, 0xFF, Z},     0x202, {},                                        2},
      {"MOV d+X,A",          {0xD4, 0x1F},        {0x42, 1, 0, 0xFF, 0},  {},                                      {0x42, 1, 0, 0xFF, 0},  0x202, {{0x20, 0x42}},                            5},
      {"MOV !a+X,A",         {0xD5, 0x00, 0x12},  {0x42, 0x34, 0, 0xFF, 0}, {},                                    {0x42, 0x34, 0, 0xFF, 0}, 0x203, {{0x1234, 0x42}},                        6},
      {"MOV !a+Y,A",         {0xD6, 0x00, 0x12},  {0x42, 0, 0x34, 0xFF, 0}, {},                                    {0x42, 0, 0x34, 0xFF, 0}, 0x203, {{0x1234, 0x42}},                        6},
      {"MOV [d]+Y,A",        {0xD7, 0x20},        {0x42, 0, 5, 0xFF, 0},  {{0x20, 0x00}, {0x21, 0x13}},            {0x42, 0, 5, 0xFF, 0},  0x202, {{0x1305, 0x42}},                          7},
      {"MOV d,X",            {0xD8, 0x20},        {0, 0x42, 0, 0xFF, 0},  {},                                      {0, 0x42, 0, 0xFF, 0},  0x202, {{0x20, 0x42}},                            4},
      {"MOV d+Y,X",          {0xD9, 0x1F},        {0, 0x42, 1, 0xFF, 0},  {},                                      {0, 0x42, 1, 0xFF, 0},  0x202, {{0x20, 0x42}},                            5},
      {"MOVW d,YA",          {0xDA, 0x20},        {0x34, 0, 0x12, 0xFF, 0}, {},                                    {0x34, 0, 0x12, 0xFF, 0}, 0x202, {{0x20, 0x34}, {0x21, 0x12}},            4},
      {"MOV d+X,Y",          {0xDB, 0x1F},        {0, 1, 0x42, 0xFF, 0},  {},                                      {0, 1, 0x42, 0xFF, 0},  0x202, {{0x20, 0x42}},                            5},
      {"DEC Y",              {0xDC},              {0, 0, 0x01, 0xFF, 0},  {},                                      {0, 0, 0x00, 0xFF, Z},  0x201, {},                                        2},
      {"MOV A,Y",            {0xDD},              {0, 0, 0x90, 0xFF, 0},  {},                                      {0x90, 0, 0x90, 0xFF, N}, 0x201, {},                                      2},
      {"CBNE d+X,r taken",   {0xDE, 0x1F, 0x02},  {0x01, 1, 0, 0xFF, 0},  {{0x20, 0x02}},                          {0x01, 1, 0, 0xFF, 0},  0x205, {},                                        8},
      {"CBNE d+X,r not taken", {0xDE, 0x1F, 0x02}, {0x02, 1, 0, 0xFF, 0}, {{0x20, 0x02}},                          {0x02, 1, 0, 0xFF, 0},  0x203, {},                                        6},
      {"DAA A low digit",    {0xDF},              {0x0F, 0, 0, 0xFF, 0},  {},                                      {0x15, 0, 0, 0xFF, 0},  0x201, {},                                        3},
      {"DAA A both digits",  {0xDF},              {0x9A, 0, 0, 0xFF, 0},  {},                                      {0x00, 0, 0, 0xFF, Z | C}, 0x201, {},                                     3},
      {"DAA A half carry",   {0xDF},              {0x10, 0, 0, 0xFF, H},  {},                                      {0x16, 0, 0, 0xFF, H},  0x201, {},                                        3},
      {"DAA A carry",        {0xDF},              {0x12, 0, 0, 0xFF, C},  {},                                      {0x72, 0, 0, 0xFF, C},  0x201, {},                                        3},
      {"CLRV",               {0xE0},              {0, 0, 0, 0xFF, V | H | C}, {},                                  {0, 0, 0, 0xFF, C},     0x201, {},                                        2},
      {"MOV A,d",            {0xE4, 0x20},        {},                     {{0x20, 0x80}},                          {0x80, 0, 0, 0xFF, N},  0x202, {},                                        3},
      {"MOV A,!a",           {0xE5, 0x34, 0x12},  {0x11, 0, 0, 0xFF, 0},  {{0x1234, 0x00}},                        {0x00, 0, 0, 0xFF, Z},  0x203, {},                                        4},
      {"MOV A,(X)",          {0xE6},              {0, 0x20, 0, 0xFF, 0},  {{0x20, 0x42}},                          {0x42, 0x20, 0, 0xFF, 0}, 0x201, {},                                      3},
      {"MOV A,[d+X]",        {0xE7, 0x1F},        {0, 1, 0, 0xFF, 0},     {{0x20, 0x00}, {0x21, 0x13}, {0x1300, 0x42}}, {0x42, 1, 0, 0xFF, 0}, 0x202, {},                              6},
      {"MOV A,[d+X] page wrap", {0xE7, 0xFE},     {0, 1, 0, 0xFF, 0},     {{0xFF, 0x10}, {0x00, 0x14}, {0x100, 0x99}, {0x1410, 0x42}}, {0x42, 1, 0, 0xFF, 0}, 0x202, {},             6},
      {"MOV A,#i",           {0xE8, 0x42},        {},                     {},                                      {0x42, 0, 0, 0xFF, 0},  0x202, {},                                        2},
      {"MOV X,!a",           {0xE9, 0x34, 0x12},  {},                     {{0x1234, 0x80}},                        {0, 0x80, 0, 0xFF, N},  0x203, {},                                        4},
      {"NOT1 m.b",           {0xEA, 0x34, 0x12},  {},                     {{0x1234, 0x01}},                        {},                     0x203, {{0x1234, 0x00}},                          5},
      {"MOV Y,d",            {0xEB, 0x20},        {},                     {{0x20, 0x42}},                          {0, 0, 0x42, 0xFF, 0},  0x202, {},                                        3},
      {"MOV Y,!a",           {0xEC, 0x34, 0x12},  {},                     {{0x1234, 0x42}},                        {0, 0, 0x42, 0xFF, 0},  0x203, {},                                        4},
      {"NOTC",               {0xED},              {},                     {},                                      {0, 0, 0, 0xFF, C},     0x201, {},                                        3},
      {"POP Y",              {0xEE},              {0, 0, 0, 0xFE, 0},     {{0x01FF, 0x66}},                        {0, 0, 0x66, 0xFF, 0},  0x201, {},                                        4},
      {"SLEEP",              {0xEF},              {},                     {},                                      {},                     0x201, {},                                        3},
      {"BEQ taken",          {0xF0, 0x02},        {0, 0, 0, 0xFF, Z},     {},                                      {0, 0, 0, 0xFF, Z},     0x204, {},                                        4},
      {"BEQ not taken",      {0xF0, 0x02},        {},                     {},                                      {},                     0x202, {},                                        2},
      {"MOV A,d+X",          {0xF4, 0x1F},        {0, 1, 0, 0xFF, 0},     {{0x20, 0x42}},                          {0x42, 1, 0, 0xFF, 0},  0x202, {},                                        4},
      {"MOV A,d+X page wrap", {0xF4, 0xFF},       {0, 0x21, 0, 0xFF, 0},  {{0x20, 0x42}, {0x120, 0x99}},           {0x42, 0x21, 0, 0xFF, 0}, 0x202, {},                                      4},
      {"MOV A,!a+X",         {0xF5, 0x00, 0x12},  {0, 0x34, 0, 0xFF, 0},  {{0x1234, 0x42}},                        {0x42, 0x34, 0, 0xFF, 0}, 0x203, {},                                      5},
      {"MOV A,!a+Y wraps",   {0xF6, 0xFF, 0xFF},  {0, 0, 0x02, 0xFF, 0},  {{0x0001, 0x42}},                        {0x42, 0, 0x02, 0xFF, 0}, 0x203, {},                                      5},
      {"MOV A,[d]+Y",        {0xF7, 0x20},        {0, 0, 5, 0xFF, 0},     {{0x20, 0x00}, {0x21, 0x13}, {0x1305, 0x42}}, {0x42, 0, 5, 0xFF, 0}, 0x202, {},                              6},
      {"MOV X,d",            {0xF8, 0x20},        {},                     {{0x20, 0x42}},                          {0, 0x42, 0, 0xFF, 0},  0x202, {},                                        3},
      {"MOV X,d+Y",          {0xF9, 0x1F},        {0, 0, 1, 0xFF, 0},     {{0x20, 0x42}},                          {0, 0x42, 1, 0xFF, 0},  0x202, {},                                        4},
      {"MOV dd,ds",          {0xFA, 0x21, 0x20},  {0, 0, 0, 0xFF, Z},     {{0x21, 0x77}},                          {0, 0, 0, 0xFF, Z},     0x203, {{0x20, 0x77}},                            5},
      {"MOV Y,d+X",          {0xFB, 0x1F},        {0, 1, 0, 0xFF, 0},     {{0x20, 0x42}},                          {0, 1, 0x42, 0xFF, 0},  0x202, {},                                        4},
      {"INC Y",              {0xFC},              {0, 0, 0xFF, 0xFF, 0},  {},                                      {0, 0, 0x00, 0xFF, Z},  0x201, {},                                        2},
      {"MOV Y,A",            {0xFD},              {0x81, 0, 0, 0xFF, 0},  {},                                      {0x81, 0, 0x81, 0xFF, N}, 0x201, {},                                      2},
      {"DBNZ Y,r taken",     {0xFE, 0x10},        {0, 0, 0x02, 0xFF, 0},  {},                                      {0, 0, 0x01, 0xFF, 0},  0x212, {},                                        6},
      {"DBNZ Y,r not taken", {0xFE, 0x10},        {0, 0, 0x01, 0xFF, 0},  {},                                      {0, 0, 0x00, 0xFF, 0},  0x202, {},                                        4},
      {"STOP",               {0xFF},              {},                     {},                                      {},                     0x201, {},                                        3},
      // clang-format on
  };
  // The order of the combined list has no effect on the results, because Run rebuilds the state
  // for each case; it only decides the order in which failures are printed.
  cases.insert(cases.end(), rows.begin(), rows.end());
  return cases;
}

// Runs the cases and then checks that together they reach the entire opcode space. The
// expectations are non-fatal, so one broken instruction does not hide the others.
TEST_F(Spc700Test, EveryOpcodeBehavesAsPublished)
{
  // Holds first bytes only. Several rows for one opcode count once, and the table may grow with
  // further edge cases without affecting the check below.
  std::set<uint8_t> covered;
  for (const OpcodeCase& c : AllCases())
  {
    // Recorded before the case runs, so an instruction that fails is reported as wrong and not as
    // missing too.
    covered.insert(c.code[0]);
    std::string diff = Run(c);
    // The description begins with a space, so a failure reads like "NOP: PC=$200 (want $201)".
    EXPECT_TRUE(diff.empty()) << c.what << ":" << diff;
  }
  // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not end.
  // Each missing number is reported separately in hexadecimal, which makes it easy to find the
  // place for the new row.
  for (int op = 0; op < 256; op++)
    EXPECT_TRUE(covered.count(static_cast<uint8_t>(op))) << "no row for opcode $" << std::hex << op;
}

// Every slot of the grid names a handler of its own: a name written twice
// leaves another opcode without its handler.
TEST_F(Spc700Test, EveryTableSlotHasAHandler)
{
  // Compares handlers by their address. Two functions with equal bodies still have to be separate
  // functions with separate addresses for this check to pass.
  std::set<SpcOpcodeHandler> handlers;
  for (int op = 0; op < 256; op++)
  {
    // An EXPECT keeps the loop going, so several empty slots are listed in one run. A handler is
    // only compared here and not called.
    EXPECT_NE(SpcOpcodeTable[op], nullptr) << op;
    // insert reports through second whether the value was new. The message names the later of two
    // slots that share a handler; the earlier one is already in the set and has to be looked up in
    // the table.
    EXPECT_TRUE(handlers.insert(SpcOpcodeTable[op]).second)
        << "opcode $" << std::hex << op << " repeats a handler";
    // No instruction takes fewer than 2 cycles, NOP being one that takes exactly that. An entry
    // forgotten at the end of the table would be zero and fail here, while the exact costs are
    // checked by the rows of the other test.
    EXPECT_GE(SPC_OPCODE_CYCLES[op], 2) << op;
  }
}

} // namespace
