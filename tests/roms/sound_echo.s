; Echo through the whole machine: the same voice and sample as sound_voice
; (see there), heard only through the echo.
;   Master volume 0, echo volume $7F left / $60 right, echo delay 1 (16 ms:
;   512 frames at 32000 Hz), feedback 0, filter taps $40, $20, 0 ... 0,
;   echo on for voice 0, echo writes on.
; Expected: $7E:0F00 = $01 once the upload is done; the output is silent
; until the echo returns 512 frames after the voice starts, then the voice
; filtered by the two taps and scaled by the echo volume (the test models it).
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
    DSP_WRITE $0C, $00  ; master volume 0: only the echo is heard
    DSP_WRITE $1C, $00
    DSP_WRITE $2C, $7F  ; echo volume
    DSP_WRITE $3C, $60
    DSP_WRITE $7D, $01  ; echo delay 16 ms
    DSP_WRITE $0D, $00  ; no feedback
    DSP_WRITE $0F, $40  ; filter tap 0
    DSP_WRITE $1F, $20  ; filter tap 1
    DSP_WRITE $4D, $01  ; echo on for voice 0
    DSP_WRITE $6C, $00  ; echo writes on, output on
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

CARTRIDGE_HEADER "VELMOR SOUND ECHO"
CARTRIDGE_VECTORS Reset, Nmi, Irq
