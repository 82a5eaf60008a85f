; Pseudo-hi-res ($2133 bit 3) in BG mode 1 with colour math: 512 pixels a
; line, column 2x the sub-screen pixel x and column 2x + 1 the main-screen
; pixel x, both through colour math.
;
; Main screen: BG1 and the sprites; sub screen: BG2.  $2130 = $12: the sub
; screen is the partner, colour math only inside colour window 1, which
; spans pixels 64-191.  $2131 (HDMA channel 2): $31 (add; BG1, sprites and
; the back-drop) in lines 0-111, $71 (add, halved) from line 112 on.
;   BG1: in every tile, pixel column 7 empty (the back-drop, colour 0),
;        odd columns colour 3, even columns colour 1.
;   BG2: column 5 empty (the sub screen's back-drop, the fixed colour), odd
;        columns colour 4, even columns colour 2.
;   colour 1 changes every 8 lines (HDMA channels 0 and 1 write $2121 and
;   $2122): in lines 8k-8k+7 it is red 3k, green 31 - k, blue 5k (each
;   AND 31).
;   sprites (8 x 8, solid colour 1 of their palette, priority 3): palette 4
;   at X 80 and palette 0 at X 120, both at Y 40 and at Y 150.
; Colours: 0 (4, 8, 12), 2 (20, 6, 2), 3 (10, 25, 5), 4 (3, 14, 28); sprite
; palette 0 colour 1 (28, 28, 4), palette 4 colour 1 (9, 2, 30); the fixed
; colour (6, 3, 9).
;
; On the console the main pixel x takes colour math where its layer is
; selected (sprites of palettes 4-7 only) and the window allows it, with the
; sub-screen pixel x as partner, halved unless that is the fixed colour.
; Where it does, the sub-screen pixel x in column 2x takes the same
; operation and halving with the main pixel x - 1, as it was before colour
; math, as partner; elsewhere it shows as it is.
.p816
.include "header.inc"

.define RGB(r, g, b) ((r) | ((g) << 5) | ((b) << 10))

.segment "CODE"
Reset:
    ENTER_NATIVE_MODE
    sep #$20
    .a8
    lda #$80
    sta $2100
    LOAD_COLOURS Colours, 10
    lda #129
    sta $2121
    lda #<RGB(28, 28, 4)
    sta $2122
    lda #>RGB(28, 28, 4)
    sta $2122
    lda #193
    sta $2121
    lda #<RGB(9, 2, 30)
    sta $2122
    lda #>RGB(9, 2, 30)
    sta $2122

    lda #$80
    sta $2115
    ldx #$0000
    stx $2116
    DMA_TO_PORT 0, $01, $2118, Characters, 96
    ldx #$1000
    stx $2116
    DMA_TO_PORT 0, $01, $2118, Bg1Map, 2048
    ldx #$1400
    stx $2116
    DMA_TO_PORT 0, $01, $2118, Bg2Map, 2048
    ldx #$0000
    stx $2102
    DMA_TO_PORT 0, $00, $2104, Oam, 544

    lda #$01
    sta $2105           ; BG mode 1
    lda #$10
    sta $2107           ; BG1 map at word $1000
    lda #$14
    sta $2108           ; BG2 map at word $1400
    stz $210B           ; characters at word 0
    stz $2101           ; sprites 8 x 8, tiles at word 0
    lda #$11
    sta $212C           ; BG1 and sprites on the main screen
    lda #$02
    sta $212D           ; BG2 on the sub screen
    lda #$20
    sta $2125           ; colour window: window 1
    lda #64
    sta $2126
    lda #191
    sta $2127
    lda #$12
    sta $2130           ; sub screen partner, math inside the window only
    lda #$31
    sta $2131
    lda #$20 | 6        ; fixed colour: red 6
    sta $2132
    lda #$40 | 3        ; green 3
    sta $2132
    lda #$80 | 9        ; blue 9
    sta $2132
    lda #$08
    sta $2133           ; pseudo-hi-res

    ; HDMA: channel 0 $2121 (mode 0), channel 1 $2122 (mode 2), channel 2
    ; $2131 (mode 0), all direct.
    stz $4300
    lda #$21
    sta $4301
    ldx #IndexTable
    stx $4302
    lda #^IndexTable
    sta $4304
    lda #$02
    sta $4310
    lda #$22
    sta $4311
    ldx #ColourTable
    stx $4312
    lda #^ColourTable
    sta $4314
    stz $4320
    lda #$31
    sta $4321
    ldx #MathTable
    stx $4322
    lda #^MathTable
    sta $4324
    lda #$07
    sta $420C

    lda #$0F
    sta $2100
    lda #$80
    sta $4200
Wait:
    wai
    bra Wait

Nmi:
    rti

Irq:
    rti

.segment "RODATA"
Colours:                ; colours 0-4 (colour 1 is set by HDMA)
    .word RGB(4, 8, 12), 0, RGB(20, 6, 2), RGB(10, 25, 5), RGB(3, 14, 28)

.define PLANES01(c) ((c) & 1) * $FF, (((c) >> 1) & 1) * $FF
.define PLANES23(c) (((c) >> 2) & 1) * $FF, (((c) >> 3) & 1) * $FF

Characters:
; 0: BG1's columns 1, 3, 1, 3, 1, 3, 1, empty (planes 0 and 1 only).
.repeat 8
    .byte %11111110, %01010100
.endrep
.repeat 8
    .byte $00, $00
.endrep
; 1: BG2's columns 2, 4, 2, 4, 2, empty, 2, 4 (planes 1 and 2).
.repeat 8
    .byte %00000000, %10101010
.endrep
.repeat 8
    .byte %01010001, $00
.endrep
; 2: the sprites, colour 1 throughout.
.repeat 8
    .byte PLANES01(1)
.endrep
.repeat 8
    .byte PLANES23(1)
.endrep

Bg1Map:
.repeat 1024
    .word 0
.endrep
Bg2Map:
.repeat 1024
    .word 1
.endrep

Oam:
    .byte 80, 40, 2, $38
    .byte 120, 40, 2, $30
    .byte 80, 150, 2, $38
    .byte 120, 150, 2, $30
.repeat 124
    .byte 0, 240, 2, $00
.endrep
.repeat 32
    .byte $00
.endrep

IndexTable:
.repeat 29
    .byte 8, 1
.endrep
    .byte $00
ColourTable:
.repeat 29, k
    .byte 8
    .word RGB((3 * k) & 31, (31 - k) & 31, (5 * k) & 31)
.endrep
    .byte $00
MathTable:
    .byte 112, $31, 1, $71, $00

CARTRIDGE_HEADER "VELMOR PSEUDO MATH"
CARTRIDGE_VECTORS Reset, Nmi, Irq
