// Words as messages show them.
#include "words.h"

#include <cstring>

namespace console {
namespace {

// Copies text to at: its end. An empty text, which may have no bytes at all, copies nothing.
char* append(char* at, std::string_view text)
{
    if (!text.empty()) {
        std::memcpy(at, text.data(), text.size());
    }
    return at + text.size();
}

} // namespace

char* putEscaped(char* at, std::string_view bytes)
{
    static constexpr char hex[] = "0123456789abcdef";
    for (const char byte : bytes) {
        const auto c = static_cast<unsigned char>(byte);
        if (c >= 0x20 && c < 0x7f) {
            *at++ = byte;
        } else {
            at = append(at, "\\x");
            *at++ = hex[c >> 4U];
            *at++ = hex[c & 0xfU];
        }
    }
    return at;
}

char* putQuoted(char* at, std::string_view bytes, bool cut)
{
    *at++ = '"';
    if (bytes.size() > shownWordBytes) {
        bytes = bytes.substr(0, shownWordBytes);
        cut = true;
    }
    at = putEscaped(at, bytes);
    if (cut) {
        at = append(at, "...");
    }
    *at++ = '"';
    return at;
}

std::string quoted(std::string_view bytes, bool cut)
{
    char text[quotedMax];
    return {text, putQuoted(text, bytes, cut)};
}

std::string escaped(std::string_view bytes)
{
    std::string text(bytes.size() * 4, '\0');
    text.resize(static_cast<std::size_t>(putEscaped(text.data(), bytes) - text.data()));
    return text;
}

} // namespace console
