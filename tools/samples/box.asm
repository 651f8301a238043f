; 3D rotating cube (double buffer, hires): 32 views of a turning cube are computed ahead into two
; tables (x and y of its 8 corners per view). Each frame the program clears the hidden bitmap,
; draws the 12 edges there with the line routine, waits for the bottom of the screen and shows
; it: one bitmap is at $2000 in VIC bank 0, the other at $6000 in bank 1 ($DD00 picks the bank),
; so the picture never shows half drawn.
* = $0801
.const VIEW8 = $FD
.const EDGE = $FE
.const SHOWN = $FB

start:
    lda #$00
    sta $D020
    ldx #$00
colors:
    lda #$F0           ; light grey ink on black paper, in both colour screens
    sta $0400,x
    sta $0500,x
    sta $0600,x
    sta $06E8,x
    sta $4400,x
    sta $4500,x
    sta $4600,x
    sta $46E8,x
    inx
    bne colors
    lda #$20
    sta BMBASE
    jsr hires_clear
    jsr hires_on
    lda #$00
    sta VIEW8
    sta SHOWN          ; 0: bank 0 ($2000) shown, draw into $6000
frame:
    lda SHOWN
    beq draw_high
    lda #$20
    bne draw_set
draw_high:
    lda #$60
draw_set:
    sta BMBASE
    jsr hires_clear
    jsr draw_cube
    .wait_raster $FB
    lda SHOWN
    eor #$01
    sta SHOWN
    lda $DD00
    and #$FC
    ora #$03
    ldx BMBASE
    cpx #$60
    bne show_bank
    and #$FC
    ora #$02           ; bank 1
show_bank:
    sta $DD00
    lda VIEW8
    clc
    adc #$08
    sta VIEW8          ; next view (wraps after 32)
    jmp frame

; the 12 edges of the view at VIEW8
draw_cube:
    ldx #$00
edge_loop:
    stx EDGE
    lda edge_from,x
    clc
    adc VIEW8
    tay
    lda cube_x,y
    sta X0
    lda cube_y,y
    sta Y0
    ldx EDGE
    lda edge_to,x
    clc
    adc VIEW8
    tay
    lda cube_x,y
    sta X1
    lda cube_y,y
    sta Y1
    jsr line
    ldx EDGE
    inx
    cpx #$0C
    bne edge_loop
    rts

edge_from:
    .byte $00, $01, $02, $03, $04, $05, $06, $07, $00, $01, $02, $03
edge_to:
    .byte $01, $02, $03, $00, $05, $06, $07, $04, $04, $05, $06, $07
cube_x:
;@table cube_x
cube_y:
;@table cube_y
;@splice hires
