// A leak of our own, for the sanitizer builds' test runs: with the project's LeakSanitizer
// suppressions in force it must still be reported, so that no suppression grows wide enough to
// hide our code's leaks.
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

char* keep_nothing(std::size_t size) {
  char* bytes = static_cast<char*>(std::malloc(size));
  std::memset(bytes, 'x', size);
  return bytes;
}

}  // namespace

int main() {
  char* lost = keep_nothing(4096);
  std::printf("%c\n", lost[0]);
  lost = nullptr;  // the only pointer goes: a leak at exit
  return 0;
}
