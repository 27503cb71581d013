/*
 * Builds a small world in which tackle can be fitted, shown and used up without loading real game
 * content. SetUp runs in layers: the base fixture makes the world, manager and angler, then model
 * templates are registered under names, then a catalogue is filled that refers to those names, and
 * last the containers, rings and buttons are wired into the tackle component. A test then calls
 * Own, which writes a profile and starts the tackle from it. Template names link the layers, so a
 * name changed in one place must be changed in the others.
 */
#pragma once
// The fishing tests' small fishery with tackle to fit: a catalogue of four
// of each consumable (bait 2 a spinning lure), rod and reel models with
// their anchors and line points, rings on the tackle buttons, the keepnet
// button, panel and rows, the notice templates, the record banner and
// equipment buttons, and a profile that owns some of it.

#include <string>

#include "fishing/FisheryFixture.h"
#include "fishing/Real.h"
#include "fishing/Rod.h"
#include "platform/Button.h"
#include "platform/Collider.h"
#include "platform/Image.h"
#include "platform/MeshRenderer.h"
#include "platform/RectTransform.h"
#include "platform/Text.h"
#include "trade/ButtonAddSubPanel.h"
#include "trade/EquipmentBtControl.h"
#include "trade/FishRecordPanel.h"
#include "trade/NetFishItem.h"
#include "waters/ActiveEqupment.h"
#include "waters/BindCircleForImage.h"

namespace rw::test {

// Adds to the base fixture only what fitting needs. The world owns the objects made here; the
// fixture and the tackle component hold plain pointers to them, which are good only while those
// objects live.
class Tackle : public Fishery {
protected:
    // The base SetUp has to run first, because gm, tackle, lurePoint and floatHolder are used
    // below. Nothing here calls tackle->Start; that is left to Own, once the test has said what
    // the profile holds.
    void SetUp() override {
        Fishery::SetUp();
        RegisterModels();
        Catalogue();

        // The objects are made and linked between BeginBatch and EndBatch, so the whole set of
        // pointers is in place by the time the batch closes.
        world.BeginBatch();
        GameObject& angler = tackle->gameObject();
        tackle->rodContainer = &world.CreateObject("RodContainer", &angler.transform());
        // The float hangs on the holder the base fixture already has, while bait and hook get
        // containers of their own under lurePoint and so move with it.
        tackle->floatContainer = floatHolder;
        tackle->baitContainer = &world.CreateObject("BaitContainer", &lurePoint->transform());
        tackle->hookContainer = &world.CreateObject("HookContainer", &lurePoint->transform());
        tackle->lineBtnProgress = &Ring("LineButton");
        tackle->hookBtnProgress = &Ring("HookButton");
        tackle->floatBtnProgress = &Ring("FloatButton");
        tackle->baitBtnProgress = &Ring("BaitButton");
        // This field wants the object and not the component, so the ring made for the button is
        // turned back into its GameObject.
        tackle->fishNetButton = &Ring("NetButton").gameObject();
        tackle->fishNetPanel = &world.CreateObject("NetPanel");
        // The panel starts closed. The rows' container is made as its child, so it is hidden and
        // shown together with the panel.
        tackle->fishNetPanel->SetActive(false);
        tackle->fishNetItemsContainer = &world.CreateObject("NetRows", &tackle->fishNetPanel->transform());
        // These four are template names, not objects. Each must match a name registered in
        // RegisterModels.
        tackle->fishItemPrefab = "NetRow";
        tackle->subItemBlinkPrefab = "LossNotice";
        tackle->addFishNetBlinkPrefab = "NetNotice";
        tackle->reachFishRecordPrefab = "RecordBanner";
        // The same word names the object and fills nameButton, and it is also the key in the
        // buttons map, so "Hook" gives an object "HookCategory" that a test reaches as
        // buttons["Hook"].
        for (const char* word : {"Float", "Hook", "Bait"}) {
            GameObject& b = world.CreateObject(std::string(word) + "Category");
            b.AddComponent<Button>();
            auto& ctl = b.AddComponent<EquipmentBtControl>();
            ctl.nameButton = word;
            ctl.itemIcon = &world.CreateObject("Icon", &b.transform()).AddComponent<Image>();
            buttons[word] = &ctl;
        }
        CreateUIObject(world, "Canvas", nullptr);
        world.EndBatch();
    }

    // The Image goes on before the BindCircleForImage, so it is already present when the second
    // component is added.
    BindCircleForImage& Ring(const std::string& name) {
        GameObject& o = world.CreateObject(name);
        o.AddComponent<Image>();
        return o.AddComponent<BindCircleForImage>();
    }

    // Each template is a function that builds a new object from the world it is given, so two
    // copies of one model share no parts.
    void RegisterModels() {
        world.RegisterTemplate("RodModel", [](World& w) -> GameObject& {
            GameObject& o = w.CreateObject("Rod");
            o.transform().localPosition = {0.1f, 0.2f, 0.3f};
            o.AddComponent<BoxCollider>();
            Rod& rod = o.AddComponent<Rod>();
            rod.rod_line_lenght = 1.5f;
            rod.reelContainer = &w.CreateObject("ReelContainer", &o.transform());
            // The two line points are marked by tag, not by name: Tip carries LinePoint and Attach
            // carries AttachLinePoint.
            w.CreateObject("Tip", &o.transform()).tag = "LinePoint";
            w.CreateObject("Attach", &o.transform()).tag = "AttachLinePoint";
            o.AddComponent<MeshRenderer>();
            return o;
        });
        world.RegisterTemplate("ReelModel", [](World& w) -> GameObject& {
            GameObject& o = w.CreateObject("Reel");
            o.transform().localPosition = {5, 5, 5};  // not kept: reels sit on the anchor
            Real& reel = o.AddComponent<Real>();
            reel.LineSzpula = &w.CreateObject("Spool", &o.transform());
            reel.LineSzpula->AddComponent<MeshRenderer>();
            return o;
        });
        // The lambda takes m by value. It runs long after the loop has ended, when a reference to
        // m would dangle; the copied pointer stays good because it points to a string literal.
        for (const char* m : {"FloatModel", "HookModel", "BaitModel"})
            world.RegisterTemplate(m, [m](World& w) -> GameObject& {
                GameObject& o = w.CreateObject(m);
                o.transform().localPosition = {0, -0.1f, 0};
                o.AddComponent<BoxCollider>();
                o.AddComponent<MeshRenderer>();
                return o;
            });
        world.RegisterTemplate("NetRow", [](World& w) -> GameObject& {
            GameObject& o = w.CreateObject("Row");
            auto& row = o.AddComponent<NetFishItem>();
            row.fishImage = &w.CreateObject("Image", &o.transform()).AddComponent<Image>();
            row.fishName = &w.CreateObject("Name", &o.transform()).AddComponent<Text>();
            row.fishWeight = &w.CreateObject("Weight", &o.transform()).AddComponent<Text>();
            return o;
        });
        for (const char* m : {"LossNotice", "NetNotice"})
            world.RegisterTemplate(m, [m](World& w) -> GameObject& {
                GameObject& o = w.CreateObject(m);
                o.transform().localPosition = {0, 40, 0};
                o.AddComponent<Image>();
                auto& n = o.AddComponent<ButtonAddSubPanel>();
                n.itemImage = &w.CreateObject("Icon", &o.transform()).AddComponent<Image>();
                n.itemCountText = &w.CreateObject("Count", &o.transform()).AddComponent<Text>();
                return o;
            });
        world.RegisterTemplate("RecordBanner", [](World& w) -> GameObject& {
            GameObject& o = CreateUIObject(w, "RecordBanner", nullptr);
            auto& p = o.AddComponent<FishRecordPanel>();
            p.fishImage = &w.CreateObject("Fish", &o.transform()).AddComponent<Image>();
            p.mainText = &w.CreateObject("Main", &o.transform()).AddComponent<Text>();
            p.fishText = &w.CreateObject("FishText", &o.transform()).AddComponent<Text>();
            p.coinsPrize = &w.CreateObject("Prize", &o.transform());
            // The prize text is a child of coinsPrize, so switching that one object off hides the
            // text too.
            p.prizeText = &w.CreateObject("PrizeText", &p.coinsPrize->transform()).AddComponent<Text>();
            return o;
        });
    }

    // There is one species, rod, reel and net, each with id 0, and four of each consumable, with
    // ids 0 to 3. Whole lists are assigned, so whatever the manager held before in them is
    // replaced.
    void Catalogue() {
        GameManager::GameFish species;
        // The weights run past the record of 2.0, so a fish of 2.5 lies inside the range and still
        // beats it, while one of 1.0 does not.
        species.Weight = {0.1f, 3.0f};
        species.Reccord = 2.0f;
        species.Icon = "roach";
        species.Language_key_name = "FISH_ROACH";
        gm->game_fish = {species};
        GameManager::GameItemRod rod;
        rod.Model = "RodModel";
        rod.Tenson = 0.5f;
        rod.range_cast = 25.0f;
        rod.Icon = "rod_icon";
        gm->game_rods = {rod};
        GameManager::GameItemReel reel;
        reel.Model = "ReelModel";
        gm->game_reels = {reel};
        // The four lists get their size here, before the loop writes to them by index.
        gm->game_lines.assign(4, GameManager::GameItemLines{});
        gm->game_floats.assign(4, GameManager::GameItemFloat{});
        gm->game_hooks.assign(4, GameManager::GameItemHook{});
        gm->game_baits.assign(4, GameManager::GameItemBaits{});
        for (int i = 0; i < 4; ++i) {
            const std::string n = std::to_string(i);
            // Line strength rises with the id: 0.1, 0.2, 0.3 and 0.4 for ids 0 to 3. Even the
            // strongest stays below the rod's 0.5.
            gm->game_lines[i].Tenson = 0.1f + 0.1f * i;
            gm->game_lines[i].Material_line = "line_" + n;
            gm->game_lines[i].Icon = "line_icon_" + n;
            gm->game_floats[i].Model = "FloatModel";
            gm->game_floats[i].Icon = "float_icon_" + n;
            gm->game_hooks[i].Model = "HookModel";
            gm->game_hooks[i].Icon = "hook_icon_" + n;
            gm->game_baits[i].Model = "BaitModel";
            gm->game_baits[i].Icon = "bait_icon_" + n;
            gm->game_baits[i].fishIdBaits = {{0}};
        }
        gm->game_baits[2].isSpinningMethod = true;
        GameManager::GameItemNets net;
        net.Volume = 10.0f;
        gm->game_nets = {net};
    }

    // Stores the owned lists and fitted ids, reloads the profile and fits
    // the tackle as a fishery start does.
    void Own(const char* baits, const char* lines, const char* hooks, const char* floats, int bait, int line, int hook,
             int floatId) {
        // The order matters: GetDataFromPrefs fills the profile from these keys, and Start then
        // fits from the profile. All eight keys are written on each call, so a second call in a
        // test leaves nothing of the first in them. Nothing here checks that a fitted id is also
        // in its owned list.
        PreferenceStore& p = gm->prefs();
        p.SetString("BAITS", baits);
        p.SetString("LINES", lines);
        p.SetString("HOOKS", hooks);
        p.SetString("FLOATS", floats);
        p.SetInt("CurrentBAIT", bait);
        p.SetInt("CurrentLINE", line);
        p.SetInt("CurrentHOOK", hook);
        p.SetInt("CurrentFLOAT", floatId);
        gm->PlayerData_.GetDataFromPrefs();
        tackle->Start();
        Frame();
    }
    int Stock(ItemCategory c, int id) const { return tackle->GetAmountPlayerItem(c, id); }

    // Filled in SetUp under the keys "Float", "Hook" and "Bait". Use those exact words, since
    // operator[] on any other key adds a null pointer.
    std::map<std::string, EquipmentBtControl*> buttons;
};

}  // namespace rw::test
