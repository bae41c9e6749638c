// Input scripts shared by end-to-end tests of the fight.
#pragma once

#include <string>
#include <vector>

namespace vek::e2e {

/// The duel from the start of phase 3, whatever the keys say, and the lines that take the stick
/// back from the phase's scripted walk in the first frame (a joystick push, then its release).
inline const std::vector<std::string> kFight{"--leveltest", "第三阶段"};
inline constexpr const char* kTakeTheStick = "0 stick 1 0\n2 stick 0 0\n";

/// The player stands still through the boss's opening leap and cut, then taps J three times half a
/// second apart: A1, A2 and the finisher A3 land on the boss.
inline constexpr const char* kComboScript =
    "190 key J down\n193 key J up\n220 key J down\n223 key J up\n250 key J down\n253 key J up\n";

/// A player who reacts to nothing, from frame `from` to `to` (frames of 0.05 s): every 2.1 s a
/// chain of three blows (J 0.3 s apart), a few steps toward the boss (W: the storm's boss slips out
/// of reach) and a dodge (O) before the next chain. The blows also answer every QTE and the
/// closing's wait, both of which hint the attack button; on a screen they press nothing.
inline std::string Rhythm(int from, int to) {
    std::string script;
    for (int f = from; f < to; f += 42) {
        for (int blow : {0, 6, 12})
            script += std::to_string(f + blow) + " key J down\n" + std::to_string(f + blow + 1) + " key J up\n";
        script += std::to_string(f + 16) + " key W down\n" + std::to_string(f + 28) + " key W up\n";
        script += std::to_string(f + 30) + " key O down\n" + std::to_string(f + 31) + " key O up\n";
    }
    return script;
}

}  // namespace vek::e2e
