#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "engine/audio/audio.hpp"
#include "engine/core/engine.hpp"

namespace tapwise {

/**
 * A simpler spoken-question service with three parts and seven keys of its
 * own; nothing in the app calls it. It takes its object's audio source when
 * the object starts.
 */
class AudioQuestions : public tw::Component {
  public:
    static tw::Handle<tw::AudioSource> audioPlayer;
    static tw::ClipPtr questionPart1, questionPart2, questionPart3;

    void start() override;

    /** Fills the three parts from a key and one text; a key not in the table changes nothing. */
    static void queQuestion(const std::string& questionType, const std::string& objectType = {});
    /** Plays the parts back to back by the rule of QuestionAnswerAudio::playQuestion, with three parts. */
    static tw::Routine playQuestion();

    /** The clip paths of a key (an empty text: the part is emptied), or nullopt for an unknown key. */
    [[nodiscard]] static std::optional<std::array<std::string, 3>> partsFor(std::string_view questionType,
                                                                            const std::string& a);
};

}  // namespace tapwise
