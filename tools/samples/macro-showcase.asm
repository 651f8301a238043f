; New macros showcase: run-time structures and helper macros together. FOR/ENDF and
; REPEAT/UNTIL count, WHILE/ENDW tests before each round, CHARDEF defines a character of our own,
; SPRITE_ANIM steps a sprite through frames, BOX_HIT tests two boxes for overlap and SCORE_BCD
; keeps a decimal score on the screen.
* = $0801

start:
    .clear_screen
    .set_border $0B
    .set_bg $00
    .text 10, 1, "NEW MACROS SHOWCASE"
    ; FOR X, 10: ten stars
    .text 1, 4, "FOR:"
    .for X, 10, stars
    lda #$2A
    sta $04A5,x
    .endf stars
    ; REPEAT ... UNTIL: letters A to H
    .text 1, 6, "REPEAT:"
    ldx #$00
    .repeat
    txa
    clc
    adc #$01
    sta $04F8,x
    inx
    .until X == #$08
    ; WHILE ... ENDW: dots while Y is below 12
    .text 1, 8, "WHILE:"
    ldy #$00
    .while Y < #$0C
    lda #$2E
    sta $0548,y
    iny
    .endw
    ; CHARDEF: character 0 of a character set at $3000 becomes a smiley (a program that
    ; defines the whole set switches to it with $D018 = $1C)
    .text 1, 10, "CHARDEF:"
    .chardef $3000, 0, $3C, $42, $A5, $81, $A5, $99, $42, $3C
    ; BOX_HIT: boxes at $F0 and $F4 (left, top, right, bottom) overlap
    .text 1, 12, "BOX_HIT:"
    ldx #$07
boxes:
    lda box_data,x
    sta $F0,x
    dex
    bpl boxes
    .box_hit $F0, $F4
    clc
    adc #$30           ; "1" when they overlap
    sta $05EA
    ; SCORE_BCD: 150 points in 6 digits
    .text 1, 14, "SCORE:"
    .score_bcd $C000, 6, 150, $0638
    ; SPRITE_ANIM: sprite 0 cycles through two frames each time round the loop
    lda #$80
    sta $C100
    lda #$81
    sta $C101
    ldx #$7F
shapes:
    lda #$55
    sta $2000,x
    dex
    bpl shapes
    .sprite_init 0, 7, 80
    .sprite_pos 0, 250, 180
frame:
    .wait_raster $FA
    .sprite_anim 0, $C100, 2, $FB
    .delay 8
    jmp frame

box_data:
    .byte $10, $10, $30, $30, $20, $20, $40, $40
