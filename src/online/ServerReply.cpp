/*
 * Turns raw server replies into checked values. ServerReply::From sorts out how a request ended;
 * its body is then compared as a word, read as a JSON object through ServerObject, or split into
 * entries by ParseRankingList. Both parsers stop at the first problem through a local `fail`
 * helper, which fills `why` when the caller gave one and returns nullopt, so a half-read result
 * never gets out.
 */
#include "online/ServerReply.h"

#include <algorithm>

#include "core/PlayerData.h"
#include "platform/TextList.h"

namespace rw {

namespace {

// Replies are quoted in log lines; a hostile or broken server could send
// anything, so keep the quote short and on one line.
std::string Quote(std::string_view text) {
    // Cut at 60 bytes: a 61-byte text shows its first 60 and then "...".
    std::string s(text.substr(0, 60));
    // The cast matters where char is signed: bytes from 0x80 up would be negative there and be
    // blanked along with the control characters.
    for (char& c : s)
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    return "\"" + s + (text.size() > 60 ? "...\"" : "\"");
}

}  // namespace

std::string WithoutLineFeeds(std::string_view text) {
    std::string s(text);
    s.erase(std::remove(s.begin(), s.end(), '\n'), s.end());
    return s;
}

// The early returns keep the default kind, Transport, so a missing, unfinished or failed request
// all take the caller's one failure path and differ only in `error`.
ServerReply ServerReply::From(const HttpRequestPtr& request) {
    ServerReply r;
    if (!request) {
        r.error = "no server client";
        return r;
    }
    if (!request->Done()) {
        r.error = "the request has not finished";
        return r;
    }
    if (!request->Error().empty()) {
        r.error = request->Error();
        return r;
    }
    r.body = request->Text();
    r.kind = r.body.empty() ? Kind::Empty : Kind::Body;
    return r;
}

std::string ServerReply::Word() const { return WithoutLineFeeds(body); }

bool ParseReplyInt(std::string_view text, int& out) {
    // The empty test must come first, because front() and back() are undefined on an empty view.
    if (text.empty() || text.front() == ' ' || text.back() == ' ') return false;
    return TextToInt(text, out);
}

bool ParseReplyFloat(std::string_view text, float& out) {
    if (text.empty() || text.front() == ' ' || text.back() == ' ') return false;
    return PlayerData::ParseWeight(text, out);
}

// ---- objects ----------------------------------------------------------------------

std::optional<ServerObject> ServerObject::Parse(std::string_view body, std::string* why) {
    auto fail = [&](std::string reason) -> std::optional<ServerObject> {
        if (why) *why = std::move(reason);
        return std::nullopt;
    };
    if (body.empty()) return fail("empty reply");
    // Tested before the JSON parse so that the log names the server's own ERROR instead of a
    // syntax error.
    if (WithoutLineFeeds(body) == protocol::reply::kError) return fail("the server answered ERROR");
    JsonDoc doc = ParseJson(body);
    if (!doc.ok()) return fail("reply " + Quote(body) + " is not JSON: " + doc.error);
    if (!doc.root.is_object()) return fail("reply " + Quote(body) + " is not a JSON object");
    std::string err;
    // The default 0 is also a valid value, so only `err` tells a failed read from a real 0.
    const int na = JsonInt(doc.root, "NOT_AVAILABLE", 0, &err);
    if (!err.empty()) return fail("reply " + Quote(body) + ": " + err);
    ServerObject o;
    o.json_ = std::move(doc.root);
    // Only 1 marks the object as not available; 0 or 2 reads as available.
    o.notAvailable_ = na == 1;
    return o;
}

bool ServerObject::Has(std::string_view key) const { return JsonHas(json_, key); }

std::string ServerObject::Value(std::string_view key) const { return JsonText(json_, key); }

bool ServerObject::Int(std::string_view key, int& out) const {
    std::string err;
    const int v = JsonInt(json_, key, 0, &err);
    // `out` is assigned only after this check, so a caller's default survives a failed read.
    if (!err.empty()) return false;
    out = v;
    return true;
}

bool ServerObject::Float(std::string_view key, float& out) const {
    const Json* v = JsonFind(json_, key);
    if (!v) return false;
    // A JSON number is converted directly; a string goes through the same reader as list fields,
    // so 12.5 and "12.5" give the same weight.
    if (v->is_number()) {
        const float f = v->get<float>();
        if (!std::isfinite(f)) return false;
        out = f;
        return true;
    }
    return v->is_string() && ParseReplyFloat(v->get_ref<const std::string&>(), out);
}

// ---- lists ------------------------------------------------------------------------

std::optional<std::vector<RankingEntry>> ParseRankingList(std::string_view body, RankingForm form, std::string* why) {
    auto fail = [&](std::string reason) -> std::optional<std::vector<RankingEntry>> {
        if (why) *why = std::move(reason);
        return std::nullopt;
    };
    if (body.empty()) return fail("empty reply");
    if (WithoutLineFeeds(body) == protocol::reply::kError) return fail("the server answered ERROR");
    std::vector<RankingEntry> out;
    const auto entries = SplitList(body, ';');
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::string_view entry = entries[i];
        if (entry.empty()) continue;
        const auto f = SplitList(entry, '*');
        auto bad = [&](const char* what) {
            // Entries are numbered from 1 in the log. The result is nullopt, so entries already
            // gathered in `out` are dropped too.
            return fail("entry " + std::to_string(i + 1) + " " + Quote(entry) + ": " + what);
        };
        RankingEntry e;
        if (!ParseReplyInt(f[0], e.playerId)) return bad("the player id is not a number");
        if (form == RankingForm::B) {
            if (f.size() < 2 || !ParseReplyInt(f[1], e.fishId) || e.fishId < 0) return bad("no fish id");
            // "-1*7" is complete here: species 7 without a holder, with an empty name and weight
            // 0.
            if (e.playerId == -1) {
                if (f.size() > 5) return bad("too many fields");
                out.push_back(std::move(e));
                continue;
            }
            if (f.size() < 4 || f.size() > 5) return bad("needs player id, fish id, name, weight and picture");
            e.name = std::string(f[2]);
            if (!ParseReplyFloat(f[3], e.weight)) return bad("the weight is not a number");
            if (f.size() == 5) e.avatarUrl = std::string(f[4]);
        } else {
            // "12*Ann*340" gives player 12 with score "340" and no picture. The score stays text;
            // only AWeight also reads it into `weight`.
            if (f.size() < 3 || f.size() > 4) return bad("needs player id, name, score and picture");
            e.name = std::string(f[1]);
            e.score = std::string(f[2]);
            if (form == RankingForm::AWeight && !ParseReplyFloat(e.score, e.weight))
                return bad("the score is not a weight");
            if (f.size() == 4) e.avatarUrl = std::string(f[3]);
        }
        out.push_back(std::move(e));
    }
    return out;
}

}  // namespace rw
