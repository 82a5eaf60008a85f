// The main CPU's four opcode tables.
#include "common/cpu/cpu_tables.h"

#include "common/cpu/cpu.h"
#include "common/cpu/main_cpu.h"

// The index encodes the register widths, so the order must stay that of OPCODE_TABLES: entry 2 is
// both wide.
const CpuOpcodeHandler* const CpuOpcodeTables[4] = {
    CpuOps::OPCODE_TABLES<MainCpu>[0],
    CpuOps::OPCODE_TABLES<MainCpu>[1],
    CpuOps::OPCODE_TABLES<MainCpu>[2],
    CpuOps::OPCODE_TABLES<MainCpu>[3],
};
