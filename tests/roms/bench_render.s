; Rendering benchmark: mode 0 with four scrolling layers of arbitrary tiles
; and all 128 sprites (8x8 and 16x16) on the picture, every frame drawn.
; bench/run reports its frames per second; no test checks its picture.
SCENE_SEED     = $2468
SCENE_BGMODE   = $00
SCENE_MAIN     = $1F
SCENE_OBJSEL   = $02
SCENE_MOSAIC   = $00
SCENE_SPRITES  = 128
SCENE_SPRITE_Y = 0
SCENE_ANIMATE  = 1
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
CARTRIDGE_HEADER "VELMOR BENCH RENDER"
CARTRIDGE_VECTORS Reset, Nmi, Irq
