; Mode 7 benchmark: the plane of noise fills the screen, turned and zoomed
; a step every four frames (16 steps a turn), with HDMA writing a matrix of
; its own on every line (a scale that grows down the screen, as a floor in
; perspective) from the tables of the step, which the assembler works out.
; The plane is also on the sub screen and added to the main screen's (with
; the back-drop); 32 sprites lie over it.  The centre drifts with the
; scroll, written in the NMI.  bench/run reports its frames per second.
SCENE_SEED     = $5A17
SCENE_BGMODE   = $07
SCENE_MAIN     = $11
SCENE_OBJSEL   = $02
SCENE_MOSAIC   = $00
SCENE_SPRITES  = 32
SCENE_SPRITE_Y = 0
SCENE_SETUP    = 1
SCENE_NMI      = 1
SCROLL_BG1_H   = 0
SCROLL_BG1_V   = 0
SCROLL_BG2_H   = 0
SCROLL_BG2_V   = 0
SCROLL_BG3_H   = 0
SCROLL_BG3_V   = 0
SCROLL_BG4_H   = 0
SCROLL_BG4_V   = 0
.include "header.inc"
.include "render_scene.inc"
CARTRIDGE_HEADER "VELMOR BENCH MODE7"
CARTRIDGE_VECTORS Reset, Nmi, Irq

LINES = 224
STEPS = 16                      ; turning steps, one table pair each
HALF_LINES = LINES / 2          ; lines of one repeat-mode block

.segment "CODE"
SceneSetup:
    .a8
    .i16
    ; Centre (128, 112), screen-over wrap, no flips.
    stz $211A
    lda #128
    sta $211F
    stz $211F
    lda #112
    sta $2120
    stz $2120
    ; HDMA channel 0: mode 3 (two registers written twice) to $211B/$211C
    ; (A, B), channel 1 to $211D/$211E (C, D), both from this bank.
    lda #$03
    sta $4300
    sta $4310
    lda #$1B
    sta $4301
    lda #$1D
    sta $4311
    stz $4304
    stz $4314
    rep #$20
    .a16
    stz $06
    sep #$20
    .a8
    jsr PointHdma
    lda #$03
    sta $420C
    ; The plane on the sub screen too, added to the main screen's plane and
    ; back-drop.
    lda #$01
    sta $212D
    lda #$02
    sta $2130
    lda #$21
    sta $2131
    rts

; Points HDMA at the tables of step ($06 / 4) mod STEPS.
PointHdma:
    .a8
    .i16
    rep #$30
    .a16
    lda $06
    lsr a
    lsr a
    and #STEPS - 1
    asl a
    tax
    lda TablesAB, x
    sta $4302
    lda TablesCD, x
    sta $4312
    sep #$20
    .a8
    rts

Nmi:
    rep #$30
    .a16
    .i16
    pha
    phx
    sep #$20
    .a8
    inc $06
    jsr PointHdma
    lda $06
    sta $210D
    stz $210D
    sta $210E
    stz $210E
    rep #$30
    .a16
    plx
    pla
    rti
    .a8
Irq:
    rti

.segment "RODATA"
; 127 sin(d degrees) for 0 <= d <= 180 by Bhaskara's approximation, in
; HALF_SINE for the degrees given.
.macro HALF_SINE_OF degrees
    DEGREES .set degrees
    HALF_SINE .set 4 * DEGREES * (180 - DEGREES) * 127 / (40500 - DEGREES * (180 - DEGREES))
.endmacro

; 127 sin of `turn` in 256 steps a turn, in SINE.
.macro SINE_OF turn
    TURN .set (turn) & 255
  .if TURN < 128
    HALF_SINE_OF TURN * 360 / 256
    SINE .set HALF_SINE
  .else
    HALF_SINE_OF TURN * 360 / 256 - 180
    SINE .set -HALF_SINE
  .endif
.endmacro

; One step's table for one channel: two repeat-mode blocks of HALF_LINES
; lines, four bytes a line.  Line n has the scale 48 + 2 n + zoom, the zoom
; 64 + sin(2 t) / 2 of the step's angle t; A = D = scale x cos t and
; B = -C = scale x sin t, in 8.8 fixed point.  `first` names the entry's
; first register: 0 for A and B, 1 for C and D.
.macro MATRIX_TABLE step, first
    SINE_OF 2 * (step) * 256 / STEPS
    ZOOM .set 64 + SINE / 2
    SINE_OF (step) * 256 / STEPS + 64
    COSINE .set SINE
    SINE_OF (step) * 256 / STEPS
  .repeat 2, BLOCK
    .byte $80 | HALF_LINES
    .repeat HALF_LINES, N
      SCALE .set 48 + 2 * (BLOCK * HALF_LINES + N) + ZOOM
      .if first = 0
        .word (SCALE * COSINE / 128) & $FFFF, (SCALE * SINE / 128) & $FFFF
      .else
        .word (-SCALE * SINE / 128) & $FFFF, (SCALE * COSINE / 128) & $FFFF
      .endif
    .endrep
  .endrep
    .byte 0
.endmacro

TablesAB:
.repeat STEPS, K
    .word .ident(.sprintf("AB%d", K))
.endrep
TablesCD:
.repeat STEPS, K
    .word .ident(.sprintf("CD%d", K))
.endrep
.repeat STEPS, K
.ident(.sprintf("AB%d", K)):
    MATRIX_TABLE K, 0
.ident(.sprintf("CD%d", K)):
    MATRIX_TABLE K, 1
.endrep
