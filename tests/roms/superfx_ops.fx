; The Super FX half of superfx_ops.s: each instruction of the plot,
; arithmetic, logic, multiply, shift, jump, fetch and word-memory groups once,
; with its result stored as a word of Super FX RAM:
;   $00 ADD R1: $7FFF + 1 = $8000        $02 ADC #1 after a carry: 0 + 1 + 1 = 2
;   $04 SUB #1: $8000 - 1 = $7FFF        $06 SBC R1 with a borrow: 5 - 5 - 1 = $FFFF
;   $08 CMP R1 leaves R0 = 3             $0A MERGE of $12xx and $34xx = $1234
;   $0C AND R1: $1234 AND $00FF = $0034  $0E BIC #15: $1234 -> $1230
;   $10 AND #15: $1234 -> $0004          $12 BIC R1: $1234 AND NOT $0F0F = $1030
;   $14 MULT: $FF x $02 = $FFFE          $16 UMULT: $FF x $02 = $01FE
;   $18 MULT #15: -1 x 15 = $FFF1        $1A UMULT #15: 255 x 15 = $0EF1
;   $1C FMULT: $FFFF x 1 -> $FFFF        $1E LMULT $1234 x $5678: $0626, $20 R4 $0060
;   $22 SEX $1280 = $FF80                $24 ASR $8001 = $C000
;   $26 DIV2 $FFFF = 0                   $28 ROR twice from 1 = $8000
;   $2A LOB $12F0 = $00F0                $2C LINK and JMP R11 came back: $1111
;   $2E LJMP to the bank's mirror at $4xxx ran: $2222 (CBR at $50 = $4xxx AND $FFF0)
;   $30 SWAP $12F0 = $F012               $32 NOT $1234 = $EDCB
;   $34 COLOR 2, PLOT, RPIX = 2          $36 GETC $A5, PLOT, RPIX = 1 (4 colours)
;   $38 CMODE 1 plots colour 0: RPIX = 0 $3A GETB = $80
;   $3C GETBS = $FF80                    $3E GETBH into $1234 = $AB34
;   $40 GETBL into $1234 = $12AB         $42 LM from RAM bank 1 after RAMB = $2222
;   $44 bank 0 unchanged = $1111         $46 ROMB $70, GETB of RAM = $005A
;   $48 SM at $0161, LM at $0160 = $CDAB $4A SBK at $0160 = $1357
;   $4C branch mask: BVS after the ADD, BCC after the CMP, BCS after the FMULT,
;       BEQ after the MERGE, BMI after MERGE's bit 19 = $001F
;   $4E $A5A5 once the program reaches its STOP
    .org $C000
    ibt r9, #0

    iwt r0, #$7FFF
    ibt r1, #1
    add r1
    sm ($0000), r0
    bvc no_ov
    nop
    inc r9              ; bit 0
no_ov:
    iwt r0, #$FFFF
    add #1
    adc #1
    sm ($0002), r0

    iwt r0, #$8000
    sub #1
    sm ($0004), r0

    ibt r0, #0
    sub #1              ; borrow: CY = 0
    ibt r0, #5
    ibt r1, #5
    sbc r1
    sm ($0006), r0

    ibt r0, #3
    cmp r1
    sm ($0008), r0
    bcs no_borrow
    nop
    ibt r10, #2
    with r9
    or r10               ; bit 1
no_borrow:

    iwt r7, #$12AA
    iwt r8, #$34BB
    merge
    sm ($000A), r0
    bne no_z
    nop
    ibt r10, #8
    with r9
    or r10               ; bit 3
no_z:
    iwt r7, #$8000
    merge               ; bit 19 of the last result: BMI is taken
    bpl no_minus
    nop
    ibt r10, #16
    with r9
    or r10               ; bit 4
no_minus:

    iwt r0, #$1234
    iwt r1, #$00FF
    and r1
    sm ($000C), r0
    iwt r0, #$1234
    bic #15
    sm ($000E), r0
    iwt r0, #$1234
    and #15
    sm ($0010), r0
    iwt r0, #$1234
    iwt r1, #$0F0F
    bic r1
    sm ($0012), r0

    iwt r0, #$12FF
    iwt r1, #$3402
    mult r1
    sm ($0014), r0
    iwt r0, #$12FF
    umult r1
    sm ($0016), r0
    ibt r0, #-1
    mult #15
    sm ($0018), r0
    iwt r0, #$00FF
    umult #15
    sm ($001A), r0

    iwt r0, #$FFFF
    ibt r6, #1
    fmult
    sm ($001C), r0
    bcc no_fcarry
    nop
    ibt r10, #4
    with r9
    or r10               ; bit 2
no_fcarry:
    iwt r0, #$1234
    iwt r6, #$5678
    lmult
    sm ($001E), r0
    sm ($0020), r4

    iwt r0, #$1280
    sex
    sm ($0022), r0
    iwt r0, #$8001
    asr
    sm ($0024), r0
    iwt r0, #$FFFF
    div2
    sm ($0026), r0
    ibt r0, #1
    add #0              ; CY = 0
    ror                 ; 0, CY = 1
    ror                 ; $8000
    sm ($0028), r0
    iwt r0, #$12F0
    lob
    sm ($002A), r0

    ibt r0, #0
    link #4
    iwt r15, #subroutine
    nop
    bra linked
    nop
subroutine:
    iwt r0, #$1111
    jmp r11
    nop
linked:
    sm ($002C), r0

    iwt r8, #$0080      ; LJMP: bank $80 AND $7F = 0, offset in the $4000 mirror
    iwt r0, #far - $8000
    ljmp r8
    nop
    iwt r0, #$3333      ; skipped
far:
    iwt r0, #$2222
    sm ($002E), r0

    iwt r0, #$12F0
    swap
    sm ($0030), r0
    iwt r0, #$1234
    not
    sm ($0032), r0

    ibt r0, #0          ; POR 0: colour 0 transparent
    cmode
    ibt r0, #2
    color
    ibt r1, #5
    ibt r2, #6
    plot
    ibt r1, #5
    rpix
    sm ($0034), r0
    iwt r14, #romdata + 3
    getc                ; $A5: colour 1 in 4 colours
    ibt r1, #7
    plot
    ibt r1, #7
    rpix
    sm ($0036), r0
    ibt r0, #0
    color
    ibt r0, #1
    cmode               ; colour 0 plotted
    ibt r1, #5
    plot
    ibt r1, #5
    rpix
    sm ($0038), r0

    iwt r14, #romdata
    getb
    sm ($003A), r0
    getbs
    sm ($003C), r0
    iwt r14, #romdata + 2
    iwt r0, #$1234
    getbh
    sm ($003E), r0
    iwt r0, #$1234
    getbl
    sm ($0040), r0

    iwt r0, #$1111
    sm ($0144), r0
    ibt r0, #1
    ramb
    iwt r0, #$2222
    sm ($0144), r0
    lm r5, ($0144)
    ibt r0, #0
    ramb
    lm r6, ($0144)
    sm ($0042), r5
    sm ($0044), r6

    ibt r0, #$5A
    iwt r3, #$0150
    stb (r3)
    iwt r0, #$70
    romb
    iwt r14, #$0150
    getb
    sm ($0046), r0
    ibt r0, #0
    romb

    iwt r0, #$ABCD
    sm ($0161), r0
    lm r1, ($0160)
    iwt r3, #$1357
    from r3
    sbk                 ; back to the LM's address
    lm r4, ($0160)
    sm ($0048), r1
    sm ($004A), r4

    sm ($004C), r9
    iwt r0, #$A5A5
    sm ($004E), r0
    stop
    nop

romdata:
    .byte $80, $7F, $AB, $A5
