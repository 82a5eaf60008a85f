#pragma once

// Puts the main CPU into its reset state at the reset vector.
void ResetCpu();
// Power-on reset of the whole console, memory contents included.
void ResetMachine();
// The reset button: as ResetMachine, but work RAM keeps its contents.
void SoftResetMachine();
