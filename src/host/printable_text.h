// Text from outside the program (file names, words of a key script, option values) as it may be
// shown in a message: bytes that a terminal would act on are escaped and long text is cut, so
// that a message is one readable line whatever the input holds.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

constexpr std::size_t PRINTABLE_WORD_LIMIT = 60;   // a word or value read from input
constexpr std::size_t PRINTABLE_PATH_LIMIT = 240;  // a file name

// Every byte that is not printable text (00h..1Fh, 7Fh, the C1 controls, bytes that are not
// well-formed UTF-8) becomes \xNN. After `limit` characters the rest is cut and "…" follows.
std::string printable(std::string_view text, std::size_t limit = PRINTABLE_WORD_LIMIT);
// The same, for a file name.
std::string printablePath(std::string_view path);
// What an errno value means, as strerror says it but with a small first letter, to follow a
// colon in a message ("no space left on device").
std::string faultReason(int fault);
