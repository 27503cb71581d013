// The record check of a kept fish against a game server on 127.0.0.1.

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "platform/HttpClient.h"
#include "waters/TackleFixture.h"

namespace rw::test {

// Plays the game on the test's thread and a real HTTP server on a second one. The handler stores
// each request body and answers with `reply` and `status`, which tests change only while no
// request is running.
class Record : public Tackle {
protected:
    void SetUp() override {
        Tackle::SetUp();
        world.services().http = &http;
        world.AddSystem(http);
        server.Post("/Reedwater/connector43.php", [this](const httplib::Request& req, httplib::Response& res) {
            {
                // Runs on the server's thread while the test may be counting, so the list is
                // locked; the inner block lets go before the answer is built.
                std::lock_guard<std::mutex> lock(mutex);
                bodies.push_back(req.body);
            }
            if (status != 200) res.status = status;
            res.set_content(reply, "text/plain");
        });
        server.set_keep_alive_max_count(1);  // close after each reply, so stopping waits for nothing
        // Binding comes before the thread starts, so the port is known when the address is put
        // together.
        port = server.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port, 0);
        thread = std::thread([this] { server.listen_after_bind(); });
        tackle->serverUrl = "http://127.0.0.1:" + std::to_string(port) + "/Reedwater/connector43.php";
        Own("0;-1", "0;-1", "0;-1", "0;-1", 0, 0, 0, 0);
        // The coins live in the preferences and in the player data, so both are set to agree.
        gm->prefs().SetInt("COINS", 100);
        gm->PlayerData_.Coins = 100;
    }
    void TearDown() override {
        // Listening blocks until stop is called, so stop comes before join. The joinable check
        // covers a SetUp that failed before the thread began.
        server.stop();
        if (thread.joinable()) thread.join();
    }

    // Keeps a fish and runs frames until the check has had its answer.
    void Keep(float kg) {
        fish->random_fish_id = 0;
        fish->fish_weight = kg;
        tackle->KeepFishBtn();
        // Gives a request up to three frames to start; for a fish that needs no check none does,
        // and the wait below is skipped.
        for (int i = 0; i < 200 && http.InFlight() == 0 && i < 3; ++i) Frame();
        // Frames keep running while the request is open, with a short sleep for the server's
        // thread, and the loop gives up after 2000 rounds.
        for (int i = 0; i < 2000 && http.InFlight() > 0; ++i) {
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        Frame(2);
    }
    size_t Requests() {
        std::lock_guard<std::mutex> lock(mutex);
        return bodies.size();
    }
    // Null while no banner is shown, which tests use as the sign that nothing was won.
    FishRecordPanel* Banner() const {
        GameObject* b = world.Find("RecordBanner");
        return b ? b->GetComponent<FishRecordPanel>() : nullptr;
    }

    HttpClient http;
    httplib::Server server;
    std::thread thread;
    int port = 0;
    std::mutex mutex;
    std::vector<std::string> bodies;
    std::string reply;
    int status = 200;
};

TEST_F(Record, OnlyAFishHeavierThanTheCatalogueRecordIsSent) {
    // A weight equal to the record is not sent; the next fish, 0.01 heavier, is.
    Keep(2.0f);
    EXPECT_EQ(Requests(), 0u);
    Keep(2.01f);
    ASSERT_EQ(Requests(), 1u);
    EXPECT_EQ(bodies[0], "QUERY=CHECK_FISH_RECORD&PLAYER_ID=-1&FISH_ID=0&FISH_WEIGHT=2.01");
}

TEST_F(Record, ReplyWordsPayAndFillTheBanner) {
    struct Case {
        const char* reply;
        int coins;
        const char* main;
        // The first reply ends in a line feed and must still be recognised.
        const char* prize;  // null: the prize line is hidden
    } cases[] = {{"REACH_RECORD\n", 600, "REACH_FISH_RECORD", "+ 500"},
                 {"REACH_OWN_RECORD", 150, "REACH_FISH_OWN_RECORD", "+ 50"},
                 {"SET_RECORD", 100, "SET_FISH_RECORD", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        // Payouts add up, so each case starts again from 100: 500 more gives 600, 50 more gives
        // 150.
        gm->prefs().SetInt("COINS", 100);
        gm->PlayerData_.Coins = 100;
        reply = c.reply;
        Keep(2.5f);
        EXPECT_EQ(gm->PlayerData_.Coins, c.coins);
        FishRecordPanel* banner = Banner();
        ASSERT_NE(banner, nullptr);
        EXPECT_EQ(banner->mainText->text, c.main);
        EXPECT_EQ(banner->fishText->text, "FISH_ROACH " + gm->ConvertWeight(2.5f));
        EXPECT_EQ(banner->fishImage->sprite.name, "roach");
        EXPECT_EQ(banner->transform().parent(), &world.Find("Canvas")->transform());
        EXPECT_EQ(banner->coinsPrize->activeSelf(), c.prize != nullptr);
        if (c.prize) {
            EXPECT_EQ(banner->prizeText->text, c.prize);
        }
        // Also clears the screen for the next case, whose lookup could otherwise find the old
        // banner.
        Seconds(4.1f);  // the banner goes by itself
        EXPECT_EQ(Banner(), nullptr);
    }
}

TEST_F(Record, OtherRepliesAndFailuresGiveNothingAndKeepTheFish) {
    // A trailing carriage return, unlike the line feed, makes the word unknown.
    for (const char* r : {"", "NO_RECORD", "REACH_RECORD\r"}) {
        reply = r;
        Keep(2.5f);
    }
    // Now the word is right but the status is not, so the failure must win.
    status = 500;
    reply = "REACH_RECORD";
    Keep(2.5f);
    EXPECT_EQ(Requests(), 4u);
    EXPECT_EQ(gm->PlayerData_.Coins, 100);
    EXPECT_EQ(Banner(), nullptr);
    EXPECT_TRUE(world.log().Contains("Error downloading: "));
    // Three replies and one failure: all four fish are counted as kept.
    EXPECT_EQ(gm->prefs().GetInt("TOTAL_FISH"), 4);
}

}  // namespace rw::test
