/* call4.S: calls a four-word stdcall command and checks the calling form.
 *
 * int call_stdcall4(void *fn, int w1, int w2, int w3, int w4, int *status)
 * (cdecl). Saves ESP, pushes the four words, calls, and compares: *status
 * gets the stack pointer's change across the call in its low 16 bits (0 when
 * the command removed exactly its 16 bytes), and a bit per callee-saved
 * register that came back changed (EBX 0x10000, ESI 0x20000, EDI 0x40000,
 * EBP 0x80000). The stack and frame are put right afterwards either way. A
 * C function pointer would hide a wrong calling form behind the frame
 * pointer. Not reentrant: the tests call commands from one thread. */
    .data
    .balign 4
saved_esp: .long 0
saved_ebp: .long 0

    .text
    .globl _call_stdcall4
_call_stdcall4:
    pushl %ebp
    movl %esp, %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    movl %esp, saved_esp
    movl %ebp, saved_ebp
    movl 8(%ebp), %eax          /* fn */
    pushl 24(%ebp)              /* w4 first */
    pushl 20(%ebp)
    pushl 16(%ebp)
    pushl 12(%ebp)              /* w1 last */
    movl $0x5A5A1234, %ebx      /* markers in the callee-saved registers */
    movl $0x2B2B6789, %esi
    movl $0x77AA5511, %edi
    calll *%eax                 /* eax: the command's result */
    movl %esp, %ecx
    subl saved_esp, %ecx        /* 0 when the callee removed 16 bytes */
    andl $0xFFFF, %ecx
    cmpl $0x5A5A1234, %ebx
    je 1f
    orl $0x10000, %ecx
1:  cmpl $0x2B2B6789, %esi
    je 2f
    orl $0x20000, %ecx
2:  cmpl $0x77AA5511, %edi
    je 3f
    orl $0x40000, %ecx
3:  cmpl saved_ebp, %ebp
    je 4f
    orl $0x80000, %ecx
4:  movl saved_esp, %esp
    movl saved_ebp, %ebp
    movl 28(%ebp), %edx         /* status */
    movl %ecx, (%edx)
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    ret
