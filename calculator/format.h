// The result line of the dialogues: the four values of one conversion as printf would write them.
#ifndef BANDCALC_FORMAT_H
#define BANDCALC_FORMAT_H

#include <cstddef>
#include <string_view>

#include "bandcalc/erb.h"

namespace calculator {

// The longest result line formatResult can make, with room to spare: four values of at most 43
// characters each (-FLT_MAX with two decimals) and the fixed text.
constexpr std::size_t resultLineMax = 320;

// The label of the width in the result line: "ERBwidth" in the dialogue of ERB widths, "ERB width"
// in the others.
constexpr std::string_view widthLabelOf(erb::Kind kind)
{
    return kind == erb::Kind::erbWidth ? "ERBwidth" : "ERB width";
}

// Writes the result line for values into line and returns its length:
// "Frequency F Hz:  p = P  LABEL = W Hz, ERB-Number is N\n", F with one decimal, the others with
// two, as printf's "%.1f" and "%.2f" give them. widthLabel is "ERB width" or "ERBwidth". line has
// room for resultLineMax bytes.
std::size_t formatResult(char* line, const erb::ErbValues& values, std::string_view widthLabel);

} // namespace calculator

#endif
