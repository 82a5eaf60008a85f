; Mode 7 perspective driven by HDMA: the matrix scale grows by 2/256 a line
; (A = D = 64 + 2 n from a one-line-per-entry table on channels 0 and 1),
; over a plane and palette of noise.  The test checks that each line's
; latched matrix follows the table and that every pixel is the plane texel
; the Mode 7 formula gives for that line.
SCENE_SEED     = $3C3C
SCENE_BGMODE   = $07
SCENE_MAIN     = $01
SCENE_OBJSEL   = $02
SCENE_MOSAIC   = $00
SCENE_SPRITES  = 0
SCENE_SPRITE_Y = 0
SCENE_MODE7    = 1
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
CARTRIDGE_HEADER "VELMOR RENDER MODE7"
CARTRIDGE_VECTORS Reset, Nmi, Irq
