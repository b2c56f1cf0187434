// The text of a profile file: sections "[name]" and lines "key=value", names compared without
// regard to case.  Lines that are neither (comments, blank lines, anything else) are skipped on
// reading and kept byte for byte when the text is edited.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace win16::kernel {

// Blanks around a name or a value do not count.
std::string_view TrimBlanks(std::string_view s);

// The value of `key` in `section`, trimmed; the first matching section and key win.
std::optional<std::string> FindProfileValue(std::string_view text, std::string_view section,
                                            std::string_view key);

// True when the section, key (when given) and value (when given) can be written without
// breaking out of their line or turning into another kind of line.
bool IsWritableProfileEntry(const char* section, const char* key, const char* value);

// The text after a write: a value replaces the key's value or adds the key (and the section);
// a null value removes the key, a null key the whole section.
std::string EditProfile(std::string_view text, std::string_view section, const char* key,
                        const char* value);

}  // namespace win16::kernel
