; General DMA in its common modes, on the whole machine.  In forced blank the
; program copies three ROM tables into the PPU's memories, then reads OAM and
; CGRAM back into work RAM with B-to-A transfers:
;   mode 1 to $2118/$2119 ($2115 = $80): 256 bytes to VRAM word $1000,
;       byte i = (3 i + 1) & $FF
;   mode 0 to $2104: 544 bytes to OAM from 0, byte i = (i XOR $5A) & $FF
;   mode 2 to $2122: 64 bytes to CGRAM from colour 16, byte i = 7 i & $FF
;   mode 0 from $2138: OAM (544 bytes) to $7E:1000
;   mode 2 from $213B: colours 16-47 (64 bytes) to $7E:1400
;   mode 0 from $7E:1800 (16 bytes of $EE) to $2180 pointing at $7E:1810:
;       work RAM cannot feed its own port, so nothing moves
; Expected: VRAM bytes $2000-$20FF as the table; $7E:1000 the OAM table;
; $7E:1400 the CGRAM table with bit 7 of every odd (high) byte clear;
; $7E:1810-$181F still 0; $7E:0000 = $A5 when the program is done.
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
    lda #$80
    sta $2100           ; forced blank

    ; VRAM: word $1000, step after the high byte, mode 1.
    lda #$80
    sta $2115
    ldx #$1000
    stx $2116
    lda #$01
    sta $4300
    lda #$18
    sta $4301
    ldx #VramTable
    stx $4302
    lda #^VramTable
    sta $4304
    ldx #256
    stx $4305
    lda #$01
    sta $420B

    ; OAM from address 0, mode 0, on channel 1.
    ldx #$0000
    stx $2102
    stz $4310
    lda #$04
    sta $4311
    ldx #OamTable
    stx $4312
    lda #^OamTable
    sta $4314
    ldx #544
    stx $4315
    lda #$02
    sta $420B

    ; CGRAM from colour 16, mode 2, on channel 7.
    lda #16
    sta $2121
    lda #$02
    sta $4370
    lda #$22
    sta $4371
    ldx #CgramTable
    stx $4372
    lda #^CgramTable
    sta $4374
    ldx #64
    stx $4375
    lda #$80
    sta $420B

    ; OAM back into work RAM: B to A, mode 0 from $2138.
    ldx #$0000
    stx $2102
    lda #$80
    sta $4300
    lda #$38
    sta $4301
    ldx #$1000
    stx $4302
    lda #$7E
    sta $4304
    ldx #544
    stx $4305
    lda #$01
    sta $420B

    ; CGRAM back: B to A, mode 2 from $213B.
    lda #16
    sta $2121
    lda #$82
    sta $4300
    lda #$3B
    sta $4301
    ldx #$1400
    stx $4302
    ldx #64
    stx $4305
    lda #$01
    sta $420B

    ; Work RAM to its own port: nothing moves.
    ldx #$000F
@fill:
    lda #$EE
    sta f:$7E1800,x
    lda #$00
    sta f:$7E1810,x
    dex
    bpl @fill
    ldx #$1810
    stx $2181
    stz $2183
    stz $4300
    lda #$80
    sta $4301
    ldx #$1800
    stx $4302
    lda #$7E
    sta $4304
    ldx #16
    stx $4305
    lda #$01
    sta $420B

    lda #$A5
    sta f:$7E0000
Done:
    bra Done

Nmi:
Irq:
    rti

.segment "RODATA"
VramTable:
    .repeat 256, i
    .byte <(3 * i + 1)
    .endrep
OamTable:
    .repeat 544, i
    .byte <(i ^ $5A)
    .endrep
CgramTable:
    .repeat 64, i
    .byte <(7 * i)
    .endrep

CARTRIDGE_HEADER "VELMOR IO DMA"
CARTRIDGE_VECTORS Reset, Nmi, Irq
