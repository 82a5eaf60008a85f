; 40 small 8x8 sprites side by side on line 100 (X = 16 + 8 i) over mode 1
; BG1: only the first 32 are fetched, so the last 8 are missing and $213E
; reports range over.  The test compares the frame with the rebuilt picture.
SCENE_SEED     = $0BAD
SCENE_BGMODE   = $01
SCENE_MAIN     = $11
SCENE_OBJSEL   = $02
SCENE_MOSAIC   = $00
SCENE_SPRITES  = 40
SCENE_SPRITE_Y = 100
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
CARTRIDGE_HEADER "VELMOR RENDER ROW"
CARTRIDGE_VECTORS Reset, Nmi, Irq
