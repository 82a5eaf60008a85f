; The Super FX benchmark: every frame the main CPU writes the frame count to
; R3 ($3006), starts bench_superfx.fx at $00:C000 (256 colours, 128 lines),
; waits for GO to clear and waits for the NMI, whose handler moves the 32 KB
; screen to VRAM, shown as BG1 in mode 3 as in superfx_plot.inc.  Work RAM
; $7E:0010 counts the frames drawn.
.include "superfx_plot.inc"

SUPERFX_HEADER "VELMOR SUPERFX BENCH"
CARTRIDGE_VECTORS Reset, Nmi, Nmi

.segment "CODE"
Reset:
    ENTER_NATIVE_MODE
    sep #$20
    .a8
    lda #$80
    sta $2100
    lda #$80
    sta $2115
    rep #$20
    .a16
    stz $10
    SUPERFX_SCREEN_MAP
    sep #$20
    .a8
    stz $2121
    ldx #$0000
Palette:
    txa
    sta $2122
    eor #$3F
    sta $2122
    inx
    cpx #256
    bne Palette
    SUPERFX_SCREEN_LAYER 3
    stz $3038           ; SCBR 0
    stz $3034           ; PBR 0
    lda #$80
    sta $4200           ; NMI on
Frame:
    rep #$20
    .a16
    lda $10
    sta $3006           ; R3
    inc $10
    sep #$20
    .a8
    lda #$1B            ; SCMR: buses, 256 colours, 128 lines
    sta $303A
    rep #$20
    .a16
    lda #$C000
    sta $301E
    sep #$20
    .a8
Wait:
    lda $3030
    and #$20
    bne Wait
    stz $303A
    wai
    bra Frame

Nmi:
    rep #$20
    .a16
    pha
    SUPERFX_SCREEN_TO_VRAM $8000
    lda $4210
    rep #$20
    .a16
    pla
    rti

.segment "FXCODE"
    .incbin "bench_superfx.bin"
