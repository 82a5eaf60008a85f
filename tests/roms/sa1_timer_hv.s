; The SA-1 timer in HV mode with both matches: one interrupt a frame, at
; line 100 and dot 200 after the restart (tests/roms/sa1_timer.inc).
TIMER_CONTROL = $03
TIMER_H       = 200
TIMER_V       = 100
.include "sa1_timer.inc"

SA1_CARTRIDGE_HEADER "VELMOR SA-1 TIMER HV"
CARTRIDGE_VECTORS Reset, MainNmi, MainIrq
