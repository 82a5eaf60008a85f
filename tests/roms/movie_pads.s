; Input movies on the whole machine: a game that sees its pads only through
; the auto-read registers.  With NMI and auto-read on, the NMI handler of
; frame k (k = 0, 1, ...) waits until the automatic read is over, then reads
; all four pad words ($4218-$421F, eight register reads) and stores:
;   $7E:2000 + 2 (k mod 4096)   pad 1, as $4218/$4219 gave it
;   $7E:4000 + 2 (k mod 4096)   pad 2, as $421A/$421B gave it
;   $7E:0010                    the 16-bit sum of every pad-1 word read
;   $7E:0012                    k + 1, the frames seen
; Expected: the logs hold the input frame by frame; a movie played back from
; its start state gives the same work RAM as the recording did.
.p816
.include "header.inc"

.segment "CODE"
Reset:
    ENTER_NATIVE_MODE
    stz $10
    stz $12
    sep #$20
    .a8
    lda #$81            ; NMI and the automatic pad read on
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
    sep #$20
    .a8
@busy:
    lda $4212
    lsr a
    bcs @busy
    rep #$20
    .a16
    lda $12
    and #$0FFF
    asl a
    tax
    lda $4218
    sta f:$7E2000,x
    clc
    adc $10
    sta $10
    lda $421A
    sta f:$7E4000,x
    lda $421C
    lda $421E
    inc $12
    sep #$20
    .a8
    lda $4210
    rep #$30
    .a16
    .i16
    plx
    pla
    rti

Irq:
    rti

CARTRIDGE_HEADER "VELMOR MOVIE PADS"
CARTRIDGE_VECTORS Reset, Nmi, Irq
