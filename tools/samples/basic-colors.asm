; Sample program: colours and a greeting.
; The border turns black, the background blue, and a white greeting appears in the middle.
* = $0801

start:
    lda #$00
    sta $D020          ; border colour: black
    lda #$06
    sta $D021          ; background colour: blue
    jsr $E544          ; KERNAL: clear the screen
    ldx #$00
greet:
    lda message,x
    beq done
    sta $05EA,x   ; screen memory, row 12, column 10
    lda #$01
    sta $D9EA,x   ; colour memory: white
    inx
    bne greet
done:
    jmp done

; "HELLO C64 BRIGHTLOOM" in screen codes, ending with 0
message:
    .byte $08, $05, $0C, $0C, $0F, $20, $03, $36, $34, $20
    .byte $02, $12, $09, $07, $08, $14, $0C, $0F, $0F, $0D, $00
