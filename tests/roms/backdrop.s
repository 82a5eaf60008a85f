; The front end's picture path: the program sets colour 0 of the palette to
; red 31, green 16, blue 4 ($121F), turns the screen on at full brightness
; with no layer enabled and loops, so every frame is the back-drop colour.
; Expected: a 256x224 picture of that colour; the windowed front end shows it
; centred in its 256x239 client area.
.p816
.include "header.inc"

.segment "CODE"
Reset:
    sei
    clc
    xce                 ; native mode
    sep #$20
    .a8
    lda #$80
    sta $2100           ; forced blank while the palette is written
    stz $212C           ; no main-screen layer
    stz $212D           ; no sub-screen layer
    stz $2121           ; CGRAM address 0
    lda #$1F
    sta $2122           ; colour 0, low byte
    lda #$12
    sta $2122           ; colour 0, high byte
    lda #$0F
    sta $2100           ; screen on, brightness 15
Loop:
    bra Loop

Nmi:
Irq:
    rti

CARTRIDGE_HEADER "VELMOR BACKDROP"
CARTRIDGE_VECTORS Reset, Nmi, Irq
