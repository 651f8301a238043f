; INCBIN demo: INCBIN puts the bytes of a file into the program at an address. demo-colors.bin
; holds 256 colours; the program fills the screen with solid blocks and colours them from it.
* = $0801

start:
    .set_border $00
    .set_bg $00
    ldx #$00
paint:
    lda #$A0
    sta $0400,x
    sta $0500,x
    sta $0600,x
    sta $06E8,x
    lda $3000,x
    sta $D800,x
    sta $D900,x
    sta $DA00,x
    sta $DAE8,x
    inx
    bne paint
forever:
    jmp forever

.incbin "demo-colors.bin", $3000
