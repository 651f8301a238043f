; SID player - INCBIN: the sample tune "Brightloom Morning" as a raw player binary (sample-tune.bin)
; is put at $1000 with INCBIN. The program calls its init routine at $1000 once and its play
; routine at $1003 from a raster interrupt, once a frame.
* = $0801

start:
    .clear_screen
    .text 11, 10, "BRIGHTLOOM MORNING"
    .text 10, 12, "SID PLAYER - INCBIN"
    lda #$00
    jsr $1000          ; init
    .irq_setup handler=music, raster=$80
forever:
    jmp forever

music:
    lda #$01
    sta $D019          ; acknowledge the raster interrupt
    jsr $1003          ; play one frame
    jmp $EA31

.incbin "sample-tune.bin", $1000
