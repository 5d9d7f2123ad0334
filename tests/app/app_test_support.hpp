#pragma once
// Shared pieces of the app tests: a data folder of tiny clips with known
// lengths, recording stand-ins for the games (named like the real classes,
// since the loop and the tap handler find games by the name they give themselves), and a small
// ad manager that answers as told.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/ad_checker.hpp"
#include "app/quiz_game.hpp"
#include "engine/audio/audio.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/resources.hpp"

namespace apptest {

namespace fs = std::filesystem;

/**
 * A temporary data folder: WAV clips of chosen lengths behind resource paths,
 * made the resource root on commit() and forgotten (the previous root
 * restored) when it goes.
 */
class ClipFolder {
  public:
    explicit ClipFolder(const std::string& tag) {
        previous_ = tw::Resources::root();
        dir_ = fs::temp_directory_path() / ("tapwise-app-" + std::to_string(::getpid()) + "-" + tag);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    ~ClipFolder() {
        if (!previous_.empty()) tw::Resources::setRoot(previous_);
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    ClipFolder(const ClipFolder&) = delete;
    ClipFolder& operator=(const ClipFolder&) = delete;

    /** A silent mono clip of `seconds` (8 kHz, 16-bit) behind resource path `path`. */
    void add(const std::string& path, double seconds) {
        fs::path file = dir_ / (path + ".wav");
        fs::create_directories(file.parent_path());
        const uint32_t rate = 8000;
        const auto samples = static_cast<uint32_t>(seconds * rate + 0.5);
        const uint32_t dataBytes = samples * 2;
        std::ofstream out(file, std::ios::binary);
        auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
        auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
        out.write("RIFF", 4);
        u32(36 + dataBytes);
        out.write("WAVEfmt ", 8);
        u32(16);
        u16(1);  // PCM
        u16(1);  // mono
        u32(rate);
        u32(rate * 2);
        u16(2);
        u16(16);
        out.write("data", 4);
        u32(dataBytes);
        std::string silence(dataBytes, '\0');
        out.write(silence.data(), static_cast<std::streamsize>(silence.size()));
        index_[path] = path + ".wav";
    }

    /** Writes the index and makes the folder the resource root. */
    bool commit() {
        std::ofstream idx(dir_ / "index.txt");
        for (auto& [path, file] : index_) idx << path << '\t' << file << '\n';
        idx.close();
        return tw::Resources::setRoot(dir_);
    }

    [[nodiscard]] const fs::path& dir() const { return dir_; }

  private:
    fs::path dir_, previous_;
    std::map<std::string, std::string> index_;
};

/** One call a stand-in game received. */
struct GameCall {
    std::string game;
    std::string op;            // "SetupQuestion", "spinCorrect", "wrongAnswer"
    std::optional<int> arg;    // the index form's argument
    size_t audioEventsBefore;  // how many sounds had started or stopped when the call came
    bool boardShown;           // whether "gameboard" was active at the call
};

/** Where the stand-in games write; tests point it at their own journal. */
inline std::vector<GameCall>*& journal() {
    static std::vector<GameCall>* j = nullptr;
    return j;
}

/** Records every call of the game contract in the journal. */
class RecordingGame : public tapwise::QuizGame {
  public:
    explicit RecordingGame(std::string_view name) : QuizGame(name) {}
    void SetupQuestion() override { note("SetupQuestion", std::nullopt); }
    void spinCorrect() override { note("spinCorrect", std::nullopt); }
    void spinCorrect(int index) override { note("spinCorrect", index); }
    void wrongAnswer() override { note("wrongAnswer", std::nullopt); }
    void wrongAnswer(int index) override { note("wrongAnswer", index); }

  private:
    void note(const char* op, std::optional<int> arg) {
        if (!journal()) return;
        auto* audio = engine().findSystem<tw::AudioSystem>();
        auto* board = engine().find("gameboard");
        journal()->push_back({gameName(), op, arg, audio ? audio->events().size() : 0, board != nullptr});
    }
};

namespace fakes {
#define TAPWISE_FAKE_GAME(Name)               \
    class Name final : public RecordingGame { \
      public:                                 \
        Name() : RecordingGame(#Name) {}      \
    };
TAPWISE_FAKE_GAME(SpellingGame)
TAPWISE_FAKE_GAME(MultiplyGame)
TAPWISE_FAKE_GAME(SynAntonyms)
TAPWISE_FAKE_GAME(DigitalValues)
TAPWISE_FAKE_GAME(AlphabetOrder)
TAPWISE_FAKE_GAME(CoinCoutingGame)
TAPWISE_FAKE_GAME(NoteCoutingGame)
TAPWISE_FAKE_GAME(CoinRecognitionGame)
TAPWISE_FAKE_GAME(NoteRecognitionGame)
TAPWISE_FAKE_GAME(MathAddGame)
TAPWISE_FAKE_GAME(MathAddMissingGame)
TAPWISE_FAKE_GAME(MathMinusGame)
TAPWISE_FAKE_GAME(MathMiniusMissingGame)
TAPWISE_FAKE_GAME(OddNumberGame)
TAPWISE_FAKE_GAME(EvenNumberGame)
TAPWISE_FAKE_GAME(NegativeNumberGame)
TAPWISE_FAKE_GAME(PositiveNumberGame)
TAPWISE_FAKE_GAME(GreaterNumberGame)
TAPWISE_FAKE_GAME(LessNumberGame)
TAPWISE_FAKE_GAME(TensesWord)
TAPWISE_FAKE_GAME(TensesSentence)
TAPWISE_FAKE_GAME(VerbGame)
TAPWISE_FAKE_GAME(NounGame)
TAPWISE_FAKE_GAME(AdjectiveGame)
TAPWISE_FAKE_GAME(PunctuationGame)
TAPWISE_FAKE_GAME(WhatTimeBasic)
TAPWISE_FAKE_GAME(WhatTimeHalfHour)
TAPWISE_FAKE_GAME(WhatTimeReads)
TAPWISE_FAKE_GAME(WhatTimeHalfBasic)
TAPWISE_FAKE_GAME(SetHourHand)
TAPWISE_FAKE_GAME(SetMinute)
#undef TAPWISE_FAKE_GAME
}  // namespace fakes

/** Adds a stand-in for every one of the 31 games to an object. */
inline void addAllGames(tw::GameObject* obj) {
    using namespace fakes;
    obj->addComponent<SpellingGame>();
    obj->addComponent<MultiplyGame>();
    obj->addComponent<SynAntonyms>();
    obj->addComponent<DigitalValues>();
    obj->addComponent<AlphabetOrder>();
    obj->addComponent<CoinCoutingGame>();
    obj->addComponent<NoteCoutingGame>();
    obj->addComponent<CoinRecognitionGame>();
    obj->addComponent<NoteRecognitionGame>();
    obj->addComponent<MathAddGame>();
    obj->addComponent<MathAddMissingGame>();
    obj->addComponent<MathMinusGame>();
    obj->addComponent<MathMiniusMissingGame>();
    obj->addComponent<OddNumberGame>();
    obj->addComponent<EvenNumberGame>();
    obj->addComponent<NegativeNumberGame>();
    obj->addComponent<PositiveNumberGame>();
    obj->addComponent<GreaterNumberGame>();
    obj->addComponent<LessNumberGame>();
    obj->addComponent<TensesWord>();
    obj->addComponent<TensesSentence>();
    obj->addComponent<VerbGame>();
    obj->addComponent<NounGame>();
    obj->addComponent<AdjectiveGame>();
    obj->addComponent<PunctuationGame>();
    obj->addComponent<WhatTimeBasic>();
    obj->addComponent<WhatTimeHalfHour>();
    obj->addComponent<WhatTimeReads>();
    obj->addComponent<WhatTimeHalfBasic>();
    obj->addComponent<SetHourHand>();
    obj->addComponent<SetMinute>();
}

/** An ad manager on "AdManager" that answers each check from a script (then false), counting the checks. */
class ScriptedAds : public tw::Component, public tapwise::AdChecker {
  public:
    std::vector<bool> answers;
    int checks = 0;
    bool OnCheckAds() override {
        bool a = checks < static_cast<int>(answers.size()) ? answers[static_cast<size_t>(checks)] : false;
        ++checks;
        return a;
    }
};

}  // namespace apptest

namespace apptest {

/** Makes the build's data folder (real sprites and clips) the resource root while it lives, when it exists.
 */
class RealData {
  public:
    RealData() : previous_(tw::Resources::root()) {
#ifdef TAPWISE_BINARY_DIR
        ok_ = tw::Resources::setRoot(fs::path(TAPWISE_BINARY_DIR) / "data");
#endif
    }
    ~RealData() {
        if (!previous_.empty()) tw::Resources::setRoot(previous_);
    }
    RealData(const RealData&) = delete;
    RealData& operator=(const RealData&) = delete;
    [[nodiscard]] bool ok() const {
        return ok_;
    }

  private:
    fs::path previous_;
    bool ok_ = false;
};

}  // namespace apptest
