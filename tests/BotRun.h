#pragma once
// The headless program run in-process, as the bot tests drive it, and the
// readings they take from what it printed.
//
//   const BotRun r = RunHeadless({"--bot", "trade", "--prefs-dir", dir.path(), "--quiet"});
//   ASSERT_EQ(r.code, 0) << r.out;
//   EXPECT_EQ(DumpPref(r.out, "CurrentROD"), "2");

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "flow/Scenario.h"

namespace rw::test {

struct BotRun {
    int code = -1;
    std::string out;  // what the program printed, then its error stream
};

inline BotRun RunHeadless(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    BotRun r;
    r.code = RunHeadlessProgram(args, out, err);
    r.out = out.str() + err.str();
    return r;
}

// "value" of "  KEY = value" in the last state dump's profile list;
// "(absent)" when the key is not listed.
inline std::string DumpPref(const std::string& out, const std::string& key) {
    const std::string tag = "\n  " + key + " = ";
    const size_t at = out.rfind(tag);
    if (at == std::string::npos) return "(absent)";
    const size_t from = at + tag.size();
    return out.substr(from, out.find('\n', from) - from);
}

// The first printed line that begins with `start` (empty when none does).
inline std::string LineStarting(const std::string& out, const std::string& start) {
    size_t at = out.rfind(start, 0) == 0 ? 0 : out.find("\n" + start);
    if (at == std::string::npos) return {};
    if (out[at] == '\n') ++at;
    return out.substr(at, out.find('\n', at) - at);
}

// N of " name=N" on the first line that begins with `start`; `missing`
// when there is no such line or figure.
inline int FigureOn(const std::string& out, const std::string& start, const std::string& name, int missing = -100) {
    const std::string line = " " + LineStarting(out, start);
    const size_t at = line.find(" " + name + "=");
    return at == std::string::npos ? missing : std::atoi(line.c_str() + at + name.size() + 2);
}

}  // namespace rw::test
