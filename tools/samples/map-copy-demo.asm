; MAP_COPY demo (map-color.bin): the file holds a 40x25 map, first 1000 screen codes and then
; 1000 colours. MAP_COPY with "auto" copies both halves: the codes to $0400, the colours to $D800.
* = $0801

start:
    .set_border $00
    .set_bg $00
    .map_copy $3000, $0400, 1000, auto, $D800
forever:
    jmp forever

.incbin "map-color.bin", $3000
