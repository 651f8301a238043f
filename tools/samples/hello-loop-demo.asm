; Hello World 1-40 (LOOP counter): a LOOP that runs 40 times prints HELLO WORLD and its round
; number through CHROUT. The number is kept in decimal (BCD) and printed with PRINT_HEX.
* = $0801

start:
    lda #$93           ; clear the screen
    jsr $FFD2
    lda #$00
    sta $FB            ; round number in BCD
    .loop Y, 40, hello
    sed
    lda $FB
    clc
    adc #$01
    sta $FB
    cld
    .print "HELLO WORLD "
    lda $FB
    .print_hex A
    lda #$0D
    jsr $FFD2
    .next hello
forever:
    jmp forever
