; The sound unit through the whole machine: the main CPU uploads a sound
; program with a two-block BRR sample through the boot program's protocol
; and starts it; the sound program plays voice 0 and idles.
;   Voice 0: source 0 (directory at $0300; start $0304, loop $030D), pitch
;   $0C00 (24000 Hz), gain linear increase over 20 ms (register $D8),
;   volume $7F left / $40 right, master volume $7F, echo writes off.
;   Block 1 ($0304): range 9, filter 1, nibbles -8 .. 7.
;   Block 2 ($030D): range 8, filter 2, loop and end, nibbles
;   (5 k mod 16) - 8 for k = 0 .. 15.
; Expected: $7E:0F00 = $01 once the upload is done; the sound output from
; the key on is the voice as the DSP's rules give it (the test models it).
.p816
.include "header.inc"
.include "spcupload.inc"

.segment "CODE"
Reset:
    sei
    clc
    xce                 ; native mode
    rep #$10
    sep #$20
    .a8
    .i16
    ldx #$1FFF
    txs
    stz a:$0F00
    START_SOUND_PROGRAM SpcProgram, SPC_PROGRAM_SIZE
Idle:
    bra Idle

Nmi:
Irq:
    rti

.segment "RODATA"
; The sound program, loaded at $0200.
SpcProgram:
    DSP_WRITE $5D, $03  ; sample directory at $0300
    DSP_WRITE $00, $7F  ; voice 0 volume left
    DSP_WRITE $01, $40  ; voice 0 volume right
    DSP_WRITE $02, $00  ; pitch $0C00
    DSP_WRITE $03, $0C
    DSP_WRITE $04, $00  ; source 0
    DSP_WRITE $05, $00  ; gain envelope
    DSP_WRITE $07, $D8  ; linear increase, 20 ms
    DSP_WRITE $0C, $7F  ; master volume
    DSP_WRITE $1C, $7F
    DSP_WRITE $6C, $20  ; echo writes off, output on
    DSP_WRITE $4C, $01  ; key on voice 0
    .byte $2F, $FE      ; BRA $
    .res $100 - (* - SpcProgram), $00
    ; $0300: the directory entry of source 0.
    .word $0304, $030D
    ; $0304
    .byte $94, $89, $AB, $CD, $EF, $01, $23, $45, $67
    ; $030D
    .byte $8B, $8D, $27, $C1, $6B, $05, $AF, $49, $E3
SPC_PROGRAM_SIZE = * - SpcProgram

CARTRIDGE_HEADER "VELMOR SOUND VOICE"
CARTRIDGE_VECTORS Reset, Nmi, Irq
