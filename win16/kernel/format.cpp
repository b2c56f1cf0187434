// wsprintf: the platform's small formatter.  Without the l prefix a number is a 16-bit
// argument, as the platform's callers pass it; with it, a 32-bit one.
#include <win16/win16.h>

#include <cstdarg>
#include <cstring>

namespace {

// The platform formats into at most 1024 bytes, the terminator included.
constexpr size_t kMaxOutput = 1024;

struct Output {
  char* out;
  size_t length = 0;

  void Put(char c) {
    if (length < kMaxOutput - 1) out[length++] = c;
  }
  void Put(const char* s, size_t n) {
    for (size_t i = 0; i < n; ++i) Put(s[i]);
  }
  void Pad(char c, size_t n) {
    for (size_t i = 0; i < n; ++i) Put(c);
  }
};

struct Conversion {
  bool left = false;       // '-': pad on the right
  bool zeros = false;      // '0': pad numbers with zeros
  bool alternate = false;  // '#': 0x or 0X before hexadecimal numbers
  size_t width = 0;
  bool hasPrecision = false;
  size_t precision = 0;
  bool isLong = false;
};

// Writes `body` (sign and prefix in `head`) padded to the field's width.
void PutField(Output& o, const Conversion& conv, const char* head, const char* body,
              size_t bodyLen) {
  size_t headLen = std::strlen(head);
  size_t length = headLen + bodyLen;
  size_t pad = conv.width > length ? conv.width - length : 0;
  if (conv.left) {
    o.Put(head, headLen);
    o.Put(body, bodyLen);
    o.Pad(' ', pad);
  } else if (conv.zeros) {
    o.Put(head, headLen);
    o.Pad('0', pad);
    o.Put(body, bodyLen);
  } else {
    o.Pad(' ', pad);
    o.Put(head, headLen);
    o.Put(body, bodyLen);
  }
}

void PutNumber(Output& o, Conversion conv, uint32_t magnitude, bool negative, unsigned base,
               bool upper) {
  const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  char buffer[48];
  size_t n = 0;
  do {
    buffer[sizeof buffer - 1 - n++] = digits[magnitude % base];
    magnitude /= base;
  } while (magnitude != 0);
  // A precision is the least number of digits; with one, the '0' flag no longer pads.
  if (conv.hasPrecision) {
    size_t least = conv.precision < sizeof buffer - 8 ? conv.precision : sizeof buffer - 8;
    while (n < least) buffer[sizeof buffer - 1 - n++] = '0';
    conv.zeros = false;
  }
  bool isZero = n == 1 && buffer[sizeof buffer - 1] == '0';
  const char* head = negative ? "-" : "";
  if (conv.alternate && base == 16 && !isZero) head = upper ? "0X" : "0x";
  PutField(o, conv, head, buffer + sizeof buffer - n, n);
}

}  // namespace

INT wsprintf(LPSTR lpOut, LPCSTR lpFmt, ...) {
  va_list args;
  va_start(args, lpFmt);
  Output o{lpOut};
  const char* f = lpFmt;
  while (*f != '\0') {
    if (*f != '%') {
      o.Put(*f++);
      continue;
    }
    ++f;
    Conversion conv;
    for (;; ++f) {
      if (*f == '-')
        conv.left = true;
      else if (*f == '0')
        conv.zeros = true;
      else if (*f == '#')
        conv.alternate = true;
      else
        break;
    }
    while (*f >= '0' && *f <= '9') conv.width = conv.width * 10 + static_cast<size_t>(*f++ - '0');
    if (*f == '.') {
      ++f;
      conv.hasPrecision = true;
      while (*f >= '0' && *f <= '9') {
        conv.precision = conv.precision * 10 + static_cast<size_t>(*f++ - '0');
      }
    }
    if (*f == 'l') {
      conv.isLong = true;
      ++f;
    }
    if (conv.width > kMaxOutput) conv.width = kMaxOutput;
    char type = *f;
    if (type == '\0') break;
    ++f;
    switch (type) {
      case 'd':
      case 'i': {
        int32_t value =
            conv.isLong ? va_arg(args, int32_t) : static_cast<int16_t>(va_arg(args, int));
        uint32_t magnitude =
            value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
        PutNumber(o, conv, magnitude, value < 0, 10, false);
        break;
      }
      case 'u':
      case 'x':
      case 'X': {
        uint32_t value =
            conv.isLong ? va_arg(args, uint32_t) : static_cast<uint16_t>(va_arg(args, unsigned));
        PutNumber(o, conv, value, false, type == 'u' ? 10 : 16, type == 'X');
        break;
      }
      case 'c': {
        char c = static_cast<char>(va_arg(args, int));
        conv.zeros = false;
        PutField(o, conv, "", &c, 1);
        break;
      }
      case 's': {
        const char* s = va_arg(args, const char*);
        if (s == nullptr) s = "(null)";
        size_t n = conv.hasPrecision ? strnlen(s, conv.precision) : std::strlen(s);
        conv.zeros = false;
        PutField(o, conv, "", s, n);
        break;
      }
      default:
        // "%%" and any letter the formatter does not know stand for themselves.
        o.Put(type);
        break;
    }
  }
  va_end(args);
  lpOut[o.length] = '\0';
  return static_cast<INT>(o.length);
}
