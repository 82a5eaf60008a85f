; A plain 32 KB LoROM cartridge whose header title is padded with zero bytes
; instead of spaces, as homebrew and test images often are: its 21st title
; byte ($7FD4) is 0, the mark of a Satellaview title, yet it is no such
; title and needs no BIOS.  At reset it stores its marker:
;   $7E:0000-$0001  $5A $C3
; Expected: without a Satellaview BIOS the image runs as the cartridge its
; header describes and leaves the marker.
.p816
.include "header.inc"

.segment "CODE"
Reset:
    sei
    clc
    xce
    sep #$30
    .a8
    .i8
    lda #$5A
    sta f:$7E0000
    lda #$C3
    sta f:$7E0001
Done:
    bra Done

Irq:
    rti

.segment "HEADER"
    .byte "VELMOR ZERO TITLE"
    .res 21 - .strlen("VELMOR ZERO TITLE"), $00 ; padded with zeros
    .byte $20           ; map mode: LoROM, slow
    .byte $00           ; cartridge type: ROM only
    .byte $05           ; ROM size: 32 KB
    .byte $00           ; save RAM: none
    .byte $01           ; region: North America
    .byte $33           ; maker
    .byte $00           ; version
    .word $FFFF         ; checksum complement
    .word $0000         ; checksum

CARTRIDGE_VECTORS Reset, Irq, Irq
