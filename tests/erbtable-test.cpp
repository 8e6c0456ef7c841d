// Tests of erbtable run as a process: argument words and standard input in, standard output,
// standard error and status compared whole; its numbers against bandcalc's.
#include <algorithm>
#include <charconv>
#include <csignal>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include "bandcalc/erb.h"
#include "bandcalc/filters.h"
#include "files.h"
#include "process.h"
#include "texts.h"

namespace {

Outcome erbtable(const std::vector<std::string>& words, const std::string& input = "")
{
    return runProgram(ERBTABLE_PROGRAM, "erbtable", words, input);
}

const std::string header = "frequency_hz\tp\terb_width_hz\terb_number\n";
const std::string row1000 = "1000\t30.190046\t132.494\t15.589159\n";
const std::string row0 = "0\t0\t24.673\t0\n";
const std::string usageLine = "usage: erbtable [-n | -e] [-c] [-H] [-p DIGITS] [-l] [-k] [-q] [-D] "
                              "[-C C1,C2[,C3] | -P NAME,...] [VALUE ... | -s LOW,HIGH,COUNT | -d "
                              "LOW,HIGH,STEP] [-b FS,NFFT [-W SHAPE] | -g FS[,ORDER]] | -r FS\n";

std::string usageError(const std::string& message)
{
    return "erbtable: " + message + "\n" + usageLine;
}

struct Case {
    const char* name;
    std::vector<std::string> words;
    std::string input;
    std::string out;
    std::string err;
    int status;
};

const std::string sWants = "-s wants LOW,HIGH,COUNT with 0 <= LOW < HIGH and COUNT >= 2";
const std::string dWants = "-d wants LOW,HIGH,STEP with 0 <= LOW < HIGH and STEP > 0";

const Case cases[] = {
    // Values and how they are written.
    {"valuesFromInput", {}, "1000\n", header + row1000, "", 0},
    {"valuesFromWords", {"1000", "0"}, "", header + row1000 + row0, "", 0},
    {"wordsBeforeInput", {"0"}, "1000\n", header + row0, "", 0},
    {"manyPerLineAndCrLf", {}, "1000 0\r\n\t1000\r\n", header + row1000 + row0 + row1000, "", 0},
    {"zeroIsAValue", {}, "0\n1000\n", header + row0 + row1000, "", 0},
    {"minusZeroIsZero", {}, "-0\n", header + row0, "", 0},
    {"byteOrderMarkSkipped",
     {},
     "\xef\xbb\xbf"
     "1000\n",
     header + row1000,
     "",
     0},
    {"byteOrderMarkOnlyAtStart",
     {},
     "1000\n\xef\xbb\xbf"
     "1000\n",
     header + row1000,
     "erbtable: line 2: not a number: \"\\xef\\xbb\\xbf1000\"\n",
     2},
    {"subnormal", {"1e-45"}, "", header + "1e-45\t0\t24.673\t0\n", "", 0},
    // Seven digits typed are not always the float's shortest: the digits typed are kept only up
    // to six.
    {"sevenDigitsTypedAreNotKept",
     {},
     "0.0009765785\n0.000123456\n",
     header
         + "0.0009765784\t0.00015832274\t24.673105\t3.9581028e-05\n"
           "0.000123456\t2.0014742e-05\t24.673014\t5.0037197e-06\n",
     "",
     0},
    {"widthExactlyC1", {"-e", "24.673"}, "", header + row0, "", 0},
    {"erbNumberZero", {"-n", "0"}, "", header + row0, "", 0},
    {"noHeader", {"-H", "1000"}, "", row1000, "", 0},
    {"csv",
     {"-c", "1000"},
     "",
     "frequency_hz,p,erb_width_hz,erb_number\n1000,30.190046,132.494,15.589159\n",
     "",
     0},
    {"twoDecimals", {"-p", "2", "1000"}, "", header + "1000.00\t30.19\t132.49\t15.59\n", "", 0},
    {"noDecimals", {"-p0", "1000"}, "", header + "1000\t30\t132\t16\n", "", 0},
    {"nineDecimals",
     {"-p", "9", "0"},
     "",
     header + "0.000000000\t0.000000000\t24.673000336\t0.000000000\n",
     "",
     0},
    {"emptyInput", {}, "", header, "", 0},

    // Words that get no row: a message each, the run goes on, status 2.
    {"notNumbers",
     {},
     "1000\n10O0 1,5\n\n100-200 0x10 5Hz INF +NAN 1e 5e+\n",
     header + row1000,
     "erbtable: line 2: not a number: \"10O0\"\n"
     "erbtable: line 2: not a number: \"1,5\"\n"
     "erbtable: line 4: not a number: \"100-200\"\n"
     "erbtable: line 4: not a number: \"0x10\"\n"
     "erbtable: line 4: not a number: \"5Hz\"\n"
     "erbtable: line 4: not a number: \"INF\"\n"
     "erbtable: line 4: not a number: \"+NAN\"\n"
     "erbtable: line 4: not a number: \"1e\"\n"
     "erbtable: line 4: not a number: \"5e+\"\n",
     2},
    {"outOfRange",
     {},
     "-1 1e39\n1000\n",
     header + row1000,
     "erbtable: line 1: out of range: \"-1\" (a frequency below 0 Hz, or not a number, is not on "
     "the scale)\n"
     "erbtable: line 1: out of range: \"1e39\" (beyond the range of a float)\n",
     2},
    {"outOfRangeErbNumber",
     {"-n"},
     "-1 800\n",
     header,
     "erbtable: line 1: out of range: \"-1\" (an ERB number below 0, or not a number, is not on "
     "the scale)\n"
     "erbtable: line 1: out of range: \"800\" (it or its frequency is beyond the range of a "
     "float)\n",
     2},
    {"widthBelowC1",
     {"-e", "24.6", "1e38"},
     "",
     header,
     "erbtable: argument 2: out of range: \"24.6\" (an ERB width below c1 = 24.673 Hz has no "
     "frequency)\n"
     "erbtable: argument 3: out of range: \"1e38\" (it or its frequency is beyond the range of a "
     "float)\n",
     2},
    {"argumentWords",
     {"1000", "abc", "-1", "1 2", ""},
     "",
     header + row1000,
     "erbtable: argument 2: not a number: \"abc\"\n"
     "erbtable: argument 3: out of range: \"-1\" (a frequency below 0 Hz, or not a number, is not "
     "on the scale)\n"
     "erbtable: argument 4: not a number: \"1 2\"\n"
     "erbtable: argument 5: not a number: \"\"\n",
     2},
    {"longWordIsCutAndEscaped",
     {},
     std::string(50, 'x') + " \x01\xff\n",
     header,
     "erbtable: line 1: not a number: \"" + std::string(40, 'x')
         + "...\"\nerbtable: line 1: not a number: \"\\x01\\xff\"\n",
     2},

    {"wordsWithWhiteSpace",
     {" 5", "\t2", "5 ", "1000"},
     "",
     header + row1000,
     "erbtable: argument 1: not a number: \" 5\"\n"
     "erbtable: argument 2: not a number: \"\\x092\"\n"
     "erbtable: argument 3: not a number: \"5 \"\n",
     2},
    {"loneDashIsInput", {"-"}, "1000\n", header + row1000, "", 0},
    {"dashAmongWords",
     {"-", "1000", "-"},
     "0\n",
     header + row1000,
     "erbtable: argument 1: not a number: \"-\"\nerbtable: argument 3: not a number: \"-\"\n",
     2},

    // -k: a row for every word, empty for each word refused.
    {"rowPerWordFromInput",
     {"-k"},
     "1000\nabc\n2000\n",
     header + row1000 + "\t\t\t\n" + "2000\t33.28964\t240.31502\t21.111431\n",
     "erbtable: line 2: not a number: \"abc\"\n",
     2},
    {"rowPerWordCsvWords",
     {"-k", "-c", "-H", "x", "1000", "-1"},
     "",
     ",,,\n1000,30.190046,132.494,15.589159\n,,,\n",
     "erbtable: argument 4: not a number: \"x\"\n"
     "erbtable: argument 6: out of range: \"-1\" (a frequency below 0 Hz, or not a number, is not "
     "on the scale)\n",
     2},
    {"negativeValuesAfterAValue",
     {"-H", "1000", "-5", "-0", "-.5"},
     "",
     row1000 + row0,
     "erbtable: argument 3: out of range: \"-5\" (a frequency below 0 Hz, or not a number, is not "
     "on the scale)\n"
     "erbtable: argument 5: out of range: \"-.5\" (a frequency below 0 Hz, or not a number, is not "
     "on the scale)\n",
     2},
    {"dashDashEndsSwitches",
     {"--", "-c"},
     "",
     header,
     "erbtable: argument 2: not a number: \"-c\"\n",
     2},

    // -C: other constants; C3 worked out, or given.
    {"constantsWorkedOut",
     {"-C", "24.7,4.37", "-H", "1000"},
     "",
     "1000\t30.157042\t132.639\t15.572117\n",
     "",
     0},
    {"constantsGiven",
     {"-C", "24.7,4.37,21.4", "-H", "1000"},
     "",
     "1000\t30.157042\t132.639\t15.621449\n",
     "",
     0},
    {"constantsWidthFromC1",
     {"-e", "-C", "30,4.37", "-H", "30", "29.9"},
     "",
     "0\t0\t30\t0\n",
     "erbtable: argument 6: out of range: \"29.9\" (an ERB width below c1 = 30 Hz has no "
     "frequency)\n",
     2},

    // -P: the profiles of the field; several of them, a row each after a profile column.
    {"profileOne",
     {"-P", "praat", "-H", "1000"},
     "",
     "1000\t31.215858\t128.14\t15.289092\n",
     "",
     0},
    {"profilesEachARow",
     {"-P", "slaney,ltfat", "1000"},
     "",
     "profile\t" + header + "slaney\t1000\t30.157038\t132.63902\t15.572015\n"
         + "ltfat\t1000\t30.158388\t132.63309\t15.57203\n",
     "",
     0},
    {"profilesInCsv",
     {"-c", "-P", "slaney,ltfat", "-H", "1000"},
     "",
     "slaney,1000,30.157038,132.63902,15.572015\nltfat,1000,30.158388,132.63309,15.57203\n",
     "",
     0},
    {"profileUpperLimit",
     {"-P", "praat", "-n", "-H", "43", "42.9"},
     "",
     "1597444.8\t0.39818868\t16047114\t42.9\n",
     "erbtable: argument 5: out of range: \"43\" (an ERB number of 43 or more has no "
     "frequency)\n",
     2},
    {"profileOwnLowerLimit",
     {"-k", "-P", "slaney,praat", "-n", "-H", "--", "-0.01"},
     "",
     "slaney\t\t\t\t\npraat\t0.23781073\t0.033327587\t28.54221\t-0.01\n",
     "erbtable: argument 7: out of range: \"-0.01\" (slaney: an ERB number below 0, or not a "
     "number, is not on the scale)\n",
     2},
    {"profileWidthLimit",
     {"-H", "-P", "voicebox", "-e", "28.52", "28.5"},
     "",
     "4.901635e-06\t6.874663e-07\t28.52\t1.7186663e-07\n",
     "erbtable: argument 6: out of range: \"28.5\" (an ERB width below 28.52 Hz, its value at "
     "0 Hz, has no frequency)\n",
     2},
    {"profilesSpacedInTurn",
     {"-P", "slaney,praat", "-H", "-s", "50,8000,2"},
     "",
     "slaney\t50\t6.645191\t30.09695\t1.8308544\nslaney\t8000\t36.027428\t888.21216\t"
     "33.18918\npraat\t50\t6.0231757\t33.205074\t1.6040102\npraat\t8000\t27.248884\t"
     "1174.36\t31.78774\n",
     "",
     0},
    {"profileAndConstants",
     {"-P", "ltfat", "-C", "1,2", "1"},
     "",
     "",
     usageError("-P and -C cannot be used together: -C gives the constants of the bandcalc "
                "profile"),
     1},
    {"profileNotKnown",
     {"-P", "slaney,nope", "1"},
     "",
     "",
     usageError("-P: \"nope\" is no profile: -P wants NAME[,NAME...] of the profiles bandcalc, "
                "glasberg-moore-1990, ansi-s3.4-2007, slaney, ltfat, moore-glasberg-1983, praat, "
                "voicebox (-P list tells their sources)"),
     1},
    {"profileNamedTwice",
     {"-P", "ltfat,slaney,ltfat", "1"},
     "",
     "",
     usageError("-P: \"ltfat\" is named twice: -P wants NAME[,NAME...] of the profiles bandcalc, "
                "glasberg-moore-1990, ansi-s3.4-2007, slaney, ltfat, moore-glasberg-1983, praat, "
                "voicebox (-P list tells their sources)"),
     1},
    {"profileSpacingRefused",
     {"-P", "praat,slaney", "-n", "-d", "-0.01,40,10"},
     "",
     "",
     usageError("-d wants LOW,HIGH,STEP with 0 <= LOW < HIGH and STEP > 0 in profile slaney"),
     1},

    // The manual's examples.
    {"manualFromZero",
     {},
     "0\n100\n200\n",
     header + row0 + "100\t11.281875\t35.4551\t3.3626096\n" + "200\t17.302086\t46.2372\t5.825203\n",
     "",
     0},
    {"manualChannelsOneErbApart",
     {"-n", "-p", "2", "-d", "1,5,1"},
     "",
     header + "26.05\t3.79\t27.48\t1.00\n" + "55.07\t7.20\t30.61\t2.00\n"
         + "87.39\t10.25\t34.10\t3.00\n" + "123.39\t13.00\t37.98\t4.00\n"
         + "163.49\t15.46\t42.30\t5.00\n",
     "",
     0},

    // Switches and their errors.
    {"version", {"-V"}, "", "erbtable " BANDCALC_VERSION "\n", "", 0},
    {"unknownSwitch", {"-x", "1000"}, "", "", usageError("unknown switch -x"), 1},
    {"numberAndWidth", {"-n", "-e"}, "", "", usageError("-n and -e cannot be used together"), 1},
    {"digitsTooMany", {"-p", "10"}, "", "", usageError("-p wants DIGITS from 0 to 9"), 1},
    {"digitsNotANumber", {"-p", "x"}, "", "", usageError("-p wants DIGITS from 0 to 9"), 1},
    {"digitsMissing", {"-p"}, "", "", usageError("-p wants DIGITS from 0 to 9"), 1},
    {"countMissing", {"-s", "1,2"}, "", "", usageError(sWants), 1},
    {"countTooSmall", {"-s", "1,2,1"}, "", "", usageError(sWants), 1},
    {"countNotInteger", {"-s", "1,2,2.5"}, "", "", usageError(sWants), 1},
    {"countFourFields", {"-s", "1,2,3,4"}, "", "", usageError(sWants), 1},
    {"countDescending", {"-s", "200,100,3"}, "", "", usageError(sWants), 1},
    {"countNegativeLow", {"-s", "-1,100,3"}, "", "", usageError(sWants), 1},
    {"countNotNumber", {"-s", "1O,100,3"}, "", "", usageError(sWants), 1},
    {"countTooLarge",
     {"-s", "1,100,10000001"},
     "",
     "",
     usageError("-s makes at most 10000000 rows"),
     1},
    {"countWidthsBelowC1",
     {"-e", "-s", "10,100,3"},
     "",
     "",
     usageError("-s wants LOW,HIGH,COUNT with 24.673 <= LOW < HIGH and COUNT >= 2"),
     1},
    {"countBeyondScale",
     {"-n", "-s", "1,800,3"},
     "",
     "",
     usageError("-s: HIGH is beyond the scale"),
     1},
    {"endsBeyondScale",
     {"-s", "1e39,1e40,3"},
     "",
     "",
     usageError("-s: LOW and HIGH are beyond the scale"),
     1},
    {"lowBeyondScale", {"-s", "1e39,5,3"}, "", "", usageError("-s: LOW is beyond the scale"), 1},
    {"stepBeyondScale", {"-d", "0,1,1e39"}, "", "", usageError("-d: STEP is beyond the scale"), 1},
    {"widthSpacingMissing",
     {"-e", "-s"},
     "",
     "",
     usageError("-s wants LOW,HIGH,COUNT with 24.673 <= LOW < HIGH and COUNT >= 2"),
     1},
    {"minusZeroLow",
     {"-s", "-0,100,3"},
     "",
     header + row0 + "45.4804\t6.150833\t29.576742\t1.6813048\n"
         + "100\t11.281875\t35.4551\t3.3626096\n",
     "",
     0},
    {"stepTiny", {"-d", "0,1,1e-45"}, "", "", usageError("-d makes at most 10000000 rows"), 1},
    // Steps of 2^-20 ERB numbers from 0: 9.5367431640625 is the 10,000,001st row.
    {"stepsOneRowTooMany",
     {"-n", "-d", "0,9.5367431640625,9.5367431640625e-07"},
     "",
     "",
     usageError("-d makes at most 10000000 rows"),
     1},
    {"longVersion", {"--version"}, "", "erbtable " BANDCALC_VERSION "\n", "", 0},
    {"unknownLongSwitch",
     {"--frobnicate", "1000"},
     "",
     "",
     usageError("unknown switch --frobnicate"),
     1},
    {"unknownLongSwitchAfterShort",
     {"-c", "--nope"},
     "",
     "",
     usageError("unknown switch --nope"),
     1},
    {"switchAfterValue",
     {"1000", "-c"},
     "",
     "",
     usageError("switch -c after a value: switches come before the values"),
     1},
    {"switchAfterValues",
     {"-k", "1", "abc", "-Hx"},
     "",
     "",
     usageError("switch -Hx after a value: switches come before the values"),
     1},
    {"switchAfterDash",
     {"-", "-c"},
     "",
     "",
     usageError("switch -c after a value: switches come before the values"),
     1},
    {"lowestWidthAsTheTableWritesIt",
     {"-e", "-C", "1e5,4.37", "-s", "1,2,3"},
     "",
     "",
     usageError("-s wants LOW,HIGH,COUNT with 100000 <= LOW < HIGH and COUNT >= 2"),
     1},
    {"constantsRefused",
     {"-C", "1e30,1e30", "1000"},
     "",
     "",
     usageError(
         "-C wants C1,C2[,C3], numbers that (with the C3 worked out) are finite and above 0"),
     1},
    {"constantsOneField",
     {"-C", "24.7"},
     "",
     "",
     usageError(
         "-C wants C1,C2[,C3], numbers that (with the C3 worked out) are finite and above 0"),
     1},
    {"constantsWidthSpacing",
     {"-e", "-C", "30,4.37", "-s", "10,100,3"},
     "",
     "",
     usageError("-s wants LOW,HIGH,COUNT with 30 <= LOW < HIGH and COUNT >= 2"),
     1},
    {"switchBytesEscaped", {"-\x1b"}, "", "", usageError("unknown switch -\\x1b"), 1},
    {"switchNewlineEscaped", {"-\n"}, "", "", usageError("unknown switch -\\x0a"), 1},
    {"switchHighByteEscaped", {"-\xff"}, "", "", usageError("unknown switch -\\xff"), 1},
    {"stepZero", {"-d", "1,2,0"}, "", "", usageError(dWants), 1},
    {"stepMissing", {"-d"}, "", "", usageError(dWants), 1},
    {"stepTooSmall",
     {"-d", "1,20000,1e-9"},
     "",
     "",
     usageError("-d makes at most 10000000 rows"),
     1},
    {"countAndStep",
     {"-s", "1,2,3", "-d", "1,2,1"},
     "",
     "",
     usageError("-s and -d cannot be used together, nor either twice"),
     1},
    {"spacingAndWords",
     {"-s", "1,2,3", "5"},
     "",
     "",
     usageError("VALUE words cannot follow -s or -d"),
     1},
    // Bands over the bins of a spectrum: the edges are the rows of -s 0,8000,4, the centres rows
    // 1, 3 and 5 of -s 0,8000,7; at 16 kHz and 16 points the bins are 1000 Hz apart.
    {"bandsByCount",
     {"-b", "16000,16", "-s", "0,8000,3"},
     "",
     "band\tlow_hz\tcentre_hz\thigh_hz\tfirst_bin\tlast_bin\tp\terb_width_hz\terb_number\n"
     "0\t0\t186.9071\t526.4769\t0\t0\t16.678637\t44.825512\t5.53762\n"
     "1\t526.4769\t1143.4019\t2264.2214\t1\t2\t30.911995\t147.95575\t16.61286\n"
     "2\t2264.2214\t4300.508\t8000\t3\t8\t35.224216\t488.35812\t27.688099\n",
     "",
     0},
    {"bandWeightsCsvFixed",
     {"-c", "-p", "2", "-b", "16000,16", "-s", "0,8000,3", "-W", "rectangular"},
     "",
     "band,bin_0,bin_1,bin_2,bin_3,bin_4,bin_5,bin_6,bin_7,bin_8\n"
     "0,1.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00\n"
     "1,0.00,1.00,1.00,0.00,0.00,0.00,0.00,0.00,0.00\n"
     "2,0.00,0.00,0.00,1.00,1.00,1.00,1.00,1.00,1.00\n",
     "",
     0},
    {"bandsEmpty",
     {"-b", "16000,512", "-s", "0,8000,64"},
     "",
     "",
     usageError("-b: band 1 (13.174226 to 27.106909 Hz) has no bin (the bins are 31.25 Hz apart): "
                "at most 41 bands leave none empty"),
     1},
    {"bandsEmptyByStep",
     {"-b", "16000,16", "-d", "100,8000,10"},
     "",
     "",
     usageError("-b: band 0 (100 to 737.7363 Hz) has no bin (the bins are 1000 Hz apart): a "
                "larger step makes fewer, wider bands"),
     1},
    {"bandsAboveNyquist",
     {"-b", "16000,512", "-s", "0,9000,8"},
     "",
     "",
     usageError("-b: the highest edge, 9000 Hz, is above half the sample rate, 8000 Hz"),
     1},
    {"bandsBadFields",
     {"-b", "16000", "-s", "0,8000,8"},
     "",
     "",
     usageError("-b wants FS,NFFT: a sample rate in Hz and an FFT length"),
     1},
    {"bandsWithoutSpacing",
     {"-b", "16000,512", "1000"},
     "",
     "",
     usageError("-b goes with -s LOW,HIGH,COUNT or -d LOW,HIGH,STEP, the ends in Hz"),
     1},
    {"bandsOfErbNumbers",
     {"-n", "-b", "16000,512", "-s", "1,30,8"},
     "",
     "",
     usageError("-b takes the ends of -s and -d in Hz: not with -n or -e"),
     1},
    {"bandWeightsUnknownShape",
     {"-b", "16000,512", "-s", "0,8000,8", "-W", "gaussian"},
     "",
     "",
     usageError("-W wants rectangular or triangular, and then ,none ,sum or ,area"),
     1},
    {"gammatonesWithoutSpacing",
     {"-g", "16000", "1000"},
     "",
     "",
     usageError("-g goes with -s LOW,HIGH,COUNT or -d LOW,HIGH,STEP"),
     1},
    {"gammatoneOrderTooHigh",
     {"-g", "16000,9", "-s", "100,4000,4"},
     "",
     "",
     usageError("-g wants FS[,ORDER]: a sample rate in Hz and an order from 1 to 8"),
     1},
    {"gammatoneAboveHalfTheRate",
     {"-H", "-g", "16000", "-s", "8000,8100,2"},
     "",
     "",
     "erbtable: -g: the channel at 8000 Hz: the centre frequency is not above 0 Hz and below "
     "half the sample rate\n",
     2},
    {"filtersWithSpacing",
     {"-r", "16000", "-s", "100,4000,4"},
     "",
     "",
     usageError("-r reads filters: not with -s or -d"),
     1},
    {"filtersUnstableAndNotSections",
     {"-r", "44100"},
     "0.5,0.5,0,1,0,0\n\n1,0,0,1,-2.02,1.0253\n\n1,0,0,1\n",
     "erb_hz\tpeak_hz\tpeak_gain\tbandwidth_3db_hz\tstable\tpole_radius\n"
     "11025\t0\t1\t11025\t1\t0\n"
     "\t\t\t\t0\t1.0125709851659783\n"
     "\t\t\t\t\t\n",
     "erbtable: filter 2: the filter is unstable (its largest pole radius is 1.0125709851659783): "
     "it has no ERB\nerbtable: line 5: not a section b0,b1,b2,a0,a1,a2: filter 3 left out\n",
     2},
    // 100,000 sections (3.3 MB): more than the library measures, refused at once, not kept.
    {"filtersOfTooManySections",
     {"-H", "-r", "44100"},
     times(100000, "0.5,0.5,0,1,0,0\n") + "\n0.5,0.5,0,1,0,0\n",
     "\t\t\t\t\t\n11025\t0\t1\t11025\t1\t0\n",
     "erbtable: filter 1: the filter's coefficients are none, too many, not all finite, with a0 of "
     "0, or 0 everywhere\n",
     2},
    {"filtersWithSigns",
     {"-H", "-r", "44100"},
     "+0.5, +0.5,0,+1,-0,+0\n\n+-1,0,0,1,0,0\n",
     "11025\t0\t1\t11025\t1\t0\n"
     "\t\t\t\t\t\n",
     "erbtable: line 3: not a section b0,b1,b2,a0,a1,a2: filter 2 left out\n",
     2},
    {"bandWeightsWithoutBands",
     {"-W", "triangular", "1000"},
     "",
     "",
     usageError("-W goes with -b FS,NFFT"),
     1},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class Table : public testing::TestWithParam<Case> {};

TEST_P(Table, runsAsExpected)
{
    const Case& c = GetParam();
    Outcome r = erbtable(c.words, c.input);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.status, c.status);
}

INSTANTIATE_TEST_SUITE_P(Cases, Table, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<Case>& param) {
                             return param.param.name;
                         });

// Tests that -h prints the usage, begun by the synopsis, to standard output, whatever follows.
TEST(Switches, helpGoesToStandardOutput)
{
    for (const char* help : {"-h", "--help"}) {
        const Outcome r = erbtable({help, "-x", "1000"});
        EXPECT_EQ(r.out.rfind("usage: erbtable [OPTIONS] [VALUE ...]\n", 0), 0U) << r.out;
        EXPECT_NE(r.out.find("  -d L,H,S  rows from L in steps of S ERB numbers up to H\n"),
                  std::string::npos);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.status, 0);
    }
}

// Tests that -P list names every profile, in the library's order, each with its source and its
// formulas: three fields a line.
TEST(Switches, profileListNamesEachWithItsSource)
{
    const Outcome r = erbtable({"-P", "list"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    std::istringstream lines(r.out);
    std::string line;
    int i = 0;
    for (; std::getline(lines, line); ++i) {
        const auto p = static_cast<erb::Profile>(i);
        ASSERT_LT(i, erb::profileCount) << line;
        EXPECT_EQ(line, std::string(erb::profileName(p)) + "\t" + erb::profileSource(p) + "\t"
                            + erb::profileFormulas(p));
    }
    EXPECT_EQ(i, erb::profileCount);
    EXPECT_NE(r.out.find("ltfat\tLTFAT and AMT: audfiltbw, freqtoaud(..., 'erb')\tERB = 24.7 + "
                         "f / 9.265, ERB number = 9.2645 ln(1 + 0.00437 f)\n"),
              std::string::npos);
}

// Tests that -h and -V fail as rows do when standard output cannot be written: the message and
// status 3, not 0.
TEST(Switches, helpAndVersionToFailingOutputFail)
{
    const struct {
        Stream out;
        const char* reason;
    } outputs[] = {{Stream::devFull, "No space left on device"},
                   {Stream::closed, "Bad file descriptor"}};
    for (const auto& o : outputs) {
        for (const char* word : {"-h", "-V"}) {
            Streams streams;
            streams.out = o.out;
            const Outcome r = runProgram(ERBTABLE_PROGRAM, "erbtable", {word}, "", streams);
            EXPECT_EQ(r.status, 3) << word;
            EXPECT_EQ(r.err, std::string("erbtable: cannot write results: ") + o.reason + "\n")
                << word;
        }
    }
}

// Tests that the longest spacing, ten million rows, is made in little memory: under a limit of
// 150 MB of address space, where holding its rows would take 200 MB, it ends well.
TEST(Spacing, longestIsMadeInLittleMemory)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit";
#else
    Streams streams;
    streams.out = Stream::devNull;
    const Outcome r = runProgram(
        "/bin/sh", "sh",
        {"-c", "ulimit -v 150000 && exec \"$0\" -H -s 0,20000,10000000", ERBTABLE_PROGRAM}, "",
        streams);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
#endif
}

// Tests that bands and their weights are made a row at a time, and a refusal looks no further than
// its first empty band: under 150 MB of address space, weights of 200 bands over 2^19 + 1 bins
// (1.3 GB as a matrix) are written, and plans of five million bands or of a step of 9e-6 are
// refused with their reason (their edges all held took 160 MB and more).
TEST(Bands, areMadeInTheMemoryOfARow)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit";
#else
    const struct {
        const char* words;
        int status;
        const char* message;
    } runs[] = {
        {"-H -b 48000,1048576 -s 0,24000,200 -W rectangular", 0, ""},
        {"-b 48000,1048576 -s 0,24000,4999999", 1,
         "erbtable: -b: band 1 (0.000213378 to 0.00042675622 Hz) has no bin (the bins are "
         "0.045776367 Hz apart): at most 23774 bands leave none empty\n"},
        {"-b 48000,512 -d 0,24000,9e-6", 1,
         "erbtable: -b: band 1 (0.00022205568 to 0.00044411156 Hz) has no bin (the bins are 93.75 "
         "Hz apart): a larger step makes fewer, wider bands\n"},
    };
    for (const auto& c : runs) {
        Streams streams;
        streams.out = Stream::devNull;
        const Outcome r = runProgram(
            "/bin/sh", "sh",
            {"-c", std::string("ulimit -v 150000 && exec \"$0\" ") + c.words, ERBTABLE_PROGRAM}, "",
            streams);
        EXPECT_EQ(r.err.substr(0, r.err.find("usage:")), c.message) << c.words;
        EXPECT_EQ(r.status, c.status) << c.words;
    }
#endif
}

// Tests that a triangular band whose weights are all 0 ends the weights there, the rows before
// it written, with its reason and status 2 (they were written as rows of zeros, status 0).
TEST(Bands, aBandWithoutWeightEndsTheTableThere)
{
    const Outcome r = erbtable({"-H", "-P", "moore-glasberg-1983", "-b", "1.07759e-05,1448", "-s",
                                "0,5.38795e-06,204", "-W", "triangular"});
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 88);
    EXPECT_EQ(r.out.substr(0, 2), "0\t");
    EXPECT_EQ(r.err,
              "erbtable: -b: band 88: a band's triangular weights are all 0 (its bins and "
              "its neighbours' centres have the same ERB numbers as floats): fewer bands, or "
              "rectangular ones\n");
    EXPECT_EQ(r.status, 2);
}

std::vector<std::vector<std::string>> rowsOf(const std::string& table);

// Tests that -g writes each channel as it is designed: ten million channels start at once in
// 150 MB (designed all first, they took hours and gigabytes), and a channel that cannot be made
// ends the table there, the channels before it written, status 2.
TEST(Gammatone, channelsAreWrittenAsTheyAreDesigned)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit";
#else
    const Outcome many =
        runProgram("/bin/sh", "sh",
                   {"-c", "ulimit -v 150000 && \"$0\" -H -g 16000 -s 100,7000,10000000 | head -n 8",
                    ERBTABLE_PROGRAM},
                   "");
    EXPECT_EQ(many.err, "");
    EXPECT_EQ(std::count(many.out.begin(), many.out.end(), '\n'), 8) << many.out;
    EXPECT_EQ(many.out.substr(0, 4), "100\t");
#endif
    const Outcome r = erbtable({"-H", "-g", "16000", "-s", "6000,8000,2"});
    const auto rows = rowsOf(r.out);
    ASSERT_EQ(rows.size(), 4U) << r.out;
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(rows[k].at(0), "6000");
        EXPECT_EQ(rows[k].at(4), std::to_string(k));
    }
    EXPECT_EQ(r.err, "erbtable: -g: the channel at 8000 Hz: the centre frequency is not above 0 "
                     "Hz and below half the sample rate (the highest channel that can be made is "
                     "at 7999.9995 Hz)\n");
    EXPECT_EQ(r.status, 2);
}

std::vector<std::vector<std::string>> rowsOf(const std::string& table)
{
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(table);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> fields;
        std::istringstream split(line);
        for (std::string field; std::getline(split, field, '\t');) {
            fields.push_back(field);
        }
        rows.push_back(fields);
    }
    return rows;
}

// The lines bandcalc (with words) prints for the values, one a line.
std::string bandcalcLines(const std::vector<std::string>& words, const std::string& values)
{
    const Outcome r = runProgram(BANDCALC_PROGRAM, "bandcalc", words, values);
    EXPECT_EQ(r.status, 0);
    return r.out;
}

// The lines bandcalc would print, made of erbtable's rows with one and two decimals.
std::string asBandcalcLines(const std::vector<std::string>& switches, const std::string& label)
{
    std::vector<std::string> one = switches;
    one.insert(one.begin(), {"-H", "-p", "1"});
    std::vector<std::string> two = switches;
    two.insert(two.begin(), {"-H", "-p", "2"});
    const auto withOne = rowsOf(erbtable(one).out);
    const auto withTwo = rowsOf(erbtable(two).out);
    std::string lines;
    for (std::size_t i = 0; i < withOne.size(); ++i) {
        lines += "Frequency " + withOne[i][0] + " Hz:  p = " + withTwo[i][1] + "  " + label + " = "
                 + withTwo[i][2] + " Hz, ERB-Number is " + withTwo[i][3] + "\n";
    }
    return lines;
}

// Tests that spaced rows are the numbers bandcalc prints: the ends in the kind's dialogue, the
// rows between in the ERB-number dialogue, for each of the three kinds, by count and by step.
TEST(Spacing, rowsAreWhatBandcalcPrints)
{
    struct {
        std::vector<std::string> switches;
        std::vector<std::string> bandcalcSwitches; // for the ends
        bool lastIsHigh;                           // by count the last row is high's conversion
        const char* label;
    } spacings[] = {
        {{"-s", "50,8000,32"}, {}, true, "ERB width"},
        {{"-d", "50,8000,0.5"}, {}, false, "ERB width"},
        {{"-n", "-s", "1.5,38,7"}, {"-n"}, true, "ERB width"},
        {{"-e", "-s", "24.673,1000,5"}, {"-e"}, true, "ERBwidth"},
        {{"-e", "-d", "30,900,2"}, {"-e"}, false, "ERBwidth"},
    };
    for (const auto& c : spacings) {
        std::vector<std::string> words = c.switches;
        words.insert(words.begin(), "-H");
        const Outcome shortest = erbtable(words);
        ASSERT_EQ(shortest.status, 0) << shortest.err;
        const auto rows = rowsOf(shortest.out);
        ASSERT_GE(rows.size(), 2U);
        // The shortest text reads back as the same float, so bandcalc gets the very values.
        const std::size_t between = rows.size() - (c.lastIsHigh ? 1 : 0);
        const std::size_t typed = c.bandcalcSwitches.empty()      ? 0
                                  : c.bandcalcSwitches[0] == "-n" ? 3
                                                                  : 2;
        std::string numbers;
        for (std::size_t i = 1; i < between; ++i) {
            numbers += rows[i][3] + "\n";
        }
        std::string expected = bandcalcLines(c.bandcalcSwitches, rows.front()[typed] + "\n");
        std::string middle = bandcalcLines({"-n"}, numbers);
        if (c.label == std::string("ERBwidth")) { // the -n dialogue's label, in -e's table
            for (std::size_t at; (at = middle.find("ERB width")) != std::string::npos;) {
                middle.replace(at, 9, "ERBwidth");
            }
        }
        expected += middle;
        if (c.lastIsHigh) {
            expected += bandcalcLines(c.bandcalcSwitches, rows.back()[typed] + "\n");
        }
        EXPECT_EQ(asBandcalcLines(c.switches, c.label), expected) << c.switches[1];
    }
}

// Tests that the shortest numbers are bandcalc's floats, at the ends of the range too: erbtable's
// rows with one and two decimals make the lines bandcalc prints for the same values.
TEST(Numbers, areBandcalcsFloats)
{
    const std::vector<std::string> values = {"1e30", "440", "1e-45", "3.4e38", "0.1"};
    std::string typed;
    for (const std::string& v : values) {
        typed += v + "\n";
    }
    EXPECT_EQ(asBandcalcLines(values, "ERB width"), bandcalcLines({}, typed));
    EXPECT_EQ(rowsOf(erbtable({"-H", "1e30"}).out).front().front(), "1e+30");
}

// Tests that 32 channels from 50 to 8000 Hz begin and end there.
TEST(Spacing, countRowsFromLowToHigh)
{
    const auto rows = rowsOf(erbtable({"-H", "-s", "50,8000,32"}).out);
    ASSERT_EQ(rows.size(), 32U);
    EXPECT_EQ(rows.front()[0], "50");
    EXPECT_EQ(rows.back()[0], "8000");
}

// Tests that seq 0 100 500 gives a row for each value, 0 Hz first, as bandcalc computes them.
TEST(Input, everyValueFromZeroGetsARow)
{
    const std::string values = "0\n100\n200\n300\n400\n500\n";
    const Outcome r = erbtable({}, values);
    EXPECT_EQ(r.status, 0);
    const auto rows = rowsOf(r.out);
    ASSERT_EQ(rows.size(), 7U);
    EXPECT_EQ(rows[1], (std::vector<std::string>{"0", "0", "24.673", "0"}));
    const Outcome table = erbtable({"-H", "-p", "2"}, values);
    // bandcalc stops at 0, so it gets the values after it.
    std::string fromBandcalc = bandcalcLines({}, values.substr(2));
    std::string made;
    for (const auto& row : rowsOf(table.out)) {
        if (row[0] != "0.00") {
            made += "Frequency " + row[0].substr(0, row[0].size() - 1) + " Hz:  p = " + row[1]
                    + "  ERB width = " + row[2] + " Hz, ERB-Number is " + row[3] + "\n";
        }
    }
    EXPECT_EQ(made, fromBandcalc);
}

// Reads from fd until a newline arrives, or for at most ten seconds.
std::string readLine(int fd)
{
    std::string seen;
    while (seen.find('\n') == std::string::npos) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 10'000) <= 0) {
            break;
        }
        char c = 0;
        if (::read(fd, &c, 1) != 1) {
            break;
        }
        seen += c;
    }
    return seen;
}

// Tests that with -l each row comes back through a pipe before the next value is sent.
TEST(LineBuffered, eachRowArrivesAtOnce)
{
    int toTable[2];
    int fromTable[2];
    ASSERT_EQ(::pipe(toTable), 0);
    ASSERT_EQ(::pipe(fromTable), 0);
    const int err = fileWith("");
    const pid_t child = spawn(ERBTABLE_PROGRAM, "erbtable", {"-l"}, toTable[0], fromTable[1], err);
    ::close(toTable[0]);
    ::close(fromTable[1]);
    EXPECT_EQ(readLine(fromTable[0]), header);
    ASSERT_EQ(::write(toTable[1], "1000\n", 5), 5);
    EXPECT_EQ(readLine(fromTable[0]), row1000);
    ASSERT_EQ(::write(toTable[1], "0\n", 2), 2);
    EXPECT_EQ(readLine(fromTable[0]), row0);
    ::close(toTable[1]);
    EXPECT_EQ(waitFor(child), 0);
    ::close(fromTable[0]);
    ::close(err);
}

// Tests erbtable as a co-process whose standard error is a pipe nobody reads, one refused word
// sent at a time and its row read back: with -q every word gets its row (the pipe would fill with
// messages after about 1,200 of them); without it, each row still comes before its message, so the
// row of the word whose message finds the pipe full comes back too.
TEST(LineBuffered, refusedWordsWithStandardErrorUnread)
{
    for (const bool quiet : {true, false}) {
        int toTable[2];
        int fromTable[2];
        int err[2];
        ASSERT_EQ(::pipe(toTable), 0);
        ASSERT_EQ(::pipe(fromTable), 0);
        ASSERT_EQ(::pipe(err), 0);
        if (!quiet) { // full to its last byte before the first message
            ::fcntl(err[1], F_SETFL, O_NONBLOCK);
            while (::write(err[1], "#", 1) == 1) {
            }
            ::fcntl(err[1], F_SETFL, 0);
        }
        std::vector<std::string> words = {"-l", "-k", "-H"};
        if (quiet) {
            words.push_back("-q");
        }
        const pid_t child =
            spawn(ERBTABLE_PROGRAM, "erbtable", words, toTable[0], fromTable[1], err[1]);
        ::close(toTable[0]);
        ::close(fromTable[1]);
        const int count = quiet ? 3000 : 1;
        int rows = 0;
        for (int i = 0; i < count; ++i) {
            ASSERT_EQ(::write(toTable[1], "x\n", 2), 2);
            if (readLine(fromTable[0]) != "\t\t\t\n") {
                break;
            }
            ++rows;
        }
        EXPECT_EQ(rows, count) << (quiet ? "-q" : "without -q");
        ::close(toTable[1]);
        if (!quiet) {
            ::kill(child, SIGTERM); // it waits to write the message
        }
        EXPECT_EQ(waitWithin(child, 10), quiet ? 2 : 128 + SIGTERM);
        for (int fd : {fromTable[0], err[0], err[1]}) {
            ::close(fd);
        }
    }
}

// Tests the faults erbtable shares with bandcalc: a number cut short by a read error gets no row,
// a dead standard error loses no row, a dead standard output ends it by SIGPIPE. The input comes
// 512 bytes a read, as from a pipe written in blocks: the first read ends inside a number.
TEST(Faults, streamsFailAsBandcalcs)
{
    const Outcome cut =
        runProgram(ERBTABLE_PROGRAM, "erbtable", {}, times(102, "1000\n") + times(200, "123456\n"),
                   {}, {"LD_PRELOAD=" BANDCALC_SHIM, "SHIM_READ_ERROR_AT=2", "SHIM_READ_MOST=512"});
    EXPECT_EQ(cut.status, 3);
    EXPECT_EQ(cut.out, header + times(102, row1000));
    EXPECT_EQ(cut.err, "erbtable: cannot read input: Input/output error\n");

    int deadErr[2];
    ASSERT_EQ(::pipe(deadErr), 0);
    ::close(deadErr[0]);
    const int in = fileWith(times(50'000, "1000 x "));
    const int out = fileWith("");
    EXPECT_EQ(waitFor(spawn(ERBTABLE_PROGRAM, "erbtable", {}, in, out, deadErr[1])), 2);
    EXPECT_EQ(contentsOf(out), header + times(50'000, row1000));
    ::close(deadErr[1]);
    ::close(out);

    int deadOut[2];
    ASSERT_EQ(::pipe(deadOut), 0);
    ::close(deadOut[0]);
    const int err = fileWith("");
    ::lseek(in, 0, SEEK_SET);
    EXPECT_EQ(waitFor(spawn(ERBTABLE_PROGRAM, "erbtable", {}, in, deadOut[1], err)), 128 + SIGPIPE);
    EXPECT_EQ(contentsOf(err).find("cannot write"), std::string::npos);
    ::close(deadOut[1]);
    ::close(err);
    ::close(in);
}

// Tests a disk that fills up part way through a line, for both programs: the run fails with the
// reason, and the file is cut back to its last whole line, so that no number in it stops part way
// (pandas would read the cut one as a number never computed).
TEST(Faults, fullDiskLeavesWholeLines)
{
    const struct {
        const char* program;
        const char* name;
        std::vector<std::string> words;
        std::string input;
        std::string line; // every line the run writes
        std::string message;
    } runs[] = {
        {BANDCALC_PROGRAM,
         "bandcalc",
         {},
         times(20'000, "1000\n"),
         line1000,
         "Cannot write results: No space left on device\n"},
        {ERBTABLE_PROGRAM,
         "erbtable",
         {"-H"},
         times(20'000, "1000\n"),
         row1000,
         "erbtable: cannot write results: No space left on device\n"},
    };
    for (const auto& r : runs) {
        for (const std::size_t room : {std::size_t{100'003}, 3 * r.line.size()}) {
            const Outcome got = runProgram(
                r.program, r.name, r.words, r.input, {},
                {"LD_PRELOAD=" BANDCALC_SHIM, "SHIM_WRITE_ROOM=" + std::to_string(room)});
            EXPECT_EQ(got.status, 3) << r.name;
            EXPECT_TRUE(got.err.ends_with(r.message)) << r.name << ": " << got.err.substr(0, 200);
            EXPECT_EQ(got.out, times(static_cast<int>(room / r.line.size()), r.line))
                << r.name << " with room for " << room;
        }
    }
}

// Tests that SIGTERM writes the complete rows held back and ends erbtable by that signal: to a
// file the rows are held in a large block, none of them written before the signal.
TEST(Faults, signalKeepsCompleteRows)
{
    const SignalledRun run =
        signalWhileWaiting(ERBTABLE_PROGRAM, "erbtable", {"-H"}, times(100, "1000\n"), SIGTERM);
    EXPECT_EQ(run.writtenBefore, 0);
    EXPECT_EQ(run.status, 128 + SIGTERM);
    EXPECT_EQ(run.out, times(100, row1000));
}

} // namespace

namespace {

// The sample rate goes to the library as the double nearest the number typed, as the faces pass
// theirs: 16000.1 is no float, and its design is the library's at that double.
TEST(Gammatones, theSampleRateIsTheDoubleTyped)
{
    const Outcome r = erbtable({"-H", "-g", "16000.1", "-s", "1000,2000,2"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<erb::Section> s(4);
    ASSERT_EQ(erb::gammatone(1000.0, 16000.1, 4, erb::Profile::bandcalc, s), erb::Status::ok);
    char a1[32];
    *std::to_chars(a1, a1 + sizeof a1 - 1, s[0].a1).ptr = '\0';
    const std::string first = r.out.substr(0, r.out.find('\n'));
    EXPECT_NE(first.find(std::string("\t") + a1 + "\t"), std::string::npos) << first << " " << a1;
}

// The gammatones erbtable -g writes, read back by erbtable -r: each filter's realised ERB is its
// channel's ERB width, its peak at the channel's frequency and its gain there 1.
TEST(Gammatones, theirErbReadBackIsTheChannelsWidth)
{
    const Outcome g =
        erbtable({"-H", "-c", "-P", "ltfat", "-g", "22050,6", "-s", "50,10000,12"}, "");
    ASSERT_EQ(g.status, 0) << g.err;
    std::istringstream rows(g.out);
    std::string line;
    std::string filters;
    std::vector<std::vector<double>> channels;
    int sections = 0;
    while (std::getline(rows, line)) {
        std::vector<std::string> cells;
        std::istringstream split(line);
        for (std::string cell; std::getline(split, cell, ',');) {
            cells.push_back(cell);
        }
        ASSERT_EQ(cells.size(), 11U) << line;
        if (cells[4] == "0") {
            filters += channels.empty() ? "" : "\n";
            channels.push_back({std::stod(cells[0]), std::stod(cells[2])});
        }
        for (int i = 5; i < 11; ++i) {
            filters += cells[static_cast<std::size_t>(i)] + (i < 10 ? "," : "\n");
        }
        ++sections;
    }
    ASSERT_EQ(channels.size(), 12U);
    ASSERT_EQ(sections, 72);
    const Outcome r = erbtable({"-H", "-r", "22050"}, filters);
    ASSERT_EQ(r.status, 0) << r.err;
    std::istringstream erbs(r.out);
    for (const auto& channel : channels) {
        ASSERT_TRUE(std::getline(erbs, line));
        std::istringstream split(line);
        double erb = 0.0;
        double peak = 0.0;
        double gain = 0.0;
        split >> erb >> peak >> gain;
        EXPECT_NEAR(erb / channel[1], 1.0, 1e-6) << line;
        EXPECT_NEAR(peak / channel[0], 1.0, 1e-6) << line;
        EXPECT_NEAR(gain, 1.0, 1e-9) << line;
    }
    // -g's rows themselves, as -g writes them (tab- or comma-separated, with its header or
    // without), read by -r: the same table as the sections cut out of them.
    for (const std::vector<std::string>& words :
         {std::vector<std::string>{"-c"}, std::vector<std::string>{"-H"},
          std::vector<std::string>{}}) {
        std::vector<std::string> g2 = words;
        g2.insert(g2.end(), {"-P", "ltfat", "-g", "22050,6", "-s", "50,10000,12"});
        const Outcome piped = erbtable({"-H", "-r", "22050"}, erbtable(g2).out);
        EXPECT_EQ(piped.out, r.out);
        EXPECT_EQ(piped.err, "");
        EXPECT_EQ(piped.status, 0);
    }
}

// -D: the rows in double precision, each field the library's double (whose values
// erb.doublesAreCorrectlyRounded checks against MPFR) in the shortest text that reads back to it.
TEST(Doubles, rowsAreTheLibrarysDoublesAsShortestText)
{
    // the significant digits of a number's text, without sign, point, exponent or end zeros
    const auto digitsOf = [](std::string text) {
        text = text.substr(0, text.find('e'));
        std::erase(text, '-');
        std::erase(text, '.');
        text.erase(0, text.find_first_not_of('0'));
        return text.substr(0, text.find_last_not_of('0') + 1);
    };
    const auto shortest = [](double x) {
        char text[64];
        return std::string(
            text, std::to_chars(text, text + sizeof text, x, std::chars_format::scientific).ptr);
    };
    // the words and standard input give the same rows; a word past a float's range is a double
    const std::vector<std::string> words = {"1000", "0.1", "1e300", "440.123456789012345", "24.7"};
    std::string typed;
    for (const std::string& w : words) {
        typed += w + "\n";
    }
    for (const char* profile : {"bandcalc", "ltfat", "praat"}) {
        erb::Profile p{};
        ASSERT_TRUE(erb::profileNamed(profile, p));
        const Outcome fromWords = [&] {
            std::vector<std::string> args = {"-H", "-D", "-P", profile};
            args.insert(args.end(), words.begin(), words.end());
            return erbtable(args);
        }();
        const Outcome fromInput = erbtable({"-H", "-D", "-P", profile}, typed);
        EXPECT_EQ(fromWords.out, fromInput.out);
        const auto rows = rowsOf(fromWords.out);
        std::size_t row = 0;
        for (const std::string& w : words) {
            erb::ErbValues64 v{};
            if (erb::onScale64(erb::Kind::frequency, std::strtod(w.c_str(), nullptr), v, p)
                != erb::Status::ok) {
                continue; // refused, with its message (below)
            }
            ASSERT_LT(row, rows.size());
            const double fields[] = {v.freqHz, v.p, v.ERBwidth, v.ErbNo};
            for (std::size_t f = 0; f < 4; ++f) {
                // the same digits as to_chars's shortest, and they read back to the double
                EXPECT_EQ(std::strtod(rows[row][f].c_str(), nullptr), fields[f]) << w;
                EXPECT_EQ(digitsOf(rows[row][f]), digitsOf(shortest(fields[f])))
                    << rows[row][f] << " " << shortest(fields[f]);
            }
            ++row;
        }
        EXPECT_EQ(row, rows.size());
    }
    // past a double's range, and below the scale: refused with the double's reasons
    const Outcome refused = erbtable({"-H", "-D", "-P", "praat", "1e300", "-1"});
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("\"1e300\" (beyond the range of a double)"), std::string::npos)
        << refused.err;
    // -p: printf's decimals of the double
    EXPECT_EQ(rowsOf(erbtable({"-H", "-D", "-p", "3", "-n", "3.5"}).out).front().front(),
              "104.907");
}

// -s and -d with -D: the ends the conversions of the doubles typed, the rows between them the
// library's spacing in double, its ERB numbers in steps; an end only a double holds is taken.
TEST(Doubles, spaceRowsInDouble)
{
    const auto numbers = [](const std::vector<std::string>& row) {
        std::vector<double> x;
        for (const std::string& field : row) {
            x.push_back(std::strtod(field.c_str(), nullptr));
        }
        return x;
    };
    const auto fieldsOf = [](const erb::ErbValues64& v) {
        return std::vector<double>{v.freqHz, v.p, v.ERBwidth, v.ErbNo};
    };
    const Outcome byCount = erbtable({"-H", "-D", "-P", "slaney", "-s", "100.1,8000,7"});
    ASSERT_EQ(byCount.status, 0) << byCount.err;
    const auto rows = rowsOf(byCount.out);
    ASSERT_EQ(rows.size(), 7U);
    erb::ErbValues64 spaced[7];
    ASSERT_EQ(erb::spaceByCountFrom64(erb::Kind::frequency, 100.1, 8000.0, 7, 0, spaced,
                                      erb::Profile::slaney),
              erb::Status::ok);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(numbers(rows[i]), fieldsOf(spaced[i])) << "row " << i;
    }
    erb::ErbValues64 low{};
    ASSERT_EQ(erb::onScale64(erb::Kind::frequency, 100.1, low, erb::Profile::slaney),
              erb::Status::ok);
    EXPECT_EQ(numbers(rows.front()), fieldsOf(low)); // 100.1 as a double, not as a float

    const Outcome bySteps = erbtable({"-H", "-D", "-n", "-d", "1.5,4,0.5"});
    ASSERT_EQ(bySteps.status, 0) << bySteps.err;
    const auto steps = rowsOf(bySteps.out);
    ASSERT_EQ(steps.size(), 6U);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(numbers(steps[i])[3], 1.5 + 0.5 * static_cast<double>(i));
    }
    const Outcome far = erbtable({"-H", "-D", "-s", "100,1e300,3"});
    EXPECT_EQ(far.status, 0) << far.err;
    EXPECT_EQ(numbers(rowsOf(far.out).back())[0], 1e300);
    const Outcome below = erbtable({"-H", "-D", "-s", "-1,100,3"});
    EXPECT_EQ(below.status, 1);
    EXPECT_NE(below.err.find("erbtable: -s wants LOW,HIGH,COUNT"), std::string::npos) << below.err;
}

TEST(Doubles, goWithValuesAndSpacingsOnly)
{
    for (const std::vector<std::string>& words :
         {std::vector<std::string>{"-D", "-C", "24.7,4.37", "1000"},
          {"-D", "-d", "100,1000,1", "-b", "16000,512"},
          {"-D", "-s", "100,1000,4", "-g", "16000"}}) {
        const Outcome r = erbtable(words);
        EXPECT_EQ(r.status, 1) << words[1];
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("erbtable: -D "), std::string::npos) << r.err;
    }
}

} // namespace
