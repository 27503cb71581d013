#pragma once
// The words the game and its server speak, in one place for both sides.
//
// Every request is one URL-encoded form POSTed to kEndpointPath, fields in
// this order: "QUERY", "PLAYER_ID", the operation's own fields, "TOKEN".
// Registration hands out the id and the token, so it sends PLAYER_ID=-1
// and no TOKEN. Replies are a word ("1", "ERROR", a record word) with a
// line feed, a JSON object, or a list text, by operation.
//
// This header stands alone (standard library only): the game's client and
// the server both build on it, and neither sees the other.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rw::protocol {

inline constexpr char kEndpointPath[] = "/Reedwater/connector43.php";
inline constexpr int kDefaultPort = 8043;
inline constexpr char kContentType[] = "application/x-www-form-urlencoded";

// ---- operations ("QUERY") ----------------------------------------------------
namespace op {
inline constexpr char kCheckFishRecord[] = "CHECK_FISH_RECORD";
inline constexpr char kAddTournamentFish[] = "ADD_TOURNAMENT_FISH";
inline constexpr char kTournamentStarted[] = "GET_TOURNAMENT_STARTED";
inline constexpr char kCurrentTournament[] = "GET_CURRENT_TOURNAMENT";
inline constexpr char kJoinTournament[] = "JOIN_TOURNAMENT";
inline constexpr char kWorldRanking[] = "GET_WORLD_RANKING";
inline constexpr char kFishesRanking[] = "GET_FISHES_RANKING";
inline constexpr char kFishesWeight[] = "FISHES_WEIGHT";
inline constexpr char kWeeklyRecords[] = "GET_FISH_WEEKLY_RECORDS";
inline constexpr char kTotalRecords[] = "GET_TOTAL_RECORDS_RANKING";
inline constexpr char kSave[] = "SAVE";
inline constexpr char kRegister[] = "REGISTER";
// The player's tournament prizes the server holds (most recent 20, newest
// first), list entries "tournament id*place*coins": the game pays those it
// has not paid yet, whenever it next connects.
inline constexpr char kGetPrizes[] = "GET_PRIZES";
}  // namespace op

// ---- request fields ----------------------------------------------------------
namespace field {
inline constexpr char kQuery[] = "QUERY";
inline constexpr char kPlayerId[] = "PLAYER_ID";
inline constexpr char kToken[] = "TOKEN";
inline constexpr char kFishId[] = "FISH_ID";
inline constexpr char kFishWeight[] = "FISH_WEIGHT";  // kg as text, "." decimal mark
inline constexpr char kTournamentId[] = "TOURNAMENT_ID";
inline constexpr char kName[] = "NAME";
inline constexpr char kCountry[] = "COUNTRY";
}  // namespace field

// The profile fields of "SAVE", in the order they are sent.
inline constexpr std::array<std::string_view, 30> kSaveFields = {
    "NAME", "COINS", "LEVEL", "AWARDS", "TUTORIAL", "GAME_OLD", "QUEST_COUNTRY_0", "QUEST_COUNTRY_1",
    "QUEST_COUNTRY_2", "QUEST_COUNTRY_3", "QUEST_COUNTRY_4", "QUEST_COUNTRY_5", "LICENCE", "FLOATS", "BAITS",
    "REELS", "HOOKS", "LINES", "RODS", "BOATS", "GROUNDBAITS", "SONARS", "NET", "NET_FISHES", "CATAPULT",
    "TOTAL_FISH", "TOTAL_FISH_WEIGHT", "SHARE", "NO_ADS", "RATE"};
inline constexpr int kQuestCountries = 6;  // QUEST_COUNTRY_0..5

// ---- replies -------------------------------------------------------------------
namespace reply {
inline constexpr char kOk[] = "1";
inline constexpr char kError[] = "ERROR";
// "CHECK_FISH_RECORD": how the fish stands against the records.
inline constexpr char kNoRecord[] = "NO_RECORD";
inline constexpr char kSetRecord[] = "SET_RECORD";            // first of its species
inline constexpr char kReachRecord[] = "REACH_RECORD";        // beats the species record
inline constexpr char kReachOwnRecord[] = "REACH_OWN_RECORD";  // beats the player's own best
// Keys of the JSON replies.
inline constexpr char kPlayerId[] = "PLAYER_ID";
inline constexpr char kToken[] = "TOKEN";
inline constexpr char kNotAvailable[] = "NOT_AVAILABLE";
}  // namespace reply

enum class ReplyForm { Word, Object, List };

struct Operation {
    std::string_view query;
    ReplyForm reply;
    std::span<const std::string_view> fields;  // between PLAYER_ID and TOKEN
    bool signedByToken = true;                 // false only for "REGISTER"
};

namespace detail {
inline constexpr std::array<std::string_view, 2> kFishRecordFields = {field::kFishId, field::kFishWeight};
inline constexpr std::array<std::string_view, 3> kTournamentFishFields = {field::kTournamentId, field::kFishWeight,
                                                                          field::kFishId};
inline constexpr std::array<std::string_view, 1> kTournamentFields = {field::kTournamentId};
inline constexpr std::array<std::string_view, 2> kRegisterFields = {field::kName, field::kCountry};
inline constexpr std::array<Operation, 13> kOperations = {{
    {op::kCheckFishRecord, ReplyForm::Word, kFishRecordFields},
    {op::kAddTournamentFish, ReplyForm::Word, kTournamentFishFields},
    {op::kTournamentStarted, ReplyForm::Object, kTournamentFields},
    {op::kCurrentTournament, ReplyForm::Object, {}},
    {op::kJoinTournament, ReplyForm::Word, kTournamentFields},
    {op::kWorldRanking, ReplyForm::List, {}},
    {op::kFishesRanking, ReplyForm::List, {}},
    {op::kFishesWeight, ReplyForm::List, {}},
    {op::kWeeklyRecords, ReplyForm::List, {}},
    {op::kTotalRecords, ReplyForm::List, {}},
    {op::kSave, ReplyForm::Word, kSaveFields},
    {op::kRegister, ReplyForm::Object, kRegisterFields, false},
    {op::kGetPrizes, ReplyForm::List, {}},
}};
}  // namespace detail

inline std::span<const Operation> Operations() { return detail::kOperations; }

// The operation named by a QUERY value, or null.
inline const Operation* FindOperation(std::string_view query) {
    for (const Operation& o : detail::kOperations)
        if (o.query == query) return &o;
    return nullptr;
}

// ---- player names ----------------------------------------------------------------
// A name as every other player sees it: 3 to 20 characters after the spaces
// at both ends are trimmed, valid UTF-8, no control characters, no marks
// that reorder text (bidirectional overrides, embeddings, isolates), none
// of the list separators and rich-text brackets ("*", ";", "<", ">", the
// quote and the backslash), and not "-1" (the standings' empty place).
// Returns the trimmed name, or empty when it is not acceptable.
inline constexpr int kNameMinChars = 3;
inline constexpr int kNameMaxChars = 20;
inline std::string CleanPlayerName(std::string_view name) {
    while (!name.empty() && (name.front() == ' ' || name.front() == '\t')) name.remove_prefix(1);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.remove_suffix(1);
    int chars = 0;
    for (std::size_t i = 0; i < name.size();) {
        const auto c = static_cast<unsigned char>(name[i]);
        std::uint32_t cp = 0;
        std::size_t len = 0;
        if (c < 0x80) cp = c, len = 1;
        else if ((c & 0xE0) == 0xC0) cp = c & 0x1F, len = 2;
        else if ((c & 0xF0) == 0xE0) cp = c & 0x0F, len = 3;
        else if ((c & 0xF8) == 0xF0) cp = c & 0x07, len = 4;
        else return {};
        if (i + len > name.size()) return {};
        for (std::size_t k = 1; k < len; ++k) {
            const auto cc = static_cast<unsigned char>(name[i + k]);
            if ((cc & 0xC0) != 0x80) return {};
            cp = (cp << 6) | (cc & 0x3F);
        }
        const std::uint32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < minimum[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {};  // overlong, surrogate
        if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) return {};                              // controls
        if (cp == 0x061C || cp == 0x200E || cp == 0x200F || (cp >= 0x202A && cp <= 0x202E) ||
            (cp >= 0x2066 && cp <= 0x2069) || cp == 0xFEFF || (cp >= 0x200B && cp <= 0x200D))
            return {};  // reordering and invisible marks
        if (cp == '*' || cp == ';' || cp == '<' || cp == '>' || cp == '"' || cp == '\\') return {};
        ++chars;
        i += len;
    }
    if (chars < kNameMinChars || chars > kNameMaxChars || name == "-1") return {};
    return std::string(name);
}

// ---- the form writer -----------------------------------------------------------
// Percent-encodes everything but the unreserved characters (A-Z a-z 0-9 - . _ ~).
inline std::string EncodeFormValue(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '.' || c == '_' || c == '~';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

// One request form, fields kept in the order they are added.
//   Form f(op::kJoinTournament, playerId);
//   f.Add(field::kTournamentId, 7);
//   f.Sign(token);           // TOKEN goes last
//   post(f.Encode());
struct Form {
    std::vector<std::pair<std::string, std::string>> fields;

    Form() = default;
    Form(std::string_view query, std::int64_t playerId) {
        Add(field::kQuery, query);
        Add(field::kPlayerId, playerId);
    }
    Form& Add(std::string_view name, std::string_view value) {
        fields.emplace_back(std::string(name), std::string(value));
        return *this;
    }
    Form& Add(std::string_view name, const char* value) { return Add(name, std::string_view(value)); }
    Form& Add(std::string_view name, const std::string& value) { return Add(name, std::string_view(value)); }
    Form& Add(std::string_view name, std::int64_t value) { return Add(name, std::to_string(value)); }
    Form& Add(std::string_view name, int value) { return Add(name, static_cast<std::int64_t>(value)); }
    Form& Sign(std::string_view token) { return Add(field::kToken, token); }

    // The body, e.g. "QUERY=JOIN_TOURNAMENT&PLAYER_ID=-1".
    std::string Encode() const {
        std::string out;
        for (const auto& [name, value] : fields) {
            if (!out.empty()) out += '&';
            out += EncodeFormValue(name);
            out += '=';
            out += EncodeFormValue(value);
        }
        return out;
    }
};

}  // namespace rw::protocol
