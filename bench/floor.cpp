// The I/O floor of a conversion run: reads standard input in 512-byte blocks and, for every line,
// puts a fixed result line into 512-byte blocks of standard output, and with -p first writes a
// prompt to standard error in one write. No program that converts the values can be faster.
#include <cstring>
#include <string_view>

#include <unistd.h>

namespace {

constexpr std::size_t block = 512;
constexpr std::string_view line =
    "Frequency 1000.0 Hz:  p = 30.19  ERB width = 132.49 Hz, ERB-Number is 15.59\n";
constexpr std::string_view prompt = "Frequency, Hz (0 to finish) ";

char out[block];
std::size_t used = 0;

void put(std::string_view text)
{
    while (!text.empty()) {
        std::size_t n = std::min(text.size(), block - used);
        std::memcpy(out + used, text.data(), n);
        used += n;
        text.remove_prefix(n);
        if (used == block) {
            if (::write(1, out, block) < 0) {
                _exit(3);
            }
            used = 0;
        }
    }
}

} // namespace

int main(int argc, char* argv[])
{
    const bool prompts = argc > 1 && std::strcmp(argv[1], "-p") == 0;
    char in[block];
    if (prompts && ::write(2, prompt.data(), prompt.size()) < 0) {
        return 3;
    }
    for (ssize_t n; (n = ::read(0, in, block)) > 0;) {
        for (ssize_t i = 0; i < n; ++i) {
            if (in[i] == '\n') {
                put(line);
                if (prompts && ::write(2, prompt.data(), prompt.size()) < 0) {
                    return 3;
                }
            }
        }
    }
    if (used > 0 && ::write(1, out, used) < 0) {
        return 3;
    }
    return 0;
}
