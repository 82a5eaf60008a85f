; The SA-1 timer in linear mode with the H match alone: one interrupt every
; 512 dots, at H = 300 of the 18-bit count (tests/roms/sa1_timer.inc).
TIMER_CONTROL = $81
TIMER_H       = 300
TIMER_V       = 0
.include "sa1_timer.inc"

SA1_CARTRIDGE_HEADER "VELMOR SA-1 TIMER LIN"
CARTRIDGE_VECTORS Reset, MainNmi, MainIrq
