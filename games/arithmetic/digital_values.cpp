#include "games/arithmetic/digital_values.hpp"

#include "app/answer_vars.hpp"
#include "app/audio_fx.hpp"
#include "app/game_decider.hpp"
#include "app/new_touch.hpp"
#include "app/particle_manager.hpp"
#include "app/question_answer_audio.hpp"
#include "app/question_manager.hpp"
#include "engine/core/clock.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/text.hpp"
#include "engine/input/collider.hpp"
#include "engine/messages/dispatcher.hpp"
#include "engine/render/text_mesh.hpp"
#include "engine/tween/tween.hpp"
#include "games/arithmetic/distinct_draw.hpp"

namespace tapwise {

namespace {

constexpr std::array<float, 3> kButtonX{2.92f, 5.12f, 7.28f};
constexpr float kButtonY = 2.3f;
constexpr float kButtonFontSize = 5.f;
constexpr float kNumberFontSize = 10.f;
constexpr float kQuestionWidth = 6.f;

tw::TextMesh* textOf(tw::GameObject* o) {
    return o ? o->getComponentInChildren<tw::TextMesh>() : nullptr;
}

void keepUnder(tw::GameObject* child, tw::GameObject* parent) {
    if (child && parent) child->transform().setParent(&parent->transform(), true);
}

void switchOff(tw::GameObject* o) {
    if (!o) return;
    if (auto* c = o->getComponent<tw::BoxCollider2D>()) c->setEnabled(false);
}

}  // namespace

void DigitalValues::awake() {
    defineMethod("destroyObjects", [this](const tw::Params&) { destroyObjects(); });
}

void DigitalValues::start() {
    character = engine().find("CharacterAvatarUI");
    if (auto* c = character.get()) anim = c->getComponentInChildren<tw::Animator>();
    if (auto* a = anim.get())
        a->play("Idle");
    else
        warnOnce("DigitalValues: no animator on \"CharacterAvatarUI\"; the mascot stays as it is");
}

void DigitalValues::warnOnce(const std::string& line) {
    if (warned_.insert(line).second) tw::log(line);
}

tw::GameObject* DigitalValues::makeCopy(const tw::Template& t, tw::Vec3 position, const char* what) {
    if (!t) {
        warnOnce("DigitalValues: no " + std::string(what) + " template is set");
        return nullptr;
    }
    return engine().instantiate(t, position);
}

void DigitalValues::SetupQuestion() {
    gameManager = engine().find("GameManager");
    gameDecider = gameObject().getComponent<GameDecider>();
    tw::Clock::reseedRandom();
    placeNum = {};
    QuestionManager::setQuestionText("Choose the correct answer");

    const auto digits = drawDistinct(
        3, [] { return tw::Random::range(1, 9); }, {}, {1, 2, 3, 4, 5, 6, 7, 8}, "DigitalValues");
    firstNum = digits[0];
    secondNum = digits[1];
    thirdNum = digits[2];
    textNum = tw::toText(firstNum) + tw::toText(secondNum) + tw::toText(thirdNum);

    // Hundreds and tens list d, 10 d, 100 d; ones lists d, 100 d, 10 d. The right button differs by place.
    const int place = tw::Random::range(0, 3);
    const int d = place == 0 ? firstNum : place == 1 ? secondNum : thirdNum;
    placeNum[0] = d;
    placeNum[1] = place == 2 ? 100 * d : 10 * d;
    placeNum[2] = place == 2 ? 10 * d : 100 * d;
    answerNum = place == 0 ? 2 : place == 1 ? 1 : 0;
    const std::string digit = tw::toText(d);

    answerVars2 = gameManager ? gameManager->getComponent<AnswerVars>() : nullptr;
    if (auto* slot = answerVars2.get())
        slot->correctAnswer = answerNum;
    else
        warnOnce("DigitalValues: no AnswerVars on \"GameManager\"; taps cannot be checked");

    QuestionAnswerAudio::queQuestion("digitalValues", digit);
    startRoutine(QuestionAnswerAudio::playQuestion());

    objectGroup = engine().createObject("Group Object");
    tw::GameObject* group = objectGroup.get();

    objectQuestion = makeCopy(prefabText, {5.12f, 5.5f, 0}, "text");
    if (auto* t = textOf(objectQuestion.get())) {
        t->rectSize.x = kQuestionWidth;
        t->text = "What is the value of the " + digit + " digit?";
    }
    keepUnder(objectQuestion.get(), group);

    displayNum = makeCopy(prefabText, {5.12f, 4.f, 0}, "text");
    if (auto* t = textOf(displayNum.get())) {
        t->text = textNum;
        t->fontSize = kNumberFontSize;
    }
    keepUnder(displayNum.get(), group);

    tw::Handle<tw::GameObject>* slots[3] = {&btn1, &btn2, &btn3};
    for (size_t i = 0; i < 3; ++i) {
        tw::GameObject* b = makeCopy(btnRectPrefab, {kButtonX[i], kButtonY, 0}, "button");
        *slots[i] = b;
        if (auto* t = textOf(b)) {
            t->fontSize = kButtonFontSize;
            t->text = tw::toText(placeNum[i]);
        }
        if (b) {
            auto* touch = b->addComponent<NewTouch>();
            touch->currentGame = "digitalValue";
            touch->answerNumber = static_cast<int>(i);
        }
        keepUnder(b, group);
    }
}

void DigitalValues::spinCorrect() {
    switchOff(btn1.get());
    switchOff(btn2.get());
    switchOff(btn3.get());
    tw::GameObject* right = answerNum == 0 ? btn1.get() : answerNum == 1 ? btn2.get() : btn3.get();
    if (right) {
        tw::Tween::rotateBy(right, tw::TweenArgs()
                                       .withZ(2)
                                       .withEase(tw::Ease::EaseInOutBack)
                                       .withLoop(tw::Loop::PingPong)
                                       .withDelay(0));
        startRoutine(ParticleManager::playParticle("blast", right->transform().position()));
    }
    QuestionAnswerAudio::playPositiveAudio();
    AudioFx::playCorrectAudio();
    if (auto* a = anim.get()) a->play("Yes");
    startRoutine(animIdle());
    startRoutine(delayedDestroyObjects());
}

void DigitalValues::wrongAnswer() {
    if (auto* a = anim.get()) a->play("No");
    startRoutine(animIdle());
}

tw::Routine DigitalValues::animIdle() {
    co_await tw::WaitSeconds{1.0};
    if (auto* a = anim.get()) a->play("Idle");
}

tw::Routine DigitalValues::delayedDestroyObjects() {
    co_await tw::WaitSeconds{3.0};
    if (auto* o = objectGroup.get()) tw::destroy(o);
    if (auto* dec = gameDecider.get()) dec->decideWhichGame();
    tw::send("QUESTIONOVER", tw::Value(1.0f));
}

void DigitalValues::destroyObjects() {
    tw::log("Destroy fired");
    if (auto* o = objectGroup.get()) tw::destroy(o);
    if (auto* dec = gameDecider.get()) dec->decideWhichGame();
}

}  // namespace tapwise
