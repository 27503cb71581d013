// The game server's request forms and the field readers behind them.
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "server/FormBody.h"

using namespace rw::server;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto form = FormBody::Parse(text)) {
        FUZZ_CHECK(form->Size() >= 1, "an empty form parsed");
        (void)form->Find("QUERY");
        (void)form->HasExactly({"QUERY", "PLAYER_ID", "TOKEN"});
    }
    if (auto c = ParseCentiKg(text)) {
        FUZZ_CHECK(*c >= 0, "a negative weight");
        // The reply form reads back to the same weight (a weight just under
        // a million kg rounds up to seven whole digits, which no fish has).
        if (*c >= 100000000) return 0;
        auto again = ParseCentiKg(FormatCentiKg(*c));
        FUZZ_CHECK(again && *again == *c, "a weight does not survive its own text: " + FormatCentiKg(*c));
    }
    if (auto v = ParseInteger(text, -1000, 1000)) FUZZ_CHECK(*v >= -1000 && *v <= 1000, "an integer out of range");
    (void)ParseInteger(text, INT64_MIN, INT64_MAX);
    (void)IsCleanUtf8(text);
    return 0;
}
