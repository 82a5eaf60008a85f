; The C4 benchmark: after every NMI the main CPU has the C4 do a frame's
; work, as a game does that leaves its sprites and 3-D to the chip, each
; result moved to work RAM by DMA through $2180 as soon as it is made.
; Frame f (FRAME, the count at $7E:0000 when the work starts):
;   1. the wireframe of a cube, its 12 edges and 12 face diagonals in three
;      colours (command $01), turned by the angles f, 2f and 3f at scale
;      $C0; the buffer ($6300-$6BFF) to $7E:2000 + $1000 (f AND 1);
;   2. the 64 x 64 ROM bitmap Bitmap rotated by 4f (512 steps a turn) and
;      scaled by $0E00 + 16 (f AND 31) in both directions (command $00,
;      sub-function $03); its 64 tiles ($6000-$67FF) to $7E:4000 + $800
;      (f AND 1);
;   3. the sprites of 32 objects (command $00, sub-function $00), four
;      sprites each from SpriteList, object n at X = 28 (n AND 7) + (f AND
;      31), Y = 40 (n / 8) + (f AND 15), attributes $30 + 2 (n AND 7) with
;      the H flip on odd n and tile base 2n AND $3F; the OAM image
;      ($6000-$621F) to $7E:5000;
;   4. the edge tables of a slanted band (command $22) with the angles
;      16 + (f AND 63) and $F0 - (f AND 63); $6800-$69FF to $7E:5400;
;   5. polar to rectangular (command $10) of the angle 8f AND $1FF at
;      radius 1000, then the length ($15) and the bearing ($1F) of the
;      point it gave: the words f, angle, X, Y, length and bearing at
;      $7E:0030;
; then f goes to $7E:0002.  The words at $7E:0020 + 2 (f AND 1) and
; $7E:0024 + 2 (f AND 1) name the frame of the wireframe and the bitmap
; copied for that parity, $7E:0028 the frame of the OAM image and $7E:002A
; that of the edge tables.  The NMI counts the frame at $7E:0000, keeps the
; word at $7E:0002 at $7E:0100 + 2 (frame AND $3F), and moves the OAM image
; to OAM and the last bitmap's tiles to VRAM word 0, shown as sprites.
.p816
.include "header.inc"

FRAME = $10             ; direct page: the frame being worked on
SHIFT_X = $12
SHIFT_Y = $14
FRAMES = $7E0000
DONE = $7E0002
CUBE_LINES = (CubeEnd - Cube) / 5

; DMA channel 0: `bytes` from C4 RAM at `from` (bank $00) to work RAM
; $7E:X through $2180 (8-bit A, 16-bit X).
.macro COPY_C4_TO_WORK_RAM from, bytes
    stx $2181
    stz $2183
    DMA_TO_PORT 0, $00, $2180, from, bytes
.endmacro

; The frame in `marker` + X (16-bit A); X is 2 (f AND 1) when `parity` is
; set.
.macro MARK_FRAME marker, parity
.ifnblank parity
    lda FRAME
    and #$0001
    asl a
    tax
.else
    ldx #$0000
.endif
    lda FRAME
    sta marker,x
.endmacro

; X = `base` + `stride` (f AND 1) (16-bit A).
.macro PARITY_OFFSET base, stride
    lda FRAME
    and #$0001
    beq :+
    lda #stride
:   clc
    adc #base
    tax
.endmacro

.segment "CODE"
Reset:
    ENTER_NATIVE_MODE
    sep #$20
    .a8
    lda #$80
    sta $2100           ; forced blank while the screen is set up
    rep #$20
    .a16
    lda #$0000
    sta FRAMES
    sta DONE
    sep #$20
    .a8
    lda #$80            ; the sprite palettes
    sta $2121
    ldx #$0000
Palette:
    txa
    sta $2122
    eor #$5A
    sta $2122
    inx
    cpx #128
    bne Palette
    stz $2101           ; 8 x 8 and 16 x 16 sprites, characters at word 0
    lda #$10
    sta $212C           ; sprites on the main screen
    lda #$0F
    sta $2100
    lda #$80
    sta $4200           ; NMI on

Frame:
    wai
    rep #$20
    .a16
    lda FRAMES
    sta FRAME

    lda #.loword(Cube)  ; 1. the wireframe
    sta $7F80
    sep #$20
    .a8
    lda #^Cube
    sta $7F82
    lda FRAME
    sta $7F86
    asl a
    sta $7F87
    clc
    adc FRAME
    sta $7F88
    lda #CUBE_LINES
    sta $6295
    lda #$C0
    sta $7F90
    lda #$01
    sta $7F4F
    rep #$20
    .a16
    PARITY_OFFSET $2000, $1000
    sep #$20
    .a8
    COPY_C4_TO_WORK_RAM $6300, $0900
    rep #$20
    .a16
    MARK_FRAME $7E0020, parity

    lda #.loword(Bitmap) ; 2. the bitmap
    sta $7F40
    lda FRAME
    asl a
    asl a
    and #$01FF
    sta $7F80
    lda FRAME
    and #$001F
    asl a
    asl a
    asl a
    asl a
    clc
    adc #$0E00
    sta $7F8F
    sta $7F92
    sep #$20
    .a8
    lda #^Bitmap
    sta $7F42
    lda #64
    sta $7F89
    sta $7F8C
    lda #$03
    sta $7F4D
    stz $7F4F
    rep #$20
    .a16
    PARITY_OFFSET $4000, $0800
    sep #$20
    .a8
    COPY_C4_TO_WORK_RAM $6000, $0800
    rep #$20
    .a16
    MARK_FRAME $7E0024, parity

    lda FRAME           ; 3. the sprites
    and #$001F
    sta SHIFT_X
    lda FRAME
    and #$000F
    sta SHIFT_Y
    ldx #$0000          ; 16 n
    ldy #$0000          ; 2 n
Objects:
    lda ObjectX,y
    clc
    adc SHIFT_X
    sta $6220,x
    lda ObjectY,y
    clc
    adc SHIFT_Y
    sta $6222,x
    lda ObjectLook,y
    sta $6224,x
    lda #.lobyte(SpriteList) << 8
    sta $6226,x         ; no attribute bits added, the list's low byte
    lda #.hibyte(SpriteList) | (^SpriteList << 8)
    sta $6228,x
    txa
    clc
    adc #16
    tax
    iny
    iny
    cpy #64
    bne Objects
    stz $6621           ; base X and Y
    stz $6623
    sep #$20
    .a8
    lda #32
    sta $6620
    stz $6626           ; from the first slot
    stz $7F4D
    stz $7F4F
    ldx #$5000
    COPY_C4_TO_WORK_RAM $6000, $0220
    rep #$20
    .a16
    MARK_FRAME $7E0028

    lda #$0040          ; 4. the edge tables
    sta $7F80
    lda #$0060
    sta $7F83
    lda #$0080
    sta $7F86
    lda #$0020
    sta $7F89
    sep #$20
    .a8
    lda FRAME
    and #$3F
    clc
    adc #16
    sta $7F8C
    lda FRAME
    and #$3F
    eor #$FF
    sec
    adc #$F0            ; $F0 - (f AND 63)
    sta $7F8F
    lda #$22
    sta $7F4F
    ldx #$5400
    COPY_C4_TO_WORK_RAM $6800, $0200
    rep #$20
    .a16
    MARK_FRAME $7E002A

    lda FRAME           ; 5. the trigonometry
    sta $7E0030
    asl a
    asl a
    asl a
    and #$01FF
    sta $7F80
    sta $7E0032
    lda #1000
    sta $7F83
    sep #$20
    .a8
    lda #$10
    sta $7F4F
    rep #$20
    .a16
    lda $7F86
    sta $7E0034
    sta $7F80
    lda $7F89
    sta $7E0036
    sta $7F83
    sep #$20
    .a8
    lda #$15
    sta $7F4F
    rep #$20
    .a16
    lda $7F80
    sta $7E0038
    lda $7E0034
    sta $7F80
    sep #$20
    .a8
    lda #$1F
    sta $7F4F
    rep #$20
    .a16
    lda $7F86
    sta $7E003A

    lda FRAME
    sta DONE
    sep #$20
    .a8
    jmp Frame

Nmi:
    rep #$30
    .a16
    .i16
    pha
    phx
    lda FRAMES
    inc a
    sta FRAMES
    and #$003F
    asl a
    tax
    lda DONE
    sta $7E0100,x
    sep #$20
    .a8
    stz $2102           ; the OAM image to OAM (DMA channel 1)
    stz $2103
    DMA_TO_PORT 1, $00, $2104, $7E5000, $0220
    lda #$80            ; the bitmap's tiles to VRAM word 0
    sta $2115
    ldx #$0000
    stx $2116
    DMA_TO_PORT 1, $01, $2118, $7E4000, $0800
    lda $4210
    rep #$30
    .a16
    plx
    pla
    rti

Irq:
    rti

.segment "RODATA"
ObjectX:
    .repeat 32, n
    .word 28 * (n & 7)
    .endrep
ObjectY:
    .repeat 32, n
    .word 40 * (n / 8)
    .endrep
ObjectLook:             ; attributes, tile base
    .repeat 32, n
    .byte $30 | ((n & 7) << 1) | ((n & 1) << 6), (2 * n) & $3F
    .endrep

; A count, then four bytes a sprite: flags, X and Y offsets, tile offset.
SpriteList:
    .byte 4
    .byte 0, 0, 0, 0
    .byte 0, 8, 0, 1
    .byte 0, 0, 8, 8
    .byte 0, 8, 8, 9

; Vertices: X, Y, Z, high byte first.
V0: .dbyt -40 & $FFFF, -40 & $FFFF, -40 & $FFFF
V1: .dbyt 40, -40 & $FFFF, -40 & $FFFF
V2: .dbyt 40, 40, -40 & $FFFF
V3: .dbyt -40 & $FFFF, 40, -40 & $FFFF
V4: .dbyt -40 & $FFFF, -40 & $FFFF, 40
V5: .dbyt 40, -40 & $FFFF, 40
V6: .dbyt 40, 40, 40
V7: .dbyt -40 & $FFFF, 40, 40

.macro LINE from, to, colour
    .dbyt from, to
    .byte colour
.endmacro

Cube:
    LINE V0, V1, 1      ; the edges
    LINE V1, V2, 1
    LINE V2, V3, 1
    LINE V3, V0, 1
    LINE V4, V5, 2
    LINE V5, V6, 2
    LINE V6, V7, 2
    LINE V7, V4, 2
    LINE V0, V4, 3
    LINE V1, V5, 3
    LINE V2, V6, 3
    LINE V3, V7, 3
    LINE V0, V2, 1      ; the face diagonals
    LINE V1, V3, 1
    LINE V4, V6, 2
    LINE V5, V7, 2
    LINE V0, V5, 3
    LINE V1, V4, 3
    LINE V3, V6, 3
    LINE V2, V7, 3
    LINE V0, V7, 1
    LINE V3, V4, 1
    LINE V1, V6, 2
    LINE V2, V5, 2
CubeEnd:

; 64 x 64 pixels of 4 bits, the even pixel in the low nibble: pixel (x, y)
; is (x / 4) XOR (y / 2), the low four bits.
Bitmap:
    .repeat 2048, i
    .byte ((((2 * i) & 63) / 4) ^ ((i / 32) / 2)) & $0F | (((((2 * i + 1) & 63) / 4) ^ ((i / 32) / 2)) & $0F) << 4
    .endrep

CHIP_HEADER "MEGAMAN X C4 BENCH", $F3
CARTRIDGE_VECTORS Reset, Nmi, Irq
