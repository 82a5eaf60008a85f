; A Super FX cartridge running superfx_ops.fx, which runs every plot,
; arithmetic, logic, multiply, shift, jump, fetch and word-memory
; instruction once.  The main CPU (superfx_main.inc) copies the $50 result
; bytes to work RAM $7E:2000, CBR to $7E:2050 and $5A5A to $7E:2052; the
; test compares them with the values listed in superfx_ops.fx.
.include "superfx_main.inc"
SUPERFX_COMPUTE_FIXTURE "VELMOR SUPERFX OPS", "superfx_ops.bin", $50
