; The sound CPU's timers through the whole machine: the main CPU uploads a
; sound program that starts timer 0 (target 1), timer 1 (target 5) and
; timer 2 (target 16), sums each timer's 4-bit counter into a running byte
; and shows the three sums on ports 0, 1 and 2.  The main CPU's NMI handler
; records the three ports once per frame.
; Expected: $7E:0F00 = $01 once the upload is done; frame n's port bytes at
; $7E:1000+n, $7E:1100+n and $7E:1200+n (n = 0 .. 255).  Timers 0 and 1
; step on every second line and timer 2 four times a line, so a frame of
; 262 lines adds 131, 131 / 5 and 1048 / 16 expiries.
.p816
.include "header.inc"
.include "spcupload.inc"

.segment "ZEROPAGE"
frame_index: .res 2

.segment "CODE"
Reset:
    sei
    clc
    xce                 ; native mode
    rep #$10
    sep #$20
    .a8
    .i16
    ldx #$1FFF
    txs
    stz a:$0F00
    ldx #$0000
    stx frame_index
    START_SOUND_PROGRAM SpcProgram, SPC_PROGRAM_SIZE
    lda #$80
    sta $4200           ; NMI on
Wait:
    wai
    bra Wait

Nmi:
    pha
    phx
    ldx frame_index
    cpx #$0100
    bcs Done
    lda $2140
    sta a:$1000,x
    lda $2141
    sta a:$1100,x
    lda $2142
    sta a:$1200,x
    inx
    stx frame_index
Done:
    plx
    pla
    rti

Irq:
    rti

.segment "RODATA"
; The sound program, loaded at $0200.
SpcProgram:
    .byte $8F, $01, $FA ; MOV $FA,#1: timer 0 target
    .byte $8F, $05, $FB ; MOV $FB,#5: timer 1 target
    .byte $8F, $10, $FC ; MOV $FC,#16: timer 2 target
    .byte $8F, $07, $F1 ; MOV $F1,#$07: timers on, boot program off
SumLoop:
    .byte $E4, $FD      ; MOV A,$FD (reading clears the counter)
    .byte $60           ; CLRC
    .byte $84, $20      ; ADC A,$20
    .byte $C4, $20      ; MOV $20,A
    .byte $C4, $F4      ; MOV $F4,A
    .byte $E4, $FE      ; MOV A,$FE
    .byte $60           ; CLRC
    .byte $84, $21      ; ADC A,$21
    .byte $C4, $21      ; MOV $21,A
    .byte $C4, $F5      ; MOV $F5,A
    .byte $E4, $FF      ; MOV A,$FF
    .byte $60           ; CLRC
    .byte $84, $22      ; ADC A,$22
    .byte $C4, $22      ; MOV $22,A
    .byte $C4, $F6      ; MOV $F6,A
    .byte $2F, <(SumLoop - SumEnd) ; BRA SumLoop
SumEnd:
SPC_PROGRAM_SIZE = * - SpcProgram

CARTRIDGE_HEADER "VELMOR SOUND TIMERS"
CARTRIDGE_VECTORS Reset, Nmi, Irq
