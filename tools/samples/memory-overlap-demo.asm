; Memory overlap demo: a table of 32 bytes of "A" is placed with ORG at $C000, and RAWBYTES puts
; 16 bytes of "B" at $C010, on top of the table's upper half. The memory map shows the overlap
; (16 bytes); in the program the RAWBYTES data wins. The program shows the 32 bytes at $C000 on
; the screen: 16 times A, then 16 times B.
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

.rawbytes $C010, $02, $02, $02, $02, $02, $02, $02, $02, $02, $02, $02, $02, $02, $02, $02, $02
