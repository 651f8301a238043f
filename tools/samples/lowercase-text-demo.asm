; Lowercase TEXT example: CHARSET lower switches the VIC-II to the upper/lower case character set,
; and TEXT with "lower" writes mixed-case text in that set.
* = $0801

start:
    .clear_screen
    .charset lower
    .text 10, 8, "Hello from Brightloom", lower
    .text 6, 10, "Mixed Case Text on the C64", lower
    ldx #$00
paint:
    lda #$0F
    sta $D940,x
    sta $D990,x
    inx
    cpx #$28
    bne paint
forever:
    jmp forever
