; Pad 1 on the whole machine, read automatically and serially.  With NMI and
; auto-read on, the NMI handler of frame k (k = 0, 1, ...) waits until the
; automatic read is over ($4212 bit 0), then stores:
;   $7E:1000 + 2 k   $4218/$4219, pad 1 as read automatically this frame
;   $7E:1800 + 2 k   the same 16 buttons read again through $4016 after a
;                    strobe, first bit (B) in bit 15
;   $7E:0004         the 17th serial bit (1: a pad is connected)
; Expected: both logs hold, frame by frame, the buttons of the --input
; script (B bit 15 ... R bit 4), Left clearing Right and Up clearing Down.
.p816
.include "header.inc"

.segment "CODE"
Reset:
    ENTER_NATIVE_MODE
    sta $00             ; frame index x 2
    sep #$20
    .a8
    lda #$81
    sta $4200
Wait:
    wai
    bra Wait

Nmi:
    rep #$30
    .a16
    .i16
    pha
    phx
    phy
    sep #$20
    .a8
@busy:
    lda $4212
    lsr a
    bcs @busy
    ldx $00
    rep #$20
    .a16
    lda $4218
    sta f:$7E1000,x
    ; Strobe, then sixteen serial reads into Y.
    sep #$20
    .a8
    lda #$01
    sta $4016
    stz $4016
    rep #$20
    .a16
    ldy #$0000
    lda #16
    sta $02
@bit:
    tya
    asl a
    tay
    sep #$20
    .a8
    lda $4016
    and #$01
    rep #$20
    .a16
    beq @zero
    iny
@zero:
    dec $02
    bne @bit
    tya
    sta f:$7E1800,x
    sep #$20
    .a8
    lda $4016
    and #$01
    sta $04
    rep #$30
    .a16
    .i16
    inx
    inx
    stx $00
    lda $4210
    ply
    plx
    pla
    rti

Irq:
    rti

CARTRIDGE_HEADER "VELMOR IO JOYPAD"
CARTRIDGE_VECTORS Reset, Nmi, Irq
