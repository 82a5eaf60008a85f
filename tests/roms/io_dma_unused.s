; A game that writes the unused DMA cells every frame: each NMI stores the
; frame count at $430B and $5A at $437F ($437B's cell), then counts the frame
; in $7E:0000.  The runner must report each cell once, not once per frame.
.p816
.include "header.inc"

.segment "CODE"
Reset:
    ENTER_NATIVE_MODE
    sta f:$7E0000
    sep #$20
    .a8
    lda #$80
    sta $4200           ; NMI on
Wait:
    wai
    bra Wait

Nmi:
    sep #$20
    .a8
    pha
    lda f:$7E0000
    inc a
    sta f:$7E0000
    sta $430B
    lda #$5A
    sta $437F
    pla
    rti

Irq:
    rti

CARTRIDGE_HEADER "VELMOR DMA UNUSED"
CARTRIDGE_VECTORS Reset, Nmi, Irq
