#pragma once
// Reading the game server's replies. A reply is outside input: every form
// is read strictly, and anything that is not exactly what the caller
// expects comes back as a failure with a reason for the developer log, so
// a caller only ever sees a clean value or its failure path.
//
// Reply forms:
//   word     "1", "ERROR", "REACH_RECORD" ...; line feeds are not part of it
//   object   a JSON object whose values are numbers or strings
//   list     entries joined by ";", fields by "*"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/HttpClient.h"
#include "platform/Json.h"
#include "server/Protocol.h"

namespace rw {

// How a request ended.
struct ServerReply {
    enum class Kind {
        Transport,  // no reply (no connection, failing HTTP status, no server client)
        Empty,      // a reply without a body
        Body        // a body to read
    };
    Kind kind = Kind::Transport;
    std::string error;  // transport error text
    std::string body;   // as received

    // A finished request (null: the game had no server client or HTTP client).
    static ServerReply From(const HttpRequestPtr& request);
    bool transportFailed() const { return kind == Kind::Transport; }
    bool hasBody() const { return kind == Kind::Body; }
    // The body with every line feed removed: how word replies are compared.
    std::string Word() const;
    // Body is exactly "ERROR" (line feeds aside).
    bool IsError() const { return Word() == protocol::reply::kError; }
};

std::string WithoutLineFeeds(std::string_view text);

// A JSON object reply. Values are read by their text: a string as it is, a
// number as decimal text, so "12" and 12 read the same.
class ServerObject {
public:
    // Fails on "ERROR", on anything that is not a JSON object and on an
    // object without an integer "NOT_AVAILABLE".
    static std::optional<ServerObject> Parse(std::string_view body, std::string* why);

    bool notAvailable() const { return notAvailable_; }
    bool Has(std::string_view key) const;
    // Empty for a missing key or a value that is neither string nor number.
    std::string Value(std::string_view key) const;
    // Whole-text readers; false (out untouched) for a missing key or text
    // that is not the number.
    bool Int(std::string_view key, int& out) const;
    bool Float(std::string_view key, float& out) const;

private:
    Json json_;
    bool notAvailable_ = false;
};

// Whole-text number readers for reply fields (no spaces, no trailing text).
bool ParseReplyInt(std::string_view text, int& out);
// A decimal as the server writes it: "12.5" or, from an older profile
// format, "12,5". Finite only.
bool ParseReplyFloat(std::string_view text, float& out);

// One ranking entry. Form A: player id * name * score * picture URL.
// Form B (weekly records): player id * fish id * name * weight * picture
// URL, or just "-1 * fish id" for a species nobody holds this week.
struct RankingEntry {
    int playerId = -1;
    int fishId = -1;        // form B only
    std::string name;
    std::string score;      // form A: as sent
    float weight = 0.0f;    // form B, and form A when the score is a weight
    std::string avatarUrl;  // may be empty
};

enum class RankingForm { A, AWeight, B };

// Splits a list reply into entries. Empty entries (a trailing ";", or the
// lone ";" of an empty list) are skipped; any other entry that does not
// read fails the whole reply.
std::optional<std::vector<RankingEntry>> ParseRankingList(std::string_view body, RankingForm form, std::string* why);

}  // namespace rw
