; Game-code fixture "SUPER MARIOWORLD" (country $01): the North American
; catalogue's row of the same title: one code, the alternating invincibility
; timer at $1497.
; The byte watched is logged at every NMI (gamecodes.inc).
.include "header.inc"

WATCH = $1497

CARTRIDGE_HEADER "SUPER MARIOWORLD", $01

.include "gamecodes.inc"
