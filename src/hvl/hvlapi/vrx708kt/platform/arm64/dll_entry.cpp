// dll_entry.cpp - the DLL's start-up routine where no C runtime supplies
// one (the ARM64 build): loading and unloading do nothing of their own, so
// every reason is answered with success.
extern "C" int __stdcall HvlDllEntry(void* module, unsigned long reason, void* reserved) {
    (void)module;
    (void)reason;
    (void)reserved;
    return 1;
}
