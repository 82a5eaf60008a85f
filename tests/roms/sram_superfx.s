; Save RAM that the main CPU reaches through plain memory of the map: a
; Super FX cartridge (header type $13), whose save RAM banks $70-$71 and
; windows $6000-$7FFF are mapped straight onto the buffer.  The NMI handler
; counts frames in $7E:0000; at frame 30 it stores $5A at $70:0000 and $C3 at
; $70:1234 (16-bit), once.  An auto-save must find these writes.
.p816
.include "header.inc"

.segment "CODE"
Reset:
    ENTER_NATIVE_MODE
    sta f:$7E0000       ; frame count
    sep #$20
    .a8
    lda #$80
    sta $4200           ; NMI on
Wait:
    wai
    bra Wait

Nmi:
    rep #$20
    .a16
    pha
    lda f:$7E0000
    inc a
    sta f:$7E0000
    cmp #30
    bne @done
    lda #$C35A
    sep #$20
    .a8
    sta f:$700000
    xba
    sta f:$701234
@done:
    rep #$20
    .a16
    pla
    sep #$20
    .a8
    rti

Irq:
    rti

CARTRIDGE_HEADER "VELMOR SUPERFX SRAM", , , $13
CARTRIDGE_VECTORS Reset, Nmi, Irq
