// SPDX-License-Identifier: GPL-3.0-or-later
// The run-time error a step raises: its number, or 0 when it raises none. The one helper the
// tests use to ask which error a call fails with.
#pragma once

#include <functional>

#include "errors/runtime_error.h"

namespace parlino::testing {

inline int ErrorNumber(const std::function<void()>& step) {
    try {
        step();
    } catch (const RuntimeError& e) {
        return e.Number();
    }
    return 0;
}

}  // namespace parlino::testing
