; Cheat fixture: a program whose reads and writes show where cheats land.
; Fixed addresses (the tests write cheats on them):
;   $00:8000-$8003  DATA, the ROM bytes $11 $22 $33 $44
;   $00:8004        reset, the entry the reset vector names ($FFFC = $04)
;   $00:8008        reset_alt, an entry nothing names; a cheat of $08 on
;                   $00:FFFC makes the power-on reset start here
; At start the program stores $00 at $0220 (from reset) or $A5 (from
; reset_alt).  At every NMI (right after the frame end, where cheats are
; applied) it:
;   - reads DATA with the CPU into $0200,
;   - copies DATA..DATA+3 into $0210-$0213 by DMA through the work-RAM port,
;   - logs the byte at $0300 into $1C00 + (frame & $FF) and then clears it,
;     as a game that owns the byte would,
;   - counts the frame at $0100 (16-bit).
.include "header.inc"

FRAME = $0100
LOG   = $1C00
WATCH = $0300

.segment "CODE"

DATA:
    .byte $11, $22, $33, $44

reset:
    lda #$00
    bra start
reset_alt:
    lda #$A5
start:
    sta $0220
    ENTER_NATIVE_MODE
    stz FRAME
    sep #$20
    .a8
    lda #$80
    sta $4200           ; NMI on at V-blank
idle:
    wai
    bra idle

nmi:
    rep #$30
    .a16
    .i16
    pha
    phx
    sep #$20
    .a8
    lda $4210           ; acknowledge the NMI
    lda DATA
    sta $0200
    rep #$20
    .a16
    lda FRAME
    and #$00FF
    tax
    sep #$20
    .a8
    lda WATCH
    sta LOG,x
    stz WATCH
    ldx #$0210
    stx $2181           ; work-RAM port address $7E:0210
    stz $2183
    stz $4300           ; DMA 0: A bus to B bus, one register
    lda #$80
    sta $4301           ; B bus: $2180, the work-RAM port
    ldx #DATA
    stx $4302
    stz $4304           ; A bus: $00:DATA
    ldx #4
    stx $4305
    lda #$01
    sta $420B
    rep #$20
    .a16
    inc FRAME
    plx
    pla
    rti

irq:
    rti

CARTRIDGE_HEADER "VELMOR CHEATS"
CARTRIDGE_VECTORS reset, nmi, irq
