; The sample tune "Brightloom Morning": a player at $1000 (init at $1000, play once a frame at $1003).
; Voice 1 plays the melody with a triangle wave, voice 2 the bass with a sawtooth; a step lasts
; eight frames.
* = $1000
    jmp init
    jmp play

init:
    lda #$00
    sta step
    lda #$01
    sta wait
    lda #$0F
    sta $D418
    lda #$0A
    sta $D405
    lda #$00
    sta $D406
    lda #$08
    sta $D40C
    lda #$00
    sta $D40D
    rts

play:
    dec wait
    bne play_done
    lda #$08
    sta wait
    ldx step
    lda melody,x
    cmp #$FF
    bne play_note
    ldx #$00
    stx step
    lda melody,x
play_note:
    tay
    lda #$10
    sta $D404
    cpy #$00
    beq play_bass
    lda freq_lo,y
    sta $D400
    lda freq_hi,y
    sta $D401
    lda #$11
    sta $D404
play_bass:
    lda #$20
    sta $D40B
    ldy bass,x
    beq play_next
    lda freq_lo,y
    sta $D407
    lda freq_hi,y
    sta $D408
    lda #$21
    sta $D40B
play_next:
    inc step
play_done:
    rts

step:
    .byte $00
wait:
    .byte $01
melody:
;@table melody
bass:
;@table bass
freq_lo:
;@table freq_lo
freq_hi:
;@table freq_hi
