; ---- Hires bitmap routines: colours, clear, plot and line ----
; The bitmap's high address byte is kept in BMBASE ($20 for $2000). Coordinates are bytes: x 0-255
; (drawn 32 pixels in from the left edge, so the picture sits in the middle), y 0-199.
.const PTR = $F0
.const X0 = $F2
.const Y0 = $F3
.const X1 = $F4
.const Y1 = $F5
.const DX = $F6
.const DY = $F7
.const SX = $F8
.const SY = $F9
.const ERR = $FA
.const CNT = $02
.const BMBASE = $FC

; Bitmap mode on: bitmap at $2000, colours at $0400.
hires_on:
    lda #$3B
    sta $D011
    lda #$18
    sta $D018
    rts

; Fills the colour screen $0400-$07E7 with A (ink in the high nibble, paper in the low).
hires_colors:
    ldx #$00
hc_loop:
    sta $0400,x
    sta $0500,x
    sta $0600,x
    sta $06E8,x
    inx
    bne hc_loop
    rts

; Clears the 8 KiB at BMBASE.
hires_clear:
    lda BMBASE
    sta PTR+1
    lda #$00
    sta PTR
    tay
    ldx #$20
hcl_loop:
    sta (PTR),y
    iny
    bne hcl_loop
    inc PTR+1
    dex
    bne hcl_loop
    rts

; Sets the pixel X = x, Y = y. Changes A, Y.
plot:
    lda row_lo,y
    sta PTR
    lda row_hi,y
    clc
    adc BMBASE
    sta PTR+1
    txa
    and #$F8
    clc
    adc PTR
    sta PTR
    bcc plot_same_page
    inc PTR+1
plot_same_page:
    txa
    and #$07
    tay
    lda bit_mask,y
    ldy #$00
    ora (PTR),y
    sta (PTR),y
    rts

; Draws a line from (X0, Y0) to (X1, Y1) (Bresenham); X0 and Y0 end at the far point.
line:
    ldx #$01
    lda X1
    sec
    sbc X0
    bcs ln_dx_positive
    eor #$FF
    adc #$01
    ldx #$FF
ln_dx_positive:
    sta DX
    stx SX
    ldx #$01
    lda Y1
    sec
    sbc Y0
    bcs ln_dy_positive
    eor #$FF
    adc #$01
    ldx #$FF
ln_dy_positive:
    sta DY
    stx SY
    lda DX
    cmp DY
    bcc ln_steep
    sta CNT
    lsr
    sta ERR
ln_flat_loop:
    ldx X0
    ldy Y0
    jsr plot
    lda CNT
    beq ln_done
    dec CNT
    lda X0
    clc
    adc SX
    sta X0
    lda ERR
    sec
    sbc DY
    bcs ln_flat_keep
    adc DX
    sta ERR
    lda Y0
    clc
    adc SY
    sta Y0
    jmp ln_flat_loop
ln_flat_keep:
    sta ERR
    jmp ln_flat_loop
ln_steep:
    lda DY
    sta CNT
    lsr
    sta ERR
ln_steep_loop:
    ldx X0
    ldy Y0
    jsr plot
    lda CNT
    beq ln_done
    dec CNT
    lda Y0
    clc
    adc SY
    sta Y0
    lda ERR
    sec
    sbc DX
    bcs ln_steep_keep
    adc DY
    sta ERR
    lda X0
    clc
    adc SX
    sta X0
    jmp ln_steep_loop
ln_steep_keep:
    sta ERR
    jmp ln_steep_loop
ln_done:
    rts

bit_mask:
    .byte $80, $40, $20, $10, $08, $04, $02, $01
; Offset of each pixel row in the bitmap (32 pixels in from the left).
row_lo:
;@table row_lo
row_hi:
;@table row_hi
