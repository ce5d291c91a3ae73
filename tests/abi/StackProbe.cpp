#include "tests/abi/StackProbe.h"

// The words are pushed last first, so words[0] is the first argument. The stack is aligned to 16
// bytes at the call, as the i386 ABI of both builds expects. esp is compared after the call with
// its value right before the pushes, then restored from ebx whatever the callee did.
#ifdef _WIN32
#define PROBE_NAME "_CallWithStackProbe"
#else
#define PROBE_NAME "CallWithStackProbe"
#endif

asm(".text\n"
    ".globl " PROBE_NAME "\n" PROBE_NAME ":\n"
    "  pushl %ebp\n"
    "  movl %esp, %ebp\n"
    "  pushl %ebx\n"
    "  pushl %esi\n"
    "  pushl %edi\n"
    "  movl 12(%ebp), %esi\n"   // words
    "  movl 16(%ebp), %edi\n"   // count
    "  movl %edi, %eax\n"
    "  shll $2, %eax\n"         // argument bytes
    "  movl %esp, %edx\n"
    "  subl %eax, %edx\n"
    "  andl $-16, %edx\n"
    "  addl %eax, %edx\n"
    "  movl %edx, %esp\n"
    "  movl %esp, %ebx\n"       // esp before the pushes
    "1:\n"
    "  testl %edi, %edi\n"
    "  jz 2f\n"
    "  decl %edi\n"
    "  pushl (%esi,%edi,4)\n"
    "  jmp 1b\n"
    "2:\n"
    "  call *8(%ebp)\n"
    "  movl %esp, %ecx\n"
    "  subl %ebx, %ecx\n"
    "  movl 20(%ebp), %edx\n"
    "  movl %ecx, (%edx)\n"
    "  leal -12(%ebp), %esp\n"
    "  popl %edi\n"
    "  popl %esi\n"
    "  popl %ebx\n"
    "  popl %ebp\n"
    "  ret\n");
