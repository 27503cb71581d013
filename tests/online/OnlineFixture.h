#pragma once
// The online tests' parts:
//  * ScriptedServer: a real HTTP server on 127.0.0.1 (any free port) that
//    records every form it gets, in field order, answers each with what
//    the test scripted for its QUERY, can hold a reply until released, and
//    serves a picture for avatar downloads.
//  * OnlineGame: a world with an HTTP client, a profile store in memory,
//    the shipped catalogue and languages, and optionally the server client
//    pointed at a server (logged in when the test gives credentials).

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <stb_image_write.h>
#include <utility>
#include <vector>

#include <httplib.h>

#include "core/GameManager.h"
#include "flow/LanguageManager.h"
#include "online/ServerManager.h"
#include "online/ServerReply.h"
#include "platform/GameObject.h"
#include "platform/HttpClient.h"
#include "platform/PreferenceStore.h"
#include "platform/World.h"

namespace rw::test {

using Fields = std::vector<std::pair<std::string, std::string>>;

inline const std::string kTestToken(64, 'a');

class ScriptedServer {
public:
    ScriptedServer() {
        http_.set_tcp_nodelay(true);
        http_.Post("/Reedwater/connector43.php", [this](const httplib::Request& req, httplib::Response& res) {
            Fields f = Decode(req.body);
            std::string query;
            for (auto& [k, v] : f)
                if (k == "QUERY") query = v;
            std::unique_lock lock(m_);
            forms_.push_back(f);
            ++arrived_[query];
            changed_.notify_all();
            changed_.wait(lock, [&] { return !held_.count(query) || stopping_; });
            std::string reply;
            if (auto it = replies_.find(query); it != replies_.end()) reply = it->second(f);
            else reply = "ERROR";
            // "<status N>" answers with that HTTP status and no body.
            if (reply.rfind("<status ", 0) == 0) {
                res.status = std::stoi(reply.substr(8));
                return;
            }
            res.set_content(reply, "text/plain");
        });
        http_.Get("/avatar.png", [this](const httplib::Request&, httplib::Response& res) {
            ++avatarGets;
            res.set_content(Avatar(64, 64), "image/png");
        });
        port = http_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { http_.listen_after_bind(); });
        while (!http_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~ScriptedServer() {
        {
            std::lock_guard lock(m_);
            stopping_ = true;
            changed_.notify_all();
        }
        http_.stop();
        thread_.join();
    }

    std::string Address() const { return "127.0.0.1:" + std::to_string(port); }
    std::string Url() const { return "http://" + Address() + "/Reedwater/connector43.php"; }
    std::string AvatarUrl() const { return "http://" + Address() + "/avatar.png"; }

    void Reply(const std::string& query, std::string body) {
        std::lock_guard lock(m_);
        replies_[query] = [body](const Fields&) { return body; };
    }
    void Reply(const std::string& query, std::function<std::string(const Fields&)> fn) {
        std::lock_guard lock(m_);
        replies_[query] = std::move(fn);
    }
    // Replies to `query` wait until Release.
    void Hold(const std::string& query) {
        std::lock_guard lock(m_);
        held_[query] = true;
    }
    void Release(const std::string& query) {
        std::lock_guard lock(m_);
        held_.erase(query);
        changed_.notify_all();
    }

    std::vector<Fields> Forms() const {
        std::lock_guard lock(m_);
        return forms_;
    }
    std::vector<Fields> Forms(const std::string& query) const {
        std::vector<Fields> out;
        for (auto& f : Forms())
            if (!f.empty() && f[0].second == query) out.push_back(f);
        return out;
    }
    int Arrived(const std::string& query) const {
        std::lock_guard lock(m_);
        auto it = arrived_.find(query);
        return it == arrived_.end() ? 0 : it->second;
    }

    static std::vector<std::string> Keys(const Fields& f) {
        std::vector<std::string> out;
        for (auto& kv : f) out.push_back(kv.first);
        return out;
    }
    static std::string Value(const Fields& f, const std::string& key) {
        for (auto& [k, v] : f)
            if (k == key) return v;
        return "<absent>";
    }

    // A PNG picture, left half red (avatars are served as PNG or JPEG).
    static std::string Avatar(int w, int h) {
        std::vector<unsigned char> px(size_t(w) * size_t(h) * 3, 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w / 2; ++x) px[size_t(y * w + x) * 3] = 255;
        std::string out;
        stbi_write_png_to_func(
            [](void* ctx, void* data, int size) { static_cast<std::string*>(ctx)->append(static_cast<char*>(data), size); },
            &out, w, h, 3, px.data(), w * 3);
        return out;
    }

    int port = 0;
    std::atomic<int> avatarGets{0};

private:
    static Fields Decode(const std::string& body) {
        Fields out;
        size_t pos = 0;
        while (pos <= body.size() && !body.empty()) {
            size_t amp = body.find('&', pos);
            std::string part = body.substr(pos, amp == std::string::npos ? std::string::npos : amp - pos);
            size_t eq = part.find('=');
            out.emplace_back(httplib::detail::decode_url(part.substr(0, eq), true),
                             eq == std::string::npos ? "" : httplib::detail::decode_url(part.substr(eq + 1), true));
            if (amp == std::string::npos) break;
            pos = amp + 1;
        }
        return out;
    }

    httplib::Server http_;
    std::thread thread_;
    mutable std::mutex m_;
    std::condition_variable changed_;
    bool stopping_ = false;
    std::vector<Fields> forms_;
    std::map<std::string, int> arrived_;
    std::map<std::string, bool> held_;
    std::map<std::string, std::function<std::string(const Fields&)>> replies_;
};

struct OnlineGame {
    std::unique_ptr<PreferenceStore> prefs = MakeMemoryPreferenceStore();
    HttpClient http;
    std::unique_ptr<World> world;
    GameManager* gm = nullptr;
    ServerManager* sm = nullptr;

    OnlineGame() {
        Services s;
        s.prefs = prefs.get();
        s.http = &http;
        world = std::make_unique<World>(s);
        world->AddSystem(http);
        world->CreateObject("LanguageManager").AddComponent<LanguageManager>();
        gm = &world->CreateObject("GameManager").AddComponent<GameManager>();
    }
    ~OnlineGame() { world.reset(); }

    // The server client for `address`; logged in at once when `playerId` is
    // given (its credentials are put in the store first).
    ServerManager& Client(const std::string& address, int playerId = 7) {
        if (playerId > 0) {
            prefs->SetInt("PLAYER_ID", playerId);
            prefs->SetString(ServerManager::kTokenKey, kTestToken);
            prefs->SetString(ServerManager::kTokenServerKey, ServerManager::EndpointFromAddress(address));
        }
        GameObject& o = world->CreateObject("ServerManager");
        sm = &o.AddComponent<ServerManager>();
        sm->addressOverride = address;
        sm->startLocalServer = false;
        sm->uploadProfile = false;
        sm->collectPrizes = false;
        return *sm;
    }
    PlayerData& player() { return gm->PlayerData_; }

    void Frame(float dt = 0.02f) { world->Frame(dt); }
    void Frames(int n, float dt = 0.02f) {
        for (int i = 0; i < n; ++i) Frame(dt);
    }
    // Runs frames (sleeping a little in each, so transfers move) until
    // `done` holds or `seconds` of real time pass.
    bool Until(const std::function<bool()>& done, double seconds = 5.0, float dt = 0.02f) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            Frame(dt);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    // Runs frames of game time `seconds` in steps of `dt`, without waiting.
    void Seconds(float seconds, float dt = 0.02f) {
        for (float t = 0; t < seconds; t += dt) Frame(dt);
    }
    // Frames until nothing is in flight (replies applied the frame after).
    bool Settle(double seconds = 5.0) {
        bool ok = Until([&] { return http.InFlight() == 0; }, seconds);
        Frames(2);
        return ok;
    }
};

}  // namespace rw::test
