// The system's own icons, drawn as the program's icons are: 32 rows of 32 pixels in the sixteen
// colours of the standard VGA palette, '.' transparent.  The message-box icons are signs with a
// black rim, lit from the top left: each casts a dark grey shadow two pixels down and right.

#include "win16/user/system_icons.h"

namespace win16::user {

namespace {
// IDI_HAND, the stop sign: a round red sign, rimmed in black, with a white raised hand on it.
// clang-format off
constexpr const char* kHand[32] = {
    "................................",
    "...........00000000.............",
    ".........009999999900...........",
    ".......0099999999999900.........",
    "......099999999999999990........",
    ".....0999999999F999999990.......",
    "....0999999999FFF99F999990......",
    "...09999999F99FFF9FFF999990.....",
    "...0999999FFF9FFF9FFF9999908....",
    "..09999999FFF9FFF9FFF99F99908...",
    "..09999999FFF9FFF9FFF9FFF9908...",
    ".09999F999FFF9FFF9FFF9FFF99908..",
    ".0999FFF99FFF9FFF9FFF9FFF99908..",
    ".09999FFF9FFF9FFF9FFF9FFF999088.",
    ".09999FFFFFFFFFFFFFFFFFFF999088.",
    ".099999FFFFFFFFFFFFFFFFFF999088.",
    ".099999FFFFFFFFFFFFFFFFFF999088.",
    ".0999999FFFFFFFFFFFFFFFFF999088.",
    ".09999999FFFFFFFFFFFFFFFF999088.",
    "..09999999FFFFFFFFFFFFFFF990888.",
    "..09999999FFFFFFFFFFFFFFF990888.",
    "...0999999FFFFFFFFFFFFFFF90888..",
    "...09999999FFFFFFFFFFFFF990888..",
    "....09999999FFFFFFFFFFF990888...",
    ".....09999999FFFFFFFFF9908888...",
    "......0999999999999999908888....",
    ".......00999999999999008888.....",
    "........800999999990088888......",
    ".........8800000000888888.......",
    "...........888888888888.........",
    ".............88888888...........",
    "................................",
};
// clang-format on

// IDI_EXCLAMATION: a round yellow sign, rimmed in black, with a bold black "!".
// clang-format off
constexpr const char* kExclamation[32] = {
    "................................",
    "...........00000000.............",
    ".........00BBBBBBBB00...........",
    ".......00BBBBBBBBBBBB00.........",
    "......0BBBBBBBBBBBBBBBB0........",
    ".....0BBBBBBB0000BBBBBBB0.......",
    "....0BBBBBBB000000BBBBBBB0......",
    "...0BBBBBBBB000000BBBBBBBB0.....",
    "...0BBBBBBBB000000BBBBBBBB08....",
    "..0BBBBBBBBB000000BBBBBBBBB08...",
    "..0BBBBBBBBBB0000BBBBBBBBBB08...",
    ".0BBBBBBBBBBB0000BBBBBBBBBBB08..",
    ".0BBBBBBBBBBB0000BBBBBBBBBBB08..",
    ".0BBBBBBBBBBB0000BBBBBBBBBBB088.",
    ".0BBBBBBBBBBBB00BBBBBBBBBBBB088.",
    ".0BBBBBBBBBBBB00BBBBBBBBBBBB088.",
    ".0BBBBBBBBBBBB00BBBBBBBBBBBB088.",
    ".0BBBBBBBBBBBBBBBBBBBBBBBBBB088.",
    ".0BBBBBBBBBBBBBBBBBBBBBBBBBB088.",
    "..0BBBBBBBBBB0000BBBBBBBBBB0888.",
    "..0BBBBBBBBB000000BBBBBBBBB0888.",
    "...0BBBBBBBB000000BBBBBBBB0888..",
    "...0BBBBBBBBB0000BBBBBBBBB0888..",
    "....0BBBBBBBBBBBBBBBBBBBB0888...",
    ".....0BBBBBBBBBBBBBBBBBB08888...",
    "......0BBBBBBBBBBBBBBBB08888....",
    ".......00BBBBBBBBBBBB008888.....",
    "........800BBBBBBBB0088888......",
    ".........8800000000888888.......",
    "...........888888888888.........",
    ".............88888888...........",
    "................................",
};
// clang-format on

// IDI_ASTERISK, information: a round white sign, rimmed in black, with a blue "i".
// clang-format off
constexpr const char* kAsterisk[32] = {
    "................................",
    "...........00000000.............",
    ".........00FFFFFFFF00...........",
    ".......00FFFFFFFFFFFF00.........",
    "......0FFFFFFFFFFFFFFFF0........",
    ".....0FFFFFFFFFFFFFFFFFF0.......",
    "....0FFFFFFFFCCCCFFFFFFFF0......",
    "...0FFFFFFFFFCCCCFFFFFFFFF0.....",
    "...0FFFFFFFFFCCCCFFFFFFFFF08....",
    "..0FFFFFFFFFFFFFFFFFFFFFFFF08...",
    "..0FFFFFFFFFFFFFFFFFFFFFFFF08...",
    ".0FFFFFFFFFCCCCCCFFFFFFFFFFF08..",
    ".0FFFFFFFFFCCCCCCFFFFFFFFFFF08..",
    ".0FFFFFFFFFFFCCCCFFFFFFFFFFF088.",
    ".0FFFFFFFFFFFCCCCFFFFFFFFFFF088.",
    ".0FFFFFFFFFFFCCCCFFFFFFFFFFF088.",
    ".0FFFFFFFFFFFCCCCFFFFFFFFFFF088.",
    ".0FFFFFFFFFFFCCCCFFFFFFFFFFF088.",
    ".0FFFFFFFFFFFCCCCFFFFFFFFFFF088.",
    "..0FFFFFFFFFFCCCCFFFFFFFFFF0888.",
    "..0FFFFFFFFCCCCCCCCFFFFFFFF0888.",
    "...0FFFFFFFCCCCCCCCFFFFFFF0888..",
    "...0FFFFFFFFFFFFFFFFFFFFFF0888..",
    "....0FFFFFFFFFFFFFFFFFFFF0888...",
    ".....0FFFFFFFFFFFFFFFFFF08888...",
    "......0FFFFFFFFFFFFFFFF08888....",
    ".......00FFFFFFFFFFFF008888.....",
    "........800FFFFFFFF0088888......",
    ".........8800000000888888.......",
    "...........888888888888.........",
    ".............88888888...........",
    "................................",
};
// clang-format on

// IDI_QUESTION: a white speech balloon, rimmed in black, with a blue "?".
// clang-format off
constexpr const char* kQuestion[32] = {
    "................................",
    "................................",
    "...........00000000.............",
    "........000FFFFFFFF000..........",
    "......00FFFFFFFFFFFFFF00........",
    ".....0FFFFFFFCCCCCFFFFFF0.......",
    "....0FFFFFFFCCCCCCCFFFFFF0......",
    "...0FFFFFFFCCCFFFCCCFFFFFF0.....",
    "..0FFFFFFFFCCCFFFCCCFFFFFFF0....",
    "..0FFFFFFFFFFFFFFCCCFFFFFFF08...",
    ".0FFFFFFFFFFFFFFCCCFFFFFFFFF08..",
    ".0FFFFFFFFFFFFFCCCFFFFFFFFFF08..",
    ".0FFFFFFFFFFFFCCCFFFFFFFFFFF088.",
    ".0FFFFFFFFFFFFCCCFFFFFFFFFFF088.",
    ".0FFFFFFFFFFFFFFFFFFFFFFFFFF088.",
    ".0FFFFFFFFFFFFCCCFFFFFFFFFFF088.",
    "..0FFFFFFFFFFFCCCFFFFFFFFFF0888.",
    "..0FFFFFFFFFFFFFFFFFFFFFFFF0888.",
    "...0FFFFFFFFFFFFFFFFFFFFFF0888..",
    "....0FFFFFFFFFFFFFFFFFFFF08888..",
    ".....0FFFFFFFFFFFFFFFFFF08888...",
    ".....0FFFFFFFFFFFFFFFF008888....",
    ".....0FFFFFFFFFFFFF00088888.....",
    ".....0FFF00000000008888888......",
    ".....0FF0888888888888888........",
    ".....0F08888888888888...........",
    ".....008888.....................",
    ".......888......................",
    ".......88.......................",
    "................................",
    "................................",
    "................................",
};
// clang-format on

// IDI_APPLICATION: a plain window
// clang-format off
constexpr const char* kApplication[32] = {
    "................................",
    "................................",
    "................................",
    ".000000000000000000000000000000.",
    ".044444444444444444444444444440.",
    ".047774444444444444444444444440.",
    ".047774444444444444444444444440.",
    ".044444444444444444444444444440.",
    ".000000000000000000000000000000.",
    ".0FFFFFFFFFFFFFFFFFFFFFFFFFFFF0.",
    ".0FFFFFFFFFFFFFFFFFFFFFFFFFFFF0.",
    ".0FFFFFFFFFFFFFFFFFFFFFFFFFFFF0.",
    ".0FFFFFFFFFFFFFFFFFFFFFFFFFFFF0.",
    ".0FFFFFFFFFFFFFFFFFFFFFFFFFFFF0.",
    ".0FFFFFFFFFFFFFFFFFFFFFFFFFFFF0.",
    ".0FFFFFFFFFFFFFFFFFFFFFFFFFFFF0.",
    ".0FFFFFFFFFFFFFFFFFFFFFFFFFFFF0.",
    ".0FFFFFFFFFFFFFFFFFFFFFFFFFFFF0.",
    ".0FFFFFFFFFFFFFFFFFFFFFFFFFFFF0.",
    ".0FFFFFFFFFFFFFFFFFFFFFFFFFFFF0.",
    ".0FFFFFFFFFFFFFFFFFFFFFFFFFFFF0.",
    ".0FFFFFFFFFFFFFFFFFFFFFFFFFFFF0.",
    ".0FFFFFFFFFFFFFFFFFFFFFFFFFFFF0.",
    ".0FFFFFFFFFFFFFFFFFFFFFFFFFFFF0.",
    ".0FFFFFFFFFFFFFFFFFFFFFFFFFFFF0.",
    ".0FFFFFFFFFFFFFFFFFFFFFFFFFFFF0.",
    ".0FFFFFFFFFFFFFFFFFFFFFFFFFFFF0.",
    ".0FFFFFFFFFFFFFFFFFFFFFFFFFFFF0.",
    ".000000000000000000000000000000.",
    "................................",
    "................................",
    "................................",
};
// clang-format on

}  // namespace

// The id is compared as a pointer value and its characters are not read, so an integer packed into
// the pointer is a valid argument, while a string that merely spells the same name or number does
// not match. The result points to the first of 32 row pointers in constant static storage: it
// stays valid for the whole run and must not be freed. No size travels with it, so callers rely on
// each icon here having 32 rows. A pixel is rows[y][x], counted from the top left: in kHand,
// rows[1][10] is '.', and rows[1][11] is '0', the start of the black rim.
const char* const* SystemIconRows(LPCSTR id) {
  // The digits count as in Windows' 16-colour bitmaps, where 9 is bright red and C bright blue; PC
  // text mode has these two the other way round. Whoever turns rows into pixels has to use the
  // same order, or this sign comes out blue and the "i" and "?" red.
  if (id == IDI_HAND) return kHand;
  // Rim and mark share the digit '0': in row 5 the rim is at columns 5 and 24 and the "!" at
  // columns 13 to 16. Replacing one digit throughout the rows would therefore recolour both.
  if (id == IDI_EXCLAMATION) return kExclamation;
  // The white of the sign is the opaque 'F', distinct from '.', which lets the background through.
  // In row 6, columns 0 to 3 are transparent, column 4 is rim, columns 5 to 12 are white, and the
  // dot of the "i" starts at column 13.
  if (id == IDI_ASTERISK) return kAsterisk;
  // The drawing starts at row 2, one row lower than the three round signs, and its tail runs down
  // at the lower left. Code that places or crops icons can't assume that they all fill the same
  // part of the 32 by 32 square.
  if (id == IDI_QUESTION) return kQuestion;
  // This one has no '8' and so casts no shadow. Its caption bar is rows 4 to 7, in '4' with a
  // small '7' mark at the left, between the black lines of rows 3 and 8; the white body begins at
  // row 9.
  if (id == IDI_APPLICATION) return kApplication;
  // A null id ends up here too, as does the name or number of an icon that isn't one of the five
  // above. Callers must test for nullptr before they index the rows, and an icon added to the
  // tables can't be reached until it has its own comparison here.
  return nullptr;
}

}  // namespace win16::user
