// The "LISTBOX" class, as far as the combo box's drop-down list needs it.
#pragma once

#include <win16/win16.h>

namespace win16::controls {

// Makes `list` the drop-down list of `combo`: it tells the combo what the user does (not its
// owner), never takes the activation, and while shown holds the mouse.  Its notices to the combo:
// LBN_SELCHANGE when the user moves the selection, and on the end of a mouse choice one of these.
inline constexpr WORD kListChosen = 0x7001;     // the button came up on an item
inline constexpr WORD kListCancelled = 0x7002;  // a button went down outside the list
void MakeDropDownList(HWND list, HWND combo);
// The shown drop-down list takes the mouse; the hidden one lets it go.
void TrackDropDownList(HWND list, bool track);
// The pixel height of one item in the list's font.
INT ListItemHeight(HWND list);

}  // namespace win16::controls
