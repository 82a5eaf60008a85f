; The 65c816 core on the whole machine: from the reset vector the program
; runs a set of computations in native and emulation mode, stores the results
; in work RAM, then enables the V-blank NMI and waits; the NMI handler counts
; frames.  The test runs it for 60 frames and expects in work RAM ($7E:xxxx):
;   $0000-01  NMI count, 16-bit: 60
;   $0010-13  $1234 * $0056 by shift-and-add, 32-bit: $00061D78
;   $0014     decimal $45 + $38: $83
;   $0015     carry of decimal $99 + $02: 1
;   $0016-17  decimal $1999 + $0001 (16-bit): $2000
;   $0018-19  decimal $2000 - $0001 (16-bit): $1999
;   $001A-1B  1 + 2 + ... + 100: $13BA
;   $001C-1D  Fibonacci number 24: $B520
;   $0020-2F  "VELMOR CPU TEST!" copied from ROM by MVN
;   $0030-31  $1111 + $2222 added by a JSL routine from stack-relative operands: $3333
;   $0032     LDA $F0,X with X = $20 in emulation mode (page-zero wrap, reads $0010): $78
;   $0033     decimal $99 + $02: $01
;   $0034-35  $F0F0 EOR $FFFF: $0F0F
;   $0036-37  $0101 TSB $1010, then TRB $0100: $1011
;   $0038-39  sum of the five words of a table walked with (d),y: $0F00
;   $00FF     $A5 once every computation has run
.p816
.include "header.inc"

.segment "CODE"
Reset:
    ENTER_NATIVE_MODE
    sta $0000           ; NMI count

    jsr Multiply
    jsr Decimal
    jsr SumTo100
    jsr Fibonacci
    jsr CopyText
    pea $1111
    pea $2222
    jsl AddStackArguments
    sta $30
    pla
    pla
    jsr BitOperations
    jsr WalkTable
    jsr EmulationWrap

    sep #$20
    .a8
    lda #$A5
    sta $FF
    lda #$80
    sta $4200           ; NMI on
Wait:
    wai
    bra Wait

    .a16
    .i16
; $10-$13 = $1234 * $0056: the multiplier's bits from the top, the product
; shifted left each step.
Multiply:
    lda #$1234
    sta $40
    lda #$0056
    sta $42
    stz $10
    stz $12
    ldx #16
@loop:
    asl $10
    rol $12
    asl $42
    bcc @skip
    clc
    lda $10
    adc $40
    sta $10
    lda $12
    adc #0
    sta $12
@skip:
    dex
    bne @loop
    rts

Decimal:
    sed
    sep #$20
    .a8
    clc
    lda #$45
    adc #$38
    sta $14
    clc
    lda #$99
    adc #$02
    sta $33
    lda #0
    rol a               ; the carry
    sta $15
    rep #$20
    .a16
    clc
    lda #$1999
    adc #$0001
    sta $16
    sec
    lda #$2000
    sbc #$0001
    sta $18
    cld
    rts

SumTo100:
    lda #0
    ldx #100
@loop:
    stx $50
    clc
    adc $50
    dex
    bne @loop
    sta $1A
    rts

Fibonacci:
    stz $60
    lda #1
    sta $62
    ldy #24
@loop:
    lda $60
    clc
    adc $62
    tax
    lda $62
    sta $60
    stx $62
    dey
    bne @loop
    lda $60
    sta $1C
    rts

CopyText:
    phb
    lda #15
    ldx #.loword(Text)
    ldy #$0020
    mvn #$00, #$7E      ; ROM bank 0 to work RAM
    plb
    rts

; Returns the sum of the two words pushed before the call.
AddStackArguments:
    lda 4,s             ; the second word pushed (above the 3-byte return address)
    clc
    adc 6,s
    rtl

BitOperations:
    lda #$F0F0
    eor #$FFFF
    sta $34
    lda #$0101
    sta $36
    lda #$1010
    tsb $36
    lda #$0100
    trb $36
    rts

; The pointer at $70 names the table; Y walks it.
WalkTable:
    lda #.loword(Table)
    sta $70
    phb
    phk
    plb                 ; the table is in the program bank
    lda #0
    ldy #0
@loop:
    clc
    adc ($70),y
    iny
    iny
    cpy #10
    bne @loop
    plb
    sta $38
    rts

EmulationWrap:
    sec
    xce                 ; emulation mode: 8-bit registers
    .a8
    .i8
    ldx #$20
    lda $F0,x           ; wraps to $0010
    sta $32
    clc
    xce
    rep #$30
    .a16
    .i16
    rts

Nmi:
    rep #$20
    .a16
    inc $0000
    rti

Irq:
    rti

Text:
    .byte "VELMOR CPU TEST!"
Table:
    .word $0100, $0200, $0300, $0400, $0500

CARTRIDGE_HEADER "VELMOR CPU COMPUTE"
CARTRIDGE_VECTORS Reset, Nmi, Irq
