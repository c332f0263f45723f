@ The firmware of the upload tests: a vector table, some code, constants
@ and initialised data, each with bytes of its own to recognise.
        .syntax unified
        .cpu cortex-m3
        .thumb

        .section .isr_vector, "a"
        .word 0x20002000
        .word reset + 1
        .word 0x0badc0de, 0xfeedface

        .text
        .global reset
        .thumb_func
reset:
        ldr r0, =table
        ldr r1, [r0]
        add r1, r1, #1
        b reset
        .ltorg
        .fill 300, 1, 0xA5

        .section .rodata
table:
        .word 0x11223344, 0x55667788
        .ascii "ORQ upload test\0"
        .balign 4

        .data
counter:
        .word 0xCAFEBABE
        .fill 64, 1, 0x3C

        .bss
scratch:
        .space 256
