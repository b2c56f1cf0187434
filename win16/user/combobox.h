// The "COMBOBOX" class: a field (an edit control, or for CBS_DROPDOWNLIST the combo's own
// drawing) with a drop-down button and a drop-down list.
#pragma once

namespace win16::user {
void RegisterComboBoxClass();
}
