; Raster IRQ demo (color flashing): IRQ_SETUP points the interrupt vector at "flash" and asks the
; VIC-II for an interrupt at raster line $80. Every frame the handler steps the border and
; background colours on; the main program only waits.
* = $0801

start:
    .clear_screen
    .text 9, 12, "RASTER IRQ COLOR FLASH"
    .irq_setup handler=flash, raster=$80
forever:
    jmp forever

flash:
    lda #$01
    sta $D019          ; acknowledge the raster interrupt
    inc $D020
    dec $D021
    jmp $EA31
