; 10 PRINT - random maze: the famous one-line BASIC program, 10 PRINT CHR$(205.5+RND(1)); : GOTO 10,
; in machine code. Our own two characters, a "\" and a "/" diagonal, live in a character set at
; $3000; RAND picks one of them for each of the 1000 cells of the screen.
* = $0801

start:
    .set_border $0E
    .set_bg $06
    ldx #$00
glyphs:
    lda diagonals,x
    sta $3000,x
    inx
    cpx #$10
    bne glyphs
    lda #$1C
    sta $D018          ; characters from $3000, screen at $0400
    lda #$00
    sta $F0
    lda #$04
    sta $F1            ; screen pointer
    lda #$00
    sta $F2
    lda #$D8
    sta $F3            ; colour pointer
    ldy #$00
cell:
    .rand $FB
    and #$01
    sta ($F0),y
    lda #$0E
    sta ($F2),y
    inc $F0
    inc $F2
    bne same_page
    inc $F1
    inc $F3
same_page:
    lda $F1
    cmp #$07
    bne cell
    lda $F0
    cmp #$E8
    bne cell
forever:
    jmp forever

; character 0: "\", character 1: "/"
diagonals:
    .byte $C0, $60, $30, $18, $0C, $06, $03, $01
    .byte $03, $06, $0C, $18, $30, $60, $C0, $80
