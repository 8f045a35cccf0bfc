/* A DLL whose entry point never returns. */

int __stdcall DllMain(void* module, unsigned reason, void* reserved) {
  volatile int spin = 1;
  (void)module;
  (void)reason;
  (void)reserved;
  while (spin) {
  }
  return 1;
}
