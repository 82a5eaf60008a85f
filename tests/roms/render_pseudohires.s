; Pseudo-hi-res ($2133 bit 3) in BG mode 1: the console shows 512 pixels a
; line, the sub screen in the even columns and the main screen in the odd
; ones.  BG1 (red) is on the main screen only, BG2 (green) on the sub screen
; only.  BG2's tile rows 10-13 (lines 80-111) are empty, so there the sub
; screen shows its back-drop, the fixed colour (yellow); BG1's tile rows
; 20-23 (lines 160-191) are empty, so there the main screen shows its
; back-drop, colour 0 (blue).
.p816
.include "header.inc"

.segment "CODE"
Reset:
    ENTER_NATIVE_MODE
    sep #$20
    .a8
    lda #$80
    sta $2100           ; forced blank while the picture is set up
    stz $2121
    ldx #0
@colours:
    lda Colours,x
    sta $2122
    inx
    cpx #6
    bne @colours

    lda #$80
    sta $2115
    rep #$20
    .a16
    stz $2116
    ; Character 0: every pixel colour 1; character 1: every pixel colour 2;
    ; character 2: empty.
    ldx #8
@char0:
    lda #$00FF
    sta $2118
    dex
    bne @char0
    ldx #8
@char0_high:
    stz $2118
    dex
    bne @char0_high
    ldx #8
@char1:
    lda #$FF00
    sta $2118
    dex
    bne @char1
    ldx #24             ; character 1's planes 2-3, then character 2
@char1_rest:
    stz $2118
    dex
    bne @char1_rest

    ; BG1's map at word $1000: character 0, rows 20-23 character 2.
    lda #$1000
    sta $2116
    ldy #0
@bg1_rows:
    lda #0
    cpy #20
    bcc @bg1_tile
    cpy #24
    bcs @bg1_tile
    lda #2
@bg1_tile:
    ldx #32
@bg1_columns:
    sta $2118
    dex
    bne @bg1_columns
    iny
    cpy #32
    bne @bg1_rows
    ; BG2's map at word $1400: character 1, rows 10-13 character 2.
    ldy #0
@bg2_rows:
    lda #1
    cpy #10
    bcc @bg2_tile
    cpy #14
    bcs @bg2_tile
    lda #2
@bg2_tile:
    ldx #32
@bg2_columns:
    sta $2118
    dex
    bne @bg2_columns
    iny
    cpy #32
    bne @bg2_rows

    sep #$20
    .a8
    lda #$01
    sta $2105           ; BG mode 1
    lda #$10
    sta $2107           ; BG1 map at word $1000
    lda #$14
    sta $2108           ; BG2 map at word $1400
    stz $210B           ; BG1 and BG2 characters at word 0
    lda #$01
    sta $212C           ; BG1 on the main screen
    lda #$02
    sta $212D           ; BG2 on the sub screen
    stz $2130
    stz $2131           ; no colour math
    lda #$3F            ; fixed colour: red 31
    sta $2132
    lda #$5F            ; green 31
    sta $2132
    lda #$80            ; blue 0
    sta $2132
    lda #$08
    sta $2133           ; pseudo-hi-res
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

Colours:
    .word $7C00, $001F, $03E0     ; blue back-drop, red, green

CARTRIDGE_HEADER "VELMOR PSEUDO HIRES"
CARTRIDGE_VECTORS Reset, Nmi, Irq
