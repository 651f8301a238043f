; A small library for the INCLUDE demo: routines that another program includes.

; Fills the screen with the screen code in A.
fill_screen:
    ldx #$00
fill_loop:
    sta $0400,x
    sta $0500,x
    sta $0600,x
    sta $06E8,x
    inx
    bne fill_loop
    rts

; Fills the colour memory with the colour in A.
fill_colors:
    ldx #$00
color_loop:
    sta $D800,x
    sta $D900,x
    sta $DA00,x
    sta $DAE8,x
    inx
    bne color_loop
    rts
