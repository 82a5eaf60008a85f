; The Super FX half of bench_superfx.s: fills the 256-colour, 128-line
; screen with colour (x + y + R3), R3 being the frame count that the main CPU
; writes before each start: 32768 COLOR and PLOT pairs a run.
    .org $C000
    ibt r2, #0
rows:
    iwt r1, #0
    iwt r12, #256
    iwt r13, #columns
columns:
    from r1
    add r2
    add r3
    color
    plot
    loop
    nop
    inc r2
    iwt r0, #128
    from r2
    cmp r0
    bne rows
    nop
    stop
    nop
