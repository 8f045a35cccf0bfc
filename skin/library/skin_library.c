/* Vexlune's skin library: reads a skin in our ".SHE" format and hands its colours and font to
   the host, shifted by the caller's hue, saturation and brightness. Built without a C library.

   A skin is text: the first line begins with ".SHE"; each further line is "key value", and
   lines that are empty or begin with '#' are skipped. Colours are written "#RRGGBB". */

__declspec(dllimport) void __stdcall SkinColour(int part, unsigned rgb);
__declspec(dllimport) void __stdcall SkinFont(int part, const char* face, int points, int weight);

enum { WINDOW_FONT = 1, MAX_FACE = 64 };

struct ColourKey {
  const char* name;
  int part;
};

/* The parts, numbered as the host numbers them. */
static const struct ColourKey COLOUR_KEYS[] = {
    {"window.background", 1}, {"window.text", 2}, {"control.background", 3},
    {"control.text", 4},      {"link", 5},        {"selection.background", 6},
    {"selection.text", 7},
};

/* The compiler may call these for struct copies and zeroing even without a C library. */
void* memcpy(void* to, const void* from, unsigned size) {
  unsigned char* t = to;
  const unsigned char* f = from;
  while (size--)
    *t++ = *f++;
  return to;
}

void* memset(void* to, int value, unsigned size) {
  unsigned char* t = to;
  while (size--)
    *t++ = (unsigned char)value;
  return to;
}

int __stdcall DllMain(void* module, unsigned reason, void* reserved) {
  (void)module;
  (void)reason;
  (void)reserved;
  return 1;
}

static int same(const char* text, int length, const char* name) {
  int i = 0;
  for (; i < length && name[i]; ++i)
    if (text[i] != name[i]) return 0;
  return i == length && name[i] == 0;
}

static int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

/* "#RRGGBB" as 0xRRGGBB, or -1. */
static int parse_colour(const char* text, int length) {
  int rgb = 0;
  if (length != 7 || text[0] != '#') return -1;
  for (int i = 1; i < 7; ++i) {
    int digit = hex_digit(text[i]);
    if (digit < 0) return -1;
    rgb = rgb * 16 + digit;
  }
  return rgb;
}

static int parse_number(const char* text, int length) {
  int number = 0;
  if (length < 1 || length > 4) return -1;
  for (int i = 0; i < length; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    number = number * 10 + (text[i] - '0');
  }
  return number;
}

static int clamp(int value, int low, int high) {
  return value < low ? low : value > high ? high : value;
}

static int max3(int a, int b, int c) {
  int m = a > b ? a : b;
  return m > c ? m : c;
}

static int min3(int a, int b, int c) {
  int m = a < b ? a : b;
  return m < c ? m : c;
}

/* Hue turns by (hue - 180) degrees; saturation and brightness move by that many percent.
   (180, 0, 0) leaves every colour exactly as the skin wrote it. Hue runs 0..1535 here. */
static unsigned shift_colour(unsigned rgb, int hue, int saturation, int brightness) {
  int r = (rgb >> 16) & 255, g = (rgb >> 8) & 255, b = rgb & 255;
  int high, low, delta, h = 0, s = 0, l, c, x, m, sector;
  if (hue == 180 && saturation == 0 && brightness == 0) return rgb;
  high = max3(r, g, b);
  low = min3(r, g, b);
  delta = high - low;
  l = (high + low) / 2;
  if (delta > 0) {
    s = l < 128 ? delta * 255 / (high + low) : delta * 255 / (510 - high - low);
    if (high == r)
      h = 256 * (g - b) / delta;
    else if (high == g)
      h = 512 + 256 * (b - r) / delta;
    else
      h = 1024 + 256 * (r - g) / delta;
  }
  h = ((h + (clamp(hue, 0, 360) - 180) * 1536 / 360) % 1536 + 1536) % 1536;
  s = clamp(s * (100 + clamp(saturation, -100, 100)) / 100, 0, 255);
  l = clamp(l + clamp(brightness, -100, 100) * 255 / 100, 0, 255);

  c = (255 - (2 * l - 255 < 0 ? 255 - 2 * l : 2 * l - 255)) * s / 255;
  x = h % 512 - 256;
  x = c * (256 - (x < 0 ? -x : x)) / 256;
  m = l - c / 2;
  sector = h / 256;
  r = sector == 0 || sector == 5 ? c : sector == 1 || sector == 4 ? x : 0;
  g = sector == 1 || sector == 2 ? c : sector == 0 || sector == 3 ? x : 0;
  b = sector == 3 || sector == 4 ? c : sector == 2 || sector == 5 ? x : 0;
  r = clamp(r + m, 0, 255);
  g = clamp(g + m, 0, 255);
  b = clamp(b + m, 0, 255);
  return (unsigned)(r << 16 | g << 8 | b);
}

static int is_space(char c) {
  return c == ' ' || c == '\t' || c == '\r';
}

/* Applies the skin; 1 when it was ours, 0 when the bytes are not a skin. The password is
   unused: our skins are not sealed. */
int __stdcall SkinH_AttachRes(const unsigned char* data, int size, const char* password, int hue,
                              int saturation, int brightness) {
  const char* text = (const char*)data;
  char face[MAX_FACE];
  int points = 0, weight = 400, at = 0, first = 1;
  (void)password;
  face[0] = 0;
  if (!data || size < 4 || !same(text, 4, ".SHE")) return 0;
  while (at < size) {
    int start = at, end, key_end, value;
    while (at < size && text[at] != '\n')
      ++at;
    end = at++;
    if (first) {
      first = 0;
      continue;
    }
    while (start < end && is_space(text[start]))
      ++start;
    while (end > start && is_space(text[end - 1]))
      --end;
    if (start == end || text[start] == '#') continue;
    key_end = start;
    while (key_end < end && !is_space(text[key_end]))
      ++key_end;
    value = key_end;
    while (value < end && is_space(text[value]))
      ++value;

    for (unsigned k = 0; k < sizeof COLOUR_KEYS / sizeof COLOUR_KEYS[0]; ++k) {
      if (!same(text + start, key_end - start, COLOUR_KEYS[k].name)) continue;
      int rgb = parse_colour(text + value, end - value);
      if (rgb >= 0)
        SkinColour(COLOUR_KEYS[k].part, shift_colour((unsigned)rgb, hue, saturation, brightness));
    }
    if (same(text + start, key_end - start, "font.face") && end - value < MAX_FACE) {
      memcpy(face, text + value, (unsigned)(end - value));
      face[end - value] = 0;
    } else if (same(text + start, key_end - start, "font.size")) {
      points = parse_number(text + value, end - value);
    } else if (same(text + start, key_end - start, "font.weight")) {
      weight = parse_number(text + value, end - value);
    }
  }
  if (face[0] && points > 0) SkinFont(WINDOW_FONT, face, points, weight > 0 ? weight : 400);
  return 1;
}
