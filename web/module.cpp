// The page's calls: bandcalc's result line, erbtable's rows, spacing and reading of words, compiled
// to WebAssembly from the programs' own files into the module of the npm package bandcalc-erb
// (beside the library's C calls, which the package's index.js makes) and called by the page's
// script. Every number the page shows is read and written here; the script only places the texts
// and draws.
//
// A call that makes text returns it as "ok\n..." or "error\n<message>", valid until the next
// call; the values of the last conversion, spacing or curve are read with web_value and
// web_row_value.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "arguments.h"
#include "bandcalc/bands.h"
#include "bandcalc/bank.h"
#include "bandcalc/erb.h"
#include "bandcalc/erb_c.h"
#include "bandcalc/filters.h"
#include "format.h"
#include "frames_table.h"
#include "reader.h"
#include "scale.h"
#include "shortest.h"
#include "table.h"
#include "words.h"

namespace {

const erb::ErbConstants constants = erb::makeErbConstants();
erbtable::Scale scale;             // the profile chosen: the library's own at first
std::string text;                  // the last text made
erb::ErbValues last{};             // the last conversion
std::vector<erb::ErbValues> rows;  // the last spacing or curve
std::vector<erb::Band> bands;      // the last bands over a spectrum's bins
std::vector<erb::Section> designs; // the gammatones of the last spacing's rows, 4 sections each
double designSampleRate = 1.0;
std::size_t bins = 0; // and the bins of that spectrum

// The most channels the page's spacing makes: a table and a drawing of them stay usable.
constexpr std::size_t maxChannels = 10000;

// The most channels whose gammatones the page designs, measures and draws: some 5 ms each (at
// 192 kHz), so that the page answers within a second; erbtable -g makes any count.
constexpr std::size_t maxDesignedChannels = 128;

// The most bytes of a field that the page reads (the script passes no more); a longer field is
// refused.
constexpr std::size_t maxFieldBytes = 4096;

// A field's text as the script passes it: its first bytes, at most maxFieldBytes, NUL bytes and
// all; size is the field's whole size in bytes of UTF-8.
std::string_view fieldOf(const char* bytes, int size)
{
    return {bytes, std::min(static_cast<std::size_t>(size < 0 ? 0 : size), maxFieldBytes)};
}

bool tooLong(int size) { return size > static_cast<int>(maxFieldBytes); }

const std::string tooLongWhy =
    "longer than the page reads (" + std::to_string(maxFieldBytes) + " bytes)";

// A message of erbtable's, in the page's words: its fields by their labels, not the switches'
// syntax ("-s wants LOW,HIGH,COUNT with ..." is "Low, High and Count want ...").
std::string inPageWords(std::string message)
{
    const std::pair<std::string_view, std::string_view> words[] = {
        {"-s wants LOW,HIGH,COUNT with ", "Low, High and Count want "},
        {"-d wants LOW,HIGH,STEP with ", "Low, High and Step want "},
        {"-s wants LOW,HIGH,COUNT in Hz", "Low, High and Bands want numbers, the ends in Hz"},
        {"-b wants FS,NFFT: a sample rate in Hz and an FFT length",
         "the sample rate wants Hz and the FFT length a whole number"},
        {"-s makes", "the spacing makes"},
        {"-d makes", "the spacing makes"},
        {"-s: ", ""},
        {"-d: ", ""},
        {"-b: ", ""},
        {"LOW", "Low"},
        {"HIGH", "High"},
        {"COUNT", "Count"},
        {"STEP", "Step"},
    };
    for (const auto& [from, to] : words) {
        for (std::size_t at = message.find(from); at != std::string::npos;
             at = message.find(from, at + to.size())) {
            message.replace(at, from.size(), to);
        }
    }
    return message;
}

// The kind of the page's field, numbered as erb::Kind: 0 frequency, 1 ERB number, 2 ERB width.
erb::Kind kindOf(int kind)
{
    return kind == 1 || kind == 2 ? static_cast<erb::Kind>(kind) : erb::Kind::frequency;
}

// erbtable's message for a word refused, without its "erbtable: line L: " start.
std::string refusal(std::string_view why, std::string_view word)
{
    const std::string_view shown = word.substr(0, console::shownWordBytes);
    return std::string(why) + ": " + console::quoted(shown, word.size() > shown.size());
}

float field(const erb::ErbValues& v, int which)
{
    switch (which) {
    case 0:
        return v.freqHz;
    case 1:
        return v.freqkHz;
    case 2:
        return v.ErbNo;
    case 3:
        return v.ERBwidth;
    default:
        return v.p;
    }
}

} // namespace

extern "C" {

const char* web_table(int csv);

// The library's cochleagram where its caller names nothing else, at sample rate fs, as eight
// doubles into out: low, high, count, order, window (s), hop (s), measure, floor (dB).
void web_cochleagram_defaults(double fs, double* out)
{
    const erb::CochleagramDefaults d = erb::cochleagramDefaults(fs);
    const double values[8] = {static_cast<double>(d.lowHz),
                              static_cast<double>(d.highHz),
                              static_cast<double>(d.count),
                              static_cast<double>(d.order),
                              d.windowS,
                              d.hopS,
                              static_cast<double>(d.measure),
                              d.floorDb};
    std::copy(std::begin(values), std::end(values), out);
}

// The cochleagram's table as erbgram -c writes it: the header (time_s and the channels' centres,
// each the float it is) and a row per frame, its start f·hop/fs and the channels' values (values
// row c from c·frames, as the npm package's cochleagram gives them), as "ok\n" and the text.
const char* web_cochleagram_table(const double* values, int channels, int frames,
                                  const double* centres, double hop, double fs)
{
    const auto c = static_cast<std::size_t>(channels);
    const auto n = static_cast<std::size_t>(frames);
    std::vector<float> centresHz(c);
    for (std::size_t i = 0; i < c; ++i) {
        centresHz[i] = static_cast<float>(centres[i]);
    }
    erbtable::Format format;
    format.csv = true;
    text = "ok\n" + erbgram::headerLine(centresHz, format);
    std::vector<double> row(c);
    std::string line;
    for (std::size_t f = 0; f < n; ++f) {
        for (std::size_t i = 0; i < c; ++i) {
            row[i] = values[i * n + f];
        }
        line.clear();
        erbgram::appendRow(line, static_cast<double>(f) * hop / fs, row, format);
        text += line;
    }
    return text.c_str();
}

// "ok\n" and the profiles, a line each: the name, the formulas and the source, tab-separated.
const char* web_profiles()
{
    text = "ok\n";
    for (int i = 0; i < erb::profileCount; ++i) {
        const auto p = static_cast<erb::Profile>(i);
        text += std::string(erb::profileName(p)) + "\t" + erb::profileFormulas(p) + "\t"
                + erb::profileSource(p) + "\n";
    }
    return text.c_str();
}

// Makes the conversions and spacings from now on those of profile (numbered as erb::Profile):
// "ok\n" and its name, or "error\n" for a profile not known, which leaves the one before.
const char* web_use_profile(int profile)
{
    const auto p = static_cast<erb::Profile>(profile);
    if (profile < 0 || profile >= erb::profileCount) {
        text = "error\nno profile " + std::to_string(profile);
        return text.c_str();
    }
    scale = {p, constants};
    text = std::string("ok\n") + erb::profileName(p);
    return text.c_str();
}

// "ok\n" and c1, c2 and c3 as erbtable writes numbers, tab-separated.
const char* web_constants()
{
    text = "ok\n" + numbers::shortestText(constants.c1) + "\t" + numbers::shortestText(constants.c2)
           + "\t" + numbers::shortestText(constants.c3);
    return text.c_str();
}

// Converts the word typed in the field of kind (0 frequency, 1 ERB number, 2 ERB width), its
// bytes and size as fieldOf takes them, as erbtable reads an argument word: "ok\n", the line
// bandcalc (-n, -e) prints for it (or nothing, where it prints none: a value not above 0, or a
// profile other than bandcalc's own, which bandcalc does not have) and, on the next line,
// erbtable's row of the four values in the profile chosen, tab-separated; or "error\n" and
// erbtable's message (a field longer than the page reads has one of the same form).
const char* web_convert(int kind, const char* bytes, int size)
{
    const erb::Kind k = kindOf(kind);
    const std::string_view typed = fieldOf(bytes, size);
    if (tooLong(size)) {
        text = "error\n" + refusal(tooLongWhy, typed);
        return text.c_str();
    }
    float value = 0.0F;
    if (!erbtable::numberIn(typed, value)) {
        text = "error\n" + refusal("not a number", typed);
        return text.c_str();
    }
    if (const erb::Status status = erbtable::onScale(k, value, last, scale);
        status != erb::Status::ok) {
        char reason[160];
        const std::size_t n = erbtable::scaleReason(k, status, scale, reason, sizeof reason);
        text = "error\n" + refusal("out of range", typed) + " ("
               + std::string(reason, std::min(n, sizeof reason - 1)) + ")";
        return text.c_str();
    }
    text = "ok\n";
    if (value > 0.0F && erbtable::ownProfile(scale)) {
        char line[calculator::resultLineMax];
        const std::size_t length =
            calculator::formatResult(line, last, calculator::widthLabelOf(k));
        text.append(line, length - 1); // without its newline
    }
    char row[erbtable::rowMax];
    const std::size_t length = erbtable::formatRow(row, last, erbtable::Format{});
    text += "\n";
    text.append(row, length - 1);
    // and in double precision, erbtable -D's row (empty where the double is off the scale)
    double wide = 0.0;
    erb::ErbValues64 v{};
    text += "\n";
    if (erbtable::rateIn(typed, wide)
        && erb::onScale64(k, wide, v, scale.profile) == erb::Status::ok) {
        std::string row64;
        erbtable::appendRow64(row64, v, erbtable::Format{});
        text.append(row64, 0, row64.size() - 1);
    }
    return text.c_str();
}

// The spacing erbtable -s (byCount) or -d makes of fields ("LOW,HIGH,COUNT" or "LOW,HIGH,STEP",
// of kind; its bytes and size as fieldOf takes them), as "ok\n" and the table erbtable -c
// writes; or "error\n" and the message of erbtable's usage error. The rows' values stay for
// web_row_value.
const char* web_spacing(int kind, int byCount, const char* bytes, int size)
{
    erbtable::Settings s;
    s.kind = kindOf(kind);
    s.format.csv = true;
    rows.clear();
    if (tooLong(size)) {
        text = "error\nthe fields are " + tooLongWhy;
        return text.c_str();
    }
    if (!erbtable::spacingIn(fieldOf(bytes, size), byCount != 0, s.spacing)) {
        text = "error\n" + inPageWords(erbtable::spacingWants(byCount != 0, s.kind, scale));
        return text.c_str();
    }
    std::size_t count = 0;
    if (const std::string why = erbtable::checkSpacing(s, scale, count); !why.empty()) {
        text = "error\n" + inPageWords(why);
        return text.c_str();
    }
    if (count > maxChannels) {
        text = "error\nthe page makes at most " + std::to_string(maxChannels) + " channels";
        return text.c_str();
    }
    rows.resize(count);
    erbtable::spacingRows(s, count, 0, rows, scale);
    return web_table(1);
}

// "ok\n" and the table of the last spacing as erbtable writes it, its header first: CSV (as with
// -c) when csv is not 0, else tab-separated (as without).
const char* web_table(int csv)
{
    erbtable::Format format;
    format.csv = csv != 0;
    text = "ok\n";
    text += erbtable::headerOf(format);
    char row[erbtable::rowMax];
    for (const erb::ErbValues& v : rows) {
        text.append(row, erbtable::formatRow(row, v, format));
    }
    return text.c_str();
}

// The bands erbtable -b FS,NFFT -s LOW,HIGH,COUNT makes (in the profile chosen) of fields, "FS,NFFT
// LOW,HIGH,COUNT" (its bytes and size as fieldOf takes them): "ok\n" and erbtable's table of them,
// tab-separated; or "error\n" and erbtable's message. The bands stay for web_band_value.
const char* web_bands(const char* bytes, int size)
{
    bands.clear();
    if (tooLong(size)) {
        text = "error\nthe fields are " + tooLongWhy;
        return text.c_str();
    }
    const std::string_view typed = fieldOf(bytes, size);
    const std::size_t space = typed.find(' ');
    erbtable::Settings s;
    s.bands.on = true;
    if (space == std::string_view::npos || !erbtable::bandsIn(typed.substr(0, space), s.bands)) {
        text = "error\n" + inPageWords("-b wants FS,NFFT: a sample rate in Hz and an FFT length");
        return text.c_str();
    }
    if (!erbtable::spacingIn(typed.substr(space + 1), true, s.spacing)) {
        text = "error\n" + inPageWords("-s wants LOW,HIGH,COUNT in Hz");
        return text.c_str();
    }
    if (!erbtable::ownProfile(scale)) {
        s.profiles.push_back(scale.profile);
    }
    erb::BandPlan plan;
    if (const std::string why = erbtable::bandsPlan(s, plan); !why.empty()) {
        text = "error\n" + inPageWords(why);
        return text.c_str();
    }
    erb::BandSizes sizes;
    erb::bandSizes(plan, sizes);
    if (sizes.bands > maxChannels) {
        text = "error\nthe page makes at most " + std::to_string(maxChannels) + " bands";
        return text.c_str();
    }
    bands.resize(sizes.bands);
    erb::makeBands(plan, bands);
    bins = sizes.bins;
    text = "ok\n";
    text += erbtable::bandHeaderOf(erbtable::Format{});
    for (std::size_t i = 0; i < bands.size(); ++i) {
        erbtable::appendBand(text, i, bands[i], erbtable::Format{});
    }
    return text.c_str();
}

// For the package's index.js, which cannot take a record returned by value: the library's plan of
// count bands in profile from 0 Hz to fs / 2 (bandcalc_erb_make_band_plan), into plan.
void web_band_plan(bandcalc_erb_band_plan* plan, int profile, double fs, std::size_t nfft,
                   std::size_t count)
{
    *plan = bandcalc_erb_make_band_plan(profile, fs, nfft, count);
}

// The bins of the last bands' spectrum.
int web_bins() { return static_cast<int>(bins); }

// Field which (0 first bin, 1 last bin, 2 low edge, 3 centre, 4 high edge, Hz) of band i of the
// last bands.
double web_band_value(int i, int which)
{
    if (i < 0 || static_cast<std::size_t>(i) >= bands.size()) {
        return std::nan("");
    }
    const erb::Band& b = bands[static_cast<std::size_t>(i)];
    switch (which) {
    case 0:
        return static_cast<double>(b.firstBin);
    case 1:
        return static_cast<double>(b.lastBin);
    case 2:
        return static_cast<double>(b.lowHz);
    case 3:
        return static_cast<double>(b.centre.freqHz);
    default:
        return static_cast<double>(b.highHz);
    }
}

// The gammatone (order 4, as erbtable -g designs it) of each row of the last spacing at the
// sample rate in the field (its bytes and size as fieldOf takes them): "ok\n" and each filter's
// realised ERB, a line each; or "error\n" and why. The designs stay for web_response. Call it
// right after web_spacing, whose rows it takes.
const char* web_bank_filters(const char* bytes, int size)
{
    designs.clear();
    double fs = 0.0;
    if (tooLong(size) || !erbtable::rateIn(fieldOf(bytes, size), fs) || !(fs > 0.0)
        || !std::isfinite(fs)) {
        text = "error\nthe sample rate wants a number of Hz above 0";
        return text.c_str();
    }
    if (rows.size() > maxDesignedChannels) {
        text = "error\nthe page designs the gammatones of at most "
               + std::to_string(maxDesignedChannels) + " channels (erbtable -g makes any count)";
        return text.c_str();
    }
    text = "ok\n";
    designs.resize(rows.size() * 4);
    designSampleRate = fs;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::span<erb::Section> s = std::span(designs).subspan(i * 4, 4);
        const erb::Status status =
            erb::gammatone(static_cast<double>(rows[i].freqHz), fs, 4, scale.profile, s);
        erb::FilterErb e{};
        const erb::Status measured =
            status == erb::Status::ok ? erb::sectionsErb(s, fs, e) : status;
        if (measured != erb::Status::ok) {
            char why[256];
            if (status != erb::Status::ok && i > 0) { // with the highest channel that can be made
                erb::gammatoneBankReason(erb::Kind::frequency, rows[i - 1].freqHz, rows[i].freqHz,
                                         2, fs, 4, scale.profile, why, sizeof why);
                text = "error\nat " + std::string(fieldOf(bytes, size)) + " Hz, " + why;
            } else {
                erb::filterReason(measured, why, sizeof why, e.poleRadius);
                text = "error\nthe channel at " + numbers::shortestText(rows[i].freqHz)
                       + " Hz has no gammatone at " + std::string(fieldOf(bytes, size))
                       + " Hz: " + why;
            }
            designs.clear();
            return text.c_str();
        }
        char number[32];
        std::snprintf(number, sizeof number, "%.9g", e.erbHz);
        text += number;
        text += "\n";
    }
    return text.c_str();
}

// The gain in dB of channel i's gammatone at hz (at most 0, at its peak).
double web_response(int i, double hz)
{
    if (i < 0 || static_cast<std::size_t>(i) * 4 >= designs.size()) {
        return std::nan("");
    }
    return erb::sectionsPowerDb(std::span(designs).subspan(static_cast<std::size_t>(i) * 4, 4),
                                designSampleRate, hz);
}

// n frequencies from 20 Hz to 20 kHz, equally spaced on a logarithmic scale, and their values,
// for the drawing of the scale.
int web_curve(int n)
{
    rows.assign(static_cast<std::size_t>(n < 2 ? 2 : n), erb::ErbValues{});
    const double steps = static_cast<double>(rows.size() - 1);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const double hz = 20.0 * std::pow(1000.0, static_cast<double>(i) / steps);
        erbtable::onScale(erb::Kind::frequency, static_cast<float>(hz), rows[i], scale);
    }
    return static_cast<int>(rows.size());
}

// The rows of the last spacing or curve.
int web_rows() { return static_cast<int>(rows.size()); }

// Field which (0 freqHz, 1 freqkHz, 2 ErbNo, 3 ERBwidth, 4 p) of the last conversion, and of row
// i of the last spacing or curve, for the drawing.
double web_value(int which) { return static_cast<double>(field(last, which)); }

double web_row_value(int i, int which)
{
    if (i < 0 || static_cast<std::size_t>(i) >= rows.size()) {
        return std::nan("");
    }
    return static_cast<double>(field(rows[static_cast<std::size_t>(i)], which));
}

// For the check against the native library: the five fields' bits of the conversion of kind in
// profile (numbered as erb::Profile) of count floats, the first of bits first and each step on
// from the one before, into out.
void web_sample(int profile, int kind, std::uint32_t first, std::uint32_t step, std::uint32_t count,
                std::uint32_t* out)
{
    std::vector<float> typed(count);
    std::uint32_t bits = first;
    for (float& t : typed) {
        std::memcpy(&t, &bits, sizeof t);
        bits += step;
    }
    std::vector<erb::ErbValues> values(count);
    const auto p = static_cast<erb::Profile>(profile);
    if (p == erb::Profile::bandcalc) {
        erb::fromValues(kindOf(kind), typed, values, constants);
    } else {
        erb::fromValues(kindOf(kind), typed, values, p);
    }
    std::memcpy(out, values.data(), values.size() * sizeof(erb::ErbValues));
}

} // extern "C"
