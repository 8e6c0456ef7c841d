// The library's calls and exceptions: none leaves them. Internal to the library.
#ifndef BANDCALC_ERB_GUARDED_H
#define BANDCALC_ERB_GUARDED_H

#include <new>
#include <stdexcept>

#include "bandcalc/erb.h"

namespace erb {

// f(), or Status::noMemory where the memory it needs could not be had (a std::bad_alloc, or the
// std::length_error of a size beyond what a vector holds): no exception leaves the library's
// calls, which the C face and every other face call.
template <class F> Status guarded(const F& f) noexcept
{
    try {
        return f();
    } catch (const std::bad_alloc&) {
        return Status::noMemory;
    } catch (const std::length_error&) {
        return Status::noMemory;
    }
}

// f(), or nothing where the memory it needs could not be had.
template <class T, class F> T guardedValue(T nothing, const F& f) noexcept
{
    try {
        return f();
    } catch (const std::bad_alloc&) {
        return nothing;
    } catch (const std::length_error&) {
        return nothing;
    }
}

} // namespace erb

#endif
