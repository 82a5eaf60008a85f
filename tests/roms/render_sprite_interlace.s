; Sprites in an interlaced BG mode 5 frame (SETINI bit 0), with and without
; sprite interlace (SETINI bit 1).  No BG is on; the back-drop is black.
; Sprites are 8 x 8 or 64 x 64 ($2101 = $40); the three large ones use tiles
; 16k + c (tile row k, column c), whose pixel row r has the colour r + 1,
; except column 1, which has the colour k + 1 in every pixel: each line of a
; sprite names its number l = 8k + r.  Sprite colours 1-8 are all different.
;
; HDMA channel 0 writes $2133: $01 in line 0, $03 from line 100 on.
;   sprite 0: X 16,  Y 20,  lines 20-83, without sprite interlace
;   sprite 1: X 96,  Y 120, with sprite interlace
;   sprite 2: X 176, Y 120, with sprite interlace, vertically flipped
; The other sprites are small, below the screen.
;
; On the console, with hi-res drawing on: a line y of an interlaced frame is
; rows 2y (field 0) and 2y + 1 (field 1).  Without sprite interlace both
; rows show sprite line y - Y (a 64-line sprite is 128 rows high); with it a
; sprite covers half its height in lines and row 2y + f shows sprite line
; 2 (y - Y) + f, flipped 63 minus that (64 rows high).  Every sprite pixel
; is two columns wide.
.p816
.include "header.inc"

.segment "CODE"
Reset:
    ENTER_NATIVE_MODE
    sep #$20
    .a8
    lda #$80
    sta $2100
    stz $2121
    stz $2122           ; back-drop black
    stz $2122
    lda #128
    sta $2121
    ldx #0
@colours:
    lda Colours,x
    sta $2122
    inx
    cpx #18
    bne @colours

    lda #$80
    sta $2115
    ldx #$0000
    stx $2116
    DMA_TO_PORT 0, $01, $2118, Tiles, 4096
    ldx #$0000
    stx $2102
    DMA_TO_PORT 0, $00, $2104, Oam, 544

    lda #$05
    sta $2105           ; BG mode 5
    lda #$40
    sta $2101           ; sprites 8 x 8 and 64 x 64, tiles at word 0
    lda #$10
    sta $212C           ; sprites on the main screen
    stz $212D
    stz $2130
    stz $2131
    lda #$01
    sta $2133           ; interlace

    ; HDMA channel 0: direct, mode 0, to $2133.
    stz $4300
    lda #$33
    sta $4301
    ldx #SetiniTable
    stx $4302
    lda #^SetiniTable
    sta $4304
    lda #$01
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
Colours:                ; colour 0 of palette 0 (unused), then colours 1-8
    .word $0000, $001F, $03E0, $7C00, $03FF, $7C1F, $7FE0, $7FFF, $4210

.define PLANES01(c) ((c) & 1) * $FF, (((c) >> 1) & 1) * $FF
.define PLANES23(c) (((c) >> 2) & 1) * $FF, (((c) >> 3) & 1) * $FF

; Tiles 0-127: tile 16k + c.
Tiles:
.repeat 8, k
  .repeat 16, c
    .if c = 1
      .repeat 8
        .byte PLANES01(k + 1)
      .endrep
      .repeat 8
        .byte PLANES23(k + 1)
      .endrep
    .else
      .repeat 8, r
        .byte PLANES01(r + 1)
      .endrep
      .repeat 8, r
        .byte PLANES23(r + 1)
      .endrep
    .endif
  .endrep
.endrep

Oam:
    .byte 16, 20, 0, $30
    .byte 96, 120, 0, $30
    .byte 176, 120, 0, $B0
.repeat 125
    .byte 0, 240, 0, $00
.endrep
    .byte $2A           ; sprites 0-2 large
.repeat 31
    .byte $00
.endrep

SetiniTable:
    .byte 100, $01, 1, $03, $00

CARTRIDGE_HEADER "VELMOR OBJ INTERLACE"
CARTRIDGE_VECTORS Reset, Nmi, Irq
