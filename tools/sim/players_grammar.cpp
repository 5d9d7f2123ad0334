// The simulator's players of the grammar games. The word-class games need
// none of their own: their words carry NewTouch, so the generic tap player
// taps every word of the asked class (right) or any word (random). The
// punctuation game is answered by dragging its mark copies.
#include <random>
#include <vector>

#include "app/drag_script.hpp"
#include "engine/core/object.hpp"
#include "engine/input/collider.hpp"
#include "engine/input/pointer.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/screen.hpp"
#include "engine/render/ui.hpp"
#include "games/grammar/punctuation_game.hpp"
#include "games/grammar/sentence_group.hpp"
#include "tools/sim/players.hpp"

namespace tapwise::sim {

namespace {

/** A copy the child can grab now: its handle is on and its collider takes a press. */
bool grabbable(tw::GameObject* copy) {
    if (!copy) return false;
    auto* handle = copy->getComponent<DragScript>();
    auto* box = copy->getComponent<tw::BoxCollider2D>();
    return handle && handle->isActiveAndEnabled() && box && box->hittable();
}

/** Where a press grabs the copy: its collider's centre, on the text. */
tw::Vec3 grabPoint(tw::GameObject& copy) {
    auto* box = copy.getComponent<tw::BoxCollider2D>();
    return box ? box->worldCenter() : copy.transform().position();
}

std::string textOf(tw::GameObject* o) {
    auto* t = grammar::textOf(o);
    return t ? t->text : std::string();
}

/** A world point anywhere in the camera's view. */
tw::Vec3 anywhere(std::mt19937& rng) {
    std::uniform_real_distribution<float> x(0.f, static_cast<float>(tw::Screen::width()));
    std::uniform_real_distribution<float> y(0.f, static_cast<float>(tw::Screen::height()));
    const tw::Vec3 screen{x(rng), y(rng), 0};
    if (const tw::Camera* cam = tw::Camera::main()) return cam->screenToWorldPoint(screen);
    return tw::Camera::screenToWorld(screen, {}, 5.f);
}

/**
 * Right: drags the first grabbable copy so that it lands on an open slot of
 * its mark (the grab point moves by the copy-to-slot distance). Random: drags
 * a copy onto one of the gaps (whichever mark it is) or anywhere in view, or
 * taps a word; a drop on any word of a long sentence so seldom finds the
 * gap that a question could last minutes.
 */
void playPunctuation(Turn& turn) {
    auto* game = dynamic_cast<PunctuationGame*>(turn.game);
    if (!game || !game->answering()) return;
    std::vector<tw::GameObject*> copies, words;
    for (int i = 0; i < game->tempLength; ++i) {
        if (grabbable(game->copy(i))) copies.push_back(game->copy(i));
        if (tw::GameObject* w = game->word(i)) words.push_back(w);
    }
    if (copies.empty()) return;

    if (turn.who == Player::Right) {
        for (tw::GameObject* c : copies)
            for (tw::GameObject* slot : words) {
                if (!grammar::colliderOn(slot) || textOf(slot) != textOf(c)) continue;
                const tw::Vec3 from = grabPoint(*c);
                const tw::Vec3 by = slot->transform().position() - c->transform().position();
                turn.drag.start(from, from + tw::Vec3{by.x, by.y, 0});
                return;
            }
        return;
    }

    std::uniform_int_distribution<size_t> pickCopy(0, copies.size() - 1);
    std::uniform_int_distribution<size_t> pickWord(0, words.size() - 1);
    std::uniform_int_distribution<int> choice(0, 2);
    switch (choice(turn.rng)) {
        case 0: {  // a tap on a word: nothing but the copy lying there, if any, takes it
            auto& pointer = turn.engine.system<tw::PointerSystem>();
            tw::GameObject* w = words[pickWord(turn.rng)];
            if (!leavesTheGame(pointer.pick(tw::PointerSystem::screenCenterOf(*w)))) pointer.tapObject(w);
            break;
        }
        case 1: {  // a copy dropped on a gap (one of the open slots), right mark or not, else on a word
            tw::GameObject* c = copies[pickCopy(turn.rng)];
            const tw::Vec3 from = grabPoint(*c);
            std::vector<tw::GameObject*> gaps;
            for (tw::GameObject* w : words) {
                if (!grammar::colliderOn(w)) continue;
                for (tw::GameObject* mark : copies)
                    if (textOf(mark) == textOf(w)) {
                        gaps.push_back(w);
                        break;
                    }
            }
            tw::GameObject* onto = gaps.empty() ? words[pickWord(turn.rng)] : pickOne(gaps, turn.rng);
            const tw::Vec3 by = onto->transform().position() - c->transform().position();
            turn.drag.start(from, from + tw::Vec3{by.x, by.y, 0});
            break;
        }
        default: {  // a copy dropped anywhere
            tw::GameObject* c = copies[pickCopy(turn.rng)];
            turn.drag.start(grabPoint(*c), anywhere(turn.rng));
            break;
        }
    }
}

}  // namespace

void addGrammarPlayers(Players& players) {
    players.add("PunctuationGame", playPunctuation);
}

}  // namespace tapwise::sim
