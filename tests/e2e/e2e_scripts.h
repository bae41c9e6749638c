// Input scripts shared by end-to-end tests of the fight.
#pragma once

namespace vek::e2e {

/// The player stands still through the boss's opening leap and cut, then taps J three times half a
/// second apart: A1, A2 and the finisher A3 land on the boss.
inline constexpr const char* kComboScript =
    "190 key J down\n193 key J up\n220 key J down\n223 key J up\n250 key J down\n253 key J up\n";

}  // namespace vek::e2e
