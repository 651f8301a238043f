; Sprite movement example: a balloon sprite (data at $2000, pointer 128) glides from left to
; right and back, one pixel a frame, by writing the VIC-II sprite registers directly.
* = $0801

start:
    lda #$80
    sta $07F8          ; sprite 0 data at 128 * 64 = $2000
    lda #$01
    sta $D015          ; sprite 0 on
    lda #$07
    sta $D027          ; yellow
    lda #$80
    sta $D001          ; y position
    ldx #$00
    ldy #$00
copy:
    lda balloon,x
    sta $2000,x
    inx
    cpx #$3F
    bne copy
    ldx #$18
move:
    stx $D000          ; x position
frame:
    lda $D012
    cmp #$F8
    bne frame
frame_leave:
    lda $D012
    cmp #$F8
    beq frame_leave
    cpy #$00
    bne going_left
    inx
    cpx #$F0
    bne move
    ldy #$01
    jmp move
going_left:
    dex
    cpx #$18
    bne move
    ldy #$00
    jmp move

balloon:
    .byte $00, $7E, $00, $03, $FF, $C0, $07, $FF, $E0, $0F, $FF, $F0
    .byte $0F, $FF, $F0, $1F, $FF, $F8, $1F, $FF, $F8, $1F, $FF, $F8
    .byte $1F, $FF, $F8, $0F, $FF, $F0, $0F, $FF, $F0, $07, $FF, $E0
    .byte $03, $FF, $C0, $01, $FF, $80, $00, $FF, $00, $00, $7E, $00
    .byte $00, $3C, $00, $00, $18, $00, $00, $18, $00, $00, $3C, $00
    .byte $00, $3C, $00
