; Game-code fixture "SMASH T.V." (country $01): the North American row: a
; locking code on $18AA and $18A9, and the clean-up after it.
; The byte watched is logged at every NMI (gamecodes.inc).
.include "header.inc"

WATCH = $18AA

CARTRIDGE_HEADER "SMASH T.V.", $01

.include "gamecodes.inc"
