; Mode 7 while VRAM changes: the perspective of render_mode7_hdma over the
; plane of noise, and in each of the first 40 NMIs the plane is written
; anew in two places: one VRAM word through the data ports (its low byte a
; map entry, its high byte a character's pixel) at an address that moves by
; 37 words a frame, and 16 words by a DMA block (mode 1 to $2118/$2119) at
; an address that moves by 301 words a frame.  The test checks that the
; picture after the writes is the plane the Mode 7 formula gives from the
; VRAM as it ends up, so a renderer that keeps anything decoded from VRAM
; must follow both kinds of write.
SCENE_SEED     = $7E11
SCENE_BGMODE   = $07
SCENE_MAIN     = $01
SCENE_OBJSEL   = $02
SCENE_MOSAIC   = $00
SCENE_SPRITES  = 0
SCENE_SPRITE_Y = 0
SCENE_MODE7    = 1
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
CARTRIDGE_HEADER "VELMOR RENDER M7 VRAM"
CARTRIDGE_VECTORS Reset, Nmi, Irq

WRITING_FRAMES = 40

.segment "CODE"
; Direct page: $06 frames written, $08 the port's word address, $0A the
; DMA block's word address, all 0 before the screen is turned on.
SceneSetup:
    .a8
    .i16
    rep #$20
    .a16
    stz $06
    stz $08
    stz $0A
    sep #$20
    .a8
    rts

Nmi:
    rep #$30
    .a16
    .i16
    pha
    lda $06
    cmp #WRITING_FRAMES
    bcs NmiDone
    inc $06
    ; One word through the ports: map entry, then a character's pixel.
    lda $08
    clc
    adc #37
    and #$3FFF
    sta $08
    sta $2116
    sep #$20
    .a8
    lda #$80            ; step after the high byte
    sta $2115
    lda $06
    sta $2118
    eor #$5A
    sta $2119
    ; 32 bytes by DMA from the frame's place in DmaSource.
    rep #$20
    .a16
    lda $0A
    clc
    adc #301
    and #$3FF0
    sta $0A
    sta $2116
    lda #$1801          ; mode 1 to $2118 (and $2119)
    sta $4370
    lda $06
    asl a
    clc
    adc #.loword(DmaSource)
    sta $4372
    lda #32
    sta $4375
    sep #$20
    .a8
    lda #^DmaSource
    sta $4374
    lda #$80
    sta $420B
NmiDone:
    rep #$30
    .a16
    pla
    rti
    .a8
Irq:
    rti

.segment "RODATA"
DmaSource:
.repeat 2 * WRITING_FRAMES + 32, I
    .byte (I * 73 + 19) & $FF
.endrep
