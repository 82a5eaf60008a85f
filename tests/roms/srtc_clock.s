; An S-RTC cartridge (header type $55: S-RTC with battery-backed RAM, 8 KB of
; save RAM) that reads its clock and sets it once, through the clock's two
; registers: $2801 takes commands and digits, $2800 returns a read sequence
; (15, the 13 digits, 15).
;
; At reset it
;   1. sends command 13 (read) and copies one read sequence, 15 bytes, to
;      $7E:0000-$7E:000E;
;   2. when save RAM byte $70:0000 is not $5A (the clock was never set):
;      sends command 14, 0 (set) and the 12 digits of 1999-12-31 23:59:30,
;      then command 13, and stores $5A at $70:0000;
;   3. copies a second read sequence to $7E:0010-$7E:001E.
; Expected: on the first start (no save file) the first sequence holds the
; digits of a clock that was never set (all 0) and the second the time set,
; with the day of week (5, a Friday) the clock works out in digit 12; the
; save file then holds the marker and, behind the 8 KB, the clock's state.
; On a later start from that file, both sequences show the time set plus the
; host seconds that passed since.
.p816
.include "header.inc"

.segment "CODE"
Reset:
    ENTER_NATIVE_MODE
    sep #$30
    .a8
    .i8
    ldx #$00
    jsr ReadClock
    lda f:$700000
    cmp #$5A
    beq Again
    lda #$0E            ; command entry
    sta $2801
    lda #$00            ; set the time: twelve digits follow
    sta $2801
    ldy #$00
Digit:
    lda SetTime,y
    sta $2801
    iny
    cpy #12
    bne Digit
    lda #$5A
    sta f:$700000
Again:
    ldx #$10
    jsr ReadClock
Done:
    bra Done

; Command 13, then one read sequence into work RAM from $7E:0000 + X.
ReadClock:
    lda #$0D
    sta $2801
    ldy #15
@next:
    lda $2800
    sta f:$7E0000,x
    inx
    dey
    bne @next
    rts

Irq:
    rti

.segment "RODATA"
; 1999-12-31 23:59:30: seconds, minutes, hours, day (units, then tens),
; month, year units and tens, century digit (year = 1000 + 100 x 9 + 99).
SetTime:
    .byte 0, 3, 9, 5, 3, 2, 1, 3, 12, 9, 9, 9

.segment "HEADER"
    .byte .sprintf("%-21s", "VELMOR S-RTC CLOCK")
    .byte $20           ; map mode: LoROM, slow
    .byte $55           ; cartridge type: S-RTC, ROM, RAM and battery
    .byte $05           ; ROM size: 32 KB
    .byte $03           ; save RAM: 8 KB
    .byte $01           ; region: North America
    .byte $33           ; maker
    .byte $00           ; version
    .word $FFFF         ; checksum complement
    .word $0000         ; checksum

CARTRIDGE_VECTORS Reset, Irq, Irq
