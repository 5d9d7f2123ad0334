/*
 * Builds a spoken question from up to three clips. queQuestion() turns a key and a text into paths
 * through partsFor() and loads them into the static parts; playQuestion() then chains those parts
 * through the one shared audio source. The source is taken in start(), so playing before that only
 * logs. Queue first, then play.
 */
#include "app/unreached/audio_questions.hpp"

#include "app/clip_chain.hpp"
#include "engine/core/log.hpp"

namespace tapwise {

tw::Handle<tw::AudioSource> AudioQuestions::audioPlayer;
tw::ClipPtr AudioQuestions::questionPart1;
tw::ClipPtr AudioQuestions::questionPart2;
tw::ClipPtr AudioQuestions::questionPart3;

namespace {

tw::ClipPtr load(const std::string& path) {
    // An empty path marks an unused part and becomes a null clip without a load.
    return path.empty() ? nullptr : tw::AudioClip::load(path);
}

void putAndPlay(const tw::ClipPtr& clip) {
    auto* src = AudioQuestions::audioPlayer.get();
    if (!src) {
        tw::log("AudioQuestions: no audio source in this scene; " +
                (clip ? clip->path : std::string("an empty clip")) + " not played");
        return;
    }
    src->setClip(clip);
    src->play();
}

// Any index other than 1 or 2 gives the third part.
const tw::ClipPtr& part(int i) {
    switch (i) {
        case 1:
            return AudioQuestions::questionPart1;
        case 2:
            return AudioQuestions::questionPart2;
        default:
            return AudioQuestions::questionPart3;
    }
}

}  // namespace

void AudioQuestions::start() {
    audioPlayer = gameObject().getComponent<tw::AudioSource>();
}

// For example, "numbers" with "7" gives "audio/questions/which-number-is", "audio/numbers/7" and
// an empty third path. The first three keys ignore the text.
std::optional<std::array<std::string, 3>> AudioQuestions::partsFor(std::string_view key,
                                                                   const std::string& a) {
    using Parts = std::array<std::string, 3>;
    const std::string q = "audio/questions/";
    if (key == "different") return Parts{q + "which-one-is-different", "", ""};
    if (key == "biggerSmaller") return Parts{q + "which", q + "is", q + "bigger"};
    if (key == "smallerBigger") return Parts{q + "which", q + "is", q + "smaller"};
    if (key == "numbers") return Parts{q + "which-number-is", "audio/numbers/" + a, ""};
    if (key == "shapes") return Parts{q + "which-shape-is-a", "audio/shapes/" + a, ""};
    if (key == "letters") return Parts{q + "which-letter-is", "audio/alphabet/" + a, ""};
    if (key == "colors") return Parts{q + "which-color-is", "audio/colors/" + a, ""};
    return std::nullopt;
}

void AudioQuestions::queQuestion(const std::string& questionType, const std::string& objectType) {
    auto parts = partsFor(questionType, objectType);
    // Returning before the assignments keeps the earlier question whole; a known key replaces all
    // three parts, so no clip of a longer question is left behind.
    if (!parts) return;
    questionPart1 = load((*parts)[0]);
    questionPart2 = load((*parts)[1]);
    questionPart3 = load((*parts)[2]);
}

tw::Routine AudioQuestions::playQuestion() {
    return playClipChain([](int i) { return part(i); }, 3, putAndPlay);
}

}  // namespace tapwise
