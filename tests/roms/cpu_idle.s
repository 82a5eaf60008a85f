; Idle-loop skipping on the whole machine: the program waits for every NMI,
; first in a tight polling loop (LDA of a RAM flag, BEQ back onto it), from
; the 30th frame on with WAI, from the 60th on by polling the V-blank flag
; of $4210 (BPL back onto the read) before the RAM flag; after each NMI it
; does a little work, part of it a counting loop that is never skipped.  Run for N frames with the skip
; on and off, work RAM must be the same, and the skip run must be faster.
; Expected in work RAM ($7E:xxxx) after N frames:
;   $0000     the NMI flag, cleared by the main loop: 0
;   $0002-03  NMI count: N
;   $0004-05  frames handled by the main loop: N
;   $0006-07  checksum c(k) = 3 * c(k-1) + k (16-bit), c(0) = 0, after N frames
;   $0008-09  iterations of the counting loops: 200 * N
.p816
.include "header.inc"

.segment "CODE"
Reset:
    ENTER_NATIVE_MODE
    sta $00
    sta $02
    sta $04
    sta $06
    sta $08
    sep #$20
    .a8
    lda #$80
    sta $4200           ; NMI on

Main:
    rep #$20
    .a16
    lda $04
    cmp #60
    bcs WaitForVBlank
    cmp #30
    sep #$20
    .a8
    bcs WaitWithWai
Poll:
    lda $00
    beq Poll
    bra Frame
WaitWithWai:
    wai
    lda $00
    beq WaitWithWai
    bra Frame
WaitForVBlank:
    sep #$20
    .a8
@status:
    lda $4210
    bpl @status
    bra Poll
Frame:
    stz $00
    rep #$20
    .a16
    inc $04
    lda $06
    asl a
    clc
    adc $06
    clc
    adc $04
    sta $06
    ldx #200
Count:
    inc $08
    dex
    bne Count
    sep #$20
    .a8
    bra Main

Nmi:
    rep #$30
    .a16
    .i16
    pha
    sep #$20
    .a8
    lda #1
    sta $00
    rep #$20
    .a16
    inc $02
    pla
    rti

Irq:
    rti

CARTRIDGE_HEADER "VELMOR CPU IDLE"
CARTRIDGE_VECTORS Reset, Nmi, Irq
