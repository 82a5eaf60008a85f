; Smoke test of the whole machine: the program starts at the reset vector,
; switches to native mode, stores $1234 at $7E:0000, enables the V-blank NMI
; and waits for it; the NMI handler counts frames in $7E:0002 (16-bit).
; Expected after N frames: $7E:0000 = $34 $12, $7E:0002 counts the NMIs.
.p816
.include "header.inc"

.segment "CODE"
Reset:
    sei
    clc
    xce                 ; native mode
    rep #$30
    .a16
    .i16
    lda #$1234
    sta f:$7E0000
    lda #$0000
    sta f:$7E0002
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
    lda f:$7E0002
    inc a
    sta f:$7E0002
    pla
    sep #$20
    .a8
    rti

Irq:
    rti

CARTRIDGE_HEADER "VELMOR SMOKE"
CARTRIDGE_VECTORS Reset, Nmi, Irq
