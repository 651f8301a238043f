; IF / ELSE / ENDIF demo: a run-time IF compares a register while the program runs. For each of
; the 40 columns the left half gets red blocks and the right half green ones.
* = $0801

start:
    .clear_screen
    .text 8, 8, "IF / ELSE / ENDIF DEMO"
    ldx #$00
column:
    lda #$A0
    sta $05E0,x
    .if X < #$14
    lda #$02
    .else
    lda #$05
    .endif
    sta $D9E0,x
    inx
    cpx #$28
    bne column
forever:
    jmp forever
