; Colour-math benchmark: mode 1 with BG1 and sprites on the main screen and
; BG2 on the sub screen, added on even lines and subtracted and halved on odd
; ones, over a back-drop gradient that HDMA writes into CGRAM on every line,
; so that every line is drawn in a pass of its own.  All four layers scroll
; each frame.  bench/run reports its frames per second.
SCENE_SEED     = $7531
SCENE_BGMODE   = $01
SCENE_MAIN     = $11
SCENE_SUB      = $02
SCENE_OBJSEL   = $02
SCENE_MOSAIC   = $00
SCENE_SPRITES  = 128
SCENE_SPRITE_Y = 0
SCENE_ANIMATE  = 1
SCENE_COLOUR_MATH = 1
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
CARTRIDGE_HEADER "VELMOR BENCH MATH"
CARTRIDGE_VECTORS Reset, Nmi, Irq
