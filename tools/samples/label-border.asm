; Label example: labels name places in the program. "flash" is the top of the loop, "wait" a
; loop that waits for the raster beam, "done" the end. The border steps through all 16 colours.
* = $0801
.const BORDER = $D020

start:
    ldx #$00
flash:
    stx BORDER
wait:
    lda $D012
    cmp #$FF
    bne wait           ; wait for raster line 255
wait_leave:
    lda $D012
    cmp #$FF
    beq wait_leave     ; and for the beam to leave it again
    inx
    cpx #$10
    bne flash
done:
    lda #$0E
    sta BORDER
forever:
    jmp forever
