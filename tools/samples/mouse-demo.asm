; MOUSE macro demo: a 1351 mouse in port 1 moves the arrow (sprite 0). MOUSE reads the pot
; registers $D419/$D41A, compares them with the last reading kept in zero page ($FD, $FE) and
; moves the sprite by the difference.
* = $0801

start:
    .clear_screen
    .text 7, 2, "MOVE THE MOUSE IN PORT 1"
    ldx #$00
copy:
    lda arrow,x
    sta $2000,x
    inx
    cpx #$3F
    bne copy
    .sprite_init 0, 1, 80
    .sprite_pos 0, 172, 140
    lda $D419
    sta $FD
    lda $D41A
    sta $FE
frame:
    .wait_raster $FA
    .mouse 1, 0, FD, FE
    .wait_raster $FB
    jmp frame

arrow:
    .byte $C0, $00, $00, $F0, $00, $00, $FC, $00, $00, $FF, $00, $00
    .byte $FF, $C0, $00, $FF, $F0, $00, $FF, $FC, $00, $FF, $00, $00
    .byte $E7, $80, $00, $C3, $C0, $00, $81, $E0, $00, $00, $F0, $00
    .byte $00, $78, $00, $00, $3C, $00, $00, $1E, $00, $00, $0C, $00
    .byte $00, $00, $00, $00, $00, $00, $00, $00, $00, $00, $00, $00
    .byte $00, $00, $00
