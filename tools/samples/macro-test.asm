; New macros test: each line of the screen shows the work of one macro: MEMSET fills, MEMCPY
; copies, PRINT_HEX prints a register, SCORE_BCD counts in decimal, DELAY and WAIT_RASTER wait.
* = $0801

start:
    .clear_screen
    .set_border $06
    .set_bg $00
    .memset dst=$0400, value=$2A, size=$28
    .memcpy src=$0400, dst=$0450, size=$14
    .text 0, 4, "PRINT_HEX:"
    lda #$13           ; cursor home, then down to row 5
    jsr $FFD2
    ldx #$05
down:
    lda #$11
    jsr $FFD2
    dex
    bne down
    lda #$C6
    .print_hex A
    .text 0, 7, "SCORE_BCD:"
    .score_bcd $C000, 4, 25, $0540
    .score_bcd $C000, 4, 25, $0540
    .wait_raster $80
    .delay 2
    .text 0, 10, "ALL MACROS RAN"
forever:
    jmp forever
