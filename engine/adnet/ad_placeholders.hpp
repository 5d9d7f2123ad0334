#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"

namespace tw {
class UIText;
}

namespace tw::adnet {

/**
 * What the stand-in ad networks put on screen: interface objects of our own
 * under two screen canvases drawn above everything, banners ("AdBanners")
 * below full-screen panels ("AdPanels"), both kept across scene loads and
 * made on first use.
 *
 * A full-screen panel ("AdPanel") is plainly marked as advertising space
 * and covers the whole window, so no press reaches the scene beneath it;
 * its close button ("AdClose") and a tap on the panel call back into the
 * network that opened it. At most one is open at a time. A banner is a
 * strip along the bottom or top edge ("AdBanner"), stacked when both
 * networks show one.
 * Closing removes the objects at the end of the frame; they take no more
 * presses from the moment they are closed. A panel opening or closing is a
 * screen change (ScreenPanel): the pointer settles; a banner coming or going
 * is not.
 */
class AdPlaceholders : public Subsystem {
  public:
    explicit AdPlaceholders(Engine& e) : engine_(e) {}
    ~AdPlaceholders() override;
    AdPlaceholders(const AdPlaceholders&) = delete;
    AdPlaceholders& operator=(const AdPlaceholders&) = delete;

    /** Above every canvas of the app: banners at this order, panels one above. */
    static constexpr int kSortingOrder = 30000;

    struct Panel {
        std::string title = "Advertisement";
        std::string detail;  // a second line, e.g. "Test ad · video"
        bool closeButton = true;
        std::function<void()> onClose;  // the close button was pressed
        std::function<void()> onTap;    // the panel itself was tapped
    };
    /** Opens a full-screen panel; returns its id, or 0 (and opens nothing) while another is open. */
    int openPanel(Panel panel);
    /** A banner strip with a label along the bottom (or the top); `onTap` runs when it is tapped. Returns its
     * id. */
    int openStrip(std::string label, std::function<void()> onTap = {}, bool top = false);
    /** Changes the second line of an open panel (a countdown). */
    void setDetail(int id, std::string detail);
    /** Removes a panel or strip without calling anything back; unknown ids are ignored. */
    void close(int id);

    [[nodiscard]] bool isOpen(int id) const;
    [[nodiscard]] bool panelOpen() const { return panel_.id != 0; }
    /** The open panel's object and its close button (tests tap them); nullptr when none. */
    [[nodiscard]] GameObject* panelObject() const { return panel_.object.get(); }
    [[nodiscard]] GameObject* closeButton() const { return panel_.close.get(); }
    /** The open strips, in the order they opened. */
    [[nodiscard]] std::vector<GameObject*> strips() const;

  private:
    struct Open {
        int id = 0;
        bool top = false;
        Handle<GameObject> object;
        Handle<GameObject> close;
        Handle<UIText> detail;
    };
    GameObject* root(Handle<GameObject>& slot, const char* name, int order);
    void restack();

    Engine& engine_;
    Handle<GameObject> banners_, panels_;
    Open panel_;
    std::vector<Open> strips_;
    int nextId_ = 1;
};

}  // namespace tw::adnet
