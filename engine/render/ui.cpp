/*
 * Holds the geometry and behaviour of the interface components: canvases convert between screen
 * and canvas pixels, texts measure and wrap themselves, buttons and input fields react to the
 * pointer. Matrices, hit tests and the record of the focused field come from UISystem, which
 * Canvas::onEnable requests. Text flows from measured(), which caches lines and size, into fit(),
 * which writes the rectangle. Click, end-of-edit and submit handlers called here run inside
 * runHandler, which logs what they throw instead of letting it escape.
 */
#include "engine/render/ui.hpp"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/core/log.hpp"
#include "engine/input/pointer.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/screen.hpp"
#include "engine/render/text_measure.hpp"
#include "engine/render/ui_system.hpp"

namespace tw {
namespace {

// Without a main camera, world canvases convert the way the pointer and the draw list do.
constexpr float kDefaultCameraSize = 5.f;

size_t codepointCount(std::string_view s) {
    size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

/** Length of the UTF-8 sequence starting with `lead`; 0 for a byte that cannot start one. */
size_t sequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    // 0xC0 and 0xC1 could only start overlong forms of ASCII, and bytes above 0xF4 lie past
    // U+10FFFF, so both count as invalid.
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

template <class Fn>
void runHandler(const Component& c, const char* what, Fn&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        log(c.toString() + ": " + what + " failed: " + e.what());
    } catch (...) {
        log(c.toString() + ": " + what + " failed");
    }
}

}  // namespace

// ---------------------------------------------------------------- canvas

float Canvas::scaleFactor() const {
    if (mode == Mode::World) return 1.f;
    const PixelRect b = Screen::board();
    // Written as !(x > 0) so that a NaN reference size also gives 0, which callers must test
    // before dividing.
    if (b.w <= 0 || b.h <= 0 || !(referenceSize.x > 0) || !(referenceSize.y > 0)) return 0.f;
    // The smaller ratio keeps the whole reference rectangle visible: for 1024 x 768, a 2048 x 768
    // board gives min(2, 1) = 1, and canvasToScreen then leaves 512 pixels on both sides.
    return std::min(b.w / referenceSize.x, b.h / referenceSize.y);
}

Vec2 Canvas::canvasToScreen(Vec2 p) const {
    if (mode == Mode::Screen) {
        const float s = scaleFactor();
        const PixelRect b = Screen::board();
        return {b.x + (b.w - referenceSize.x * s) / 2 + p.x * s,
                b.y + (b.h - referenceSize.y * s) / 2 + p.y * s};
    }
    // The canvas object's origin is the centre of the reference rectangle with y up, so canvas
    // point (0, 0) of 1024 x 768 becomes local (-512, 384).
    const Vec3 local{p.x - referenceSize.x / 2, referenceSize.y / 2 - p.y, 0};
    const Vec3 world = transform().transformPoint(local);
    if (const Camera* cam = Camera::main(engine())) return cam->worldToScreenPoint(world).xy();
    return Camera::worldToScreen(world, {}, kDefaultCameraSize).xy();
}

Vec2 Canvas::screenToCanvas(Vec2 screen) const {
    if (mode == Mode::Screen) {
        const float s = scaleFactor();
        if (s <= 0) return referenceSize * 0.5f;
        const PixelRect b = Screen::board();
        return {(screen.x - b.x - (b.w - referenceSize.x * s) / 2) / s,
                (screen.y - b.y - (b.h - referenceSize.y * s) / 2) / s};
    }
    const Vec3 at{screen.x, screen.y, 0};
    const Camera* cam = Camera::main(engine());
    const Vec3 world = cam ? cam->screenToWorldPoint(at) : Camera::screenToWorld(at, {}, kDefaultCameraSize);
    const Vec3 local = transform().inverseTransformPoint(world);
    return {local.x + referenceSize.x / 2, referenceSize.y / 2 - local.y};
}

Canvas* Canvas::of(const GameObject& o) {
    for (const GameObject* p = &o; p; p = p->parent())
        for (auto* c : p->getComponents<Canvas>())
            if (c->enabled()) return c;
    return nullptr;
}

void Canvas::onEnable() {
    (void)engine().system<UISystem>();
}

// ---------------------------------------------------------------- rect transform

RectTransform::Rect RectTransform::localRect() const {
    return {-pivot.x * sizeDelta.x, -pivot.y * sizeDelta.y, sizeDelta.x, sizeDelta.y};
}

RectTransform::Rect RectTransform::canvasRect() const {
    const Transform::Affine m = UISystem::localToCanvas(gameObject());
    const Rect r = localRect();
    const Vec2 corners[4] = {{r.x, r.y}, {r.x + r.w, r.y}, {r.x, r.y + r.h}, {r.x + r.w, r.y + r.h}};
    float minX = INFINITY, maxX = -INFINITY, minY = INFINITY, maxY = -INFINITY;
    for (Vec2 c : corners) {
        const Vec2 q = m.apply(c);
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
    }
    const Canvas* canvas = Canvas::of(gameObject());
    const Vec2 ref = canvas ? canvas->referenceSize : Vec2{0, 0};
    // maxY is the upper edge in y-up pixels, so it yields the top: with a reference height of 768,
    // maxY 364 becomes y 20.
    return {minX + ref.x / 2, ref.y / 2 - maxY, maxX - minX, maxY - minY};
}

// ---------------------------------------------------------------- text

const UIText::Measured& UIText::measured() const {
    const auto* rt = gameObject().getComponent<RectTransform>();
    // Without wrap the width counts as 0, so resizing the rectangle does not invalidate the cached
    // size.
    const float width = wrap && rt ? rt->sizeDelta.x : 0.f;
    Measured& m = cache_;
    if (m.valid && m.text == text && m.font == font && m.fontSize == fontSize && m.wrap == wrap &&
        m.width == width)
        return m;
    m.text = text;
    m.font = font;
    m.fontSize = fontSize;
    m.wrap = wrap;
    m.width = width;
    m.valid = true;
    if (fontSize <= 0) {
        m.size = {0, 0};
        m.lines = text;
        return m;
    }
    if (!(width > 0)) {
        m.lines = text;
        m.size = TextMeasure::measure(text, fontSize, font);
        return m;
    }
    // Greedy word wrap; a word wider than the rectangle keeps a line of its own.
    std::string out;
    size_t from = 0;
    while (true) {
        const size_t nl = text.find('\n', from);
        const std::string_view para =
            std::string_view(text).substr(from, nl == std::string::npos ? std::string::npos : nl - from);
        std::string line;
        size_t pos = 0;
        while (pos <= para.size()) {
            size_t sp = para.find(' ', pos);
            if (sp == std::string_view::npos) sp = para.size();
            const std::string_view word = para.substr(pos, sp - pos);
            pos = sp + 1;
            // Runs of spaces give empty words, which are skipped: leading and trailing spaces
            // vanish and inner runs shrink to one.
            if (word.empty()) continue;
            std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
            // Testing for an empty line first accepts a word wider than the rectangle; without it
            // a blank line would be put before that word.
            if (line.empty() || TextMeasure::measure(candidate, fontSize, font).x <= width) {
                line = std::move(candidate);
            } else {
                out += line + "\n";
                line = std::string(word);
            }
        }
        out += line;
        // The text's own breaks are kept. One that ends in a newline goes round once more with an
        // empty paragraph, so the closing break survives.
        if (nl == std::string::npos) break;
        out += "\n";
        from = nl + 1;
    }
    m.lines = std::move(out);
    m.size = TextMeasure::measure(m.lines, fontSize, font);
    return m;
}

Vec2 UIText::preferredSize() const {
    return measured().size;
}

std::string UIText::displayText() const {
    return measured().lines;
}

void UIText::fit() {
    if (!fitToText) return;
    auto* rt = gameObject().getComponent<RectTransform>();
    if (!rt) return;
    const Vec2 size = preferredSize();
    // With wrap the width is an input to the measuring, so only the height is taken over; a width
    // of 0 or below takes both.
    if (wrap && rt->sizeDelta.x > 0)
        rt->sizeDelta.y = size.y;
    else
        rt->sizeDelta = size;
}

void UIText::setText(std::string t) {
    text = std::move(t);
    fit();
}

void UIText::setFontSize(int pixels) {
    fontSize = pixels;
    fit();
}

void UIText::refresh() {
    cache_.valid = false;  // the font behind a name may have changed
    fit();
}

void UIText::awake() {
    fit();
}

// ---------------------------------------------------------------- button

void UIButton::bind(std::function<void(const std::string&)> fn, std::string arg) {
    onClick = [fn = std::move(fn), arg = std::move(arg)] {
        // Tested at click time, so binding an empty function gives a button that does nothing
        // instead of throwing std::bad_function_call.
        if (fn) fn(arg);
    };
}

void UIButton::bind(std::function<void(int)> fn, int arg) {
    onClick = [fn = std::move(fn), arg] {
        if (fn) fn(arg);
    };
}

void UIButton::click() {
    if (!interactable || !isActiveAndEnabled() || gameObject().destroyed()) return;
    if (!UISystem::groupsInteractable(gameObject())) return;
    if (!onClick) return;
    runHandler(*this, "click handler", [&] { onClick(); });
}

void UIButton::onPointerDown() {
    pressed_ = true;
}

void UIButton::onPointerUp() {
    if (!pressed_) return;
    pressed_ = false;
    // The pointer's position at release decides, so sliding off the button before letting go
    // cancels the click.
    const Vec2 at = engine().system<PointerSystem>().position();
    if (UISystem::containsScreenPoint(gameObject(), at)) click();
}

// ---------------------------------------------------------------- input field

namespace {

/** Appends the characters of `chars` that the field accepts. */
void appendFiltered(std::string& into, std::string_view chars, bool digitsOnly, int limit) {
    // Counted in code points, to match characterLimit; what the field already holds uses up part
    // of the limit.
    size_t count = codepointCount(into);
    for (size_t i = 0; i < chars.size();) {
        const auto lead = static_cast<unsigned char>(chars[i]);
        size_t len = sequenceLength(lead);
        bool valid = len > 0 && i + len <= chars.size();
        for (size_t k = 1; valid && k < len; ++k)
            valid = (static_cast<unsigned char>(chars[i + k]) & 0xC0) == 0x80;
        if (!valid) {
            ++i;  // a stray byte is dropped, the rest still counts
            continue;
        }
        const std::string_view ch = chars.substr(i, len);
        i += len;
        if (len == 1 && (lead < 0x20 || lead == 0x7f)) continue;
        if (digitsOnly && !(len == 1 && lead >= '0' && lead <= '9')) continue;
        // A limit of 0 or below is not enforced. Filtered characters were skipped before this
        // test, so they use up none of it: limit 3 with digitsOnly turns "1a2b34" into "123".
        if (limit > 0 && count >= static_cast<size_t>(limit)) break;
        into += ch;
        ++count;
    }
}

}  // namespace

void UIInputField::setText(std::string t) {
    text_.clear();
    appendFiltered(text_, t, digitsOnly, characterLimit);
}

void UIInputField::type(std::string_view chars) {
    appendFiltered(text_, chars, digitsOnly, characterLimit);
}

// Strips the trailing continuation bytes and then their lead byte, so a multi-byte character goes
// in one step; on empty text nothing happens.
void UIInputField::backspace() {
    while (!text_.empty() && (static_cast<unsigned char>(text_.back()) & 0xC0) == 0x80) text_.pop_back();
    if (!text_.empty()) text_.pop_back();
}

void UIInputField::setFocused(bool f) {
    if (f) {
        engine().system<UISystem>().focus(this);
        return;
    }
    if (!focused_) return;
    // UISystem::focus clears focused_ and calls onEndEdit itself, hence the return: going on would
    // report the end of the edit twice.
    if (auto* sys = engine().findSystem<UISystem>(); sys && sys->focusedField() == this) {
        sys->focus(nullptr);
        return;
    }
    // Cleared before the handler runs, so a handler that calls endEdit() again returns at the
    // focused_ test instead of recursing.
    focused_ = false;
    if (onEndEdit) runHandler(*this, "end of edit", [&] { onEndEdit(text_); });
}

void UIInputField::endEdit() {
    setFocused(false);
}

void UIInputField::submit() {
    if (!isActiveAndEnabled()) return;
    // onEndEdit therefore runs before onSubmit, and onSubmit receives the text as that handler
    // left it, including changes it made.
    endEdit();
    if (onSubmit) runHandler(*this, "submit", [&] { onSubmit(text_); });
}

void UIInputField::onPointerDown() {
    setFocused(true);
}

void UIInputField::onDisable() {
    setFocused(false);
}

}  // namespace tw
