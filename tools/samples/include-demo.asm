; INCLUDE demo: INCLUDE puts the blocks of another document (include-lib.json) into this program
; at its place. The program calls the two routines the library defines: the screen fills with
; a checked pattern in cyan.
* = $0801

start:
    lda #$66
    jsr fill_screen
    lda #$03
    jsr fill_colors
    .set_border $00
    .set_bg $00
forever:
    jmp forever

.include "include-lib.json"
