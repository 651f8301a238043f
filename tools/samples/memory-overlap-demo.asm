; Memory overlap demo: two data tables are placed with ORG, the first at $C000 (32 bytes of "A")
; and the second at $C010 (16 bytes of "B"), so the second lies on top of the upper half of the
; first. The memory map shows the overlap; in the program the later bytes win. The program shows
; the 32 bytes at $C000 on the screen: 16 times A, then 16 times B.
* = $0801

start:
    .clear_screen
    .text 6, 8, "32 BYTES FROM $C000:"
    ldx #$00
show:
    lda $C000,x
    sta $05E4,x
    lda #$07
    sta $D9E4,x
    inx
    cpx #$20
    bne show
forever:
    jmp forever

* = $C000
first_table:
    .fill 32, $01
* = $C010
second_table:
    .fill 16, $02
