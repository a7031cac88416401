// No C++ exception leaves one of our libraries: each export runs its body
// through guarded(), which answers `failed` when the body throws.
#pragma once

namespace qev {

template <class R, class F> R guarded(R failed, F &&body) noexcept
{
    try {
        return body();
    } catch (...) {
        return failed;
    }
}

template <class F> void guardedVoid(F &&body) noexcept
{
    try {
        body();
    } catch (...) {
    }
}

}  // namespace qev
