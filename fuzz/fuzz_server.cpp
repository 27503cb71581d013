// Request bodies against a real game server (SQLite store on a RAM disk).
// A registered player's id and token stand in for "@ID" and "@TOKEN" in the
// input, so the fuzzer gets past the token check to the operations. Every
// reply must be one of the protocol's forms, and a server reopened from its
// store must answer the rankings as before (nothing accepted is lost or
// stored in a form it cannot read back).

#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "FuzzCheck.h"
#include "platform/Json.h"
#include "server/GameServer.h"
#include "server/FormBody.h"

#include "TempDir.h"

using namespace rw::server;

namespace {

struct Server {
    rw::test::TempDir folder{"rw-fuzz-server", rw::test::TempDir::InMemory()};
    std::string db;
    ServerCatalogue catalogue;
    std::unique_ptr<GameServer> game;
    std::string id, token;
    std::int64_t now = 1700000000000;
    int sinceReopen = 0;

    Server() {
        db = folder.File("server.db");
        std::string err;
        auto cat = ServerCatalogue::Load(std::string(RW_CONTENT_DIR) + "/catalogue.json", &err);
        if (!cat) {
            std::fprintf(stderr, "%s\n", err.c_str());
            std::abort();
        }
        catalogue = *cat;
        Open();
        std::string reply = game->Handle("QUERY=REGISTER&PLAYER_ID=-1&NAME=Fuzz&COUNTRY=PL", "127.0.0.1");
        rw::JsonDoc doc = rw::ParseJson(reply);
        id = rw::JsonText(doc.root, "PLAYER_ID");
        token = rw::JsonText(doc.root, "TOKEN");
        if (id.empty() || token.size() != 64) {
            std::fprintf(stderr, "cannot register: %s\n", reply.c_str());
            std::abort();
        }
    }
    ServerOptions Options() const {
        ServerOptions o;
        o.dbPath = db;
        o.ratePerSecond = 0;
        o.registerPerMinute = 0;
        o.tournamentMinutes = 60;
        o.tournamentBreakMinutes = 0;
        o.tournamentFee = 0;
        return o;
    }
    void Open() {
        game.reset();
        game = std::make_unique<GameServer>(Options(), catalogue, [this] { return now; }, [](const std::string&) {});
        std::string err;
        if (!game->Open(&err)) {
            std::fprintf(stderr, "cannot open the store: %s\n", err.c_str());
            std::abort();
        }
    }
};

Server& S() {
    static Server s;
    return s;
}

std::string Substitute(std::string body, const Server& s) {
    for (auto [from, to] : {std::pair<std::string, std::string>{"@TOKEN", s.token}, {"@ID", s.id}}) {
        for (size_t p = body.find(from); p != std::string::npos; p = body.find(from, p + to.size()))
            body.replace(p, from.size(), to);
    }
    return body;
}

void CheckReply(const std::string& reply, const std::string& body) {
    FUZZ_CHECK(!reply.empty(), "an empty reply to \"" + body + "\"");
    FUZZ_CHECK(IsCleanUtf8(std::string_view(reply).substr(0, reply.find('\n'))) || reply.find('\n') != std::string::npos,
               "a reply that is not clean text");
    if (reply.front() == '{') {
        rw::JsonDoc doc = rw::ParseJson(reply);
        FUZZ_CHECK(doc.ok() && doc.root.is_object(), "a JSON reply that does not parse: " + reply);
    }
}

const char* const kBoards[] = {"GET_WORLD_RANKING", "GET_FISHES_RANKING", "FISHES_WEIGHT", "GET_FISH_WEEKLY_RECORDS",
                               "GET_TOTAL_RECORDS_RANKING"};

std::string Boards(Server& s) {
    std::string all;
    for (const char* b : kBoards)
        all += s.game->Handle(std::string("QUERY=") + b + "&PLAYER_ID=" + s.id + "&TOKEN=" + s.token, "127.0.0.1") + "|";
    return all;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Server& s = S();
    std::string input(reinterpret_cast<const char*>(data), size);
    // Several requests per input, split on newlines.
    size_t start = 0;
    int n = 0;
    while (start <= input.size() && n < 8) {
        size_t end = input.find('\n', start);
        if (end == std::string::npos) end = input.size();
        std::string body = Substitute(input.substr(start, end - start), s);
        std::string reply = s.game->Handle(body, "127.0.0.1");
        CheckReply(reply, body);
        s.now += 1000;
        start = end + 1;
        ++n;
    }
    // Now and then: what the store holds must rebuild the same boards.
    if (++s.sinceReopen >= 200) {
        s.sinceReopen = 0;
        std::string before = Boards(s);
        s.Open();
        std::string after = Boards(s);
        FUZZ_CHECK(before == after, "the boards differ after a restart:\n" + before + "\n" + after);
    }
    return 0;
}
