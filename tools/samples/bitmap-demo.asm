; Bitmap line demo: hires lines with a Bresenham routine: a fan of lines from the top corner and
; a frame around the picture.
* = $0801

start:
    lda #$20
    sta BMBASE
    jsr hires_clear
    lda #$D0           ; light green ink on black paper
    jsr hires_colors
    jsr hires_on
    lda #$00
    sta $D020
    lda #$00
    sta $03            ; x of the far end
fan:
    lda #$00
    sta X0
    sta Y0
    lda $03
    sta X1
    lda #$C7
    sta Y1
    jsr line
    lda $03
    clc
    adc #$10
    sta $03
    bcc fan
frame:
    ldx #$00
frame_edge:
    lda frame_points,x
    sta X0
    lda frame_points+1,x
    sta Y0
    lda frame_points+2,x
    sta X1
    lda frame_points+3,x
    sta Y1
    stx $04
    jsr line
    lda $04
    clc
    adc #$02
    tax
    cpx #$08
    bne frame_edge
forever:
    jmp forever

; corners of the frame, the first repeated at the end
frame_points:
    .byte $00, $00, $FF, $00, $FF, $C7, $00, $C7, $00, $00
;@splice hires
