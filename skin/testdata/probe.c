/* A DLL for the loader's tests: it notes its entry calls through a host import, imports a host
   routine by ordinal, and reaches its data through pointers that need relocating. */

__declspec(dllimport) void __stdcall Note(int value);
__declspec(dllimport) int __stdcall Ordinal23(int value);

static int values[4] = {11, 22, 33, 44};
static int* const pointers[4] = {&values[0], &values[1], &values[2], &values[3]};

int __stdcall DllMain(void* module, unsigned reason, void* reserved) {
  (void)module;
  (void)reserved;
  Note(100 + (int)reason);
  return 1;
}

/* Through the relocated pointer table; values[] itself may be written by Poke. */
int __stdcall Peek(int index) {
  return *pointers[index & 3];
}

void __stdcall Poke(int index, int value) {
  *pointers[index & 3] = value;
}

int __stdcall ViaOrdinal(int value) {
  return Ordinal23(value);
}

int __stdcall Seven(void) {
  return 7;
}

int __stdcall SpaceSeven(void) {
  return 77;
}

/* The attach call's shape: every argument folded into one answer. */
int __stdcall SkinH_AttachRes(const unsigned char* data, int size, const char* password, int hue,
                              int saturation, int brightness) {
  return (data ? data[0] : -1) + size * 1000 + (password ? 1 : 0) * 100000 + hue + saturation +
         brightness;
}
