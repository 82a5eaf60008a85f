; Mode 0: four 2-bit layers of 8x8 tiles, each scrolled differently, and 40
; 8x8 / 16x16 sprites with every priority; all content arbitrary.  The test
; compares the frame with the picture rebuilt from the machine's state.
SCENE_SEED     = $1D2B
SCENE_BGMODE   = $00
SCENE_MAIN     = $1F
SCENE_OBJSEL   = $02     ; 8x8 / 16x16, sprite tiles at $4000 words
SCENE_MOSAIC   = $00
SCENE_SPRITES  = 40
SCENE_SPRITE_Y = 0
SCROLL_BG1_H   = 3
SCROLL_BG1_V   = 0
SCROLL_BG2_H   = 504
SCROLL_BG2_V   = 7
SCROLL_BG3_H   = $1F9
SCROLL_BG3_V   = $1FF
SCROLL_BG4_H   = 77
SCROLL_BG4_V   = 300
.include "header.inc"
.include "render_scene.inc"
CARTRIDGE_HEADER "VELMOR RENDER MODE0"
CARTRIDGE_VECTORS Reset, Nmi, Irq
