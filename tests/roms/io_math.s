; The CPU's multiply and divide units on the whole machine.  For each of the
; eight cases of the tables below the program multiplies a x b through
; $4202/$4203 and divides the 16-bit dividend by the divisor through
; $4204-$4206 (waiting out the units' 8 and 16 cycles with NOPs), and stores
; 6 bytes at $7E:0100 + 8 n: the product, the quotient and the remainder,
; each low byte first.  Division by 0 gives quotient $FFFF and the dividend.
; Expected: those bytes, and $7E:0000 = $A5 when the program is done.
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
    ldx #$0000          ; case
    ldy #$0100          ; result address
Next:
    lda MulA,x
    sta $4202
    lda MulB,x
    sta $4203
    nop
    nop
    nop
    nop
    lda $4216
    sta $0000,y
    lda $4217
    sta $0001,y
    rep #$20
    .a16
    txa
    asl a
    tax
    lda Dividend,x
    sta $4204
    txa
    lsr a
    tax
    sep #$20
    .a8
    lda Divisor,x
    sta $4206
    nop
    nop
    nop
    nop
    nop
    nop
    nop
    nop
    lda $4214
    sta $0002,y
    lda $4215
    sta $0003,y
    lda $4216
    sta $0004,y
    lda $4217
    sta $0005,y
    rep #$20
    .a16
    tya
    clc
    adc #8
    tay
    sep #$20
    .a8
    inx
    cpx #8
    bne Next
    lda #$A5
    sta $0000
Done:
    bra Done

Nmi:
Irq:
    rti

.segment "RODATA"
MulA:
    .byte 200, 0, 255, 1, 16, 3, 128, 77
MulB:
    .byte 200, 255, 255, 1, 16, 85, 2, 0
Dividend:
    .word $1234, $FFFF, 1000, 5, 0, $FFFF, $8000, 12345
Divisor:
    .byte 0, 1, 7, 10, 3, 255, $80, 99

CARTRIDGE_HEADER "VELMOR IO MATH"
CARTRIDGE_VECTORS Reset, Nmi, Irq
