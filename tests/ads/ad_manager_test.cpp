// The ad manager: the weighted draw, the points that make an ad due, the show path, the resume after
// a close (and only one question after it), the fallbacks and the single-instance rule.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "ads/test_call_ads.hpp"
#include "tests/ads/ads_world.hpp"

namespace adstest {
namespace {

using tapwise::AdManager;

TEST(AdBuckets, EachDrawFallsInTheBucketWhoseUpperBoundItDoesNotExceed) {
    struct Case {
        int a, i, v, draw, bucket;
    } cases[] = {
        {40, 30, 29, 1, 1},
        {40, 30, 29, 40, 1},
        {40, 30, 29, 41, 2},
        {40, 30, 29, 70, 2},
        {40, 30, 29, 71, 3},
        {40, 30, 29, 99, 3},
        {0, 50, 49, 1, 2},
        {99, 0, 0, 99, 1},
        {0, 0, 99, 1, 3},
        {10, 10, 10, 30, 3},
        {10, 10, 10, 31, 0},
        {10, 10, 10, 99, 0},  // the weights add up to less
        {-5, 30, 29, 1, 2},
        {40, -30, 29, 41, 3},
        {40, 30, -29, 71, 0},  // a negative weight counts as 0
        {INT_MAX, INT_MAX, INT_MAX, 99, 1},
        {0, INT_MAX, INT_MAX, 99, 2},  // no overflow of the sums
    };
    // The draw comes first in the call, though it follows the weights in the table. With 40, 30
    // and 29 the running sums are 40, 70 and 99, so draws 1 to 40 give bucket 1, 41 to 70 bucket 2
    // and 71 to 99 bucket 3. A draw above the last sum gives 0. A negative weight adds nothing, so
    // 40, -30, 29 has the sums 40, 40, 69 and draw 41 falls in bucket 3.
    for (const auto& c : cases)
        EXPECT_EQ(AdManager::bucketOf(c.draw, c.a, c.i, c.v), c.bucket)
            << c.a << "/" << c.i << "/" << c.v << " draw " << c.draw;
}

class AdCheckTest : public AdsWorld {};

TEST_F(AdCheckTest, ForcedDrawsShowTheBucketsAdOrAskItsNetworkToLoad) {
    struct Case {
        int draw;
        bool ready;          // both networks have their ads loaded
        bool shown;          // the check answers true
        std::string call;    // the call that follows in a network's journal
        bool childNetwork;   // ... of the child-directed network
        std::string logged;  // the check's line
    } cases[] = {
        {40, true, true, "interstitial.show", false, "Going Admob Ads"},
        {41, true, true, "interstitial.play", true, "Going SA Ads Interstitial"},
        {70, true, true, "interstitial.play", true, "Going SA Ads Interstitial"},
        {71, true, true, "video.play", true, "Going SA Ads Video"},
        {99, true, true, "video.play", true, "Going SA Ads Video"},
        // Nothing ready: that network is asked to load (the child-directed buckets the other format).
        {40, false, false, "interstitial.load", false, "Going Admob Ads"},
        {41, false, false, "video.load", true, "Going SA Ads Interstitial"},
        {99, false, false, "interstitial.load", true, "Going SA Ads Video"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("draw " + std::to_string(c.draw) + (c.ready ? " ready" : " nothing ready"));
        openTitle();
        networkUp();
        run->frames(2);  // the loads at the drivers' enabling have been answered
        if (!c.ready) {
            // Clearing the drivers' own flags makes both look empty although their networks have
            // answered. It has to come after those answers, which could otherwise set the flags
            // again.
            admob().admobInterstitualReceived = false;
            childDriver().canShowAds = false;
        }
        makeDue();
        // Both branches of the conditional need one common type, hence the cast of one network to
        // the shared base class.
        auto& net = c.childNetwork ? static_cast<tw::adnet::AdNetwork&>(childNet()) : bannerNet();
        // The journal already holds the loads made when the drivers were enabled, so the test
        // compares with a count taken just before the check instead of expecting a single entry.
        const size_t before = net.calls(c.call).size();
        run->logs().clear();
        EXPECT_EQ(ads().checkWithDraw(c.draw), c.shown);
        EXPECT_TRUE(run->logs().contains(c.logged));
        EXPECT_EQ(net.calls(c.call).size(), before + 1);
        EXPECT_EQ(ads().isAdsReady, !c.shown) << "an ad that could not be shown stays due";
        // A check made this way stands for the question loop's own, so a shown ad leaves the loop
        // waiting for its close. When nothing was shown the loop must not wait, or no close would
        // ever release it.
        EXPECT_EQ(ads().loopWaitsForAd(), c.shown);
        run->frames(1);
        EXPECT_EQ(bannerNet().showing() || childNet().showing(), c.shown);
    }
}

TEST_F(AdCheckTest, ADrawAboveTheWeightsShowsNothingAndTheAdStaysDue) {
    openTitle();
    networkUp();
    run->frames(2);
    // The three weights add up to 30, so draws from 31 to 99 belong to no bucket.
    ads().AdmobWeight = 10;
    ads().SuperAIntertitialWeight = 10;
    ads().SuperAVideoWeight = 10;
    makeDue();
    const size_t calls = bannerNet().calls().size() + childNet().calls().size();
    EXPECT_FALSE(ads().checkWithDraw(31));
    EXPECT_TRUE(ads().isAdsReady);
    EXPECT_FALSE(ads().loopWaitsForAd());
    EXPECT_EQ(bannerNet().calls().size() + childNet().calls().size(), calls) << "no show, no load, no banner";
    run->frames(2);
    EXPECT_FALSE(bannerNet().showing() || childNet().showing());
    // The ad is still due from the single makeDue() above, and 30 is exactly the last running sum,
    // so this check lands in bucket 3.
    EXPECT_TRUE(ads().checkWithDraw(30)) << "the next check may land in a bucket";
}

TEST_F(AdCheckTest, NoNetworkOrNoDueAdAnswersFalseWithNothingElse) {
    openTitle();
    run->frames(2);
    const size_t calls = bannerNet().calls().size() + childNet().calls().size();
    makeDue();
    // The ad is due and 40 is a valid draw, so the absent network report is the only thing that
    // can refuse this check.
    EXPECT_FALSE(ads().checkWithDraw(40)) << "the probe said no net";
    networkUp();
    engine().dispatcher().send("OnNetWorkCheck", false);
    EXPECT_FALSE(ads().checkWithDraw(40)) << "its last report counts";
    networkUp();
    // Here the network is up again and the draw is valid; only the due flag is off. Each of the
    // three refusals thus has a single cause.
    ads().isAdsReady = false;
    EXPECT_FALSE(ads().checkWithDraw(40));
    EXPECT_EQ(bannerNet().calls().size() + childNet().calls().size(), calls);
    // The line is written only once a bucket has been chosen, so its absence shows that the checks
    // stopped before that.
    EXPECT_FALSE(run->logs().contains("Going Admob Ads"));
}

TEST_F(AdCheckTest, PointsMakeAnAdDueAtTheirThreshold) {
    openTitle();
    // With a threshold of 3, messages of one point each bring the total to 1, 2 and 3. The third
    // reaches the threshold, which marks the ad as due and sets the points back to 0 at once,
    // before any ad is shown.
    ads().numberOfActivitiesBetweenAds = 3;
    for (int i = 1; i <= 3; ++i) {
        EXPECT_FALSE(ads().isAdsReady) << i;
        engine().dispatcher().send("QUESTIONOVER", 1.0f);
    }
    EXPECT_TRUE(ads().isAdsReady);
    EXPECT_EQ(ads().adPoints, 0.f);
    EXPECT_TRUE(run->logs().contains("1 more Ad Points"));
    EXPECT_TRUE(run->logs().contains("2 Total Ad Points "));
    EXPECT_TRUE(run->logs().contains("3 Total Ad Points "));

    // The test button: three presses are 24 points (a high threshold keeps them counted).
    ads().isAdsReady = false;
    ads().numberOfActivitiesBetweenAds = 100;
    auto* button = engine().createObject("TestButton")->addComponent<tapwise::TestCallAds>();
    run->logs().clear();
    // The method is called by name, as a button in a scene would do it. The points start from 0
    // after the first part, so three times 8 gives 24, well under the threshold of 100.
    for (int i = 0; i < 3; ++i) button->gameObject().callMethod("callAds");
    EXPECT_EQ(ads().adPoints, 24.f);
    EXPECT_EQ(run->logs().count("8 more Ad Points"), 3);
    EXPECT_TRUE(run->logs().contains("24 Total Ad Points "));

    // A threshold of 0: the first message of its kind makes the ad due.
    ads().numberOfActivitiesBetweenAds = 0;
    // The 24 points are still there, and 24.5 reaches a threshold of 0 as any total from 0 upwards
    // would.
    engine().dispatcher().send("QUESTIONOVER", 0.5f);
    EXPECT_TRUE(ads().isAdsReady);
}

// Unlike question points, which are cleared as soon as they make an ad due, scene points stay
// until an ad is really shown. With a threshold of 2 the second message makes the ad due and
// checks at once, but both drivers are empty, so the total stays at 2.
TEST_F(AdCheckTest, SceneButtonsCheckAtOnceAndKeepTheirPointsWhileNothingIsReady) {
    openTitle();
    networkUp();
    run->frames(2);
    ads().numberOfScenesBetweenAds = 2;
    admob().admobInterstitualReceived = false;
    childDriver().canShowAds = false;
    engine().dispatcher().send("OnSceneOver", 1.0f);
    EXPECT_FALSE(ads().isAdsReady);
    engine().dispatcher().send("OnSceneOver", 1.0f);
    EXPECT_TRUE(ads().isAdsReady) << "due, but nothing ready";
    EXPECT_EQ(ads().scenePoints, 2.f);
    EXPECT_TRUE(run->logs().contains("1 more Scene Points"));
    EXPECT_TRUE(run->logs().contains("2 Total Scene Points "));

    admob().admobInterstitualReceived = true;  // a load came in
    // This check draws for itself. Giving the first bucket the weight 99 makes every draw from 1
    // to 99 land there, so the outcome does not depend on chance.
    ads().AdmobWeight = 99;
    engine().dispatcher().send("OnSceneOver", 1.0f);
    EXPECT_TRUE(bannerNet().showing() || childNet().showing()) << "shown inside the send";
    EXPECT_EQ(ads().scenePoints, 0.f);
    EXPECT_FALSE(ads().loopWaitsForAd()) << "no question loop waits for a scene button's ad";
}

TEST_F(AdCheckTest, TheShowPathClearsThePointsHidesTheCarryingBannerAndStopsMusicThatIsOn) {
    struct Case {
        bool admobBanner, saBanner, musicOn;
        bool admobHidden, childHidden;
    } cases[] = {
        {true, false, true, true, false},
        {false, true, true, false, true},
        {true, true, false, true, false},  // both: the banner-and-interstitial network's
        {false, true, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.admobBanner ? "admob" : "") + (c.saBanner ? " sa" : "") +
                     (c.musicOn ? " music on" : " music off"));
        openTitle(c.musicOn);
        networkUp();
        run->frames(2);
        // The flags are set after the start so that they replace whatever banner choice the set-up
        // made.
        ads().admobBanner = c.admobBanner;
        ads().saBanner = c.saBanner;
        // The high threshold keeps the 5 points counted, so there is something for the show path
        // to clear.
        ads().numberOfActivitiesBetweenAds = 100;
        engine().dispatcher().send("QUESTIONOVER", 5.0f);
        // Set by hand because reaching the threshold would already have cleared the points, and
        // the check below could not tell who did it.
        ads().isAdsReady = true;
        const size_t hides = bannerNet().calls("banner.hide").size();
        const size_t closes = childNet().calls("banner.close").size();
        const double at = run->time();
        // With the scene's weights, 40 picks the banner-and-interstitial network's interstitial
        // and 99 the child-directed video. The banner that gets hidden follows the flags, not the
        // network that shows the ad.
        ASSERT_TRUE(ads().checkWithDraw(c.admobBanner ? 40 : 99));
        EXPECT_EQ(ads().adPoints, 0.f);
        EXPECT_FALSE(ads().isAdsReady);
        EXPECT_EQ(bannerNet().calls("banner.hide").size(), hides + (c.admobHidden ? 1 : 0));
        EXPECT_EQ(childNet().calls("banner.close").size(), closes + (c.childHidden ? 1 : 0));
        EXPECT_EQ(musicEvent(false, at), c.musicOn) << "the driver stops the music only when it is on";
    }
}

// These tests play in the game scene, where a loop asks one question after another. StandInGame
// counts the questions set up and the most that ran at once, which shows both a loop that never
// came back and one that was started twice.
class AdResumeTest : public AdsWorld {
  protected:
    /** Lets the running question end with an ad due, so its check starts one. */
    void adAfterThisQuestion() {
        // The question already running is not cut short: the ad is only marked as due, and the
        // loop's check at the end of the question picks it up.
        makeDue();
        const int before = StandInGame::setups;
        ASSERT_TRUE(stepUntil([&] { return bannerNet().showing() || childNet().showing(); }));
        EXPECT_EQ(StandInGame::setups, before) << "the loop stopped for the ad";
        EXPECT_TRUE(run->logs().contains("toads"));
        EXPECT_TRUE(ads().loopWaitsForAd());
    }
    /** Steps until the manager has heard of the close; the frame of that. */
    long long untilClosed() {
        // Clearing first makes sure the line found belongs to this close and not to an earlier ad
        // in the same run. The frame number returned is the zero point for counting the frames of
        // the delay.
        run->logs().clear();
        EXPECT_TRUE(stepUntil([&] { return run->logs().contains("Ads Closed"); }));
        return engine().frameCount();
    }
};

TEST_F(AdResumeTest, ThreeTenthsOfASecondAfterTheCloseEverythingComesBack) {
    for (bool musicOn : {true, false}) {
        SCOPED_TRACE(musicOn ? "music on" : "music off");
        openGame(musicOn);
        // With 99 the loop's own draw, which the test does not force, can only choose bucket 1.
        ads().AdmobWeight = 99;  // the banner-and-interstitial network's interstitial
        adAfterThisQuestion();
        // Set while the ad is on screen, after the show path has done its clearing, so that a 0
        // later on proves the resume clears the scene points too.
        ads().scenePoints = 1.f;
        const int setups = StandInGame::setups;
        const size_t shows = bannerNet().calls("banner.show").size();
        ASSERT_TRUE(bannerNet().closeNow());
        const long long closed = untilClosed();
        const double closedAt = run->time();

        run->frames(8);  // 0.27 s: nothing yet
        EXPECT_FALSE(run->logs().contains("Reset Game"));
        EXPECT_FALSE(musicEvent(true, closedAt));
        run->frames(1);  // 0.3 s exactly
        // At 30 frames a second 0.3 s is nine frames. Checking at eight and at nine pins the
        // resume to one frame, so neither a shorter nor a longer delay passes.
        EXPECT_EQ(engine().frameCount(), closed + 9);
        EXPECT_TRUE(run->logs().contains("Reset Game"));
        EXPECT_EQ(musicEvent(true, closedAt), musicOn);
        EXPECT_EQ(ads().adPoints, 0.f);
        EXPECT_EQ(ads().scenePoints, 0.f);
        EXPECT_FALSE(ads().isAdsReady);
        EXPECT_FALSE(ads().loopWaitsForAd());
        EXPECT_EQ(bannerNet().calls("banner.show").size(), shows + 1) << "the banner is back";
        EXPECT_TRUE(run->logs().contains("not to ads")) << "the loop's check answered false";

        run->advance(1.0);
        EXPECT_EQ(StandInGame::setups, setups + 1) << "exactly one next question";
        EXPECT_EQ(StandInGame::mostAtOnce, 1);
    }
}

// Two hours at 30 frames a second are 216000 frames. A delay worked out from a clock that has
// grown this large could round to the frame before or after, so the nine-frame check is repeated
// here.
TEST_F(AdResumeTest, TheResumeStaysOnItsFrameLateInALongSession) {
    openGame();
    // No question count in two hours comes near a million points, so no ad interrupts the long
    // run.
    ads().numberOfActivitiesBetweenAds = 1000000;
    StandInGame::seconds = 300.0;  // few questions while the clock runs on for two hours
    run->advance(2 * 3600.0);
    StandInGame::seconds = 0.5;
    ads().AdmobWeight = 99;
    ads().numberOfActivitiesBetweenAds = 8;
    makeDue();
    // The question in progress was begun with the 300-second length and may have most of it left,
    // so the wait allows 400 seconds before it gives up.
    ASSERT_TRUE(stepUntil([&] { return bannerNet().showing(); }, 400.0));
    ASSERT_TRUE(bannerNet().closeNow());
    const long long closed = untilClosed();
    run->frames(8);
    EXPECT_FALSE(run->logs().contains("Reset Game"));
    run->frames(1);
    EXPECT_EQ(engine().frameCount(), closed + 9);
    EXPECT_TRUE(run->logs().contains("Reset Game"));
}

TEST_F(AdResumeTest, AnAdThatFailsToShowAfterAllResumesTheLoop) {
    for (bool child : {false, true}) {
        SCOPED_TRACE(child ? "child-directed video" : "banner-and-interstitial interstitial");
        openGame();
        // The weights leave one bucket open in each pass: 99 for the interstitial with the other
        // two at 0, or 99 for the video.
        ads().AdmobWeight = child ? 0 : 99;
        ads().SuperAIntertitialWeight = 0;
        ads().SuperAVideoWeight = child ? 99 : 0;
        // The failure is armed before the ad is due, so it meets the show that the loop's check
        // asks for.
        if (child)
            childNet().failNextShow();
        else
            bannerNet().failNextShow();
        makeDue();
        const int setups = StandInGame::setups;
        run->logs().clear();
        ASSERT_TRUE(stepUntil([&] { return run->logs().contains("toads"); }));
        // By now the loop has stopped for an ad that never appeared, so no close will come from
        // the screen. Without the failed show counting as one, the game would stay without a next
        // question.
        ASSERT_TRUE(stepUntil([&] { return run->logs().contains("Reset Game"); }, 2.0))
            << "the failed show counts as closed";
        EXPECT_TRUE(run->logs().contains(child ? "adFailedToShow for 13" : "Interstitial Failed to show: "));
        run->advance(0.5);
        EXPECT_EQ(StandInGame::setups, setups + 1);
        EXPECT_EQ(StandInGame::mostAtOnce, 1);
    }
}

TEST_F(AdResumeTest, ASecondCloseOrAnAdTheLoopNeverWaitedForStartsNoQuestion) {
    openGame();
    ads().AdmobWeight = 99;
    adAfterThisQuestion();
    ASSERT_TRUE(bannerNet().closeNow());
    untilClosed();
    // Each driver has its own close event and the manager listens to both, so a repeat can come
    // from either. Only the first close finds the loop waiting; the later ones must not start it
    // again.
    tapwise::AdmobController::AdsClosed.raise();  // the same close reported twice
    tapwise::SuperAwesomeScript::AdsClosed.raise();
    run->advance(1.0);
    EXPECT_EQ(run->logs().count("Reset Game"), 1);

    // A fallback ad during a question: the banner-and-interstitial network has nothing, so the
    // child-directed video takes its place; its close brings the banner back but no question.
    admob().admobInterstitualReceived = false;
    ASSERT_TRUE(childDriver().canShowAds);
    // Raising the event directly skips the check, so an ad appears while the loop is busy with a
    // question and is not waiting for it.
    AdManager::ShowAdmobInterstitual.raise();
    run->frames(1);
    ASSERT_TRUE(childNet().showing());
    EXPECT_TRUE(run->logs().contains("No Ad Loaded "));
    ASSERT_TRUE(childNet().closeNow());
    // The close reaches the manager in a later frame, not inside closeNow(), so clearing here
    // drops the first ad's lines without losing the "Ads Closed" counted below.
    run->logs().clear();
    run->advance(1.0);
    EXPECT_TRUE(run->logs().contains("adClicked for 13"));
    EXPECT_EQ(run->logs().count("Ads Closed"), 1);
    EXPECT_FALSE(run->logs().contains("Reset Game"));
    // Long enough for several more questions, so a second loop started by mistake would overlap
    // with the first and show in the count.
    run->advance(6.0);
    EXPECT_EQ(StandInGame::mostAtOnce, 1) << "never two questions at once";
}

TEST_F(AdResumeTest, ACloseOutsideTheGameSceneRestartsNoLoop) {
    openTitle();
    networkUp();
    run->frames(2);
    // A threshold of 1 lets a single scene button bring up the ad without any question loop
    // running.
    ads().numberOfScenesBetweenAds = 1;
    ads().AdmobWeight = 99;
    engine().dispatcher().send("OnSceneOver", 1.0f);
    ASSERT_TRUE(bannerNet().showing());
    ASSERT_TRUE(bannerNet().closeNow());
    // One second is well past the 0.3 s delay, so a restart that was going to happen would have
    // left its line by now. The points are cleared all the same.
    run->advance(1.0);
    EXPECT_TRUE(run->logs().contains("Ads Closed"));
    EXPECT_FALSE(run->logs().contains("Reset Game"));
    EXPECT_EQ(ads().scenePoints, 0.f);
}

TEST_F(AdCheckTest, BannerFallbacksAndLoadRequestsAreHandedOn) {
    openTitle();
    run->frames(2);
    const size_t bannerLoads = childNet().calls("banner.load").size();
    // The event goes straight through to the other driver: the load is counted with no frame in
    // between.
    tapwise::AdmobController::BannerNotLoaded.raise();
    EXPECT_EQ(childNet().calls("banner.load").size(), bannerLoads + 1) << "the other network's banner";
    EXPECT_TRUE(ads().admobBanner) << "the choice itself stays";

    const size_t videoLoads = childNet().calls("video.load").size();
    const size_t interstitialLoads = childNet().calls("interstitial.load").size();
    // These two events hand the request back to the same network, each for its own format, so each
    // count rises by exactly one.
    tapwise::SuperAwesomeScript::SAVideoNotLoaded.raise();
    tapwise::SuperAwesomeScript::SAInterstitualNotLoaded.raise();
    EXPECT_EQ(childNet().calls("video.load").size(), videoLoads + 1);
    EXPECT_EQ(childNet().calls("interstitial.load").size(), interstitialLoads + 1);
}

TEST_F(AdCheckTest, ALaterAdManagerGoesWholeBeforeAnyOfItsPartsIsEnabled) {
    openTitle();
    // The address is kept because a replacement object would have the same name and values; only
    // identity shows that the first manager outlived both scene changes.
    AdManager* first = &ads();
    const size_t bannersMade = bannerNet().calls("banner.create").size();
    const size_t childBannersMade = childNet().calls("banner.create").size();
    // The title's network probe logs this line each time it finds no connection, so the count
    // tells whether the second title ran a probe of its own.
    const int probes = run->logs().count("no net");
    run->load("LevelScreenScene");
    run->frames(1);
    run->load("MenuScreenScene");  // the title again brings a second "AdManager"
    run->frames(2);
    EXPECT_EQ(&ads(), first);
    int objects = 0;
    // The comparison adds 1 for each object with that name and 0 for the others, so a copy that
    // lingered after its removal would make the total 2.
    for (auto* o : engine().objects()) objects += o->name == "AdManager";
    EXPECT_EQ(objects, 1);
    // A driver creates its banner when it is enabled. Equal counts therefore show that the second
    // manager was removed before its drivers got that far, not cleaned up afterwards, when a
    // second banner would already exist.
    EXPECT_EQ(bannerNet().calls("banner.create").size(), bannersMade) << "the copy's drivers never ran";
    EXPECT_EQ(childNet().calls("banner.create").size(), childBannersMade);
    EXPECT_EQ(run->logs().count("no net"), probes + 1) << "the probe asks again";
}

}  // namespace
}  // namespace adstest
