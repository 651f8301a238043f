; SPRITE_INIT / SPRITE_POS macro demo: SPRITE_INIT sets a sprite's data pointer, turns it on and
; gives it a colour; SPRITE_POS puts it at an x (0-319) and y position. Three diamonds in three
; colours, the last one beyond x 255.
* = $0801

start:
    .clear_screen
    .text 6, 2, "SPRITE_INIT / SPRITE_POS DEMO"
    ldx #$00
copy:
    lda diamond,x
    sta $2000,x
    inx
    cpx #$3F
    bne copy
    .sprite_init 0, 2, 80
    .sprite_init 1, 5, 80
    .sprite_init 2, 7, 80
    .sprite_pos 0, 60, 120
    .sprite_pos 1, 160, 140
    .sprite_pos 2, 290, 160
forever:
    jmp forever

diamond:
    .byte $00, $18, $00, $00, $3C, $00, $00, $7E, $00, $00, $FF, $00
    .byte $01, $FF, $80, $03, $FF, $C0, $07, $FF, $E0, $0F, $FF, $F0
    .byte $1F, $FF, $F8, $3F, $FF, $FC, $7F, $FF, $FE, $3F, $FF, $FC
    .byte $1F, $FF, $F8, $0F, $FF, $F0, $07, $FF, $E0, $03, $FF, $C0
    .byte $01, $FF, $80, $00, $FF, $00, $00, $7E, $00, $00, $3C, $00
    .byte $00, $18, $00
