; Game-code fixture "SUPER MARIOWORLD" (country $00): the Japanese catalogue's
; row: Player 99, two locked writes and the alternating invincibility timer at
; $1497.
; The byte watched is logged at every NMI (gamecodes.inc).
.include "header.inc"

WATCH = $1497

CARTRIDGE_HEADER "SUPER MARIOWORLD", $00

.include "gamecodes.inc"
