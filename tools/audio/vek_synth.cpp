// vek_synth: renders Vek's music and sounds from the score files next to it, as 48 kHz 16-bit
// stereo WAV (the build encodes them to Ogg Vorbis).
//
//   vek_synth SCORE NAME OUT.wav
//
// A score file holds one item per line, `#` starts a comment:
//   piece NAME tempo=BPM root=MIDI scale=minor|dorian|phrygian|harmonic progression=1,6,3,7
//         bars=N groove=calm|drive|half|march arp=up|down|pingpong|none lead=on|off seed=N
//   sound NAME length=SECONDS level=RMS LAYER...   (RMS: the loudness it is scaled to, 0..1)
// with sound layers
//   tone=AMP:FROM_HZ:TO_HZ:DECAY_S[:WAVE]   (WAVE sine|square|saw|tri; the pitch glides
//                                            exponentially from FROM to TO over the sound)
//   noise=AMP:DECAY_S:CUTOFF_HZ[:DELAY_S]  (low-passed white noise)
//   attack=SECONDS                           (a linear fade-in of the whole sound)
// A piece lasts `bars` bars of four beats and loops cleanly: the tails of its last notes are
// folded back onto its start. All rendering is deterministic (our own random source).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Frames per second. Times become frame indices through it and WriteWav puts it in the header, so
// pitch and speed stay right if it changes.
constexpr int kRate = 48000;
constexpr double kPi = 3.14159265358979323846;

// One score line held in two forms: `fields` for lookup by key, where a repeated key keeps its
// last value, and `layers` with every pair, so a sound can have several tones.
struct Item {
    std::string kind, name;
    std::map<std::string, std::string> fields;
    std::vector<std::pair<std::string, std::string>> layers;  // in order (sounds)
    // Also the noise seed in RenderSound: moving a sound to another line of the score changes its
    // noise.
    int line = 0;
};

[[noreturn]] void Fail(const std::string& message) {
    std::cerr << "vek_synth: " << message << '\n';
    std::exit(1);
}

// Returns the first item of that name. Lines before the match must be well formed or the program
// stops; those after it are not read.
bool FindItem(const std::string& file, const std::string& name, Item& out) {
    std::ifstream in(file);
    if (!in) Fail("cannot read " + file);
    std::string text;
    for (int line = 1; std::getline(in, text); ++line) {
        // Cuts at the first # wherever it stands, even inside a value.
        if (auto hash = text.find('#'); hash != std::string::npos) text.resize(hash);
        std::istringstream words(text);
        Item item;
        // A blank or comment-only line has no first word and is skipped, but still counts for the
        // line number.
        if (!(words >> item.kind)) continue;
        if (!(words >> item.name)) Fail(file + ":" + std::to_string(line) + ": a name is missing");
        item.line = line;
        for (std::string word; words >> word;) {
            const size_t eq = word.find('=');
            if (eq == std::string::npos) Fail(file + ":" + std::to_string(line) + ": expected key=value, got " + word);
            item.fields[word.substr(0, eq)] = word.substr(eq + 1);
            item.layers.emplace_back(word.substr(0, eq), word.substr(eq + 1));
        }
        if (item.name == name) {
            out = std::move(item);
            return true;
        }
    }
    return false;
}

// An empty text gives an empty list. A part that does not begin with a number, an empty one
// included, ends the program.
std::vector<double> Numbers(const std::string& text, char separator) {
    std::vector<double> out;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, separator);) {
        try {
            out.push_back(std::stod(part));
        } catch (...) {
            Fail("not a number: '" + part + "'");
        }
    }
    return out;
}

// A 32-bit xorshift generator. The order of draws is part of the result: one draw more or less
// shifts all later noise and lead notes of the same piece.
class Random {
public:
    // Xorshift can never leave the state 0; the + 1 gives seed 0 the state 1.
    explicit Random(uint32_t seed) : state_(seed * 2654435761u + 1u) {}
    uint32_t Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    // Uses the upper 24 bits. The largest result is 16777215 / 16777216, so truncating Unit() *
    // 5.0 gives 0 to 4 and never 5, which the lead relies on.
    double Unit() { return (Next() >> 8) * (1.0 / 16777216.0); }  // [0, 1)
    double Signed() { return Unit() * 2.0 - 1.0; }

private:
    uint32_t state_;
};

// Equal temperament with note 69 at 440 Hz: note 57 gives 220 Hz. Fractions are allowed, and Synth
// uses them for detuning.
double Hz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

// Only the fraction of the phase counts, so callers may let it grow. The square stays at 0.6 where
// the others reach 1, and any other name gives a sine.
double Wave(const std::string& wave, double phase) {  // phase in cycles
    const double p = phase - std::floor(phase);
    if (wave == "square") return p < 0.5 ? 0.6 : -0.6;
    if (wave == "saw") return 2.0 * p - 1.0;
    if (wave == "tri") return 4.0 * std::abs(p - 0.5) - 1.0;
    return std::sin(2.0 * kPi * p);
}

/// Stereo buffer with helpers that add voices at a time.
struct Buffer {
    std::vector<float> l, r;
    explicit Buffer(size_t frames) : l(frames, 0.0f), r(frames, 0.0f) {}
    size_t Frames() const { return l.size(); }
    // Constant-power panning: at pan 0 each side gets about 0.707 of v, and the squares of both
    // sides add up to v squared everywhere. A pan outside -1..1 would take the root of a negative
    // number.
    void Add(size_t i, double v, double pan) {  // pan -1 (left) .. 1 (right)
        // Frames past the end are dropped, so the instruments need not shorten their own tails.
        if (i >= l.size()) return;
        l[i] += static_cast<float>(v * std::sqrt(0.5 * (1.0 - pan)));
        r[i] += static_cast<float>(v * std::sqrt(0.5 * (1.0 + pan)));
    }
};

// ---- Instruments of the shared style: a dark synth ensemble --------------------------------

void Kick(Buffer& b, double at, double amp) {
    const size_t start = static_cast<size_t>(at * kRate);
    double phase = 0.0;
    for (size_t i = 0; i < static_cast<size_t>(0.35 * kRate); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // The pitch falls from 155 Hz towards 45 Hz. The frequency is summed into a phase, because
        // sin(f * t) with a changing f would bend the pitch wrongly.
        phase += (45.0 + 110.0 * std::exp(-t * 30.0)) / kRate;
        b.Add(start + i, amp * std::sin(2.0 * kPi * phase) * std::exp(-t * 9.0), 0.0);
    }
}

void Noise(Buffer& b, double at, double amp, double decay, double cutoff, double pan, Random& random) {
    const size_t start = static_cast<size_t>(at * kRate);
    // The share of the gap to the input that a one-pole low-pass closes per frame: a 6000 Hz
    // cutoff gives about 0.54.
    const double k = 1.0 - std::exp(-2.0 * kPi * cutoff / kRate);
    double low = 0.0;
    // Six decay times leave exp(-6), about 0.0025, so stopping there makes no audible step. The
    // draws are made even for frames that the buffer drops.
    for (size_t i = 0; i < static_cast<size_t>(decay * 6.0 * kRate); ++i) {
        const double t = static_cast<double>(i) / kRate;
        low += k * (random.Signed() - low);
        b.Add(start + i, amp * low * std::exp(-t / decay), pan);
    }
}

// A short noise burst for the rattle and a 185 Hz sine for the body. Only the noise draws from
// `random`.
void Snare(Buffer& b, double at, double amp, Random& random) {
    Noise(b, at, amp * 1.6, 0.05, 6000.0, 0.1, random);
    const size_t start = static_cast<size_t>(at * kRate);
    for (size_t i = 0; i < static_cast<size_t>(0.2 * kRate); ++i) {
        const double t = static_cast<double>(i) / kRate;
        b.Add(start + i, amp * 0.5 * std::sin(2.0 * kPi * 185.0 * t) * std::exp(-t * 25.0), 0.0);
    }
}

void Hat(Buffer& b, double at, double amp, Random& random) {
    // High-passed noise: the noise minus its low-passed part.
    const size_t start = static_cast<size_t>(at * kRate);
    const double k = 1.0 - std::exp(-2.0 * kPi * 7000.0 / kRate);
    double low = 0.0;
    for (size_t i = 0; i < static_cast<size_t>(0.06 * kRate); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double n = random.Signed();
        // `low` follows the noise up to 7000 Hz, so n - low keeps mostly what lies above it.
        low += k * (n - low);
        b.Add(start + i, amp * (n - low) * std::exp(-t * 70.0), 0.35);
    }
}

/// A note of detuned saws through a low-pass whose cutoff follows an envelope.
void Synth(Buffer& b, double at, double length, double midi, double amp, double attack, double release, double cutoff,
           double pan, int voices) {
    const size_t start = static_cast<size_t>(at * kRate);
    // The release comes on top of `length`, so the note rings past its nominal end.
    const size_t frames = static_cast<size_t>((length + release) * kRate);
    std::vector<double> phase(static_cast<size_t>(voices), 0.0), step(static_cast<size_t>(voices));
    for (int voice = 0; voice < voices; ++voice) {
        // Spreads the voices evenly around the note in steps of 0.08 semitone: three get -0.08, 0
        // and 0.08, two get -0.04 and 0.04.
        const double detune = voices == 1 ? 0.0 : (voice - (voices - 1) / 2.0) * 0.08;
        step[static_cast<size_t>(voice)] = Hz(midi + detune) / kRate;
    }
    double low1 = 0.0, low2 = 0.0, k = 0.0;
    for (size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kRate;
        // A linear rise. `attack` must be above zero, since the first frame divides t = 0 by it.
        double env = std::min(1.0, t / attack);
        // Four time constants fit into the release, so the note ends at exp(-4), about 0.018 of
        // its level.
        if (t > length) env *= std::exp(-(t - length) / (release / 4.0));
        double v = 0.0;
        for (size_t voice = 0; voice < step.size(); ++voice) {
            phase[voice] += step[voice];
            phase[voice] -= std::floor(phase[voice]);
            v += 2.0 * phase[voice] - 1.0;
        }
        // Averaging keeps the sum within -1..1 whatever the number of voices.
        v /= voices;
        // Refreshed every 32 frames to save an exp per sample; i = 0 is included, so k is set
        // before its first use. The cutoff opens with the envelope, for 1800 Hz from 630 Hz up to
        // the full value.
        if (i % 32 == 0) k = 1.0 - std::exp(-2.0 * kPi * cutoff * (0.35 + 0.65 * env) / kRate);
        low1 += k * (v - low1);
        // A second pass of the same filter doubles the slope above the cutoff.
        low2 += k * (low1 - low2);
        b.Add(start + i, amp * env * low2, pan);
    }
}

void Pluck(Buffer& b, double at, double midi, double amp, double pan, double decay) {
    const size_t start = static_cast<size_t>(at * kRate);
    double phase = 0.0, low = 0.0, k = 0.0;
    const double step = Hz(midi) / kRate;
    for (size_t i = 0; i < static_cast<size_t>(decay * 5.0 * kRate); ++i) {
        const double t = static_cast<double>(i) / kRate;
        phase += step;
        const double env = std::exp(-t / decay);
        // The cutoff falls with the envelope from 5800 Hz towards 800 Hz, so the note darkens as
        // it fades.
        if (i % 32 == 0) k = 1.0 - std::exp(-2.0 * kPi * (800.0 + 5000.0 * env) / kRate);
        low += k * (Wave("square", phase) - low);
        b.Add(start + i, amp * env * low, pan);
    }
}

// ---- Pieces ---------------------------------------------------------------------------------

std::vector<int> Scale(const std::string& name) {
    // Semitones above the root, rising within one octave. Degree takes its octave length from the
    // size of the list.
    if (name == "minor") return {0, 2, 3, 5, 7, 8, 10};
    if (name == "dorian") return {0, 2, 3, 5, 7, 9, 10};
    if (name == "phrygian") return {0, 1, 3, 5, 7, 8, 10};
    if (name == "harmonic") return {0, 2, 3, 5, 7, 8, 11};
    Fail("unknown scale '" + name + "'");
}

/// The pitch of scale degree `degree` (0-based, may exceed the scale) above `root`.
double Degree(const std::vector<int>& scale, double root, int degree) {
    const int n = static_cast<int>(scale.size());
    // Division rounded down, where plain integer division would round towards zero. With seven
    // notes, degree 9 is octave 1, index 2, and degree -1 is octave -1, index 6.
    const int octave = degree >= 0 ? degree / n : -((-degree + n - 1) / n);
    return root + 12.0 * octave + scale[static_cast<size_t>(degree - octave * n)];
}

std::string Field(const Item& item, const std::string& key, const std::string& fallback) {
    auto it = item.fields.find(key);
    return it == item.fields.end() ? fallback : it->second;
}

// Adds each bar's pad, bass, arpeggio, lead and drums to one buffer, then folds what rings past
// the last bar onto the start. One Random serves lead and drums, so a change to either also alters
// the other.
Buffer RenderPiece(const Item& item) {
    const double tempo = std::stod(Field(item, "tempo", "120"));
    const double root = std::stod(Field(item, "root", "45"));
    const std::vector<int> scale = Scale(Field(item, "scale", "minor"));
    std::vector<int> progression;
    // The score counts degrees from 1 and Degree from 0: 1,6,3,7 becomes 0,5,2,6.
    for (double d : Numbers(Field(item, "progression", "1,6,3,7"), ',')) progression.push_back(static_cast<int>(d) - 1);
    const int bars = std::stoi(Field(item, "bars", "16"));
    const std::string groove = Field(item, "groove", "drive");
    const std::string arp = Field(item, "arp", "up");
    const bool lead = Field(item, "lead", "off") == "on";
    Random random(static_cast<uint32_t>(std::stoul(Field(item, "seed", "1"))));

    const double beat = 60.0 / tempo;
    const double bar = 4.0 * beat;
    const double loop = bars * bar;
    // At tempo 120 a bar lasts 2 s: 16 bars give 32 s and pass, 14 give 28 s and are refused.
    if (loop < 30.0) Fail(item.name + ": the piece lasts " + std::to_string(loop) + " s; a piece lasts 30 s or more");
    // Room for notes that ring past the last bar, such as the pad with its release of 1.2 s. What
    // would ring beyond this is dropped by Add.
    const double tail = 3.0;
    Buffer b(static_cast<size_t>((loop + tail) * kRate));

    // Kept across bars, so a phrase goes on from where the last one stopped.
    int melody = 4;  // the lead's scale degree, wandering
    for (int barIndex = 0; barIndex < bars; ++barIndex) {
        const double t0 = barIndex * bar;
        const int chord = progression[static_cast<size_t>(barIndex) % progression.size()];
        const double chordRoot = Degree(scale, root, chord);
        // Every other scale note from the chord's root: chord 0 in minor on root 45 gives 45, 48
        // and 52.
        const double tones[3] = {chordRoot, Degree(scale, root, chord + 2), Degree(scale, root, chord + 4)};
        // Pad: the triad an octave and more above the bass, the whole bar.
        for (int n = 0; n < 3; ++n)
            Synth(b, t0, bar, tones[n] + 12.0, 0.07, groove == "calm" ? 0.8 : 0.3, 1.2, 1800.0, -0.5 + 0.5 * n, 3);
        // Bass.
        if (groove == "calm") {
            Synth(b, t0, bar * 0.9, chordRoot - 12.0, 0.22, 0.05, 0.6, 500.0, 0.0, 1);
        } else {
            for (int e = 0; e < 8; ++e) {
                // In the drive groove every second eighth jumps up an octave.
                const double octave = (e % 2 == 1 && groove == "drive") ? 12.0 : 0.0;
                Synth(b, t0 + e * beat / 2.0, beat / 2.0 * 0.8, chordRoot - 12.0 + octave, 0.2, 0.005, 0.08, 900.0, 0.0,
                      2);
            }
        }
        // Arpeggio: sixteenths over the chord (eighths when calm), with an echo.
        if (arp != "none") {
            const int per = groove == "calm" ? 8 : 16;
            for (int s = 0; s < per; ++s) {
                int idx = s % 4;
                if (arp == "down") idx = 3 - idx;
                // Turns every second group of four around: 0 1 2 3 3 2 1 0.
                if (arp == "pingpong") idx = (s / 4) % 2 ? 3 - idx : idx;
                // A triad has three tones; the fourth step repeats its root an octave higher.
                const double pitch = idx == 3 ? tones[0] + 12.0 : tones[idx];
                const double at = t0 + s * bar / per;
                const double amp = 0.06 * (s % 4 == 0 ? 1.2 : 0.9);
                Pluck(b, at, pitch + 12.0, amp, 0.3, 0.09);
                // The echo comes three sixteenths later at 0.35 of the level and on the other
                // side.
                Pluck(b, at + 3.0 * beat / 4.0, pitch + 12.0, amp * 0.35, -0.4, 0.09);
            }
        }
        // Lead: a wandering line of quarter and half notes on the scale, resolving to chord tones.
        if (lead && barIndex % 8 >= 4) {
            for (int q = 0; q < 4;) {
                // A half note comes up three times in ten, but not on the last beat, where it
                // would run over the bar. The draw is made on that beat too.
                const int len = random.Unit() < 0.3 && q < 3 ? 2 : 1;
                // A step of -2 to 2 scale degrees, held within 0..11 by the clamp.
                melody += static_cast<int>(random.Unit() * 5.0) - 2;
                melody = std::clamp(melody, 0, 11);
                // The first note of a bar is set to a chord tone (chord + 0, 2 or 4), replacing
                // the step just taken. Later notes wander from there.
                if (q == 0) melody = chord + 2 * static_cast<int>(random.Unit() * 3.0);
                Synth(b, t0 + q * beat, len * beat * 0.9, Degree(scale, root, melody) + 24.0, 0.06, 0.02, 0.25, 3200.0,
                      0.15, 2);
                q += len;
            }
        }
        // Drums.
        for (int s = 0; s < 16; ++s) {
            const double at = t0 + s * beat / 4.0;
            // Sixteen steps to the bar, four to a beat, so steps 4 and 12 are the second and
            // fourth beats. The calm groove matches no branch and has no drums.
            if (groove == "drive") {
                if (s % 4 == 0) Kick(b, at, 0.55);
                if (s == 4 || s == 12) Snare(b, at, 0.25, random);
                if (s % 2 == 0) Hat(b, at, s % 4 == 2 ? 0.12 : 0.07, random);
            } else if (groove == "half") {
                if (s == 0 || s == 10) Kick(b, at, 0.55);
                if (s == 8) Snare(b, at, 0.28, random);
                if (s % 2 == 0) Hat(b, at, 0.07, random);
            } else if (groove == "march") {
                if (s % 4 == 0) Kick(b, at, 0.5);
                if (s % 4 == 2 || s == 15) Snare(b, at, s == 15 ? 0.12 : 0.18, random);
            }
        }
    }
    // Fold the tail over the start, so the end flows into the beginning when the piece loops.
    const size_t loopFrames = static_cast<size_t>(loop * kRate);
    // The loop is at least 30 s and the tail 3 s, so the folded index stays inside the loop. The
    // tail is cut off only after it has been added.
    for (size_t i = loopFrames; i < b.Frames(); ++i) {
        b.l[i - loopFrames] += b.l[i];
        b.r[i - loopFrames] += b.r[i];
    }
    b.l.resize(loopFrames);
    b.r.resize(loopFrames);
    return b;
}

Buffer RenderSound(const Item& item) {
    const double length = std::stod(Field(item, "length", "0.3"));
    Buffer b(static_cast<size_t>(length * kRate));
    Random random(static_cast<uint32_t>(item.line));
    double attack = 0.0;
    // All noise layers draw from the one generator in turn, so changing their order changes the
    // sound.
    for (const auto& [key, value] : item.layers) {
        if (key == "tone") {
            std::vector<std::string> parts;
            std::stringstream in(value);
            for (std::string p; std::getline(in, p, ':');) parts.push_back(p);
            if (parts.size() < 4) Fail(item.name + ": tone=AMP:FROM:TO:DECAY[:WAVE]");
            const double amp = std::stod(parts[0]), from = std::stod(parts[1]), to = std::stod(parts[2]),
                         decay = std::stod(parts[3]);
            const std::string wave = parts.size() > 4 ? parts[4] : "sine";
            double phase = 0.0;
            for (size_t i = 0; i < b.Frames(); ++i) {
                const double t = static_cast<double>(i) / kRate;
                // An exponential glide: from 200 to 800 Hz it stands at 400 Hz halfway through.
                // Both ends must be above zero for the ratio to work.
                phase += from * std::pow(to / from, t / length) / kRate;
                b.Add(i, amp * Wave(wave, phase) * std::exp(-t / decay), 0.0);
            }
        } else if (key == "noise") {
            const std::vector<double> p = Numbers(value, ':');
            if (p.size() < 3) Fail(item.name + ": noise=AMP:DECAY:CUTOFF[:DELAY]");
            Noise(b, p.size() > 3 ? p[3] : 0.0, p[0], p[1], p[2], 0.0, random);
        } else if (key == "attack") {
            // Only noted here and applied after the loop, so it covers layers listed before it
            // too; the last one given counts.
            attack = std::stod(value);
        } else if (key != "length" && key != "level") {
            // `layers` also holds the length and level pairs, which are read through Field and
            // must not be reported as unknown.
            Fail(item.name + ": unknown layer '" + key + "'");
        }
    }
    // A short fade at both ends: no click where the sound starts or is cut.
    const size_t fadeIn = std::max<size_t>(static_cast<size_t>(attack * kRate), 48);
    // At most 480 frames, 10 ms, and never over a quarter of the sound. Under four frames it is 0,
    // and the test in the loop then keeps the division from being reached.
    const size_t fadeOut = std::min<size_t>(b.Frames() / 4, 480);
    for (size_t i = 0; i < b.Frames(); ++i) {
        double g = 1.0;
        if (i < fadeIn) g *= static_cast<double>(i) / fadeIn;
        if (i + fadeOut > b.Frames()) g *= static_cast<double>(b.Frames() - i) / fadeOut;
        b.l[i] *= static_cast<float>(g);
        b.r[i] *= static_cast<float>(g);
    }
    return b;
}

/// Scales to `rms` (linear) with a soft limit below full scale, so pieces share one loudness.
void Level(Buffer& b, double rms, double ceiling) {
    double sum = 0.0;
    for (size_t i = 0; i < b.Frames(); ++i) sum += b.l[i] * b.l[i] + b.r[i] * b.r[i];
    const double now = std::sqrt(sum / (2.0 * static_cast<double>(b.Frames())));
    // Checked before the division below, since silence cannot be scaled to a loudness.
    if (now <= 0.0) Fail("the item renders silence");
    const double gain = rms / now;
    // Quiet samples pass the tanh curve almost unchanged, while loud ones bend towards `ceiling`
    // and never exceed it. The bending takes a little energy away, so the final loudness lies
    // slightly under `rms`.
    for (std::vector<float>* ch : {&b.l, &b.r})
        for (float& v : *ch) v = static_cast<float>(ceiling * std::tanh(v * gain / ceiling));
}

void WriteWav(const std::string& path, const Buffer& b) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) Fail("cannot write " + path);
    const uint32_t frames = static_cast<uint32_t>(b.Frames());
    // Four bytes per frame: two channels of 16 bits.
    const uint32_t data = frames * 4;
    // Writes the bytes in the machine's own order. WAV is little-endian, so this needs a
    // little-endian machine.
    auto put32 = [&](uint32_t v) { std::fwrite(&v, 4, 1, f); };
    auto put16 = [&](uint16_t v) { std::fwrite(&v, 2, 1, f); };
    std::fwrite("RIFF", 1, 4, f);
    // The size of all that follows this field: 4 bytes of "WAVE", 24 of the fmt chunk, 8 of the
    // data chunk's header, then the samples.
    put32(36 + data);
    std::fwrite("WAVEfmt ", 1, 8, f);
    // The fmt chunk in its fixed order: its size, 1 for PCM, channels, frame rate, bytes per
    // second, bytes per frame, bits per sample.
    put32(16);
    put16(1);
    put16(2);
    put32(kRate);
    put32(kRate * 4);
    put16(4);
    put16(16);
    std::fwrite("data", 1, 4, f);
    put32(data);
    std::vector<int16_t> pcm(static_cast<size_t>(frames) * 2);
    for (size_t i = 0; i < frames; ++i) {
        // Clamped before scaling, so the rounded value always fits into 16 bits.
        pcm[i * 2] = static_cast<int16_t>(std::lround(std::clamp(b.l[i], -1.0f, 1.0f) * 32767.0f));
        pcm[i * 2 + 1] = static_cast<int16_t>(std::lround(std::clamp(b.r[i], -1.0f, 1.0f) * 32767.0f));
    }
    const bool ok = std::fwrite(pcm.data(), 2, pcm.size(), f) == pcm.size();
    // fclose stands first so that it runs even after a short write, and it is checked because
    // buffered data may fail only when flushed.
    if (std::fclose(f) != 0 || !ok) Fail("cannot write " + path);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) Fail("usage: vek_synth SCORE NAME OUT.wav");
    Item item;
    if (!FindItem(argv[1], argv[2], item)) Fail(std::string(argv[1]) + ": no item named " + argv[2]);
    // An unknown kind gives an empty buffer, which the next check turns into an error before Level
    // would divide by the number of frames.
    Buffer b = item.kind == "piece" ? RenderPiece(item) : item.kind == "sound" ? RenderSound(item) : Buffer(0);
    if (b.Frames() == 0) Fail(item.name + ": unknown kind '" + item.kind + "' (piece or sound)");
    // Pieces share one fixed loudness, while each sound brings its own level and is held below
    // half of full scale.
    if (item.kind == "piece")
        Level(b, 0.28, 0.95);  // about -11 dBFS RMS; the game plays music at half volume
    else
        Level(b, std::stod(Field(item, "level", "0.12")), 0.5);
    WriteWav(argv[3], b);
    return 0;
}
