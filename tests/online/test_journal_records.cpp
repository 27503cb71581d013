// A record fish kept while no server client exists waits in the journal
// and is checked with the server at the next login, once.

#include <gtest/gtest.h>

#include "OnlineFixture.h"
#include "core/GameEvents.h"
#include "flow/Journal.h"

using namespace rw;
using rw::test::OnlineGame;
using rw::test::ScriptedServer;

TEST(JournalRecords, ARecordKeptOfflineIsCheckedAtTheNextLogin) {
    ScriptedServer server;
    server.Reply("CHECK_FISH_RECORD", "SET_RECORD");
    OnlineGame g;
    Journal& j = Journal::Create(*g.world);
    g.Frame();
    EventBus& bus = g.world->events();
    // Kept offline: the fishery's keep button found no client.
    bus.Publish(FishHooked{2, 3.25f});
    bus.Publish(FishLanded{2, 3.25f, true});
    bus.Publish(RecordCheckWaiting{2, 3.25f});
    bus.Publish(FishKept{2, 3.25f});
    // An ordinary fish beside it.
    bus.Publish(FishHooked{1, 0.5f});
    bus.Publish(FishLanded{1, 0.5f, true});
    bus.Publish(FishKept{1, 0.5f});
    g.Frame();
    ASSERT_EQ(j.store().entries().size(), 2u);
    EXPECT_TRUE(j.store().entries()[0].recordPending);
    EXPECT_FALSE(j.store().entries()[1].recordPending);

    g.Client(server.Address());
    ASSERT_TRUE(g.Until([&] { return !j.store().entries()[0].recordPending; })) << "never checked";
    const auto forms = server.Forms("CHECK_FISH_RECORD");
    ASSERT_EQ(forms.size(), 1u) << "only the waiting fish is sent";
    EXPECT_EQ(ScriptedServer::Value(forms[0], "FISH_ID"), "2");
    EXPECT_EQ(ScriptedServer::Value(forms[0], "FISH_WEIGHT"), "3.25");
}
