// The --prefs support tool: whatever words are typed, a refused set writes
// nothing and an accepted one reads back as typed.

#include <fuzzer/FuzzedDataProvider.h>

#include <sstream>

#include "FuzzCheck.h"
#include "core/PrefsTool.h"
#include "platform/PreferenceStore.h"

using namespace rw;

namespace {
// Command words, type names and keys let random arguments form commands the tool accepts. COINS,
// NAME and TOTAL_FISH_WEIGHT are stored beforehand; the other keys start out absent.
const char* const kWords[] = {"list", "get", "set", "--type", "int", "float", "string", "COINS", "NAME",
                              "TOTAL_FISH_WEIGHT", "COUNTRY_7", "BAITS", "LANGUAGE_ID", "X"};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider fdp(data, size);
    auto store = MakeMemoryPreferenceStore();
    // One value of each type is stored, so a set can also meet an existing key of the same or
    // another type.
    store->SetInt("COINS", 5);
    store->SetFloat("TOTAL_FISH_WEIGHT", 1.5f);
    store->SetString("NAME", "Ann");
    std::vector<std::string> args;
    int n = fdp.ConsumeIntegralInRange(0, 5);
    for (int i = 0; i < n; ++i)
        args.push_back(fdp.ConsumeBool() ? std::string(fdp.PickValueInArray(kWords)) : fdp.ConsumeRandomLengthString(24));
    auto before = store->List();
    std::ostringstream out, err;
    int rc = RunPrefsTool(*store, args, out, err);
    FUZZ_CHECK(rc >= 0 && rc <= 2, "an exit code outside 0..2");
    auto after = store->List();
    // Only a successful set may change the store. The test for no arguments must stand before
    // args[0] is read.
    if (rc != 0 || args.empty() || args[0] != "set") {
        // The loop below indexes both lists by the size of the first, so equal sizes come first.
        FUZZ_CHECK(before.size() == after.size(), "a refused or read-only run changed the store");
        for (size_t i = 0; i < before.size(); ++i)
            FUZZ_CHECK(before[i].key == after[i].key && before[i].text == after[i].text && before[i].type == after[i].type,
                       "a refused or read-only run changed " + before[i].key);
        if (rc != 0) FUZZ_CHECK(!err.str().empty(), "a refusal without a message");
    } else {
        // A text reads back through "get" as it was typed.
        std::ostringstream got, gerr;
        // After a successful set the key is taken from args[1] and the value from args[2].
        FUZZ_CHECK(RunPrefsTool(*store, {"get", args[1]}, got, gerr) == 0, "a set key cannot be read back");
        PreferenceStore::Type t{};
        for (auto& e : after)
            if (e.key == args[1]) t = e.type;
        // Only strings are compared character by character, as a number may be printed in another
        // form than it was typed. The added newline is the one get prints after the value.
        if (t == PreferenceStore::Type::String)
            FUZZ_CHECK(got.str() == args[2] + "\n", "set " + args[1] + " \"" + args[2] + "\" reads back as \"" + got.str() + "\"");
    }
    return 0;
}
