; The SA-1 at work without end, the main CPU beside it frame by frame: at
; any frame's end the SA-1 is in the middle of a round, its arithmetic unit
; holding a product, a quotient or a running sum and, as often as not, an
; interrupt from the main CPU pending behind its I flag.
;
; The SA-1 works in rounds r = 0, 1, 2, ... (I-RAM $0010, 16-bit), with
; interrupts masked.  Round r sets the arithmetic mode r AND 3 (0 multiply,
; 1 divide, 2 and 3 a cumulative sum from 0) and runs 256 + (40 r AND $0FFF)
; units over k = 0, 1, 2, ... (Y, counted on across rounds).  A unit gives
; the unit operand A = k and B = (k XOR $3C5A) OR 1, then puts the five
; result bytes at offset 8 k AND $1FF8 of its BW-RAM window ($2225 = 1:
; BW-RAM $2000-$3FFF), and the low byte of k at pixel 8 k AND $1FF8 of the
; bit-map view of banks $60-$6F (two bits per pixel, $223F = $80: BW-RAM
; $0000-$07FF).  After a round it interrupts the main CPU through $2209
; (message r AND $0F) and unmasks interrupts for a moment.  Its IRQ handler
; counts the main CPU's interrupts at I-RAM $0020 and keeps $2301 at $0021.
;
; The main CPU shows BW-RAM $0000-$07FF (bank $40) as BG1's characters and
; its own window onto BW-RAM ($2224 = 1: $2000-$3FFF at $6000) from VRAM
; word $0400 on.  Every NMI it interrupts the SA-1 through $2200 (message
; frame AND $0F), moves both to VRAM, copies I-RAM $0000-$00FF to $7E:1000
; and counts the frame at $7E:0000.  Its IRQ handler keeps $2300 at
; $7E:0100 + n (n = $7E:0002, counting on) and clears the interrupt.
.p816
.include "header.inc"
.include "sa1.inc"

ROUND = $10             ; SA-1 direct page: the round, 16-bit
UNITS = $12             ; the units left in the round
TICKS = $20             ; interrupts taken from the main CPU
CFR_SEEN = $21

.segment "CODE"
Reset:
    SA1_ENTER_NATIVE_MODE
    lda #$80
    sta $2100           ; forced blank while the screen is set up
    rep #$20
    .a16
    lda #$0000
    sta $7E0000         ; the frame count
    sta $7E0002         ; the IRQ log index
    sep #$20
    .a8
    SA1_SET_VECTOR SA1_CRV, Sa1Start
    SA1_SET_VECTOR SA1_CIV, Sa1Irq
    lda #$80            ; the SA-1's IRQ reaches the main CPU
    sta SA1_SIE
    lda #$01
    sta SA1_BMAPS       ; the main CPU's $6000-$7FFF: BW-RAM $2000-$3FFF

    LOAD_COLOURS Colours, 8
    SHOW_BWRAM_CHARACTERS $00FF  ; characters 0-255: the two 2 KB pieces of BW-RAM

    stz SA1_CCNT        ; out of reset: the SA-1 starts at its vector
    lda #$80
    sta $4200           ; NMI on
    cli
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
    sep #$20
    .a8
    and #$0F
    ora #$80            ; interrupt the SA-1, message frame AND $0F
    sta SA1_CCNT
    ldx #$0000          ; BW-RAM $0000-$07FF to VRAM word 0
    stx $2116
    lda #$40
    ldx #$0000
    jsr MoveToVram
    ldx #$0400          ; the main CPU's window to VRAM word $0400
    stx $2116
    lda #$00
    ldx #$6000
    jsr MoveToVram
    rep #$20
    .a16
    ldx #$0000
CopyIram:
    lda $3000,x
    sta $7E1000,x
    inx
    inx
    cpx #$0100
    bne CopyIram
    sep #$20
    .a8
    lda $4210
    rep #$30
    .a16
    plx
    pla
    rti

; DMA of 2 KB from A:X to the VRAM address set (8-bit A, 16-bit X).
MoveToVram:
    .a8
    .i16
    sta $4304
    stx $4302
    ldx #$0800
    stx $4305
    lda #$01            ; two registers, $2118 and $2119
    sta $4300
    lda #$18
    sta $4301
    lda #$01
    sta $420B
    rts

MainIrq:
    rep #$30
    .a16
    .i16
    pha
    phx
    lda $7E0002
    and #$00FF
    tax
    inc a
    sta $7E0002
    sep #$20
    .a8
    lda SA1_SFR
    sta $7E0100,x
    lda #$80
    sta SA1_SIC
    rep #$20
    .a16
    plx
    pla
    rti

; ---- The SA-1's program.
Sa1Start:
    SA1_ENTER_NATIVE_MODE
    ldx #$0000
    stx ROUND
    stx TICKS
    txy                 ; k
    lda #$80
    sta SA1_CIE         ; interrupts from the main CPU
    lda #$01
    sta SA1_BMAP        ; the SA-1's $6000-$7FFF: BW-RAM $2000-$3FFF
    lda #$80
    sta SA1_BBF         ; the bit-map view at two bits per pixel
Round:
    sei
    lda ROUND
    and #$03
    sta SA1_MCNT
    rep #$20
    .a16
    lda ROUND
    asl a
    asl a
    asl a
    sta UNITS
    asl a
    asl a
    clc
    adc UNITS           ; 40 r
    and #$0FFF
    clc
    adc #256
    sta UNITS
Unit:
    tya
    sta SA1_MA
    eor #$3C5A
    ora #$0001
    sta SA1_MB          ; its high byte starts the operation
    tya
    asl a
    asl a
    asl a
    and #$1FF8
    tax
    lda SA1_MR
    sta $6000,x
    lda SA1_MR + 2
    sta $6002,x
    sep #$20
    .a8
    lda SA1_MR + 4
    sta $6004,x
    tya
    sta $600000,x       ; a pixel of the bit-map view
    rep #$20
    .a16
    iny
    dec UNITS
    bne Unit
    inc ROUND
    sep #$20
    .a8
    lda ROUND
    and #$0F
    ora #$80            ; interrupt the main CPU, message r AND $0F
    sta SA1_SCNT
    cli                 ; a pending interrupt is taken here
    nop
    nop
    nop
    bra Round

Sa1Irq:
    pha
    inc TICKS
    lda SA1_CFR
    sta CFR_SEEN
    lda #$80
    sta SA1_CIC
    pla
    rti

.segment "RODATA"
Colours:
    .word $0000, $7C1F, $03E0, $7FFF

SA1_CARTRIDGE_HEADER "VELMOR SA-1 WORK", $05
CARTRIDGE_VECTORS Reset, Nmi, MainIrq
