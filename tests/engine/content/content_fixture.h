// Test-only content types and a temporary content root to write files into.
#pragma once

#include "engine/content/content.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace vek::engine::test {

// Content may give a value by name or by number, so camp: 1 and camp: Enemy load the same value.
enum class Camp { Friendly = 0, Enemy = 1, Bullet = 2 };
// All is the union of the other three, 1 | 2 | 8 = 11; the bit 4 belongs to no name.
enum class Senses { See = 1, Hear = 2, Smell = 8, All = 11 };  // a flag set

// The initialisers show through in loaded content: an entry {hp: 3} keeps speed at 1.0.
struct Stats {
    int hp = 0;
    float speed = 1.0f;
};

struct Skill {
    int ID = 0;
    std::string title;
    AssetRef<Skill> next;
    std::vector<Stats> table;
    std::unordered_map<std::string, int> costs;
    std::optional<float> cooldown;
    // Reads back in normalised form: audio/../audio/slash.wav becomes audio/slash.wav.
    AssetPath sound;
};

// Sequence owns its clips through pointers to this base, so the destructor has to be virtual. Only
// the derived clips are registered as kinds.
struct Clip {
    virtual ~Clip() = default;
    float start = 0.0f;
};
struct AttackClip : Clip {
    int damage = 0;
};
struct MoveClip : Clip {
    Vec3 velocity{0.0f};
};
struct Sequence {
    // The type key of each entry picks the class to create, as in {type: MoveClip, start: 1}.
    std::vector<std::unique_ptr<Clip>> clips;
};

/// Every hook of every Probe, in order, as "name:hook".
inline std::vector<std::string>& ProbeHooks() {
    // One list serves the whole process, so a test must clear it before it counts hooks.
    static std::vector<std::string> hooks;
    return hooks;
}

class Probe : public Component {
public:
    int hp = 5;
    float speed = 0.0f;
    double weight = 0.0;
    bool flying = false;
    std::string title = "none";
    Camp camp = Camp::Friendly;
    Senses senses = Senses::See;
    std::vector<int> list;
    Vec3 offset{0.0f};
    Quat facing = IdentityQuat();
    Curve curve;
    Weak<Object> target;
    Weak<Probe> buddy;
    std::vector<Weak<Object>> targets;
    AssetRef<Skill> skill;
    std::vector<Stats> stats;
    std::unordered_map<std::string, float> table;
    std::optional<int> maybe;

    // What Awake saw: references must already be bound then.
    std::string targetAtAwake;
    bool buddyAtAwake = false;

protected:
    void Awake() override {
        // An empty reference is recorded as an empty string instead of being dereferenced.
        targetAtAwake = target ? target->Name() : "";
        buddyAtAwake = buddy.Alive();
        Record("Awake");
    }
    void OnEnable() override { Record("OnEnable"); }
    void OnDisable() override { Record("OnDisable"); }
    void OnDestroy() override { Record("OnDestroy"); }

private:
    // The name is read when the hook runs, so a clone is recorded as Bullet(Clone), not Bullet.
    void Record(const char* hook) { ProbeHooks().push_back(GetObject().Name() + ":" + hook); }
};

// The strings given here are the keys and type names that content files use, and they reappear in
// error messages. Renaming one breaks the YAML in the tests.
inline void RegisterTestTypes(TypeRegistry& registry) {
    registry.Enum<Camp>("Camp", {{"Friendly", 0}, {"Enemy", 1}, {"Bullet", 2}});
    registry.Flags<Senses>("Senses", {{"See", 1}, {"Hear", 2}, {"Smell", 8}, {"All", 11}});
    registry.Struct<Stats>("Stats").Field("hp", &Stats::hp).Field("speed", &Stats::speed);
    registry.Asset<Skill>("Skill")
        .Field("ID", &Skill::ID)
        .Field("title", &Skill::title)
        .Field("next", &Skill::next)
        .Field("table", &Skill::table)
        .Field("costs", &Skill::costs)
        .Field("cooldown", &Skill::cooldown)
        .Field("sound", &Skill::sound)
        .Validate([](const Skill& s, ValidationContext& v) {
            // ID defaults to 0, so a skill that omits it fails here as well as one with a negative
            // value.
            if (s.ID <= 0) v.Error("ID", "must be positive");
        });
    // Clip is not registered itself, so each kind has to list the inherited start again.
    registry.Kind<Clip, AttackClip>("AttackClip")
        .Field("start", &AttackClip::start)
        .Field("damage", &AttackClip::damage);
    registry.Kind<Clip, MoveClip>("MoveClip").Field("start", &MoveClip::start).Field("velocity", &MoveClip::velocity);
    registry.Asset<Sequence>("Sequence").Field("clips", &Sequence::clips);
    registry.Component<Probe>("Probe")
        .Field("hp", &Probe::hp)
        .Field("speed", &Probe::speed)
        .Field("weight", &Probe::weight)
        .Field("flying", &Probe::flying)
        .Field("title", &Probe::title)
        .Field("camp", &Probe::camp)
        .Field("senses", &Probe::senses)
        .Field("list", &Probe::list)
        .Field("offset", &Probe::offset)
        .Field("facing", &Probe::facing)
        .Field("curve", &Probe::curve)
        .Field("target", &Probe::target)
        .Field("buddy", &Probe::buddy)
        .Field("targets", &Probe::targets)
        .Field("skill", &Probe::skill)
        .Field("stats", &Probe::stats)
        .Field("table", &Probe::table)
        .Field("maybe", &Probe::maybe);
}

/// A fresh content root in the temporary folder, removed afterwards, with the test types
/// registered and an asset database over it.
class ContentTest : public testing::Test {
protected:
    // The types are registered after assets_ has been built over registry_, and tests may add
    // checks to the registry later still.
    ContentTest() : root_(MakeRoot()), assets_(root_, registry_) {
        RegisterTestTypes(registry_);
        ProbeHooks().clear();
    }
    ~ContentTest() override {
        std::error_code ec;
        // The parent is the unique folder made by mkdtemp, so nothing is left behind. The
        // error_code overload reports a failed removal through ec instead of throwing from the
        // destructor.
        std::filesystem::remove_all(root_.parent_path(), ec);
    }

    // Static because it runs in the initialiser list, before any member exists.
    static std::filesystem::path MakeRoot() {
        // mkdtemp replaces the six X characters in place, so the string must be writable and holds
        // the real folder name afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "vek-content-XXXXXX").string();
        const char* made = mkdtemp(pattern.data());
        // ASSERT_NE would not compile here, since it returns without a value.
        EXPECT_NE(made, nullptr);
        std::filesystem::path root = std::filesystem::path(pattern) / "content";
        std::filesystem::create_directories(root);
        return root;
    }

    /// Writes `text` to the content-relative `path`.
    void Write(const std::string& path, const std::string& text) {
        const std::filesystem::path full = root_ / path;
        // An ofstream does not create missing folders.
        std::filesystem::create_directories(full.parent_path());
        // The temporary stream closes at the end of the statement, so the text is on file before a
        // test loads it. An existing file is overwritten.
        std::ofstream(full) << text;
    }

    static std::vector<std::string> Strings(const std::vector<ContentError>& errors) {
        std::vector<std::string> out;
        for (const ContentError& e : errors) out.push_back(e.ToString());
        return out;
    }

    // Declaration order matters: root_ and registry_ must be constructed before assets_, which
    // takes both. world_ comes last, so it is destroyed first, while the assets still exist.
    std::filesystem::path root_;
    TypeRegistry registry_;
    Assets assets_;
    World world_;
};

}  // namespace vek::engine::test
