; Busy music for the sound benchmark: eight voices on two looping samples
; whose blocks use all four BRR filters, every voice sent through the echo
; (64 ms, feedback, eight filter taps), Gaussian interpolation as always.
; Six voices have four-phase envelopes, two a bent-line gain increase that
; ends in a held level.  The sound program keys one voice on again at every
; tick of timer 0 (62.5 Hz) with the next pitch of a 16-note line, so each
; voice restarts its envelope every 128 ms while the others decay or hold.
; The main CPU waits for each NMI.
; Expected: $7E:0F00 = $01 once the upload is done.
.p816
.include "header.inc"
.include "spcupload.inc"

; The sound-RAM address of a label of the sound program (loaded at $0200).
.define SPC(label) (label - SpcProgram + $0200)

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
    lda #$80
    sta $4200           ; NMI on
Wait:
    wai
    bra Wait

Nmi:
Irq:
    rti

.segment "RODATA"
; The sound program, loaded at $0200.
SpcProgram:
    .byte $CD, $00      ; MOV X,#0
InitNext:
    .byte $F5           ; MOV A,!InitTable+X: register
    .word SPC(InitTable)
    .byte $C4, $F2      ; MOV $F2,A
    .byte $3D           ; INC X
    .byte $F5           ; MOV A,!InitTable+X: value
    .word SPC(InitTable)
    .byte $C4, $F3      ; MOV $F3,A
    .byte $3D           ; INC X
    .byte $C8, INIT_BYTES ; CMP X,#INIT_BYTES
    .byte $D0, <(InitNext - InitEnd) ; BNE InitNext
InitEnd:
    .byte $8F, $80, $FA ; MOV $FA,#$80: timer 0 every 16 ms
    .byte $8F, $01, $F1 ; MOV $F1,#$01: timer 0 on
Tick:
    .byte $E4, $FD      ; MOV A,$FD
    .byte $F0, <(Tick - TickTest) ; BEQ Tick
TickTest:
    .byte $AB, $10      ; INC $10: tick count
    .byte $E4, $10      ; MOV A,$10
    .byte $28, $07      ; AND A,#7
    .byte $5D           ; MOV X,A: the voice of this tick
    .byte $F5           ; MOV A,!PitchRegister+X
    .word SPC(PitchRegister)
    .byte $C4, $F2      ; MOV $F2,A
    .byte $E4, $10      ; MOV A,$10
    .byte $5C, $5C, $5C ; LSR A (three times): the note moves every 8 ticks
    .byte $28, $0F      ; AND A,#15
    .byte $FD           ; MOV Y,A
    .byte $F6           ; MOV A,!Notes+Y
    .word SPC(Notes)
    .byte $C4, $F3      ; MOV $F3,A
    .byte $8F, $4C, $F2 ; MOV $F2,#$4C
    .byte $F5           ; MOV A,!KeyBit+X
    .word SPC(KeyBit)
    .byte $C4, $F3      ; MOV $F3,A: key on
    .byte $2F, <(Tick - TickEnd) ; BRA Tick
TickEnd:

PitchRegister:
    .byte $03, $13, $23, $33, $43, $53, $63, $73
KeyBit:
    .byte $01, $02, $04, $08, $10, $20, $40, $80
; Pitch high bytes: 12000 to 32000 Hz.
Notes:
    .byte $06, $07, $08, $09, $0A, $0C, $0D, $0F, $10, $0F, $0D, $0C, $0A, $09, $08, $07

.macro VOICE_INIT v, left, right, pitch, source, adsr1, adsr2, gain
    .byte (v << 4) | $00, left
    .byte (v << 4) | $01, right
    .byte (v << 4) | $02, <pitch
    .byte (v << 4) | $03, >pitch
    .byte (v << 4) | $04, source
    .byte (v << 4) | $05, adsr1
    .byte (v << 4) | $06, adsr2
    .byte (v << 4) | $07, gain
.endmacro

; Register and value pairs, written in order.
InitTable:
    .byte $5D, $04      ; sample directory at $0400
    .byte $6C, $20      ; echo writes off while the echo is set up
    VOICE_INIT 0, $60, $20, $0800, 0, $9C, $6A, $00
    VOICE_INIT 1, $20, $60, $0A00, 1, $8A, $4E, $00
    VOICE_INIT 2, $50, $50, $0C00, 0, $BD, $2C, $00
    VOICE_INIT 3, $F0, $40, $0E00, 1, $9B, $88, $00
    VOICE_INIT 4, $40, $F0, $0680, 0, $AE, $A9, $00
    VOICE_INIT 5, $38, $48, $0900, 1, $99, $C5, $00
    VOICE_INIT 6, $30, $30, $0B40, 0, $00, $00, $EC
    VOICE_INIT 7, $48, $28, $1000, 1, $00, $00, $EE
    .byte $0C, $60      ; master volume
    .byte $1C, $60
    .byte $2C, $30      ; echo volume
    .byte $3C, $D0
    .byte $0D, $48      ; echo feedback
    .byte $6D, $60      ; echo start page
    .byte $7D, $04      ; echo delay 64 ms
    .byte $0F, $30      ; filter taps
    .byte $1F, $18
    .byte $2F, $10
    .byte $3F, $08
    .byte $4F, $F8
    .byte $5F, $04
    .byte $6F, $FC
    .byte $7F, $02
    .byte $4D, $FF      ; echo on for every voice
    .byte $6C, $00      ; echo writes on, output on
    .byte $4C, $FF      ; key on every voice
InitTableEnd:
INIT_BYTES = InitTableEnd - InitTable

    .res $200 - (* - SpcProgram), $00
    ; $0400: the directory: source 0 loops to its second block, source 1
    ; to its first.
    .word $0500, $0509
    .word $0524, $0524
    .res $300 - (* - SpcProgram), $00
    ; $0500: source 0, four blocks (filters 0, 1, 2, 3).
    .byte $B0, $03, $57, $75, $30, $FC, $A9, $9A, $CF
    .byte $A4, $12, $F1, $21, $E2, $01, $0F, $12, $EF
    .byte $98, $11, $22, $F0, $EE, $D1, $30, $0F, $F1
    .byte $8F, $01, $10, $FF, $E0, $21, $0E, $F2, $1F
    ; $0524: source 1, three blocks (filters 2, 1, 0).
    .byte $A8, $21, $12, $E0, $FF, $1E, $F2, $02, $E1
    .byte $B4, $34, $43, $21, $F0, $DC, $BC, $DE, $0F
    .byte $C3, $13, $57, $77, $53, $1F, $DB, $99, $BD
SPC_PROGRAM_SIZE = * - SpcProgram

CARTRIDGE_HEADER "VELMOR SOUND BENCH"
CARTRIDGE_VECTORS Reset, Nmi, Irq
