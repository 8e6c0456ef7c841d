// The option scanner. Its position is kept between calls: optind for the word, letP for the letter
// inside it.
#include "getopt.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace options {

int optind = 1;
int opterr = 1;
char* optarg = nullptr;
int optopt = 0;

namespace {

char* letP = nullptr; // next letter of the open switch word; null when no word is open
constexpr char SW = '-';

int endOfSwitches()
{
    optarg = nullptr;
    letP = nullptr;
    return -1;
}

// The position is left as it is: letP stays past the offending letter and the word stays open.
int badSwitch(unsigned char ch)
{
    optarg = nullptr;
    optopt = ch;
    errno = EINVAL;
    if (opterr != 0) {
        std::perror("get command line option");
    }
    return '?';
}

} // namespace

int getopt(int argc, char* const argv[], const char* optionS)
{
    if (optind >= argc) {
        return endOfSwitches();
    }
    if (letP == nullptr) {
        char* word = argv[optind];
        if (word == nullptr || word[0] != SW) {
            return endOfSwitches();
        }
        letP = word + 1;
        if (*letP == SW) { // "--" and any word that begins with it
            ++optind;
            return endOfSwitches();
        }
    }

    auto ch = static_cast<unsigned char>(*letP++);
    if (ch == '\0') { // the word is used up; a lone "-" ends here at once
        ++optind;
        return endOfSwitches();
    }
    const char* optP = ch == ':' ? nullptr : std::strchr(optionS, ch);
    if (optP == nullptr) {
        return badSwitch(ch);
    }

    if (optP[1] == ':') {
        ++optind;
        if (*letP == '\0') {
            if (optind >= argc) {
                return badSwitch(ch);
            }
            optarg = argv[optind++];
        } else {
            optarg = letP;
        }
        letP = nullptr;
    } else {
        if (*letP == '\0') {
            ++optind;
            letP = nullptr;
        }
        optarg = nullptr;
    }
    return ch;
}

void resetScan()
{
    optind = 1;
    opterr = 1;
    optarg = nullptr;
    optopt = 0;
    letP = nullptr;
}

} // namespace options
