; A small game, written the way Super NES games are written, that drives the
; whole machine along the paths games take.  Playable: the d-pad moves the
; player sprite.
;
; Start-up (NMI and auto-joypad read on from the first frame, so that the
; frame counter counts every frame since power-on; the picture is blanked
; until the start-up is over):
;   - force blank; VRAM cleared by DMA in 8 KB pieces (no V-blank passes
;     inside one DMA, so no NMI is lost), CGRAM and OAM cleared by DMA;
;   - BG tiles, two tilemaps, sprite tiles and the palette sent by DMA;
;   - the OAM shadow in work RAM filled by DMA through the work-RAM port
;     ($2180): every sprite below the picture, the player at (40, 100);
;   - BG mode 1: BG1 (status bar and ground) and BG2 (hills) with 4-bit
;     8x8 tiles, 16x16 sprites; HDMA channel 7 prepared for the sky
;     gradient;
;   - the sound program and its BRR sample sent to the sound CPU through
;     its boot protocol; it sets up voice 0 and waits for a command;
;   - last, a V-timer IRQ at scanline 17, and interrupts unmasked.
; Every NMI counts the frame.  Once the start-up is done it also, in order:
;   - sends the OAM shadow to OAM and the status bar's map row to VRAM by
;     DMA;
;   - writes BG1's scroll for the status bar: horizontal 0, vertical -1 (on
;     both layers: screen line y shows BG line y); colour math on: the
;     fixed colour (6, 2, 0) added to BG1;
;   - enables HDMA channel 7 (mode 3 to $2121/$2122): back-drop colour of
;     screen line y = sky(y), set in the H-blank before the line;
;   - turns the screen on at full brightness;
;   - waits for the automatic pad read to end, keeps $4218/$4219 and moves
;     the player one pixel per frame with the d-pad, within x 0-240 and
;     y 0-208 (the 16x16 sprite stays on the screen); builds the status
;     bar's row from the player's X in work RAM;
;   - from the frame the count reaches NOTE_FRAME on, writes the play
;     command to port 1; the sound program then keys voice 0 on: a looping
;     one-block square wave at pitch $0800 (1000 Hz at 32000 Hz).
; The IRQ at scanline 17 (screen line 16, where BG1 is empty) splits the
; screen: BG1's horizontal scroll becomes the frame count (the ground moves
; one pixel per frame) and colour math goes off.
; The main loop waits for each NMI.
;
; The picture (rows 0-223):
;   sky     back-drop: red = y/8, green = 4 + y/8, blue = 31 - y/16
;   status  BG1 map rows 0-1, not scrolled, priority bit set, palette 6,
;           each colour plus the fixed colour (a channel at most 31): row 0
;           tile 11, row 1 column c tile 12 (full) when c < X / 8 for the
;           player's X, else tile 13 (empty)
;   hills   BG2 map rows 12-19: tile 9 + (column & 1), palette 1
;   ground  BG1 map rows 16-27: tile 1 + ((column + row) & 7), palette
;           2 + ((column / 8) & 3); row 16 (grass) has the priority bit, so
;           it hides the player (sprite priority 2), who is in front of the
;           rest; pixels of colour 0 show the hills or the sky behind
;   player  sprite 0, 16x16, palette 0, priority 2
; Tile pixels (column c, row r of the tile):
;   ground tile t   (c + r * t + t) & 15
;   hill tile 9     1 + (((c + r) / 4) & 3)
;   hill tile 10    1 + (((c - r + 8) / 4) & 3)
;   border tile 11  1 on rows 3 and 4, else 0
;   bar tiles 12/13 0 on rows 0 and 7, 3 in column 7, else 2 (full) or 0
;   player (16x16)  0 at the four corners, 1 on the rest of the border,
;                   4 at rows 4-6 of columns 4, 5, 10 and 11 (eyes),
;                   3 at rows 10-11 of columns 5-12 (mouth), 2 elsewhere
; Colours (CGRAM entry: red, green, blue):
;   16 + j       hills: 2, 10 + j, 4                     (j = 1-15)
;   16 p + j     ground: 8 + j, 4 + 2 (p - 2) + j / 2, 2 (p - 2)   (p = 2-5)
;   97-99        status: (31, 31, 31), (4, 20, 6), (16, 16, 16)
;   129-132      player: (6, 3, 3), (28, 8, 4), (31, 31, 31), (2, 2, 10)
;   the rest 0
; Work RAM (bank $7E), which the test reads:
;   $0800  word  frames since power-on (FrameCount)
;   $0802  word  pad 1 as read in the last V-blank
;   $0804  word  FrameCount when the start-up finished (ReadyFrame)
;   $0A00  544 bytes: the OAM shadow; the player is sprite 0 (X at $0A00,
;          Y at $0A01)
; Expected after N frames with pad script P (P[k] read in frame k's
; V-blank): FrameCount = N; the player moved by P[ReadyFrame .. N-1] in the
; shadow; the last frame (frame N-1) shows the ground scrolled by N-1, and
; the player where the shadow had it after frame N-3's V-blank (the shadow
; goes to OAM before the move) and the status bar built from that X; the
; sound is silent until frame NOTE_FRAME - 1's V-blank and then a steady
; 1000 Hz tone on both sides.
.p816
.include "header.inc"
.include "spcupload.inc"

; ---------------------------------------------------------------------------
; Game rules.
PLAYER_START_X = 40
PLAYER_START_Y = 100
PLAYER_MAX_X   = 240        ; 256 - 16
PLAYER_MAX_Y   = 208        ; 224 - 16
NOTE_FRAME     = 40         ; FrameCount at which the note starts
SPLIT_LINE     = 17         ; scanline of the IRQ below the status bar
PLAY_COMMAND   = $5A        ; port 1: key the note on

; Pad 1, high byte of $4218/$4219.
PAD_RIGHT = $01
PAD_LEFT  = $02
PAD_DOWN  = $04
PAD_UP    = $08

; Status-bar map entries: palette 6, priority bit.
BAR_FULL  = 12 | (6 << 10) | $2000
BAR_EMPTY = 13 | (6 << 10) | $2000

; Work RAM, through the bank-0 mirror of its first 8 KB.
FrameCount = $0800
Joypad     = $0802
ReadyFrame = $0804
GameReady  = $0806          ; byte: nonzero once the NMI runs the game
NmiDone    = $0807          ; byte: set by the NMI, cleared by the main loop
BarLength  = $0808          ; word: full tiles of the status bar
BarRow     = $0C40          ; 64 bytes: BG1 map row 1, the status bar
OamShadow  = $0A00          ; 512 bytes of 4 per sprite, 32 of size and X bit 8
OAM_SIZE   = 544
PlayerX    = OamShadow + 0
PlayerY    = OamShadow + 1
PlayerTile = OamShadow + 2
PlayerAttr = OamShadow + 3
PlayerHigh = OamShadow + 512

; VRAM, in words.
BG1_MAP   = $0000
BAR_ROW   = BG1_MAP + 32
BG2_MAP   = $0400
BG_TILES  = $1000
OBJ_TILES = $2000

; DMA0 params, register, source, count: one general DMA on channel 0 from
; `source` (24-bit A-bus address) to B-bus register `register` ($21xx).
; 8-bit A, 16-bit X.  A count of 0 moves 65536 bytes.
.macro DMA0 params, register, source, count
    lda #params
    sta $4300
    lda #<register
    sta $4301
    ldx #.loword(source)
    stx $4302
    lda #^source
    sta $4304
    ldx #count
    stx $4305
    lda #$01
    sta $420B
.endmacro

; DMA patterns ($43x0): A to B, one register or the two of a word register,
; with the source moving or fixed (a fill).
DMA_ONE        = $00
DMA_WORD       = $01
DMA_FILL_ONE   = $08
DMA_FILL_WORD  = $09

.segment "CODE"
; ---------------------------------------------------------------------------
; Power-on.
Reset:
    ENTER_NATIVE_MODE
    sep #$20
    .a8
    lda #$80
    sta $2100           ; force blank
    ldx #$0000
    stx FrameCount
    stz GameReady
    stz NmiDone
    lda #$81
    sta $4200           ; NMI and auto-joypad read on

    jsr ResetPpuRegisters

    ; Clear VRAM, 64 KB in eight pieces.
    lda #$80
    sta $2115           ; VRAM address steps after the high byte
    ldx #$0000
    stx $2116
    ldy #8
@clear_vram:
    DMA0 DMA_FILL_WORD, $2118, Zero, $2000
    dey
    bne @clear_vram

    ; Clear CGRAM (512 bytes) and OAM (544 bytes).
    stz $2121
    DMA0 DMA_FILL_ONE, $2122, Zero, 512
    ldx #$0000
    stx $2102
    DMA0 DMA_FILL_ONE, $2104, Zero, OAM_SIZE

    ; Tiles, maps and colours.
    ldx #BG_TILES
    stx $2116
    DMA0 DMA_WORD, $2118, BgTiles, BG_TILES_SIZE
    ldx #BG1_MAP
    stx $2116
    DMA0 DMA_WORD, $2118, Bg1Map, $0800
    ldx #BG2_MAP
    stx $2116
    DMA0 DMA_WORD, $2118, Bg2Map, $0800
    ldx #OBJ_TILES      ; sprite tiles 0 and 1
    stx $2116
    DMA0 DMA_WORD, $2118, PlayerTop, 64
    ldx #OBJ_TILES + 16 * 16 ; tiles 16 and 17, the next row of the sheet
    stx $2116
    DMA0 DMA_WORD, $2118, PlayerBottom, 64
    stz $2121
    DMA0 DMA_ONE, $2122, BgPalette, BG_PALETTE_SIZE
    lda #128
    sta $2121
    DMA0 DMA_ONE, $2122, SpritePalette, SPRITE_PALETTE_SIZE

    ; The OAM shadow: every sprite at (240, 240), below the picture, small;
    ; then the player.
    ldx #OamShadow
    stx $2181
    stz $2183
    DMA0 DMA_FILL_ONE, $2180, OffScreen, 512
    DMA0 DMA_FILL_ONE, $2180, Zero, 32
    lda #PLAYER_START_X
    sta PlayerX
    lda #PLAYER_START_Y
    sta PlayerY
    stz PlayerTile
    lda #$20            ; priority 2, palette 0, no flip
    sta PlayerAttr
    lda #$02            ; sprite 0 large (16x16), X bit 8 clear
    sta PlayerHigh

    ; The screen: mode 1, BG1, BG2 and sprites on the main screen.
    lda #$01
    sta $2105
    lda #(BG1_MAP >> 8)
    sta $2107           ; BG1 map, 32x32
    lda #(BG2_MAP >> 8)
    sta $2108           ; BG2 map, 32x32
    lda #((BG_TILES >> 12) | ((BG_TILES >> 12) << 4))
    sta $210B           ; BG1 and BG2 tiles
    lda #(OBJ_TILES >> 13)
    sta $2101           ; 8x8 and 16x16 sprites
    lda #$13
    sta $212C
    lda #$20 | 6        ; fixed colour: red 6, green 2, blue 0
    sta $2132
    lda #$40 | 2
    sta $2132
    lda #$80
    sta $2132
    stz $210F           ; BG2: no horizontal scroll, vertical -1
    stz $210F
    lda #$FF
    sta $2110
    lda #$03
    sta $2110

    ; HDMA channel 7: the sky, one colour per line into CGRAM entry 0.
    lda #$03            ; mode 3: $2121, $2121, $2122, $2122
    sta $4370
    lda #$21
    sta $4371
    ldx #SkyTable
    stx $4372
    lda #^SkyTable
    sta $4374

    START_SOUND_PROGRAM SoundProgram, SOUND_PROGRAM_SIZE

    jsr BuildBar
    ldx #SPLIT_LINE
    stx $4209
    ldx FrameCount
    stx ReadyFrame
    lda #$01
    sta GameReady
    lda #$A1
    sta $4200           ; NMI, the V-timer IRQ and auto-joypad read
    cli

; ---------------------------------------------------------------------------
; The main loop: one pass per frame.
MainLoop:
    stz NmiDone
@wait:
    lda NmiDone
    beq @wait
    bra MainLoop

; Known values in every PPU register the program relies on (the console's
; power-on values are not all defined).
.a8
.i16
ResetPpuRegisters:
    ldx #$0001
@single:
    stz $2100,x         ; $2101-$210C
    inx
    cpx #$000D
    bne @single
@twice:
    stz $2100,x         ; $210D-$2114: scrolls, written twice
    stz $2100,x
    inx
    cpx #$0015
    bne @twice
    ldx #$001A
@mode7:
    stz $2100,x         ; $211A-$2120: Mode 7
    stz $2100,x
    inx
    cpx #$0021
    bne @mode7
    ldx #$0023
@windows:
    stz $2100,x         ; $2123-$2133: windows, screens, colour math
    inx
    cpx #$0034
    bne @windows
    rts

; ---------------------------------------------------------------------------
; V-blank.
Nmi:
    rep #$30
    .a16
    .i16
    pha
    phx
    phy
    inc FrameCount
    sep #$20
    .a8
    lda $4210           ; acknowledge
    lda GameReady
    beq @done
    jsr UpdateVideo
    jsr ReadJoypad
    jsr MovePlayer
    jsr BuildBar
    jsr UpdateSound
    lda #$01
    sta NmiDone
@done:
    rep #$30
    .a16
    ply
    plx
    pla
    rti

.a8
.i16
UpdateVideo:
    ldx #$0000
    stx $2102
    DMA0 DMA_ONE, $2104, OamShadow, OAM_SIZE
    ldx #BAR_ROW
    stx $2116
    DMA0 DMA_WORD, $2118, BarRow, 64
    stz $210D           ; the status bar is not scrolled
    stz $210D
    lda #$FF            ; vertical -1: screen line y shows BG line y
    sta $210E
    lda #$03
    sta $210E
    lda #$01
    sta $2131           ; add the fixed colour to BG1
    lda #$80
    sta $420C           ; the sky gradient in the next frame
    lda #$0F
    sta $2100           ; screen on, full brightness
    rts

ReadJoypad:
@busy:
    lda $4212
    lsr a
    bcs @busy
    ldx $4218
    stx Joypad
    rts

MovePlayer:
    lda Joypad+1
    and #PAD_RIGHT
    beq :+
    lda PlayerX
    cmp #PLAYER_MAX_X
    bcs :+
    inc PlayerX
:   lda Joypad+1
    and #PAD_LEFT
    beq :+
    lda PlayerX
    beq :+
    dec PlayerX
:   lda Joypad+1
    and #PAD_DOWN
    beq :+
    lda PlayerY
    cmp #PLAYER_MAX_Y
    bcs :+
    inc PlayerY
:   lda Joypad+1
    and #PAD_UP
    beq :+
    lda PlayerY
    beq :+
    dec PlayerY
:   rts

; The status bar's row: one full tile per 8 pixels of the player's X.
BuildBar:
    rep #$20
    .a16
    lda PlayerX
    and #$00FF
    lsr a
    lsr a
    lsr a
    sta BarLength
    ldx #$0000
    ldy #$0000
@next:
    lda #BAR_FULL
    cpy BarLength
    bcc @store
    lda #BAR_EMPTY
@store:
    sta BarRow,x
    inx
    inx
    iny
    cpy #32
    bne @next
    sep #$20
    .a8
    rts

UpdateSound:
    ldx FrameCount
    cpx #NOTE_FRAME
    bcc :+
    lda #PLAY_COMMAND
    sta $2141
:   rts

; Scanline SPLIT_LINE: below the status bar the ground scrolls with the
; frame count and colour math is off.
Irq:
    rep #$20
    .a16
    pha
    sep #$20
    .a8
    lda $4211           ; acknowledge the timer IRQ
    lda FrameCount
    sta $210D
    lda FrameCount+1
    and #$03
    sta $210D
    stz $2131
    rep #$20
    .a16
    pla
    rti
.a8

; ---------------------------------------------------------------------------
; Graphics.
.segment "RODATA"
Zero:      .byte $00
OffScreen: .byte $F0

; Pixel rules of the tiles: each sets `pixel` for tile column `col`, row `row`.
.macro GROUND_PIXEL tile, col, row
    pixel .set ((col) + (row) * (tile) + (tile)) & 15
.endmacro
.macro HILL_PIXEL tile, col, row
    .if tile = 9
        pixel .set 1 + ((((col) + (row)) >> 2) & 3)
    .else
        pixel .set 1 + ((((col) - (row) + 8) >> 2) & 3)
    .endif
.endmacro
; Tiles 11-13 of the status bar.
.macro STATUS_PIXEL tile, col, row
    .if tile = 11
        .if (row) = 3 || (row) = 4
            pixel .set 1
        .else
            pixel .set 0
        .endif
    .elseif (row) = 0 || (row) = 7
        pixel .set 0
    .elseif (col) = 7
        pixel .set 3
    .elseif tile = 12
        pixel .set 2
    .else
        pixel .set 0
    .endif
.endmacro
.macro PLAYER_PIXEL col, row
    .if ((col) = 0 || (col) = 15) && ((row) = 0 || (row) = 15)
        pixel .set 0
    .elseif (col) = 0 || (col) = 15 || (row) = 0 || (row) = 15
        pixel .set 1
    .elseif (row) >= 4 && (row) <= 6 && ((col) = 4 || (col) = 5 || (col) = 10 || (col) = 11)
        pixel .set 4
    .elseif (row) >= 10 && (row) <= 11 && (col) >= 5 && (col) <= 12
        pixel .set 3
    .else
        pixel .set 2
    .endif
.endmacro
; Quarter (qx, qy) of the 16x16 player as an 8x8 tile's pixel rule.
.macro PLAYER_QUARTER_PIXEL quarter, col, row
    PLAYER_PIXEL (col) + 8 * ((quarter) & 1), (row) + 8 * ((quarter) >> 1)
.endmacro

; One byte of bit plane `plane` of tile row `row`: leftmost pixel in bit 7.
.macro PLANE_BYTE rule, tile, plane, row
    plane_byte .set 0
    .repeat 8, col
        rule tile, col, row
        plane_byte .set plane_byte | (((pixel >> (plane)) & 1) << (7 - col))
    .endrep
    .byte plane_byte
.endmacro
; A 4-bit tile: planes 0 and 1 interleaved row by row, then planes 2 and 3.
.macro TILE4 rule, tile
    .repeat 8, row
        PLANE_BYTE rule, tile, 0, row
        PLANE_BYTE rule, tile, 1, row
    .endrep
    .repeat 8, row
        PLANE_BYTE rule, tile, 2, row
        PLANE_BYTE rule, tile, 3, row
    .endrep
.endmacro

; BG tiles 0-13: 0 is empty, 1-8 the ground, 9 and 10 the hills, 11-13
; the status bar.
BgTiles:
    .res 32, $00
    .repeat 8, t
        TILE4 GROUND_PIXEL, t + 1
    .endrep
    TILE4 HILL_PIXEL, 9
    TILE4 HILL_PIXEL, 10
    TILE4 STATUS_PIXEL, 11
    TILE4 STATUS_PIXEL, 12
    TILE4 STATUS_PIXEL, 13
BG_TILES_SIZE = * - BgTiles

PlayerTop:
    TILE4 PLAYER_QUARTER_PIXEL, 0
    TILE4 PLAYER_QUARTER_PIXEL, 1
PlayerBottom:
    TILE4 PLAYER_QUARTER_PIXEL, 2
    TILE4 PLAYER_QUARTER_PIXEL, 3

; Map entries: tile number, palette in bits 10-12, priority in bit 13.
Bg1Map:
    .repeat 32, row
        .repeat 32, col
            .if row = 0
                .word 11 | (6 << 10) | $2000
            .elseif row = 1
                .word BAR_EMPTY
            .elseif row = 16
                .word (1 + ((col + row) & 7)) | ((2 + ((col >> 3) & 3)) << 10) | $2000
            .elseif row >= 17 && row <= 27
                .word (1 + ((col + row) & 7)) | ((2 + ((col >> 3) & 3)) << 10)
            .else
                .word 0
            .endif
        .endrep
    .endrep
Bg2Map:
    .repeat 32, row
        .repeat 32, col
            .if row >= 12 && row <= 19
                .word (9 + (col & 1)) | (1 << 10)
            .else
                .word 0
            .endif
        .endrep
    .endrep

.macro COLOUR red, green, blue
    .word (red) | ((green) << 5) | ((blue) << 10)
.endmacro

; CGRAM entries 0-111: the sky's first line, the hills, the ground, the
; status bar.
BgPalette:
    COLOUR 0, 4, 31
    .res 30, $00
    .word 0
    .repeat 15, j
        COLOUR 2, 10 + j + 1, 4
    .endrep
    .repeat 4, p
        .word 0
        .repeat 15, j
            COLOUR 8 + j + 1, 4 + 2 * p + ((j + 1) >> 1), 2 * p
        .endrep
    .endrep
    .word 0
    COLOUR 31, 31, 31
    COLOUR 4, 20, 6
    COLOUR 16, 16, 16
    .res 24, $00
BG_PALETTE_SIZE = * - BgPalette

; CGRAM entries 128-143: sprite palette 0.
SpritePalette:
    .word 0
    COLOUR 6, 3, 3
    COLOUR 28, 8, 4
    COLOUR 31, 31, 31
    COLOUR 2, 2, 10
    .res 22, $00
SPRITE_PALETTE_SIZE = * - SpritePalette

; HDMA, mode 3, repeat runs: for each screen line, CGRAM address 0 twice
; and the colour.  224 lines in two runs of 112.
.macro SKY_LINE line
    .byte $00, $00
    COLOUR (line) >> 3, 4 + ((line) >> 3), 31 - ((line) >> 4)
.endmacro
SkyTable:
    .byte $80 | 112
    .repeat 112, line
        SKY_LINE line
    .endrep
    .byte $80 | 112
    .repeat 112, line
        SKY_LINE line + 112
    .endrep
    .byte $00

; ---------------------------------------------------------------------------
; The sound program, loaded at $0200 of sound RAM.  It sets voice 0 up,
; waits for the play command on port 1, keys the voice on, answers on
; port 1 and idles.
SoundProgram:
    DSP_WRITE $6C, $20  ; no reset, no mute, echo writes off
    DSP_WRITE $5D, $03  ; sample directory at $0300
    DSP_WRITE $2C, $00  ; echo volume 0
    DSP_WRITE $3C, $00
    DSP_WRITE $4D, $00  ; no echo, noise or pitch modulation
    DSP_WRITE $3D, $00
    DSP_WRITE $2D, $00
    DSP_WRITE $5C, $00  ; no key off
    DSP_WRITE $00, $40  ; voice 0 volume left and right
    DSP_WRITE $01, $40
    DSP_WRITE $02, $00  ; pitch $0800: 16000 samples a second
    DSP_WRITE $03, $08
    DSP_WRITE $04, $00  ; source 0
    DSP_WRITE $05, $8F  ; ADSR: attack at once, no decay
    DSP_WRITE $06, $E0  ; sustain at the top, held
    DSP_WRITE $0C, $50  ; master volume left and right
    DSP_WRITE $1C, $50
@wait:
    .byte $E4, $F5      ; MOV A,$F5
    .byte $68, PLAY_COMMAND ; CMP A,#PLAY_COMMAND
    .byte $D0, $FA      ; BNE @wait
    DSP_WRITE $4C, $01  ; key on voice 0
    .byte $8F, PLAY_COMMAND, $F5 ; MOV $F5,#PLAY_COMMAND
    .byte $2F, $FE      ; BRA $
    .res $100 - (* - SoundProgram), $00
    ; $0300: source 0 starts and loops at $0304.
    .word $0304, $0304
    ; $0304: one block, range 12, filter 0, loop and end: eight samples
    ; of +7 and eight of -8, a square wave 16 samples long.
    .byte $C3, $77, $77, $77, $77, $88, $88, $88, $88
SOUND_PROGRAM_SIZE = * - SoundProgram

; 128 KB, the smallest size class a header names (1 Mbit): the program and
; its data in the first bank, zeros after it.
CARTRIDGE_HEADER "VELMOR DEMO", , , , $07
CARTRIDGE_VECTORS Reset, Nmi, Irq
