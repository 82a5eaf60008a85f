; A general DMA requested on a channel that HDMA also uses.  HDMA channel 1
; (direct, mode 0) writes $2100 at every H-blank from the table below, so the
; rows of the picture are green (brightness 15) or black (forced blank) in
; runs; no layer is on, the back-drop is green.  Channel 1's count starts at
; its power-on value $FFFF.
;
; On the console HDMA on a channel ends that channel's general DMA, and a
; request for a channel that HDMA reaches before its turn never runs:
; - Phase A (frame 3, in V-blank): $420B = $02.  Channel 1's own DMA sends
;   table bytes to $2100 until the frame's HDMA set-up at the frame start
;   stops it: the CPU goes on in line 0, channel 1's address has advanced by
;   the bytes sent and its count holds the rest ($FFFF minus them).  The
;   program then puts the address back on the table and the count back to
;   $FFFF.
; - Phase B (frame 6, in V-blank): $420B = $03.  Channel 0 sends 65536 bytes
;   to $21FF (about 1.5 frames); the frame's HDMA set-up reaches channel 1
;   meanwhile, so channel 1's DMA never runs: its address and count stay.
; Every later frame shows the table's runs.
;
; Work RAM after the run ($7E:00xx):
;   $00-01 NMI count            $02-03 the table's address
;   $10    $A5: phase A done    $12-13 V counter after it  $14-15 H counter
;   $16-17 channel 1 $4312/3    $18-19 channel 1 $4315/6
;   $20    $A5: phase B done    $22-23 V counter after it  $24-25 H counter
;   $26-27 channel 1 $4312/3    $28-29 channel 1 $4315/6
;   $2A-2B channel 0 $4302/3    $2C-2D channel 0 $4305/6
.p816
.include "header.inc"

GREEN = $03E0

.segment "CODE"
Reset:
    ENTER_NATIVE_MODE
    sep #$20
    .a8
    lda #$80
    sta $2100
    ldx #0
@clear:
    stz $00,x
    inx
    cpx #$40
    bne @clear
    stz $2121
    lda #<GREEN
    sta $2122
    lda #>GREEN
    sta $2122
    stz $212C           ; no layers: the back-drop fills every row
    stz $212D
    stz $2130
    stz $2131

    ; Channel 1: direct HDMA, mode 0, to $2100.  $4315/6 are left alone.
    stz $4310
    stz $4311
    ldx #Table
    stx $4312
    stx $02
    lda #^Table
    sta $4314
    lda #$02
    sta $420C           ; from the next frame on

    lda #$0F
    sta $2100
    lda #$80
    sta $4200           ; NMI on

    lda #3
    jsr WaitForFrame
    lda #$02
    sta $420B           ; channel 1 alone
    ldx #$10
    jsr Record
    ldx #Table
    stx $4312           ; back on the table for the frames to come
    ldx #$FFFF
    stx $4315

    lda #6
    jsr WaitForFrame
    lda #$08            ; channel 0: A address fixed, mode 0
    sta $4300
    lda #$FF            ; to $21FF, a port nothing listens to
    sta $4301
    ldx #Table
    stx $4302
    lda #^Table
    sta $4304
    ldx #0              ; 65536 bytes
    stx $4305
    lda #$03
    sta $420B           ; channels 0 and 1
    ldx #$20
    jsr Record
    ldx $4302
    stx $2A
    ldx $4305
    stx $2C
Idle:
    wai
    bra Idle

; Waits in V-blank of the frame whose NMI count reaches A.
WaitForFrame:
    wai
    cmp $00
    beq @done
    bcs WaitForFrame
@done:
    rts

; Latches the counters and keeps them with channel 1's address and count at
; $00,X onwards.
Record:
    bit $2137
    lda $213D
    sta $02,x
    lda $213D
    and #$01
    sta $03,x
    lda $213C
    sta $04,x
    lda $213C
    and #$01
    sta $05,x
    lda $4312
    sta $06,x
    lda $4313
    sta $07,x
    lda $4315
    sta $08,x
    lda $4316
    sta $09,x
    lda #$A5
    sta $00,x
    rts

Nmi:
    rep #$20
    .a16
    pha
    inc $00
    sep #$20
    .a8
    lda $4210
    rep #$20
    .a16
    pla
    rti
    .a8

Irq:
    rti

.segment "RODATA"
    .byte $05           ; what a table read one byte early starts with
; Runs of lines (count, $2100): 225 lines in all.
Table:
    .byte 10, $0F, 5, $80, 20, $0F, 3, $80, 40, $0F, 12, $80
    .byte 30, $0F, 7, $80, 60, $0F, 1, $80, 23, $0F, 14, $80
    .byte $00

CARTRIDGE_HEADER "VELMOR IO DMA HDMA"
CARTRIDGE_VECTORS Reset, Nmi, Irq
