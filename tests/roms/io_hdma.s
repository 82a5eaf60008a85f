; HDMA on the whole machine: two channels write the work-RAM port $2180 at
; every H-blank of lines 0-224, so the bytes each line sends land in work RAM
; in order.  Channel 0 is direct (mode 0, repeat runs of 112, 112 and 1
; lines), channel 1 indirect (mode 0, repeat runs of 96, 96 and 33 lines
; whose data lie elsewhere in ROM).  At every V-blank the NMI handler points
; the port back at $7E:2000 and enables both channels for the next frame;
; a V-blank write of $420C takes effect at the frame start.
; Expected after N >= 3 frames, for line L = 0-224:
;   $7E:2000 + 2 L = (3 L) & $FF      (channel 0 runs first in a line)
;   $7E:2001 + 2 L = (5 L + 7) & $FF  (channel 1)
;   $7E:2000 + 450 onwards: 0 (cleared at start, never written)
;   $7E:0002-03: the NMI count
.p816
.include "header.inc"

.segment "CODE"
Reset:
    sei
    clc
    xce
    rep #$10
    .i16
    sep #$20
    .a8
    ldx #$01FF
    txs
    ldx #$0000
    lda #$00
@clear:
    sta f:$7E2000,x
    inx
    cpx #$0400
    bne @clear
    stz $02
    stz $03

    ; Channel 0: direct, mode 0, to $2180.
    stz $4300
    lda #$80
    sta $4301
    ldx #DirectTable
    stx $4302
    lda #^DirectTable
    sta $4304
    ; Channel 1: indirect, mode 0, to $2180, data in bank 0.
    lda #$40
    sta $4310
    lda #$80
    sta $4311
    ldx #IndirectTable
    stx $4312
    lda #^IndirectTable
    sta $4314
    stz $4317

    lda #$80
    sta $4200           ; NMI on
Wait:
    wai
    bra Wait

Nmi:
    rep #$20
    .a16
    pha
    inc $02
    sep #$20
    .a8
    ldx #$2000
    stx $2181
    stz $2183
    lda #$03
    sta $420C
    lda $4210
    rep #$20
    .a16
    pla
    sep #$20
    .a8
    rti

Irq:
    rti

.segment "RODATA"
DirectTable:
    .byte $80 | 112
    .repeat 112, i
    .byte <(3 * i)
    .endrep
    .byte $80 | 112
    .repeat 112, i
    .byte <(3 * (i + 112))
    .endrep
    .byte $81
    .byte <(3 * 224)
    .byte $00

IndirectTable:
    .byte $80 | 96
    .word DataA
    .byte $80 | 96
    .word DataB
    .byte $80 | 33
    .word DataC
    .byte $00

DataA:
    .repeat 96, i
    .byte <(5 * i + 7)
    .endrep
DataB:
    .repeat 96, i
    .byte <(5 * (i + 96) + 7)
    .endrep
DataC:
    .repeat 33, i
    .byte <(5 * (i + 192) + 7)
    .endrep

CARTRIDGE_HEADER "VELMOR IO HDMA"
CARTRIDGE_VECTORS Reset, Nmi, Irq
