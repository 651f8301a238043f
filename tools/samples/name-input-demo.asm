; Name input demo (PETSCII + CHROUT): the program asks for a name, reads keys with GETIN and
; echoes them through CHROUT until RETURN (DEL takes back a letter), then greets the name. Keys
; and CHROUT both speak PETSCII, so the letters pass straight through.
* = $0801

start:
    lda #$93           ; clear the screen
    jsr $FFD2
    .print "WHAT IS YOUR NAME? "
    ldx #$00
key:
    stx $FB
    jsr $FFE4          ; GETIN: 0 when no key waits
    ldx $FB
    cmp #$00
    beq key
    cmp #$0D
    beq entered
    cmp #$14
    beq delete
    cpx #$10
    beq key            ; at most 16 letters
    sta name,x
    inx
    jsr $FFD2
    jmp key
delete:
    cpx #$00
    beq key
    dex
    jsr $FFD2
    jmp key
entered:
    lda #$00
    sta name,x
    lda #$0D
    jsr $FFD2
    jsr $FFD2
    .print "HELLO, "
    ldx #$00
greet:
    lda name,x
    beq greeted
    jsr $FFD2
    inx
    bne greet
greeted:
    lda #$21           ; "!"
    jsr $FFD2
forever:
    jmp forever

name:
    .fill 17, $00
