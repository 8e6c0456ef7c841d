// Words as messages show them: the first bytes of a word, in double quotes, each byte that is not
// printable ASCII as \xhh.
#ifndef BANDCALC_WORDS_H
#define BANDCALC_WORDS_H

#include <cstddef>
#include <string>
#include <string_view>

namespace console {

// The most bytes of a word that a message shows; a longer word is cut there and shown with "...".
constexpr std::size_t shownWordBytes = 40;

// The longest word as quoted: each byte in at most four characters, the quotes and the "...".
constexpr std::size_t quotedMax = shownWordBytes * 4 + sizeof "\"...\"";

// Writes bytes at at as a person can read them: printable ASCII as it is, any other byte as \xhh
// (at most four characters a byte). Returns the end.
char* putEscaped(char* at, std::string_view bytes);

// Writes at at (room for quotedMax bytes) the first shownWordBytes of bytes in double quotes,
// escaped, with "..." before the closing quote when the word was cut: when cut is set (it went on
// past bytes) or bytes is longer. Returns the end.
char* putQuoted(char* at, std::string_view bytes, bool cut);

// The word of bytes as putQuoted writes it.
std::string quoted(std::string_view bytes, bool cut);

// bytes as putEscaped writes them.
std::string escaped(std::string_view bytes);

} // namespace console

#endif
