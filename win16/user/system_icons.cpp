// The system's own icons, drawn as the program's icons are: 32 rows of 32 pixels in the sixteen
// colours of the standard VGA palette, '.' transparent.

#include "win16/user/system_icons.h"

namespace win16::user {

namespace {
// IDI_HAND: a red stop sign with a white cross
constexpr const char* kHand[32] = {
    "................................",
    "........1111111111111111........",
    ".......119999999999999911.......",
    "......11999999999999999911......",
    ".....1199999999999999999911.....",
    "....119999999999999999999911....",
    "...11999999999999999999999911...",
    "..1199999999999999999999999911..",
    ".119999999999999999999999999911.",
    ".19999999FF9999999999FF99999991.",
    ".19999999FFF99999999FFF99999991.",
    ".199999999FFF999999FFF999999991.",
    ".1999999999FFF9999FFF9999999991.",
    ".19999999999FFF99FFF99999999991.",
    ".199999999999FFFFFF999999999991.",
    ".1999999999999FFFF9999999999991.",
    ".1999999999999FFFF9999999999991.",
    ".199999999999FFFFFF999999999991.",
    ".19999999999FFF99FFF99999999991.",
    ".1999999999FFF9999FFF9999999991.",
    ".199999999FFF999999FFF999999991.",
    ".19999999FFF99999999FFF99999991.",
    ".19999999FF9999999999FF99999991.",
    ".119999999999999999999999999911.",
    "..1199999999999999999999999911..",
    "...11999999999999999999999911...",
    "....119999999999999999999911....",
    ".....1199999999999999999911.....",
    "......11999999999999999911......",
    ".......119999999999999911.......",
    "........1111111111111111........",
    "................................",
};

// IDI_EXCLAMATION: a yellow warning sign with a black "!"
constexpr const char* kExclamation[32] = {
    "................................",
    "................................",
    "...............00...............",
    "...............00...............",
    "..............0000..............",
    "..............0BB0..............",
    ".............00BB00.............",
    ".............0BBBB0.............",
    "............00BBBB00............",
    "............0BBBBBB0............",
    "...........00B0000B00...........",
    "...........0BB0000BB0...........",
    "..........0BBB0000BBB0..........",
    ".........00BBB0000BBB00.........",
    ".........0BBBB0000BBBB0.........",
    "........00BBBB0000BBBB00........",
    "........0BBBBB0000BBBBB0........",
    ".......00BBBBB0000BBBBB00.......",
    ".......0BBBBBB0000BBBBBB0.......",
    "......00BBBBBB0000BBBBBB00......",
    "......0BBBBBBB0000BBBBBBB0......",
    ".....0BBBBBBBB0000BBBBBBBB0.....",
    "....00BBBBBBBBBBBBBBBBBBBB00....",
    "....0BBBBBBBBBBBBBBBBBBBBBB0....",
    "...00BBBBBBBBB0000BBBBBBBBB00...",
    "...0BBBBBBBBBB0000BBBBBBBBBB0...",
    "..00BBBBBBBBBB0000BBBBBBBBBB00..",
    "..0BBBBBBBBBBBBBBBBBBBBBBBBBB0..",
    ".000000000000000000000000000000.",
    ".000000000000000000000000000000.",
    "................................",
    "................................",
};

// IDI_ASTERISK: a blue "i" on a white disc
constexpr const char* kAsterisk[32] = {
    "................................",
    "............00000000............",
    ".........00000FFFF00000.........",
    "........00FFFFFFFFFFFF00........",
    "......000FFFFFFFFFFFFFF000......",
    ".....00FFFFFFFFFFFFFFFFFF00.....",
    "....00FFFFFFFFFFFFFFFFFFFF00....",
    "....0FFFFFFFFFCCCCFFFFFFFFF0....",
    "...00FFFFFFFFFCCCCFFFFFFFFF00...",
    "..00FFFFFFFFFFCCCCFFFFFFFFFF00..",
    "..0FFFFFFFFFFFCCCCFFFFFFFFFFF0..",
    "..0FFFFFFFFFFFFFFFFFFFFFFFFFF0..",
    ".00FFFFFFFFFFFFFFFFFFFFFFFFFF00.",
    ".00FFFFFFFFFCCCCCCFFFFFFFFFFF00.",
    ".0FFFFFFFFFFCCCCCCFFFFFFFFFFFF0.",
    ".0FFFFFFFFFFFFCCCCFFFFFFFFFFFF0.",
    ".0FFFFFFFFFFFFCCCCFFFFFFFFFFFF0.",
    ".0FFFFFFFFFFFFCCCCFFFFFFFFFFFF0.",
    ".00FFFFFFFFFFFCCCCFFFFFFFFFFF00.",
    ".00FFFFFFFFFFFCCCCFFFFFFFFFFF00.",
    "..0FFFFFFFFFFFCCCCFFFFFFFFFFF0..",
    "..0FFFFFFFFFFFCCCCFFFFFFFFFFF0..",
    "..00FFFFFFFFFFCCCCFFFFFFFFFF00..",
    "...00FFFFFFFFFCCCCFFFFFFFFF00...",
    "....0FFFFFFFCCCCCCCCFFFFFFF0....",
    "....00FFFFFFCCCCCCCCFFFFFF00....",
    ".....00FFFFFFFFFFFFFFFFFF00.....",
    "......000FFFFFFFFFFFFFF000......",
    "........00FFFFFFFFFFFF00........",
    ".........00000FFFF00000.........",
    "............00000000............",
    "................................",
};

// IDI_QUESTION: a blue "?" on a white disc
constexpr const char* kQuestion[32] = {
    "................................",
    "............00000000............",
    ".........00000FFFF00000.........",
    "........00FFFFFFFFFFFF00........",
    "......000FFFFFFFFFFFFFF000......",
    ".....00FFFFFFFFFFFFFFFFFF00.....",
    "....00FFFFFFFFFFFFFFFFFFFF00....",
    "....0FFFFFFFFCCCCCCFFFFFFFF0....",
    "...00FFFFFFFCCCCCCCCFFFFFFF00...",
    "..00FFFFFFFCCCFFFFCCCFFFFFFF00..",
    "..0FFFFFFFFCCCFFFFCCCFFFFFFFF0..",
    "..0FFFFFFFFFFFFFFCCCFFFFFFFFF0..",
    ".00FFFFFFFFFFFFFCCCFFFFFFFFFF00.",
    ".00FFFFFFFFFFFFCCCFFFFFFFFFFF00.",
    ".0FFFFFFFFFFFFFCCCFFFFFFFFFFFF0.",
    ".0FFFFFFFFFFFFFCCCFFFFFFFFFFFF0.",
    ".0FFFFFFFFFFFFFFFFFFFFFFFFFFFF0.",
    ".0FFFFFFFFFFFFFCCCFFFFFFFFFFFF0.",
    ".00FFFFFFFFFFFFCCCFFFFFFFFFFF00.",
    ".00FFFFFFFFFFFFCCCFFFFFFFFFFF00.",
    "..0FFFFFFFFFFFFFFFFFFFFFFFFFF0..",
    "..0FFFFFFFFFFFFFFFFFFFFFFFFFF0..",
    "..00FFFFFFFFFFFFFFFFFFFFFFFF00..",
    "...00FFFFFFFFFFFFFFFFFFFFFF00...",
    "....0FFFFFFFFFFFFFFFFFFFFFF0....",
    "....00FFFFFFFFFFFFFFFFFFFF00....",
    ".....00FFFFFFFFFFFFFFFFFF00.....",
    "......000FFFFFFFFFFFFFF000......",
    "........00FFFFFFFFFFFF00........",
    ".........00000FFFF00000.........",
    "............00000000............",
    "................................",
};

// IDI_APPLICATION: a plain window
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

}  // namespace

const char* const* SystemIconRows(LPCSTR id) {
  if (id == IDI_HAND) return kHand;
  if (id == IDI_EXCLAMATION) return kExclamation;
  if (id == IDI_ASTERISK) return kAsterisk;
  if (id == IDI_QUESTION) return kQuestion;
  if (id == IDI_APPLICATION) return kApplication;
  return nullptr;
}

}  // namespace win16::user
