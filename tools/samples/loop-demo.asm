; LOOP / NEXT demo: LOOP X, 40 runs its body 40 times with X counting down from 40 to 1; here it
; draws a bar of 40 blocks whose colours follow the counter.
* = $0801

start:
    .clear_screen
    .text 12, 10, "LOOP / NEXT DEMO"
    .loop X, 40, bar
    lda #$A0
    sta $05DF,x
    txa
    sta $D9DF,x
    .next bar
forever:
    jmp forever
