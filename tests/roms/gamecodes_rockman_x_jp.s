; Game-code fixture "ROCKMAN X  " (country $00): the Japanese row with a
; locking code on $0BD8 that has a clean-up, and a code without work.  The
; byte logged at every NMI (gamecodes.inc) is one no code writes, so $0BD8
; keeps what the codes and the clean-up leave there.
.include "header.inc"

WATCH = $1FF0

CARTRIDGE_HEADER "ROCKMAN X  ", $00

.include "gamecodes.inc"
