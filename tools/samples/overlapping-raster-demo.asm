; Overlapping raster bars demo: two colour bars, 16 lines high, swing up and down on a sine table
; and cross each other. Each frame the bars are drawn into a table of 96 line colours (the second
; bar covers the first where they overlap); then the program follows the raster beam from line
; $40 and sets the border and background colour of every line from the table.
* = $0801
.const LINES = $C000

start:
    .clear_screen
    sei                ; no interrupts: the timing is ours
    lda #$00
    sta $FB            ; frame counter
frame:
    ldx #$5F
    lda #$00
clear_lines:
    sta LINES,x
    dex
    bpl clear_lines
    ; the first bar: red shades
    lda $FB
    and #$3F
    tax
    lda bar_pos,x
    ldy #$00
    jsr draw_bar
    ; the second bar, half a swing later: blue shades
    lda $FB
    clc
    adc #$20
    and #$3F
    tax
    lda bar_pos,x
    ldy #$10
    jsr draw_bar
    ; follow the beam
    ldx #$00
    ldy #$40
beam:
    tya
wait_line:
    cmp $D012
    bne wait_line
    lda LINES,x
    sta $D020
    sta $D021
    iny
    inx
    cpx #$60
    bne beam
    lda #$00
    sta $D020
    sta $D021
    inc $FB
    jmp frame

; puts the 16 colours at bar_colors+Y into the line table from line A on
draw_bar:
    tax
    lda #$10
    sta $FC
bar_line:
    lda bar_colors,y
    sta LINES,x
    inx
    iny
    dec $FC
    bne bar_line
    rts

bar_pos:
;@table bar_pos
bar_colors:
    .byte $09, $02, $08, $0A, $0F, $07, $01, $01, $07, $0F, $0A, $08, $02, $09, $00, $00
    .byte $06, $0B, $04, $0E, $03, $0D, $01, $01, $0D, $03, $0E, $04, $0B, $06, $00, $00
