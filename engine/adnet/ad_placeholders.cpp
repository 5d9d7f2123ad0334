/*
 * Builds placeholder ads from plain UI objects: one modal panel at a time, and any number of
 * strips along the window's edges. The free helpers make the rectangles, labels and buttons, and
 * the class keeps handles to the results under an integer id. Panels and strips draw ids from one
 * counter that starts at 1, so 0 can mean "nothing open" and close() can tell from the id alone
 * what to remove. Opening or closing a strip runs restack(), which works out every strip's offset
 * afresh.
 */
#include "engine/adnet/ad_placeholders.hpp"

#include <algorithm>
#include <cmath>

#include "engine/input/screen_panel.hpp"
#include "engine/render/screen.hpp"
#include "engine/render/ui.hpp"

namespace tw::adnet {
namespace {

constexpr float kCardW = 640, kCardH = 400;
constexpr float kStripW = 1024, kStripH = 64;

const Color kShade = Color::bytes(16, 20, 32, 235);
const Color kCard = Color::bytes(245, 246, 250);
const Color kInk = Color::bytes(33, 47, 87);
const Color kQuiet = Color::bytes(96, 104, 128);
const Color kButton = Color::bytes(60, 110, 200);
const Color kStrip = Color::bytes(222, 224, 232);

GameObject* rect(Engine& e, const char* name, GameObject* parent, Vec2 size, Vec2 anchor, Vec2 pivot,
                 Vec2 at) {
    GameObject* o = e.createObject(name, parent);
    auto* r = o->addComponent<RectTransform>();
    r->anchor = anchor;
    r->pivot = pivot;
    r->anchoredPosition = at;
    r->sizeDelta = size;
    return o;
}

// The box is centred on the parent's middle, with `at` as the offset from there. Labels are no
// raycast targets, so a press on the text goes to what lies behind it, such as the button.
UIText* label(Engine& e, const char* name, GameObject* parent, std::string text, int size, Color color,
              Vec2 at, Vec2 box) {
    GameObject* o = rect(e, name, parent, box, {0.5f, 0.5f}, {0.5f, 0.5f}, at);
    auto* t = o->addComponent<UIText>();
    t->text = std::move(text);
    t->fontSize = size;
    t->color = color;
    t->raycastTarget = false;
    return t;
}

/**
 * Keeps a panel's shade the window's size, bars included (the painter shows
 * only the board's part, but a press on a bar must not reach the scene
 * either), through every change of the window's size.
 */
class CoverWindow final : public Component {
  public:
    void awake() override { fit(); }
    void update() override { fit(); }

  private:
    // Canvas units are window pixels divided by the scale factor: a 1920 pixel width at scale 1.5
    // gives 1280, plus 2, so 1282. The shade is centred, so the extra is split between both sides.
    void fit() {
        auto* r = gameObject().getComponent<RectTransform>();
        const Canvas* canvas = Canvas::of(gameObject());
        if (!r || !canvas) return;
        const float s = canvas->scaleFactor();
        // Written as a negation so that NaN is turned away along with zero and negatives, before
        // the division.
        if (!(s > 0)) return;
        // A canvas pixel over, so rounding never leaves a line of the window uncovered.
        r->sizeDelta = {std::ceil(static_cast<float>(Screen::width()) / s) + 2.f,
                        std::ceil(static_cast<float>(Screen::height()) / s) + 2.f};
    }
};

void paint(GameObject* o, Color c) {
    o->addComponent<UIImage>()->color = c;
}

void button(GameObject* o, std::function<void()> fn) {
    auto* b = o->addComponent<UIButton>();
    // A press on the panel must never fall through to the scene, so every button takes it, handler or not.
    b->onClick = [fn = std::move(fn)] {
        if (fn) fn();
    };
}

}  // namespace

AdPlaceholders::~AdPlaceholders() = default;

// Returns the canvas object remembered in `slot`, or makes a new one when the slot is empty or its
// object has been destroyed.
GameObject* AdPlaceholders::root(Handle<GameObject>& slot, const char* name, int order) {
    if (GameObject* r = slot.get(); r && !r->destroyed()) return r;
    GameObject* r = engine_.createObject(name);
    r->addComponent<Canvas>()->sortingOrder = order;
    engine_.dontDestroyOnLoad(r);
    slot = r;
    return r;
}

int AdPlaceholders::openPanel(Panel p) {
    if (panelOpen()) return 0;
    GameObject* parent = root(panels_, "AdPanels", kSortingOrder + 1);
    const int id = nextId_++;
    // The zero size is only a start; CoverWindow sets the real one from the window and the canvas
    // scale.
    GameObject* shade = rect(engine_, "AdPanel", parent, {0, 0}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0});
    shade->addComponent<CoverWindow>();
    shade->addComponent<ScreenPanel>();  // the taps that went on as it opened, or closed it, reach nothing
    paint(shade, kShade);
    button(shade, std::move(p.onTap));
    GameObject* card = rect(engine_, "AdCard", shade, {kCardW, kCardH}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0});
    paint(card, kCard);
    label(engine_, "AdTitle", card, std::move(p.title), 52, kInk, {0, 60}, {kCardW - 40, 70});
    UIText* detail =
        label(engine_, "AdDetail", card, std::move(p.detail), 28, kQuiet, {0, -10}, {kCardW - 40, 44});
    label(engine_, "AdNote", card, "Ad space of the app. Nothing here leaves it.", 22, kQuiet, {0, -60},
          {kCardW - 40, 36});
    GameObject* close = nullptr;
    if (p.closeButton) {
        // Anchor and pivot are both bottom centre, so the button stands 28 above the card's lower
        // edge. Measured from the card's middle it spans -172 to -108, clear of the note, which
        // ends at -78.
        close = rect(engine_, "AdClose", card, {180, 64}, {0.5f, 0.f}, {0.5f, 0.f}, {0, 28});
        paint(close, kButton);
        button(close, std::move(p.onClose));
        label(engine_, "AdCloseLabel", close, "Close", 32, Color::white(), {0, 0}, {180, 64});
    }
    panel_ = Open{id, false, shade, close, detail};
    return id;
}

int AdPlaceholders::openStrip(std::string text, std::function<void()> onTap, bool top) {
    GameObject* parent = root(banners_, "AdBanners", kSortingOrder);
    const int id = nextId_++;
    // Used as both anchor and pivot, so a strip at offset 0 lies flush against its edge, inside
    // the window.
    const Vec2 edge{0.5f, top ? 1.f : 0.f};
    GameObject* strip = rect(engine_, "AdBanner", parent, {kStripW, kStripH}, edge, edge, {0, 0});
    paint(strip, kStrip);
    button(strip, std::move(onTap));
    label(engine_, "AdBannerLabel", strip, std::move(text), 24, kInk, {0, 0}, {kStripW - 40, kStripH});
    strips_.push_back(Open{id, top, strip, nullptr, nullptr});
    restack();
    return id;
}

// Each edge has its own running offset. Two bottom strips sit at 0 and 64; a second top strip sits
// at -64, since y grows upwards. Strips whose object is gone take no space.
void AdPlaceholders::restack() {
    float bottom = 0, top = 0;
    for (auto& s : strips_)
        if (GameObject* o = s.object.get()) {
            float& y = s.top ? top : bottom;
            if (auto* r = o->getComponent<RectTransform>()) r->anchoredPosition = {0, s.top ? -y : y};
            y += kStripH;
        }
}

void AdPlaceholders::setDetail(int id, std::string detail) {
    // Without the test for 0, an id of 0 would match the empty panel_.
    if (id == 0 || id != panel_.id) return;
    if (UIText* t = panel_.detail.get()) t->setText(std::move(detail));
}

void AdPlaceholders::close(int id) {
    if (id == 0) return;
    auto drop = [this](Open& o) {
        if (GameObject* obj = o.object.get()) {
            obj->setActive(false);  // no more presses or painting, even before the end of the frame
            engine_.destroy(obj);
        }
        // Clearing the record sets its id back to 0, which is what lets openPanel() open the next
        // panel.
        o = Open{};
    };
    if (panel_.id == id) {
        drop(panel_);
        return;
    }
    auto it = std::find_if(strips_.begin(), strips_.end(), [id](const Open& o) { return o.id == id; });
    if (it == strips_.end()) return;
    drop(*it);
    strips_.erase(it);
    restack();
}

bool AdPlaceholders::isOpen(int id) const {
    if (id == 0) return false;
    if (panel_.id == id) return true;
    return std::any_of(strips_.begin(), strips_.end(), [id](const Open& o) { return o.id == id; });
}

std::vector<GameObject*> AdPlaceholders::strips() const {
    std::vector<GameObject*> out;
    for (const auto& s : strips_)
        if (GameObject* o = s.object.get()) out.push_back(o);
    return out;
}

}  // namespace tw::adnet
