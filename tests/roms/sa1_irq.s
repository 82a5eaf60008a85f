; The interrupts between the main CPU and the SA-1, on the whole machine.
; The two processors take turns through two stage bytes in I-RAM: the SA-1
; writes $0700 (main CPU $3700), the main CPU $0701.
;   1. The SA-1 waits in WAI; the main CPU interrupts it through $2200 with
;      the message 3.  The SA-1's handler logs $2301 and clears it ($220B).
;   2. The SA-1 interrupts the main CPU through $2209 with the message 5;
;      the main CPU's handler logs $2300 and clears it ($2202).
;   3. An SA-1 DMA from I-RAM $0020 (the SA-1's log) to I-RAM $0300 ends
;      with the SA-1's DMA interrupt.
;   4. The SA-1 interrupts the main CPU through the vector it gives in
;      $220E ($2209 bit 6): a second handler logs $2300.
;   5. A type 1 conversion request ($2230 = $B0, then $2236) interrupts the
;      main CPU with $2300 bit 5.
;   6. The main CPU sends the SA-1 an NMI ($2200 bit 4).
; When the SA-1 has put $A5 at $07FF, the main CPU copies I-RAM to $7E:2000
; and puts $A5 at $7E:0000.  Expected, besides:
;   $7E:0100  the main CPU's log of $2300: $85, $C0, $20
;   $7E:2011  SA-1 interrupts from the main CPU: 1; $7E:2012 DMA interrupts: 1;
;   $7E:2013  NMIs: 1
;   $7E:2020  the SA-1's log of $2301: $83, $23;  $7E:2030  $2301 in the NMI: $10
;   $7E:2300  16 bytes: $83 and 15 zeros (the log as DMA found it)
.p816
.include "header.inc"
.include "sa1.inc"

SA1_STAGE  = $3700      ; written by the SA-1 (its $0700)
MAIN_STAGE = $3701      ; written by the main CPU (its $0701)

.macro LOG_STATUS register, log, index
    lda register
    ldx index
    sta log,x
    inx
    stx index
.endmacro

.macro WAIT_FOR stage, value
.local again
again:
    lda stage
    cmp #value
    bne again
.endmacro

.segment "CODE"
Reset:
    SA1_ENTER_NATIVE_MODE
    ldx #$0000
    stx $0010           ; the main CPU's log index
    SA1_SET_VECTOR SA1_CRV, Sa1Start
    SA1_SET_VECTOR SA1_CIV, Sa1Irq
    SA1_SET_VECTOR SA1_CNV, Sa1Nmi
    lda #$A0            ; the SA-1's IRQ and its DMA / conversion IRQ
    sta SA1_SIE
    stz SA1_CCNT
    cli
    WAIT_FOR SA1_STAGE, 1
    lda #$83            ; interrupt, message 3
    sta SA1_CCNT
    WAIT_FOR SA1_STAGE, 6
    lda #$10            ; NMI
    sta SA1_CCNT
    WAIT_FOR $37FF, $A5
    COPY_IRAM_TO_WORK_RAM
    lda #$A5
    sta $7E0000
Done:
    bra Done

; The main CPU's IRQ through $00FFEE: from the SA-1 ($2300 bit 7) or from a
; conversion request (bit 5).
MainIrq:
    pha
    phx
    LOG_STATUS SA1_SFR, $0100, $0010
    bit #$80
    beq Conversion
    lda #$80
    sta SA1_SIC
    lda #3
    sta MAIN_STAGE
    bra MainIrqDone
Conversion:
    lda #$20
    sta SA1_SIC
    lda #5
    sta MAIN_STAGE
MainIrqDone:
    plx
    pla
    rti

; The main CPU's IRQ through the SA-1's $220E.
MainIrqFromSiv:
    pha
    phx
    LOG_STATUS SA1_SFR, $0100, $0010
    lda #$80
    sta SA1_SIC
    lda #4
    sta MAIN_STAGE
    plx
    pla
    rti

; ---- The SA-1's program.
Sa1Start:
    SA1_ENTER_NATIVE_MODE
    ldx #$0000
    stx $0018           ; the SA-1's log index
    stx $0011           ; the counters $0011-$0013
    stz $0013
    .repeat 32, i
    stz $0020 + i       ; the logs
    .endrep
    lda #$B0            ; from the main CPU, DMA, NMI
    sta SA1_CIE
    lda #1
    sta $0700
    cli
    wai
    lda #2
    sta $0700
    lda #$85            ; interrupt the main CPU, message 5
    sta SA1_SCNT
    WAIT_FOR $0701, 3

    lda #$82            ; DMA within I-RAM
    sta SA1_DCNT
    lda #$20
    sta SA1_SDA
    stz SA1_SDA + 1
    stz SA1_SDA + 2
    lda #16
    sta SA1_DTC
    stz SA1_DTC + 1
    stz SA1_DDA
    lda #$03
    sta SA1_DDA + 1     ; to $0300: the transfer runs
WaitForDma:
    lda $0012
    beq WaitForDma

    SA1_SET_VECTOR SA1_SIV, MainIrqFromSiv
    lda #$C0            ; interrupt the main CPU through $220E
    sta SA1_SCNT
    WAIT_FOR $0701, 4
    stz SA1_SCNT

    lda #$B0            ; conversion type 1 requested
    sta SA1_DCNT
    stz SA1_DDA + 1
    WAIT_FOR $0701, 5
    stz SA1_DCNT

    lda #6
    sta $0700
WaitForNmi:
    lda $0013
    beq WaitForNmi
    lda #$A5
    sta $07FF
Sa1Done:
    bra Sa1Done

Sa1Irq:
    pha
    phx
    LOG_STATUS SA1_CFR, $0020, $0018
    bit #$80
    beq FromDma
    inc $0011
    lda #$80
    sta SA1_CIC
    bra Sa1IrqDone
FromDma:
    inc $0012
    lda #$20
    sta SA1_CIC
Sa1IrqDone:
    plx
    pla
    rti

Sa1Nmi:
    pha
    lda SA1_CFR
    sta $0030
    inc $0013
    lda #$10
    sta SA1_CIC
    pla
    rti

SA1_CARTRIDGE_HEADER "VELMOR SA-1 IRQ"
CARTRIDGE_VECTORS Reset, Reset, MainIrq
