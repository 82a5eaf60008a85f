; The Super FX at work across frames: a title that starts "FX S" gives the
; chip slices of 350 instructions at the end of each line, so one pass of
; superfx_sweep.fx over its screen takes between two and three frames, and
; at most frames' ends the chip is in the middle of a pass.
;
; The main CPU writes the pass count (work RAM $7E:0010) to R3, starts the
; pass at $00:C000 with both buses (4 colours, 128 lines, SCBR 0), waits
; for GO to clear, takes the buses back, counts the pass and waits for the
; NMI, whose handler moves the 8 KB screen ($70:0000) to VRAM word 0, shown
; as BG1 in mode 0 as in superfx_plot.inc, and copies the chip's pass count
; ($70:3000) to $7E:0012.  Every NMI counts the frame at $7E:0002.
.include "superfx_plot.inc"

FRAMES = $02            ; direct page = work RAM $7E:0000 ($00 is the map's)
PASS = $10
FX_PASSES = $12
READY = $14             ; a pass is ready for the NMI to show

SUPERFX_HEADER "FX SWEEP VELMOR"
CARTRIDGE_VECTORS Reset, Nmi, Nmi

.segment "CODE"
Reset:
    ENTER_NATIVE_MODE
    stz FRAMES
    stz PASS
    stz FX_PASSES
    stz READY
    sep #$20
    .a8
    lda #$80
    sta $2100
    sta $2115
    SUPERFX_SCREEN_MAP
    sep #$20
    .a8
    LOAD_COLOURS Colours, 8
    SUPERFX_SCREEN_LAYER 0
    stz $3038           ; SCBR 0
    stz $3034           ; PBR 0
    lda #$80
    sta $4200           ; NMI on
Pass:
    rep #$20
    .a16
    lda PASS
    sta $3006           ; R3
    sep #$20
    .a8
    lda #$18            ; SCMR: both buses, 4 colours, 128 lines
    sta $303A
    rep #$20
    .a16
    lda #$C000
    sta $301E           ; R15: the high byte starts the pass
    sep #$20
    .a8
Wait:
    lda $3030
    and #$20
    bne Wait
    stz $303A           ; the buses back to the main CPU
    rep #$20
    .a16
    inc PASS
    inc READY
WaitForNmi:
    lda READY
    bne WaitForNmi
    bra Pass

Nmi:
    rep #$30
    .a16
    .i16
    pha
    inc FRAMES
    lda READY
    beq NmiDone
    lda f:$703000
    sta FX_PASSES
    stz READY
    SUPERFX_SCREEN_TO_VRAM $2000
NmiDone:
    sep #$20
    .a8
    lda $4210
    rep #$20
    .a16
    pla
    rti

.segment "RODATA"
Colours:
    .word $0000, $001F, $03E0, $7C00

.segment "FXCODE"
    .incbin "superfx_sweep.bin"
