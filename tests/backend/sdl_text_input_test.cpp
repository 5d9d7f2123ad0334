// Keyboard text in the window: typed characters reach the focused field
// through its filters, Backspace removes one, Enter confirms, Escape leaves.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/sdl/sdl_backend.hpp"
#include "engine/render/ui.hpp"
#include "engine/render/ui_system.hpp"

namespace {

class SdlTextInputTest : public ::testing::Test {
  protected:
    // The environment is set before the backend is built and opened, because SDL picks its drivers
    // when its subsystems start. The last argument 0 keeps a value already present, so a run can
    // still choose another driver from outside.
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        engine = std::make_unique<tw::Engine>();
        backend = std::make_unique<tw::SdlBackend>(*engine);
        tw::WindowSettings s;
        s.offscreen = true;
        s.audio = false;
        ASSERT_TRUE(backend->open(s)) << backend->error();
        auto* canvas = engine->createObject("Canvas");
        canvas->addComponent<tw::Canvas>();
        auto* obj = engine->createObject("Year", canvas);
        obj->addComponent<tw::RectTransform>()->sizeDelta = {200, 60};
        field = obj->addComponent<tw::UIInputField>();
        field->digitsOnly = true;
        field->characterLimit = 4;
        field->onSubmit = [this](const std::string& typed) { submitted.push_back(typed); };
    }
    void TearDown() override {
        // The backend was built on *engine, so it goes before the engine does.
        backend.reset();
        engine.reset();
    }
    void text(const char* chars) {
        SDL_Event ev{};
        ev.type = SDL_TEXTINPUT;
        // The event starts zeroed and the last byte of the buffer is left alone, so the text stays
        // terminated; longer input is cut short.
        std::strncpy(ev.text.text, chars, sizeof ev.text.text - 1);
        backend->handleEvent(ev);
    }
    void key(SDL_Keycode k) {
        SDL_Event ev{};
        ev.type = SDL_KEYDOWN;
        ev.key.keysym.sym = k;
        backend->handleEvent(ev);
    }

    std::unique_ptr<tw::Engine> engine;
    std::unique_ptr<tw::SdlBackend> backend;
    tw::UIInputField* field = nullptr;
    std::vector<std::string> submitted;
};

TEST_F(SdlTextInputTest, DigitsBackspaceAndEnterReachTheFocusedField) {
    text("7");
    EXPECT_EQ(field->text(), "") << "no field has the focus: typing goes nowhere";
    field->setFocused(true);
    // Focus alone is not checked against SDL: a frame runs first, here and after Enter, before the
    // text-input state is read.
    ASSERT_TRUE(backend->frame(1.0 / 30));
    EXPECT_TRUE(SDL_IsTextInputActive()) << "the window asks for text while a field has the focus";

    // The field goes "19", still "19" after the filtered x, "198", "19" after Backspace, "199",
    // then "1990".
    text("19");
    text("x");
    text("8");
    key(SDLK_BACKSPACE);
    text("9");
    text("0");
    EXPECT_EQ(field->text(), "1990");
    text("5");
    EXPECT_EQ(field->text(), "1990") << "four digits at most";
    key(SDLK_RETURN);
    EXPECT_EQ(submitted, (std::vector<std::string>{"1990"}));
    EXPECT_FALSE(field->focused());
    ASSERT_TRUE(backend->frame(1.0 / 30));
    EXPECT_FALSE(SDL_IsTextInputActive());

    // Enter took the focus away, so it is set again before each closing key.
    field->setFocused(true);
    key(SDLK_KP_ENTER);
    EXPECT_EQ(submitted.size(), 2u) << "the keypad's Enter confirms too";
    field->setFocused(true);
    key(SDLK_ESCAPE);
    EXPECT_FALSE(field->focused()) << "Escape leaves the field";
    EXPECT_EQ(submitted.size(), 2u) << "without confirming";
}

}  // namespace
