; A BG mode 5 interlaced picture (BGMODE = 5, SETINI = $01) of known lines:
; BG1, 4 bits a pixel, on the main and the sub screen, 32 x 64 tiles of
; 16 x 8 pixels (a 512 x 512 background).  BG lines 0-223 alternate red
; (even lines) and green (odd lines); BG lines 224-447 are blue, the marker.
; An interlaced frame of 448 rows shows BG line 2y + f + 2 in row 2y + f
; (the console's line y + 1 of field f), so the marker fills only its lower
; half; a picture drawn 256 x 224 shows no blue at all.
.p816
.include "header.inc"

RED   = $001F
GREEN = $03E0
BLUE  = $7C00

.segment "CODE"
Reset:
    ENTER_NATIVE_MODE
    sep #$20
    .a8
    lda #$80
    sta $2100           ; forced blank while the picture is set up
    stz $2121           ; CGRAM from colour 0
    ldx #0
@colours:
    lda Colours,x
    sta $2122
    inx
    cpx #8
    bne @colours

    lda #$80
    sta $2115           ; VRAM: word steps after the high byte
    rep #$20
    .a16
    stz $2116           ; characters from word 0
    ; Characters 0 and 1 (the two halves of tile 0): rows alternate colour 1
    ; (plane 0) and colour 2 (plane 1); planes 2 and 3 clear.
    ldy #2
@stripes:
    ldx #4
@stripe_rows:
    lda #$00FF
    sta $2118
    lda #$FF00
    sta $2118
    dex
    bne @stripe_rows
    ldx #8
@stripe_high:
    stz $2118
    dex
    bne @stripe_high
    dey
    bne @stripes
    ; Characters 2 and 3 (tile 2): every pixel colour 3 (planes 0 and 1).
    ldy #2
@marker:
    ldx #8
@marker_low:
    lda #$FFFF
    sta $2118
    dex
    bne @marker_low
    ldx #8
@marker_high:
    stz $2118
    dex
    bne @marker_high
    dey
    bne @marker

    ; The tile map at word $1000, 32 x 64: rows 0-27 tile 0, rows 28-55 the
    ; marker tile 2, rows 56-63 tile 0.
    lda #$1000
    sta $2116
    ldy #0              ; tile row
@map_rows:
    lda #0
    cpy #28
    bcc @row_tile
    cpy #56
    bcs @row_tile
    lda #2
@row_tile:
    ldx #32
@map_columns:
    sta $2118
    dex
    bne @map_columns
    iny
    cpy #64
    bne @map_rows

    sep #$20
    .a8
    lda #$05
    sta $2105           ; BG mode 5, 8 x 8 characters
    lda #$12
    sta $2107           ; BG1 map at word $1000, 32 x 64
    stz $210B           ; BG1 characters at word 0
    stz $210D           ; BG1 scroll 0, 0
    stz $210D
    stz $210E
    stz $210E
    lda #$01
    sta $212C           ; BG1 on the main screen
    sta $212D           ; and on the sub screen
    sta $2133           ; interlace
    stz $2130
    stz $2131
    lda #$0F
    sta $2100           ; screen on, full brightness
    lda #$80
    sta $4200           ; NMI on
Wait:
    wai
    bra Wait

Nmi:
    rti

Irq:
    rti

Colours:
    .word $0000, RED, GREEN, BLUE

CARTRIDGE_HEADER "VELMOR INTERLACE"
CARTRIDGE_VECTORS Reset, Nmi, Irq
