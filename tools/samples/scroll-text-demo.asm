; Smooth scroll demo (per-pixel scrolling): a message moves across row 12 one pixel a frame. The
; low three bits of $D016 shift the picture by 0-7 pixels; after eight pixels the row moves one
; character to the left and the next letter comes in at the right edge. The 38-column mode hides
; the edges.
* = $0801

start:
    .clear_screen
    .set_border $06
    .set_bg $00
    ldx #$27
colors:
    lda #$07
    sta $D9E0,x
    dex
    bpl colors
    lda #$00
    sta $FB            ; position in the message
    lda #$07
    sta $FC            ; fine scroll 7..0
frame:
    .wait_raster $F8
    lda $FC
    sta $D016          ; 38 columns, fine scroll
    dec $FC
    bpl frame_end
    lda #$07
    sta $FC
    ldx #$00
shift:
    lda $05E1,x
    sta $05E0,x
    inx
    cpx #$27
    bne shift
    ldx $FB
    lda message,x
    bne put_letter
    ldx #$00
    stx $FB
    lda message,x
put_letter:
    sta $0607
    inc $FB
frame_end:
    .wait_raster $F9
    jmp frame

; "SMOOTH SCROLLING WITH C64 BRIGHTLOOM    " in screen codes, ending with 0
message:
    .byte $13, $0D, $0F, $0F, $14, $08, $20, $13, $03, $12, $0F, $0C, $0C, $09, $0E, $07
    .byte $20, $17, $09, $14, $08, $20, $03, $36, $34, $20, $02, $12, $09, $07, $08, $14
    .byte $0C, $0F, $0F, $0D, $20, $20, $20, $20, $00
