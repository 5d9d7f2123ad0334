#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/engine.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/text_mesh.hpp"

namespace tw {

/**
 * The root of an interface tree. Screen mode lays its children out in
 * pixels over the board (the window, unless the app fixed the board's shape;
 * see Screen): the reference size (1024 x 768) scaled by
 * min(board width / 1024, board height / 768) and centred on the board,
 * whatever the canvas object's own transform. World mode places them in the world through the canvas
 * object's transform, one canvas pixel per unit of its local space: give
 * the canvas object a scale of kWorldScale (0.01) for 100 pixels per world
 * unit. Children's Transforms then map to the world exactly as the
 * interface draws them, so colliders on interface objects line up.
 *
 * Canvas space (used by RectTransform::canvasRect): pixels from the top-left
 * corner of the reference rectangle, y down. The first enabled Canvas at or
 * above an object is its canvas.
 */
class Canvas : public Component {
  public:
    enum class Mode { Screen, World };
    Mode mode = Mode::Screen;
    /** Screen canvases paint (and pick) in this order, higher on top; world ones sort with the world. */
    int sortingOrder = 0;
    Vec2 referenceSize{1024, 768};

    /** The canvas object scale that shows 100 canvas pixels per world unit. */
    static constexpr float kWorldScale = 0.01f;

    /** Screen pixels per canvas pixel of a Screen canvas (0 on a zero-sized screen); 1 in world mode. */
    [[nodiscard]] float scaleFactor() const;
    /** Canvas space (y down from the top-left) to screen pixels; world mode goes through the main camera. */
    [[nodiscard]] Vec2 canvasToScreen(Vec2 canvasPoint) const;
    /** Screen pixels to canvas space; the inverse of canvasToScreen (its centre when it has none). */
    [[nodiscard]] Vec2 screenToCanvas(Vec2 screen) const;
    /** The canvas an object belongs to: the first enabled Canvas on it or above it; nullptr when none. */
    [[nodiscard]] static Canvas* of(const GameObject& o);
    /** Makes sure the interface system (drawing, picking) runs. */
    void onEnable() override;
};

/**
 * Rectangle layout of an interface object, in pixels, relative to its
 * parent rectangle: anchor (0..1 of the parent, default the centre), pivot
 * (0..1 of itself), position of the pivot from the anchor, and size.
 * These count y UP, like the Transform: (0, 0) is the bottom-left corner,
 * (1, 1) the top-right, and a positive anchoredPosition.y moves up; only
 * canvasRect() reports y down. So a line along the top edge has anchor and
 * pivot (0.5, 1) and a negative anchoredPosition.y for a margin.
 *
 * The object's Transform applies on top, in the parent's pixels: its local
 * position adds to the anchored position (with the default centre anchor
 * on a centre-pivoted parent both count from the parent's pivot), its z
 * rotation and x-y scale turn and scale about the pivot. A parent without
 * a RectTransform counts as a rectangle of size 0 at its pivot; the canvas
 * object as the reference rectangle pivoted at its centre.
 */
class RectTransform : public Component {
  public:
    Vec2 anchor{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};

    [[nodiscard]] float width() const { return sizeDelta.x; }
    [[nodiscard]] float height() const { return sizeDelta.y; }
    void setSize(float w, float h) { sizeDelta = {w, h}; }
    /** The rectangle in canvas pixels: left, top, width, height (y down). */
    struct Rect {
        float x = 0, y = 0, w = 0, h = 0;
        [[nodiscard]] bool contains(Vec2 p) const {
            return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h;
        }
    };
    /**
     * The rectangle in canvas space (the bounding box when turned), right
     * after any change of this or a parent's layout or transform.
     */
    [[nodiscard]] Rect canvasRect() const;
    /** The rectangle in its own pixels, origin at the pivot, y up: x, y is its bottom-left corner. */
    [[nodiscard]] Rect localRect() const;
};

/**
 * Interface text. With fitToText the rectangle takes the size of its text;
 * the size is right at once after setText, setFontSize or refresh(), and
 * after every frame's drawing for any other change (the text or fontSize
 * field written directly). With wrap the text breaks into lines at word
 * boundaries to the rectangle's width (and fitToText then fits the height
 * only).
 */
class UIText : public Component {
  public:
    std::string text;
    int fontSize = 36;  // pixels
    Color color = Color::black();
    TextAlign alignment = TextAlign::Center;
    bool fitToText = false;
    bool wrap = false;
    std::string font;

    void setText(std::string t);
    void setFontSize(int pixels);
    /** Recomputes the fitted rectangle (the text's font can be refreshed). */
    void refresh();
    /** The text's own size in pixels at the current font size (wrapped to the width with wrap). */
    [[nodiscard]] Vec2 preferredSize() const;
    /** The text as drawn: with wrap, line breaks inserted to fit the rectangle's width. */
    [[nodiscard]] std::string displayText() const;
    /** Whether a press on the text stops at it (it still reaches a button it belongs to). */
    bool raycastTarget = true;

    void awake() override;

  private:
    friend class UISystem;
    /** Applies the (cached) measured size to the rectangle when fitToText. */
    void fit();
    struct Measured {
        std::string text, font;
        int fontSize = 0;
        bool wrap = false;
        float width = 0;
        Vec2 size;
        std::string lines;
        bool valid = false;
    };
    const Measured& measured() const;
    mutable Measured cache_;
};

/** An interface picture taking a sprite (or a plain colour when it has none). */
class UIImage : public Component {
  public:
    SpritePtr sprite;
    Color color = Color::white();
    /** Keeps the sprite's proportions, centred inside the rectangle. */
    bool preserveAspect = false;
    /**
     * Whether a press on the image stops at it: it reaches the button the
     * image belongs to (on its object or above), or nothing interface-wise,
     * so buttons under a panel are not pressed through it. Presses on an
     * image that belongs to no button still reach world colliders below.
     */
    bool raycastTarget = true;
};

/**
 * Fades an interface object and its children together: alpha 0..1
 * multiplies theirs (nested groups multiply). With interactable false no
 * button or input field below it takes a press.
 */
class CanvasGroup : public Component {
  public:
    float alpha = 1.f;
    bool interactable = true;
};

/**
 * A button: a press on its rectangle followed by a release inside it calls
 * the handler with the bound argument. Needs a RectTransform on its object
 * and a canvas above it to be reached by the pointer.
 */
class UIButton : public Component {
  public:
    std::function<void()> onClick;
    bool interactable = true;
    /** Binds a handler with a string or integer argument, as scenes bind their buttons. */
    void bind(std::function<void(const std::string&)> fn, std::string arg);
    void bind(std::function<void(int)> fn, int arg);
    /**
     * Runs the handler as a tap would: nothing when not interactable or not
     * active. A handler that throws is logged and ends there.
     */
    void click();
    void onPointerDown() override;
    void onPointerUp() override;
    [[nodiscard]] bool reactsToPointer() const override { return true; }

  private:
    bool pressed_ = false;
};

/**
 * A single-line text input. A press on it gives it the focus (one field at
 * a time); a press elsewhere (unless keepFocus), endEdit() or disabling takes
 * it away and calls onEndEdit with the text. Typed characters pass the filters: no control
 * characters, digits only with digitsOnly, at most characterLimit
 * characters (UTF-8 code points) when that is above 0. setText applies the
 * same filters, so the field never holds what could not be typed.
 *
 * While it has the focus the field draws an outline around its rectangle
 * and a caret after its text (before the placeholder when empty), so a
 * reader sees where typing goes.
 */
class UIInputField : public Component {
  public:
    std::string placeholder;
    int characterLimit = 0;  // 0: no limit
    bool digitsOnly = false;
    int fontSize = 36;  // pixels
    Color color = Color::black();
    std::string font;
    std::function<void(const std::string&)> onEndEdit;
    /** The Enter key (submit()): called with the text after the edit has ended. */
    std::function<void(const std::string&)> onSubmit;
    /**
     * A press elsewhere leaves the focus here: for the one field of a panel,
     * typed into by keys of its own on the panel, where a tap on the panel's
     * text must not silently stop the typing. endEdit(), another field taking
     * the focus and disabling still end the edit.
     */
    bool keepFocus = false;
    /** The focus outline's colour; the caret takes the text's colour. */
    Color outlineColor = Color::bytes(30, 110, 230);
    /** Thickness of the outline and width of the caret, in pixels of the field. */
    static constexpr float kFocusLine = 4.f;
    /** Room between the rectangle's left edge and the text, in pixels of the field. */
    float padding = 0.f;

    [[nodiscard]] const std::string& text() const { return text_; }
    void setText(std::string t);
    /** Typed characters (the back end forwards text input while the field has focus). */
    void type(std::string_view chars);
    /** Removes the last character. */
    void backspace();
    [[nodiscard]] bool focused() const { return focused_; }
    /** Focus on: takes it from the field that had it. Focus off: ends the edit (onEndEdit) if it had it. */
    void setFocused(bool f);
    /** Ends the edit: drops the focus and calls onEndEdit. */
    void endEdit();
    /** The Enter key: ends the edit, then calls onSubmit with the text. Nothing when inactive. */
    void submit();
    void onPointerDown() override;
    [[nodiscard]] bool reactsToPointer() const override { return true; }
    void onDisable() override;

  private:
    friend class UISystem;
    std::string text_;
    bool focused_ = false;
};

}  // namespace tw
