; Setpixel demo: hires bitmap mode, and a routine that sets one pixel: the row's address comes
; from a table, the column adds x AND $F8, and the bit is picked by x AND 7. The demo plots a sine
; wave and a dotted frame.
* = $0801

start:
    lda #$20
    sta BMBASE
    jsr hires_clear
    lda #$10           ; white ink on black paper
    jsr hires_colors
    jsr hires_on
    lda #$00
    sta $D020
    ldx #$00
wave:
    stx $03
    ldy wave_y,x
    jsr plot
    ldx $03
    inx
    bne wave
    ldx #$00
dots:
    stx $03
    ldy #$00
    jsr plot
    ldx $03
    ldy #$C7
    jsr plot
    ldx $03
    inx
    inx
    inx
    inx
    bne dots
forever:
    jmp forever

wave_y:
;@table wave_y
;@splice hires
