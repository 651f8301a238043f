; TEXT example: the TEXT macro writes screen codes straight into screen memory at a column and
; row (no KERNAL call), here in several colours.
* = $0801

start:
    .clear_screen
    .set_border $00
    .set_bg $00
    .text 12, 4, "C64 BRIGHTLOOM"
    .text 8, 10, "TEXT GOES TO THE SCREEN"
    .text 8, 12, "AT A COLUMN AND A ROW"
    .text 0, 24, "0123456789012345678901234567890123456789"
    ldx #$00
paint:
    lda #$07
    sta $D8A0,x
    lda #$0D
    sta $D990,x
    sta $D9E0,x
    lda #$03
    sta $DBC0,x
    inx
    cpx #$28
    bne paint
forever:
    jmp forever
