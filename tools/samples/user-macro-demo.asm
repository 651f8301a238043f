; User MACRO / ENDM demo: a macro of our own with two parameters. Each use puts its body in
; place with the arguments filled in: here three coloured blocks are drawn with one macro
; (the screen cell, its colour cell and the colour).
* = $0801

.macro block_at(cell, colorcell, color)
    lda #$A0
    sta cell
    lda #color
    sta colorcell
.endm

start:
    .clear_screen
    .text 10, 8, "USER MACRO DEMO"
    block_at($05EA, $D9EA, $02)
    block_at($05EF, $D9EF, $05)
    block_at($05F4, $D9F4, $06)
forever:
    jmp forever
