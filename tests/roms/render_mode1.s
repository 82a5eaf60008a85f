; Mode 1 with every layer and sprite arbitrary: BG1 and BG2 (4 bits, BG1 of
; 16x16 tiles), BG3 (2 bits) with its priority bit on top, scrolled, and
; 40 sprites of 16x16 and 32x32.  The test compares the frame with the
; console's picture rebuilt from VRAM, CGRAM, OAM and the registers.
SCENE_SEED     = $7A31
SCENE_BGMODE   = $19     ; mode 1, BG3 priority, BG1 16x16
SCENE_MAIN     = $17
SCENE_OBJSEL   = $62     ; 16x16 / 32x32, sprite tiles at $4000 words
SCENE_MOSAIC   = $00
SCENE_SPRITES  = 40
SCENE_SPRITE_Y = 0
SCROLL_BG1_H   = 1000
SCROLL_BG1_V   = 13
SCROLL_BG2_H   = 5
SCROLL_BG2_V   = 1008
SCROLL_BG3_H   = 123
SCROLL_BG3_V   = 45
SCROLL_BG4_H   = 0
SCROLL_BG4_V   = 0
.include "header.inc"
.include "render_scene.inc"
CARTRIDGE_HEADER "VELMOR RENDER MODE1"
CARTRIDGE_VECTORS Reset, Nmi, Irq
