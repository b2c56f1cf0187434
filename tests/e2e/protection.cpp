/*
 * Writes a profile that asks for a password and recognises the prompt by its colours. Protect
 * stores what Scrambled returns. PromptShows and Changed both count pixels through Fraction.
 */
#include "protection.h"

#include <cstdint>

namespace e2e {

// The saver's scramble with its default end byte.
std::string Scrambled(std::string text) {
  const uint8_t endByte = 0xB7;
  auto accepted = [](uint8_t b) {
    if (b >= 0x21 && b <= 0x7E) return b != '=' && b != '[' && b != ']';
    return b == 0x91 || b == 0x92 || b >= 0xA0;
  };
  // An XOR giving an unaccepted byte is skipped, so accepted input stays accepted.
  auto mix = [&](uint8_t& c, unsigned value) {
    uint8_t t = uint8_t(c ^ (value & 0xFF));
    if (accepted(t)) c = t;
  };
  const int n = int(text.size());
  auto pass = [&](int first, int step) {
    for (int k = 0, i = first; k < n; k++, i += step) {
      uint8_t c = uint8_t(text[i]);
      mix(c, unsigned(n));
      if (k == 0) {
        mix(c, endByte);
      } else {
        mix(c, unsigned(i));
        // The neighbour is already scrambled in this pass, so the direction matters.
        mix(c, uint8_t(text[i - step]));
      }
      text[i] = char(c);
    }
  };
  if (n > 0) pass(0, 1);
  // One byte gets a single pass: "A" (0x41) becomes 0x40, then 0xF7; a second would restore 0x41.
  if (n > 1) pass(n - 1, -1);
  return text;
}

void Protect(const TempDir& profile, const char* password) {
  std::string ini = "[Screen Saver.Gyrell]\nPWProtected=1\n";
  if (password) ini += "[ScreenSaver]\nPassword=" + Scrambled(password) + "\n";
  WriteFile(profile.File("control.ini"), ini);
}

double Fraction(const Area& area, const std::function<bool(int, int)>& is) {
  size_t n = 0, total = 0;
  for (int y = area.top; y < area.bottom; y++)
    for (int x = area.left; x < area.right; x++, total++) n += is(x, y);
  return double(n) / double(total);
}

double Changed(const Image& a, const Image& b, const Area& area) {
  return Fraction(area, [&](int x, int y) { return a.At(x, y) != b.At(x, y); });
}

// The prompt is mostly white, under the navy caption of an active window; the figure has no
// large part of either colour.
bool PromptShows(const Image& shot) {
  // At 400 x 200 the 340 x 180 area still fits; smaller or empty screenshots count as no prompt.
  if (shot.width < 400 || shot.height < 200) return false;
  const Area area = PromptAreaOn(shot.width, shot.height);
  auto of = [&](uint32_t colour) {
    return Fraction(area, [&](int x, int y) { return shot.At(x, y) == colour; });
  };
  // Of 61200 pixels, more than 30600 must be white and more than 1836 navy.
  return of(0xFFFFFF) > 0.5 && of(0x000080) > 0.03;
}

}  // namespace e2e
