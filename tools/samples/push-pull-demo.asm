; PUSH / PULL demo: a routine that changes A, X and Y keeps the caller's values by pushing them
; first and pulling them back at the end. The screen shows the three registers before and after.
* = $0801

start:
    .clear_screen
    .text 2, 4, "BEFORE:"
    .text 2, 6, "AFTER:"
    lda #$01
    ldx #$02
    ldy #$03
    sta $04AA
    stx $04AC
    sty $04AE
    jsr busy
    sta $04FA
    stx $04FC
    sty $04FE
forever:
    jmp forever

; Fills the top line with its own values, keeping the registers.
busy:
    .push AXY
    lda #$2A
    ldx #$27
busy_fill:
    sta $0400,x
    dex
    bpl busy_fill
    ldy #$FF
    .pull AXY
    rts
