// GDI's objects as the program sees them: the stock objects, brushes, pens, and the rules for
// selecting and deleting them.
#pragma once

namespace win16::gdi {

// Boot makes the stock objects once GDI has started.
void MakeStockObjects();

}  // namespace win16::gdi
