; REU demo: REU_CHECK finds out whether a RAM Expansion Unit is present (A is 0 and the zero
; flag clear when it is, A is $FF and the zero flag set when not). With one, REU_STASH copies
; the screen into the REU, the screen is cleared, and REU_FETCH brings it back: the message
; reappears. Without one, the program says so.
* = $0801

start:
    .clear_screen
    .text 9, 10, "THIS TEXT GOES TO THE REU"
    .reu_check
    bne have_reu
    .text 13, 14, "NO REU FOUND"
    jmp forever
have_reu:
    .reu_stash $0400, $0000, 0, $03E8
    .memset dst=$0400, value=$20, size=$03E8
    .reu_fetch $0400, $0000, 0, $03E8
    .text 9, 14, "AND CAME BACK FROM IT"
forever:
    jmp forever
