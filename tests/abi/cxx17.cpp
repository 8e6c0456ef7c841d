// The C++ header on a standard before C++20: it must stop with one error that says what it needs.
#include <bandcalc/erb.h>

int main() { return 0; }
