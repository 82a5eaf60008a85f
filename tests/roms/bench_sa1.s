; The SA-1 benchmark: the SA-1 works without end in rounds while the main
; CPU waits for each NMI, as a game does that leaves its work to the SA-1.
;
; The SA-1 (direct page in I-RAM) keeps a table T of 128 words at I-RAM
; $0200, T[k] = k x $0123 at the start, and the 2 KB picture at BW-RAM
; $0800 cleared.  Round r = 0, 1, 2, ... (ROUND, I-RAM $0010):
;   1. T[k] = 5 T[k] + r (16-bit), a loop over I-RAM;
;   2. the arithmetic unit multiplies T[k] x T[127 - k] (signed), the low
;      four result bytes to BW-RAM $0000 + 4k through its $6000 window;
;   3. its cumulative sum of k x T[k] over the 128 words, the five result
;      bytes to SUM (I-RAM $0020);
;   4. it divides T[k] AND $7FFF by ((k + r) AND $FF) OR 1 for k < 32,
;      quotient and remainder (16 bits each) to BW-RAM $0200 + 4k through
;      bank $40;
;   5. picture byte i (i < 2048) += the low byte of T[i AND 127], 8-bit
;      loads and stores through bank $40;
;   6. the round's record at BW-RAM $1000 + 512 (r AND 3): T moved there by
;      MVN, then the word r and the five sum bytes from offset 256;
; then DONE (I-RAM $0012) and BW-RAM $1F00 get r + 1, the rounds finished.
; Its IRQ handler counts the main CPU's interrupts at TICKS (I-RAM $0014).
;
; The main CPU shows the picture as BG1's 2-bit characters.  Every NMI it
; counts the frame at $7E:0000, keeps DONE at $7E:0100 + 2 (frame AND $3F)
; and TICKS at $7E:0200 + 2 (frame AND $3F), interrupts the SA-1 through
; $2200 and moves the picture to VRAM word 0.
.p816
.include "header.inc"
.include "sa1.inc"

ROUND = $10
DONE = $12
TICKS = $14
SUM = $20
T = $0200               ; I-RAM, clear of the stack below $0200
PICTURE = $0800         ; BW-RAM
RECORDS = $1000
DONE_BWRAM = $1F00

.segment "CODE"
Reset:
    SA1_ENTER_NATIVE_MODE
    lda #$80
    sta $2100           ; forced blank while the screen is set up
    rep #$20
    .a16
    lda #$0000
    sta $7E0000
    sep #$20
    .a8
    SA1_SET_VECTOR SA1_CRV, Sa1Start
    SA1_SET_VECTOR SA1_CIV, Sa1Irq

    LOAD_COLOURS Colours, 8
    SHOW_BWRAM_CHARACTERS $007F  ; characters 0-127: the picture

    stz SA1_CCNT        ; out of reset: the SA-1 starts at its vector
    lda #$80
    sta $4200           ; NMI on
Idle:
    wai
    bra Idle

Nmi:
    rep #$30
    .a16
    .i16
    pha
    phx
    lda $7E0000
    inc a
    sta $7E0000
    and #$003F
    asl a
    tax
    lda $3000 + DONE
    sta $7E0100,x
    lda $3000 + TICKS
    sta $7E0200,x
    sep #$20
    .a8
    lda #$80
    sta SA1_CCNT        ; an interrupt for the SA-1
    ldx #$0000
    stx $2116
    DMA_TO_PORT 0, $01, $2118, $400000 + PICTURE, $0800 ; the picture, BW-RAM through bank $40
    lda $4210
    rep #$30
    .a16
    plx
    pla
    rti

; ---- The SA-1's program.
Sa1Start:
    SA1_ENTER_NATIVE_MODE
    rep #$20
    .a16
    stz ROUND
    stz DONE
    stz TICKS
    ldx #$0000
    lda #$0000
StartTable:
    sta T,x
    clc
    adc #$0123
    inx
    inx
    cpx #$0100
    bne StartTable
    lda #$0000
    ldx #$0000
ClearPicture:
    sta $400000 + PICTURE,x
    inx
    inx
    cpx #$0800
    bne ClearPicture
    sep #$20
    .a8
    lda #$80
    sta SA1_CIE         ; interrupts from the main CPU
    cli

Round:
    rep #$20
    .a16
    ldx #$0000          ; 1. T[k] = 5 T[k] + r
StepTable:
    lda T,x
    asl a
    asl a
    clc
    adc T,x
    clc
    adc ROUND
    sta T,x
    inx
    inx
    cpx #$0100
    bne StepTable

    sep #$20            ; 2. the products T[k] x T[127 - k]
    .a8
    stz SA1_MCNT
    rep #$20
    .a16
    ldx #$0000          ; 4k
Products:
    txa
    lsr a
    tay                 ; 2k
    lda T,y
    sta SA1_MA
    tya
    eor #$00FE          ; 2 (127 - k)
    tay
    lda T,y
    sta SA1_MB          ; its high byte starts the multiplication
    lda SA1_MR
    sta $6000,x
    lda SA1_MR + 2
    sta $6002,x
    inx
    inx
    inx
    inx
    cpx #$0200
    bne Products

    sep #$20            ; 3. the cumulative sum of k x T[k]
    .a8
    lda #$02
    sta SA1_MCNT        ; from 0
    rep #$20
    .a16
    ldx #$0000          ; 2k
WeightedSum:
    lda T,x
    sta SA1_MA
    txa
    lsr a
    sta SA1_MB
    inx
    inx
    cpx #$0100
    bne WeightedSum
    lda SA1_MR
    sta SUM
    lda SA1_MR + 2
    sta SUM + 2
    sep #$20
    .a8
    lda SA1_MR + 4
    sta SUM + 4

    lda #$01            ; 4. the quotients
    sta SA1_MCNT
    rep #$20
    .a16
    ldx #$0000          ; 4k
Quotients:
    txa
    lsr a
    tay                 ; 2k
    lda T,y
    and #$7FFF
    sta SA1_MA
    tya
    lsr a
    clc
    adc ROUND
    and #$00FF
    ora #$0001
    sta SA1_MB          ; the divisor starts the division
    lda SA1_MR
    sta $400200,x
    lda SA1_MR + 2
    sta $400202,x
    inx
    inx
    inx
    inx
    cpx #$0080
    bne Quotients

    sep #$20            ; 5. the picture
    .a8
    ldx #$0000
Picture:
    ldy #$0000
PictureRow:
    lda $400000 + PICTURE,x
    clc
    adc T,y
    sta $400000 + PICTURE,x
    inx
    iny
    iny
    cpy #$0100
    bne PictureRow
    cpx #$0800
    bne Picture

    rep #$20            ; 6. the record
    .a16
    lda ROUND
    and #$0003
    xba
    asl a               ; x 512
    clc
    adc #RECORDS
    tay
    ldx #T
    lda #$00FF
    mvn #$00, #$40      ; T into BW-RAM; the data bank is $40 after it
    lda ROUND
    sta a:$0000,y
    lda SUM
    sta a:$0002,y
    lda SUM + 2
    sta a:$0004,y
    sep #$20
    .a8
    lda SUM + 4
    sta a:$0006,y
    rep #$20
    .a16
    phk
    plb
    inc ROUND
    lda ROUND
    sta DONE
    sta $400000 + DONE_BWRAM
    jmp Round

; The data bank may be $40 (just after the record's MVN): the register is
; written through its long address.
Sa1Irq:
    sep #$20
    .a8
    pha
    lda #$80
    sta f:SA1_CIC
    pla
    rep #$20
    .a16
    inc TICKS
    rti

.segment "RODATA"
Colours:
    .word $0000, $7C1F, $03E0, $7FFF

SA1_CARTRIDGE_HEADER "VELMOR SA-1 BENCH"
CARTRIDGE_VECTORS Reset, Nmi, Reset
