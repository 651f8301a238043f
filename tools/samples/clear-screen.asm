; Clear screen demo: fills the 1000 screen cells with spaces and the colour memory with light
; blue by hand (four pages of 250 cells), then writes a short line of text.
* = $0801

start:
    lda #$0E
    sta $D020
    lda #$06
    sta $D021
    ldx #$00
clear:
    lda #$20           ; space
    sta $0400,x
    sta $04FA,x
    sta $05F4,x
    sta $06EE,x
    lda #$0E           ; light blue
    sta $D800,x
    sta $D8FA,x
    sta $D9F4,x
    sta $DAEE,x
    inx
    cpx #$FA           ; 250 cells per part
    bne clear
    .text 13, 12, "SCREEN CLEARED"
forever:
    jmp forever
