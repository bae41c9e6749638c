/*
 * Checks that Prefs keeps integer keys in the world itself until a KeyValues store is attached,
 * and that the store then answers instead. MapKeys is the in-memory store the tests attach.
 */
#include "engine/core/prefs.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

namespace vek::engine {
namespace {

class MapKeys final : public KeyValues {
public:
    // A missing key reads as 0, so callers need Has to tell it from a stored 0.
    int Get(std::string_view key) const override { return Has(key) ? keys.find(key)->second : 0; }
    bool Has(std::string_view key) const override { return keys.find(key) != keys.end(); }
    void Set(std::string_view key, int value) override { keys.insert_or_assign(std::string(key), value); }
    // The transparent comparator lets find take a string_view without building a string.
    std::map<std::string, int, std::less<>> keys;
};

TEST(PrefsTest, WithoutAStoreKeysLiveInTheWorldAndEachWriteIsLogged) {
    World world;
    std::ostringstream out;
    world.Events().SetStream(&out);
    Prefs& prefs = world.System<Prefs>();
    EXPECT_EQ(prefs.GetInt("阶段"), 0);
    EXPECT_FALSE(prefs.HasKey("阶段"));
    prefs.SetInt("阶段", 2);
    EXPECT_EQ(prefs.GetInt("阶段"), 2);
    EXPECT_TRUE(prefs.HasKey("阶段"));
    EXPECT_NE(out.str().find("\"ev\":\"store\",\"key\":\"阶段\",\"value\":2"), std::string::npos) << out.str();
}

TEST(PrefsTest, AnAttachedStoreTakesEveryReadAndWrite) {
    World world;
    MapKeys store;
    store.keys["cd1"] = 1;
    Prefs& prefs = world.System<Prefs>();
    prefs.SetInt("阶段", 3);  // in memory, before the store arrives
    // The 3 written earlier is neither copied into the store nor used as a fallback, so the key
    // reads 0 until the store is detached.
    prefs.Attach(&store);
    EXPECT_EQ(prefs.GetInt("cd1"), 1);
    EXPECT_EQ(prefs.GetInt("阶段"), 0);
    prefs.SetInt("END", 1);
    EXPECT_EQ(store.keys.at("END"), 1);
    prefs.Attach(nullptr);
    EXPECT_EQ(prefs.GetInt("阶段"), 3);
}

}  // namespace
}  // namespace vek::engine
