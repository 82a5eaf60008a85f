; A 32 KB LoROM cartridge whose header carries the map byte $35, the extended
; HiROM value, though the image is far too small for that layout.  It must
; run as the plain LoROM cartridge it is: the reset code stores a marker in
; work RAM ($7E:0000 = $4D $35) and counts frames in $7E:0002.
.p816
.include "header.inc"

.segment "CODE"
Reset:
    ENTER_NATIVE_MODE
    lda #$354D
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

CARTRIDGE_HEADER "VELMOR MAP 35", , $35
CARTRIDGE_VECTORS Reset, Nmi, Irq
