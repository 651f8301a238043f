; EXODECRUNCH demo (EXO compress + multicolor): a packed multicolour picture (exo-decrunch.bin at
; $4800) is unpacked to $2000 (bitmap), $3F40 (colour pairs) and $4328 (colours), then shown.
; EXODECRUNCH takes the end of the packed data from $AE/$AF, where the KERNAL's LOAD leaves it;
; as the data here comes with the program, the end address is put there first. The unpacker is
; at $0C00 and reads the stream backwards, as a cruncher's decruncher does; this one unpacks runs
; and plain bytes.
* = $0801

start:
    lda packed_end
    sta $AE
    lda packed_end+1
    sta $AF
    .exodecrunch depacker=$0C00
    .memcpy src=$3F40, dst=$0400, size=$03E8
    .memcpy src=$4328, dst=$D800, size=$03E8
    lda #$00
    sta $D020
    sta $D021
    lda #$3B
    sta $D011          ; bitmap mode
    lda #$18
    sta $D016          ; multicolour
    sta $D018          ; bitmap at $2000, colours at $0400
forever:
    jmp forever

packed_end:
;@table packed_end

* = $0C00
; The unpacker: $04/$05 point one past the packed data. The stream read backwards gives the
; end of the output (high, low byte), then tokens: 0 ends, $81-$FF repeats the next byte
; (count AND $7F) times, $01-$7F copies that many bytes.
depack:
    jsr dp_get
    sta $07
    jsr dp_get
    sta $06
dp_token:
    jsr dp_get
    beq dp_done
    bmi dp_run
    tax
dp_copy:
    jsr dp_get
    jsr dp_put
    dex
    bne dp_copy
    beq dp_token
dp_run:
    and #$7F
    tax
    jsr dp_get
dp_repeat:
    jsr dp_put
    dex
    bne dp_repeat
    beq dp_token
dp_done:
    rts
; the next packed byte (backwards) in A
dp_get:
    lda $04
    bne dp_get_low
    dec $05
dp_get_low:
    dec $04
    ldy #$00
    lda ($04),y
    rts
; stores A backwards at the output, keeps A and X
dp_put:
    ldy $06
    bne dp_put_low
    dec $07
dp_put_low:
    dec $06
    ldy #$00
    sta ($06),y
    rts

.incbin "exo-decrunch.bin", $4800
