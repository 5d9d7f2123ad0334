/*
 * Registers a callable name whose handler sends a fixed amount through the engine's dispatcher.
 */
#include "ads/test_call_ads.hpp"

#include "engine/messages/dispatcher.hpp"

namespace tapwise {

void TestCallAds::awake() {
    defineMethod("callAds", [this](const tw::Params&) { callAds(); });
}

void TestCallAds::callAds() {
    engine().dispatcher().send("QUESTIONOVER", 8.0f);
}

}  // namespace tapwise
