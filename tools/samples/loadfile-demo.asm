; LOADFILE demo (runtime D64 load): the program loads the file BARS from the disk while it runs.
; Run it as a D64 (the disk holds the file, see the D64 export settings): BARS loads at its own
; address $3000 and its 40 colours paint a bar across the screen. A failed load shows an error.
* = $0801

start:
    .clear_screen
    .text 11, 8, "LOADING BARS..."
    .loadfile "BARS", 8, load_failed
    ldx #$00
bar:
    lda #$A0
    sta $05E0,x
    lda $3000,x
    sta $D9E0,x
    inx
    cpx #$28
    bne bar
    .text 11, 8, "BARS LOADED    "
forever:
    jmp forever
load_failed:
    .text 11, 8, "LOAD ERROR     "
    jmp forever
