; Complex macro example: several macros work together. The screen is cleared, the colours set,
; a frame is drawn with MEMSET, a title written with TEXT, and a line printed with PRINT.
* = $0801

start:
    .clear_screen
    .set_border $0B
    .set_bg $00
    .memset dst=$0400, value=$A0, size=$28
    .memset dst=$07C0, value=$A0, size=$28
    .memset dst=$D800, value=$0C, size=$28
    .memset dst=$DBC0, value=$0C, size=$28
    .text 11, 6, "COMPLEX MACRO DEMO"
    .memset dst=$D8F0, value=$07, size=$28
    lda #$13           ; cursor home
    jsr $FFD2
    lda #$11           ; cursor down
    jsr $FFD2
    jsr $FFD2
    .print "PRINTED WITH THE PRINT MACRO"
forever:
    jmp forever
