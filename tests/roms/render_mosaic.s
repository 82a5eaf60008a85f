; Mode 1 with a mosaic of 5 on BG1 and BG2 and no sprites; arbitrary
; content.  The test compares the frame with the rebuilt picture.
SCENE_SEED     = $5EED
SCENE_BGMODE   = $01
SCENE_MAIN     = $03
SCENE_OBJSEL   = $02
SCENE_MOSAIC   = $43     ; size 5 on BG1 and BG2
SCENE_SPRITES  = 0
SCENE_SPRITE_Y = 0
SCROLL_BG1_H   = 5
SCROLL_BG1_V   = 9
SCROLL_BG2_H   = 33
SCROLL_BG2_V   = 1
SCROLL_BG3_H   = 0
SCROLL_BG3_V   = 0
SCROLL_BG4_H   = 0
SCROLL_BG4_V   = 0
.include "header.inc"
.include "render_scene.inc"
CARTRIDGE_HEADER "VELMOR RENDER MOSAIC"
CARTRIDGE_VECTORS Reset, Nmi, Irq
