; SID player - SID macro: the SID block reads the tune "Brightloom Morning" (sample-tune.sid, a
; PSID file) and puts it at the load address its header gives ($1000); init is at $1000 and
; play at $1003, called from a raster interrupt once a frame.
* = $0801

start:
    .clear_screen
    .text 11, 10, "BRIGHTLOOM MORNING"
    .text 9, 12, "SID PLAYER - SID MACRO"
    lda #$00
    jsr $1000          ; init
    .irq_setup handler=music, raster=$80
forever:
    jmp forever

music:
    lda #$01
    sta $D019
    jsr $1003
    jmp $EA31

.sid "sample-tune.sid"
