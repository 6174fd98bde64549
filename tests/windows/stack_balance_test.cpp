// x86 only: the six entry points as a 32-bit caller's compiler calls them,
// through pointers the caller declares itself (__stdcall, as hvlapi.h
// promises), from stacks aligned to 4 bytes only, as Windows guarantees.
// A callee that popped other than its 20 bytes of arguments, or clobbered a
// register its caller keeps, would corrupt every caller's frame.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "answering.h"
#include "hvlapi.h"

// The caller's own declaration, written as a driver component writes it,
// not taken from the header.
using CallerPointer = int32_t(__stdcall*)(uint32_t, const RequestRecord*, uint32_t, void*, uint32_t*);

struct StackCall {
    CallerPointer entry;
    uint32_t arguments[5];  // itemId, request, bufferSize, buffer, sizeNeeded
    uint32_t misalignment;  // bytes taken off the stack before the arguments: 0, 4, 8 or 12
    int32_t stackLeft;      // out: what the stack pointer moved by over the call (0: balanced)
    uint32_t keptRegisters; // out: nonzero when ebx, esi, edi and ebp came back as they went in
};

// Pushes the five arguments on a stack moved by `misalignment`, calls, and
// measures the stack pointer and the callee-saved registers after the call.
static_assert(offsetof(StackCall, arguments) == 4 && offsetof(StackCall, misalignment) == 24 &&
                  offsetof(StackCall, stackLeft) == 28 && offsetof(StackCall, keptRegisters) == 32,
              "the offsets the assembly below reads and writes");

extern "C" int32_t HvlCallMeasuringStack(StackCall* call) asm("hvl_call_measuring_stack");
asm(R"(
    .text
    .globl hvl_call_measuring_stack
hvl_call_measuring_stack:
    pushl %ebp
    movl %esp, %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    movl 8(%ebp), %ebx          # the StackCall, kept in ebx across the call
    subl 24(%ebx), %esp         # misalignment
    movl %esp, %esi             # the stack as the arguments find it
    movl %ebx, %edi             # a second copy, to see edi kept
    pushl 20(%ebx)
    pushl 16(%ebx)
    pushl 12(%ebx)
    pushl 8(%ebx)
    pushl 4(%ebx)
    call *0(%ebx)
    movl %esp, %ecx
    subl %esi, %ecx
    movl %ecx, 28(%ebx)         # stackLeft
    xorl %ecx, %ecx
    cmpl %ebx, %edi
    jne 1f
    cmpl 8(%ebp), %ebx          # ebp kept: it still finds the StackCall
    jne 1f
    movl $1, %ecx
1:  movl %ecx, 32(%ebx)         # keptRegisters
    leal -12(%ebp), %esp
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    ret
)");

namespace hvl::test {
namespace {

struct EntryCase {
    const char* name;
    EntryPoint bound;  // the same function through the import library
    uint32_t item;
    Request request;
};

// One answering item per entry point, with the arguments it reads.
std::vector<EntryCase> Cases() {
    std::vector<std::pair<uint32_t, int32_t>> full;
    for (uint32_t slot = 0; slot < 95; ++slot) full.emplace_back(slot, 0);
    return {
        {"HVL_AccessRootDataBase", HVL_AccessRootDataBase, 0x0002, Request()},
        {"HVL_AccessDrvDataBase", HVL_AccessDrvDataBase, 0x1012, Request().Set(full).Set(5, 1)},
        {"HVL_AccessLMDataBase", HVL_AccessLMDataBase, 0x2001,
         Request().Set(full).Set({{0, 16}, {1, 65536}}).Strings({"x", "BK"})},
        {"HVL_AccessMntDataBase", HVL_AccessMntDataBase, 0x3001, Request().Set(full)},
        {"HVL_AccessPADataBase", HVL_AccessPADataBase, 0x4001, Request().Set(full)},
        {"HVL_AccessSMDataBase", HVL_AccessSMDataBase, 0x600D, Request().Set(full)},
    };
}

uint32_t Word(const void* pointer) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pointer)); }

TEST(StackBalance, EveryEntryPointPopsItsArgumentsAndKeepsTheCallersRegisters) {
    HMODULE module = LoadLibraryW(L"hvl_vrx708kt.dll");
    ASSERT_NE(module, nullptr) << "LoadLibraryW failed with error " << GetLastError();
    constexpr int kCalls = 200000;
    for (const EntryCase& entry : Cases()) {
        SCOPED_TRACE(entry.name);
        const auto pointer =
            reinterpret_cast<CallerPointer>(reinterpret_cast<void*>(GetProcAddress(module, entry.name)));
        ASSERT_NE(pointer, nullptr);
        // The answer through the caller's pointer, the same as through the
        // import library: the value every measured call must give again.
        const Answer expected = AnswerOf(ExportedCall(pointer, entry.item, entry.request.Record()));
        ASSERT_EQ(expected.result, RESULT_OK);
        ASSERT_EQ(expected, AnswerOf(ExportedCall(entry.bound, entry.item, entry.request.Record())));

        std::vector<uint8_t> buffer(expected.size);
        int unbalanced = 0, clobbered = 0, wrong = 0;
        for (int i = 0; i < kCalls; ++i) {
            // Half size queries, half full reads, over all four alignments.
            const bool read = (i & 1) != 0;
            uint32_t size = 0;
            StackCall call{pointer,
                           {entry.item, Word(entry.request.Record()), read ? expected.size : 0u,
                            read ? Word(buffer.data()) : 0u, Word(&size)},
                           static_cast<uint32_t>(i >> 1 & 3) * 4u,
                           -1,
                           0};
            const int32_t result = HvlCallMeasuringStack(&call);
            unbalanced += call.stackLeft != 0;
            clobbered += call.keptRegisters == 0;
            // (A choice list leaves the size word alone on RESULT_OK.)
            wrong += read ? result != RESULT_OK || buffer != expected.bytes
                          : result != RESULT_MORE_DATA || size != expected.size;
        }
        EXPECT_EQ(unbalanced, 0) << "calls that left the stack pointer moved";
        EXPECT_EQ(clobbered, 0) << "calls that changed ebx, esi, edi or ebp";
        EXPECT_EQ(wrong, 0) << "calls answered otherwise than the first";
    }
    EXPECT_TRUE(FreeLibrary(module));
}

// The measurement itself: a callee that leaves its arguments to the caller
// (the default convention) is seen, so a balanced result above means what
// it says.
int32_t __cdecl LeavesItsArguments(uint32_t, const RequestRecord*, uint32_t, void*, uint32_t*) { return 7; }

TEST(StackBalance, TheMeasurementSeesACalleeThatPopsNothing) {
    StackCall call{reinterpret_cast<CallerPointer>(reinterpret_cast<void*>(&LeavesItsArguments)), {}, 4, 0, 0};
    EXPECT_EQ(HvlCallMeasuringStack(&call), 7);
    EXPECT_EQ(call.stackLeft, -20);
    EXPECT_EQ(call.keptRegisters, 1u);
}

}  // namespace
}  // namespace hvl::test
