// Placeholder opcode tables until the instruction core lands: every opcode is
// a one-byte instruction with six internal cycles.
#include <array>

#include "common/cpu.h"

namespace
{
void StubOpcode()
{
  g_Cpu.Cycles += 6;
}

constexpr std::array<CpuOpcodeHandler, 256> MakeTable()
{
  std::array<CpuOpcodeHandler, 256> table{};
  for (auto& entry : table)
    entry = StubOpcode;
  return table;
}

constexpr std::array<CpuOpcodeHandler, 256> STUB_TABLE = MakeTable();
} // namespace

const CpuOpcodeHandler* const CpuOpcodeTables[4] = {STUB_TABLE.data(), STUB_TABLE.data(), STUB_TABLE.data(),
                                                   STUB_TABLE.data()};
