; A Super FX cartridge running superfx_basic.fx: immediates, a LOOP, a
; branch loop with its delay slot, RAM loads and stores and prefixes.  The
; main CPU (superfx_main.inc) copies the $14 result bytes to work RAM
; $7E:2000, CBR to $7E:2014 and $5A5A to $7E:2016; the test compares them
; with the values listed in superfx_basic.fx.
.include "superfx_main.inc"
SUPERFX_COMPUTE_FIXTURE "VELMOR SUPERFX BASIC", "superfx_basic.bin", $14
