#pragma once
#include <string>
#include <string_view>

#include "engine/core/engine.hpp"
#include "engine/net/url_opener.hpp"

namespace tapwise {

/**
 * An outside link of the parent area, built from the settings: the address,
 * or the setting it lacks, and whether the opener would take it.
 */
struct OutsideLink {
    std::string url;           // empty when a setting it needs is empty
    std::string emptySetting;  // that setting's name, when url is empty
    std::string_view what;     // for log lines: "the privacy page"
    bool mail = false;         // opened with openMail, else openWeb
    tw::UrlProblem problem = tw::UrlProblem::None;
};

/**
 * The link behind a gate answer ("rateme", "moregames", "privacy", "likeus",
 * "contactus", "tdsite"); an unknown key gives an empty link with no setting.
 * The mail link checks the configured address on its own before adding the
 * subject and body, so a "?" that came in with the setting is refused.
 */
[[nodiscard]] OutsideLink outsideLink(std::string_view key);

/**
 * True when the link would open. Otherwise one line says why (on stderr the
 * first time per setting or address in a run) and the caller does nothing
 * else: no gate, nothing opened.
 */
bool linkWillOpen(const OutsideLink& link);

/** Asks the parental gate for `action` only when the link behind `key` would open. */
void askGateForLink(tw::Engine& engine, std::string_view action, std::string_view key);

/** Opens the link (after the gate), or says why it does not. */
void openOutsideLink(tw::Engine& engine, const OutsideLink& link);

}  // namespace tapwise
