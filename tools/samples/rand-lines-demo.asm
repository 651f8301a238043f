; Random lines demo: RAND makes pseudo-random bytes (a shift register in $FB); 48 lines join
; random points of the hires bitmap.
* = $0801

start:
    lda #$20
    sta BMBASE
    jsr hires_clear
    lda #$70           ; yellow ink on black paper
    jsr hires_colors
    jsr hires_on
    lda #$00
    sta $D020
    lda #$30
    sta $04            ; lines to draw
    .rand $FB
    sta X0
    .rand $FB
    and #$7F
    sta Y0
next_line:
    .rand $FB
    sta X1
    .rand $FB
    and #$7F
    sta $05
    .rand $FB
    and #$3F
    clc
    adc $05
    sta Y1             ; 0-190
    jsr line
    dec $04
    bne next_line
forever:
    jmp forever
;@splice hires
