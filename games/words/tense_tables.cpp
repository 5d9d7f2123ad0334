/*
 * Supplies the sentence data of the verb-tense games as two tables built on first use and kept for
 * the whole run. The second is derived from the first: its rows are copied with lower-case tense
 * words and without choices, one sentence is added and one row moves to the end. An edit to a
 * verb-form row therefore shows up in both games.
 */
#include "games/words/tense_tables.hpp"

namespace tapwise::tenses {

namespace {

// The first names of the sentences that have them.
constexpr std::string_view kSam = "Sam ", kMia = "Mia ", kBen = "Ben ", kLea = "Lea ", kTom = "Tom ",
                           kAna = "Ana ", kMaxEnd = "Max. ", kZoe = "Zoe ", kLeo = "Leo ", kIvy = "Ivy ",
                           kEva = "Eva ";

// Returns views of literals, so the result stays valid for the whole run. A word other than these
// three comes back unchanged, capitals included.
std::string_view lowerTense(std::string_view t) {
    if (t == "Present") return "present";
    if (t == "Past") return "past";
    if (t == "Future") return "future";
    return t;
}

}  // namespace

// The same vector is returned on every call, so callers may hold the reference. The pieces are
// views of literals and need no owner.
const std::vector<Row>& verbFormRows() {
    // Rules for a row: the verb index counts pieces from 0, as in row 5, where "His " is 0,
    // "sister " 1 and "is making" 2. The verb piece has no spaces of its own, its neighbours carry
    // them (" iced "), because it must equal one of the four choices exactly. It must also occur
    // only once among the pieces, since the gap is made by comparing text. Row order matters too:
    // tenseWordRows picks rows 0 and 1 by number, and the verb-form game draws from row 2 on.
    static const std::vector<Row> rows{
        {{kSam, "collects", " stamps."},
         1,
         "Present",
         {"will collect", "collects", "collected", "had collected"}},
        {{"She ", "will contact", " her ", "boss ", "on ", "Monday."},
         1,
         "Future",
         {"worked", "will contact", "is working", "work"}},
        {{kMia, "is sitting", " on ", "the ", "couch."},
         1,
         "Present",
         {"sit", "sat", "will sit", "is sitting"}},
        {{kBen, "is opening", " the ", "door."}, 1, "Present", {"opened", "is opening", "will open", "open"}},
        {{kLea, "speaks", " French."}, 1, "Present", {"will speak", "spoke", "had spoken", "speaks"}},
        {{"His ", "sister ", "is making", " iced ", "tea."},
         2,
         "Present",
         {"will make", "is making", "make", "made"}},
        {{"My ", "brother ", "cleans", " the ", "car ", "every ", "week."},
         2,
         "Present",
         {"will clean", "cleaned", "cleans", "had cleaned"}},
        {{"We ", "are listening", " to ", "music."},
         1,
         "Present",
         {"listens", "will listen", "are listening", "listened"}},
        {{kTom, "is swimming", " in ", "the ", "pool. "},
         1,
         "Present",
         {"will swim", "is swimming", "swam", "swim"}},
        {{kAna, "watched", " a ", "movie ", "with ", kMaxEnd},
         1,
         "Past",
         {"watches", "watched", "will watch", "watch"}},
        {{"He ", "carried", " the ", "box ", "from ", "the ", "car."},
         1,
         "Past",
         {"will carry", "carry", "carried", "carries"}},
        {{"They ", "helped", " their ", "dad ", "build ", "the ", "tree ", "house."},
         1,
         "Past",
         {"will help", "helped", "helps", "help"}},
        {{"I ", "talked", " to ", kZoe, "on ", "the ", "phone ", "earlier."},
         1,
         "Past",
         {"talks", "talk", "will talk", "talked"}},
        {{"I ", "went", " to ", "see ", "Grandma."}, 1, "Past", {"will go", "went", "go", "gone"}},
        {{kLeo, "danced", " with ", kIvy, "at ", "the ", "party."},
         1,
         "Past",
         {"danced", "will dance", "dances", "dance"}},
        {{"She ", "washed", " the ", "vegetables ", "before ", "cooking."},
         1,
         "Past",
         {"will wash", "washes", "wash", "washed"}},
        {{"The ", "teacher ", "will explain", " the ", "exercise ", "later ", "on."},
         2,
         "Future",
         {"will explain", "explains", "explain", "explained"}},
        {{"They ", "will arrive", " at ", "about ", "6:00p.m."},
         1,
         "Future",
         {"will arrive", "arrived", "arrives", "arrive"}},
        {{"She ", "will scream", " if ", "you ", "show ", "her ", "the ", "spider."},
         1,
         "Future",
         {"screamed", "will scream", "screams", "scream"}},
        {{"My ", "mom ", "thinks ", "I ", "will pass", " the ", "exam."},
         4,
         "Future",
         {"passed", "pass", "passes", "will pass"}},
        {{"There ", "will be", " a ", "quiz ", "next ", "week."},
         1,
         "Future",
         {"would be", "will be", "is", "was"}},
        {{"I ", "will go", " to ", "the ", "market ", "tonight."},
         1,
         "Future",
         {"go", "went", "will go", "gone"}},
        {{"I ", "will make", " you ", "a ", "bouquet ", "of ", "red ", "roses ", "tomorrow."},
         1,
         "Future",
         {"will make", "made", "make", "makes"}},
        {{"The ", "car ", "stopped", " at ", "the ", "traffic ", "lights."},
         2,
         "Past",
         {"stops", "will stop", "stopped", "stop"}},
        {{"I ", "baked", " mom\u2019s ", "favourite ", "dessert, ", "apple ", "pie."},
         1,
         "Past",
         {"bakes", "bake", "baked", "will bake"}},
        {{"My ", "friends ", "and ", "I ", "planned", " a ", "trip ", "to ", "Hong ", "Kong."},
         4,
         "Past",
         {"planned", "will plan", "plans", "plan"}},
        {{kEva, "will turn", " 12 ", "next ", "Monday."},
         1,
         "Future",
         {"turns", "turn", "turned", "will turn"}},
        {{"It ", "will rain", " tomorrow ", "morning."},
         1,
         "Future",
         {"will rain", "rains", "rain", "rained"}},
    };
    return rows;
}

const std::vector<Row>& tenseWordRows() {
    // The lambda runs once, on the first call, and builds the verb-form table first if that has
    // not happened yet.
    static const std::vector<Row> rows = [] {
        const auto& forms = verbFormRows();
        // Takes the row by value, so the changes below touch a copy and the verb-form table keeps
        // its capitals and choices.
        const auto plain = [](Row r) {
            r.tense = lowerTense(r.tense);
            // Emptied because this table offers no verb forms to choose from.
            r.choices = {};
            return r;
        };
        std::vector<Row> out;
        // The order of these steps fixes the row numbers: 1 + 1 + 26 + 1 = 29 rows, numbered 0 to
        // 28.
        out.push_back(plain(forms[0]));
        // Takes the place of verb-form row 1, which keeps every later row at its old number. It is
        // written with a lower-case tense and no choices, so it needs no conversion.
        out.push_back(
            {{"I ", "sing", " songs ", "while ", "taking ", "a ", "shower ", "in ", "the ", "bathroom."},
             1,
             "present",
             {}});
        // Starts at 2 so that row r here is row r there, up to 27. A row appended to the verb-form
        // table would be copied too and push the last row beyond 28.
        for (size_t r = 2; r < forms.size(); ++r) out.push_back(plain(forms[r]));
        // The verb-form row skipped above, "She will contact her boss on Monday.", ends up as row
        // 28 with the tense "future".
        out.push_back(plain(forms[1]));
        return out;
    }();
    return rows;
}

}  // namespace tapwise::tenses
