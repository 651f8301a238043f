; JOYSTICK macro demo: a joystick in port 2 moves sprite 0 one pixel a frame in the direction
; it is pushed; JOYSTICK reads $DC00 and changes the sprite's position registers.
* = $0801

start:
    .clear_screen
    .text 5, 2, "JOYSTICK IN PORT 2 MOVES THE BALL"
    ldx #$00
copy:
    lda ball,x
    sta $2000,x
    inx
    cpx #$3F
    bne copy
    .sprite_init 0, 1, 80
    .sprite_pos 0, 172, 140
frame:
    .wait_raster $FA
    .joystick 2, 0
    .wait_raster $FB
    jmp frame

ball:
    .byte $00, $00, $00, $00, $00, $00, $00, $7E, $00, $01, $FF, $80
    .byte $03, $FF, $C0, $07, $FF, $E0, $07, $FF, $E0, $0F, $FF, $F0
    .byte $0F, $FF, $F0, $0F, $FF, $F0, $0F, $FF, $F0, $0F, $FF, $F0
    .byte $0F, $FF, $F0, $07, $FF, $E0, $07, $FF, $E0, $03, $FF, $C0
    .byte $01, $FF, $80, $00, $7E, $00, $00, $00, $00, $00, $00, $00
    .byte $00, $00, $00
