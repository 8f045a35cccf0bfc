/* A DLL whose entry point refuses the attach; it notes every entry call through the host. */

__declspec(dllimport) void __stdcall Note(int value);

int __stdcall DllMain(void* module, unsigned reason, void* reserved) {
  (void)module;
  (void)reserved;
  Note(100 + (int)reason);
  return reason == 1 ? 0 : 1;
}
