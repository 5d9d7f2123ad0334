// The category screen: one button per category (1 to 12), one for play-all
// (13) and the home button back to the title.
#include <array>
#include <string>

#include "app/progress_btn_script.hpp"
#include "engine/core/text.hpp"
#include "scenes/register.hpp"
#include "scenes/scene_kit.hpp"

namespace tapwise {

using namespace scenekit;

namespace {

struct CategoryButton {
    int number;
    const char* icon;   // under sprites/categories/
    const char* label;  // a line break where one line would not fit at kLabelSize
};

constexpr std::array<CategoryButton, 13> kButtons{{
    {1, "multiplication", "Multiplication"},
    {2, "bubbles", "Number\nBubbles"},
    {3, "money", "Money"},
    {4, "add-subtract", "Add &\nSubtract"},
    {5, "tenses", "Verb Tenses"},
    {6, "place-value", "Place Value"},
    {7, "parts-of-speech", "Parts of\nSpeech"},
    {8, "spelling", "Spelling"},
    {9, "punctuation", "Punctuation"},
    {10, "synonyms-antonyms", "Synonyms &\nAntonyms"},
    {11, "time", "Telling Time"},
    {12, "alphabet", "ABC Order"},
    {13, "play-all", "Play All"},
}};

// Three columns of four rows; play-all centred below them.
constexpr float kColumns[3] = {1.82f, 5.12f, 8.42f};
constexpr float kRows[4] = {5.85f, 4.55f, 3.25f, 1.95f};
constexpr tw::Vec3 kPlayAll{5.12f, 0.75f, 0.f};
constexpr float kButtonScale = 0.9f;
// Every label at one size, the largest at which the widest line ("Multiplication") fits the box.
constexpr float kLabelSize = 2.6f;
constexpr tw::Vec2 kLabelBox{1.75f, 0.9f};

}  // namespace

void buildLevelScreenScene(tw::Engine& e) {
    addCamera(e);
    addSprite(e, "Background", "sprites/board/background", kCentre, -10);
    addText(e, "Heading", "Choose a game", {5.12f, 7.1f, 0.f}, 5.f, kInk, 1);

    auto* home =
        addButton(e, "HomeButton", "sprites/ui/home", {0.65f, 7.05f, 0.f}, 2, "homebtnScreen", {}, 0.8f);
    home->addComponent<ProgressBtnScript>();

    for (size_t i = 0; i < kButtons.size(); ++i) {
        const auto& b = kButtons[i];
        tw::Vec3 at = i < 12 ? tw::Vec3{kColumns[i % 3], kRows[i / 3], 0.f} : kPlayAll;
        std::string name = b.number == 13 ? "PlayAll" : "Category" + tw::toText(b.number);
        auto* button =
            addButton(e, name, "sprites/ui/category-button", at, 2, "gameSelect", b.number, kButtonScale);
        button->addComponent<ProgressBtnScript>();
        // The icon sits on the white disc at the left of the tile, the label to its right.
        addSprite(e, "Icon", std::string("sprites/categories/") + b.icon, {-0.9f, 0.04f, 0.f}, 3, button);
        auto* label =
            addText(e, "Label", b.label, {0.5f, 0.04f, 0.f}, kLabelSize, tw::Color::white(), 4, button);
        label->rectSize = kLabelBox;
    }
}

}  // namespace tapwise
