; Offset-per-tile benchmark: BG mode 2 with BG1 on the main screen and BG2 on
; the sub screen, both moved column by column by BG3's map of noise (about
; half of its entries enable each layer's horizontal or vertical offset),
; BG1 and the back-drop added to the sub screen, and 64 sprites.  All four
; layers scroll each frame, BG3 with them, so the offsets move too.
; bench/run reports its frames per second.
SCENE_SEED     = $1D2B
SCENE_BGMODE   = $02
SCENE_MAIN     = $11
SCENE_OBJSEL   = $02
SCENE_MOSAIC   = $00
SCENE_SPRITES  = 64
SCENE_SPRITE_Y = 0
SCENE_ANIMATE  = 1
SCENE_SETUP    = 1
SCROLL_BG1_H   = 0
SCROLL_BG1_V   = 0
SCROLL_BG2_H   = 0
SCROLL_BG2_V   = 40
SCROLL_BG3_H   = 0
SCROLL_BG3_V   = 80
SCROLL_BG4_H   = 0
SCROLL_BG4_V   = 120
.include "header.inc"
.include "render_scene.inc"
CARTRIDGE_HEADER "VELMOR BENCH OFFSET"
CARTRIDGE_VECTORS Reset, Nmi, Irq

.segment "CODE"
SceneSetup:
    .a8
    lda #$02
    sta $212D
    sta $2130
    lda #$21
    sta $2131
    rts
