; SPRITE_COL collision demo: two squares move towards each other. SPRITE_COL 0, sprite reads the
; sprite-sprite collision register $D01E and keeps the bit of sprite 0 (zero flag clear on a hit);
; on a hit the border turns red and the squares stop.
* = $0801

start:
    .clear_screen
    .set_border $00
    .text 8, 2, "SPRITE_COL COLLISION DEMO"
    ldx #$00
copy:
    lda #$FF
    sta $2000,x
    inx
    cpx #$3F
    bne copy
    .sprite_init 0, 7, 80
    .sprite_init 1, 14, 80
    .sprite_pos 0, 40, 140
    .sprite_pos 1, 240, 140
    lda $D01E          ; reading clears the latch
frame:
    .wait_raster $FA
    .sprite_col 0, sprite
    bne hit
    inc $D000
    dec $D002
    .wait_raster $FB
    jmp frame
hit:
    .set_border $02
    .text 15, 20, "COLLISION!"
forever:
    jmp forever
