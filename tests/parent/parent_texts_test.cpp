// What a parent reads on the parent screens: the app's name as its setting
// gives it, who speaks the clips, the info strip cutting no text line, and
// the music button's state inside its face.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_settings.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/text_measure.hpp"
#include "engine/render/text_mesh.hpp"
#include "engine/storage/settings.hpp"
#include "tests/parent/parent_world.hpp"

namespace {

using parenttest::ParentWorld;

class ParentTextsTest : public ParentWorld {
  protected:
    void TearDown() override { tw::Settings::set("appName", keptName); }
    std::vector<tw::TextMesh*> worldTexts() {
        std::vector<tw::TextMesh*> out;
        for (auto* t : engine().findObjectsOfType<tw::TextMesh>())
            if (t->gameObject().activeInHierarchy()) out.push_back(t);
        return out;
    }
    std::string allText() {
        std::string all;
        for (auto* t : worldTexts()) all += t->text + "\n";
        for (auto* t : engine().findObjectsOfType<tw::UIText>()) all += t->text + "\n";
        return all;
    }
    std::string keptName = (tapwise::ensureSettings(), tw::Settings::get("appName"));
};

TEST_F(ParentTextsTest, TheCreditsAndTheRatingNameTheAppAsItsSettingDoes) {
    tw::Settings::set("appName", "Kiddo Sums");
    openAt("CreditScreen");
    std::string all = allText();
    EXPECT_EQ(all.find("Tapwise"), std::string::npos) << all;
    EXPECT_NE(all.find("Kiddo Sums: learning games"), std::string::npos) << all;
    EXPECT_NE(all.find("Visit the Kiddo Sums makers"), std::string::npos) << all;

    openAt("SettingScreen");
    engine().dispatcher().send("RATEUSPOPUP", 0);
    all = allText();
    EXPECT_EQ(all.find("Tapwise"), std::string::npos) << all;
    EXPECT_NE(all.find("Do you like Kiddo Sums?"), std::string::npos) << all;

    tw::Settings::set("appName", "");  // no name set: the built-in one, never a gap
    openAt("CreditScreen");
    EXPECT_NE(allText().find("Tapwise: learning games"), std::string::npos);
}

TEST_F(ParentTextsTest, TheCreditsNameTheVoiceThatSpeaksTheClips) {
    openAt("CreditScreen");
    const std::string all = allText();
    EXPECT_NE(all.find("Spoken by flite"), std::string::npos) << all;
    EXPECT_EQ(all.find("eSpeak"), std::string::npos) << all;
}

TEST_F(ParentTextsTest, TheInfoStripCoversNoTextLineByHalf) {
    openAt("CreditScreen");
    tap("InfoButton");
    run->advance(1.2);
    auto* strip = find("InfoStrip")->getComponent<tw::SpriteRenderer>();
    ASSERT_TRUE(strip->sprite);
    // The strip's picture is drawn from 8 to 162 of its 170 pixels (the rest is its shadow and margin).
    const auto b = strip->bounds();
    const float top = b.max().y - b.size.y * 8.f / 170.f, bottom = b.min().y + b.size.y * 8.f / 170.f;
    int above = 0;
    for (auto* t : worldTexts()) {
        if (t->sortingOrder > strip->sortingOrder) continue;  // the strip's own text
        const float y = t->transform().position().y, h = t->textSize().y * t->transform().lossyScale().y;
        const float low = y - h / 2, high = y + h / 2;
        SCOPED_TRACE(t->text);
        const bool clear = low >= top || high <= bottom;
        const bool covered = low >= bottom && high <= top;
        EXPECT_TRUE(clear || covered)
            << "from " << low << " to " << high << ", strip " << bottom << " to " << top;
        if (t->gameObject().name == "CreditLine" && low >= top) ++above;
    }
    EXPECT_EQ(above, 4) << "every credit line stays readable above the strip";
}

TEST_F(ParentTextsTest, TheMusicStateSitsInsideTheButtonsFace) {
    openAt("SettingScreen");
    auto* button = find("MusicButton")->getComponent<tw::SpriteRenderer>();
    const auto b = button->bounds();
    // The face is drawn from 6 to 106 of the picture's 120 pixels inside its border.
    const float faceBottom = b.max().y - b.size.y * 106.f / 120.f;
    auto* state = find("MusicText")->getComponent<tw::UIText>();
    // Its line (the font's full height, not only the letters) ends above the face's lower edge.
    for (const char* text : {"On", "Off"}) {
        SCOPED_TRACE(text);
        const float h = tw::TextMeasure::measure(text, state->fontSize).y / 100.f;
        const float y = state->transform().position().y;
        EXPECT_GE(y - h / 2, faceBottom);
    }
}

}  // namespace
