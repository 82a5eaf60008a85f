; An SPC7110 cartridge with its clock, read at reset (see spc7110.cfg for
; the layout).  The program stores what it reads in low work RAM:
;   $0100-$010F  16 bytes of the data-ROM port $4810 from pointer $000100
;                (mode 0: one byte after the other)
;   $0110-$0113  the data ROM at $D0:0200-$D0:0203, read through the bus
;   $0114-$0117  the bytes $4810 gives from pointer $000300 in mode $01 with
;                step 3 (every third byte)
;   $0118-$011B  the product of $1234 and $0010 ($4828-$482B)
;   $0120-$012F  the clock's 16 registers, read from index 0 on
;   $0130-$0131  the ready status $4842, read twice
;   $0132        $5A once everything is stored
; The data ROM holds the bytes i EOR $A5 for offsets i = 0-$3FF.
.p816
.include "header.inc"

SPC7110_HEADER "VELMOR SPC7110 CLOCK"
CARTRIDGE_VECTORS Reset, Ignore, Ignore

.segment "CODE"
Reset:
    ENTER_NATIVE_MODE
    sep #$20
    .a8

    ; The data-ROM port: pointer $000100, no adjust, no step, mode 0 (the
    ; mode register takes a value once both adjust bytes are written).
    lda #$00
    sta $4811
    lda #$01
    sta $4812
    lda #$00
    sta $4813
    sta $4814
    sta $4815
    sta $4816
    sta $4817
    sta $4818
    ldx #$0000
PortLoop:
    lda $4810
    sta $0100,x
    inx
    cpx #$0010
    bne PortLoop

    ldx #$0000
BankLoop:
    lda f:$D00200,x
    sta $0110,x
    inx
    cpx #$0004
    bne BankLoop

    ; Mode $01 with step 3 from pointer $000300.
    lda #$00
    sta $4811
    lda #$03
    sta $4812
    lda #$03
    sta $4816
    lda #$01
    sta $4818
    ldx #$0000
StepLoop:
    lda $4810
    sta $0114,x
    inx
    cpx #$0004
    bne StepLoop

    ; $1234 x $0010, unsigned.
    lda #$00
    sta $482E
    lda #$34
    sta $4820
    lda #$12
    sta $4821
    lda #$10
    sta $4824
    lda #$00
    sta $4825
    ldx #$0000
ProductLoop:
    lda $4828,x
    sta $0118,x
    inx
    cpx #$0004
    bne ProductLoop

    ; The clock: enable, the read command, index 0, sixteen registers.
    lda #$01
    sta $4840
    lda #$0C
    sta $4841
    lda #$00
    sta $4841
    ldx #$0000
ClockLoop:
    lda $4841
    sta $0120,x
    inx
    cpx #$0010
    bne ClockLoop
    lda $4842
    sta $0130
    lda $4842
    sta $0131
    lda #$00
    sta $4840

    lda #$5A
    sta $0132
Done:
    bra Done

Ignore:
    rti

.segment "DATAROM"
.repeat $400, i
    .byte (i .BITXOR $A5) & $FF
.endrepeat
