/*
 * Builds the parent area's links from the settings and decides whether one may be opened.
 * outsideLink turns a key into an address together with what stands against it, and linkWillOpen
 * judges and reports that. The gate request and the opening both pass through linkWillOpen, so a
 * bad link is stopped before a question is asked, and the link is judged again when it is opened.
 */
#include "parent/outside_links.hpp"

#include "app/app_settings.hpp"
#include "engine/messages/dispatcher.hpp"
#include "parent/setting_controller.hpp"

namespace tapwise {
namespace {

// An empty address is never checked and carries the setting's name; a filled one is checked and
// the name is dropped. The check has to come before the move, which takes the text out of url.
OutsideLink web(std::string url, std::string_view what, std::string emptySetting) {
    OutsideLink link;
    link.what = what;
    if (url.empty())
        link.emptySetting = std::move(emptySetting);
    else
        link.problem = tw::UrlOpener::checkWeb(url);
    link.url = std::move(url);
    return link;
}

}  // namespace

OutsideLink outsideLink(std::string_view key) {
    using Esc = SettingController;
    const std::string store = setting("storeAddress");
    if (key == "rateme") {
        const std::string id = setting("packageId");
        // With both settings empty, packageId is the one named; once the id is filled, only the
        // store address can be the reason.
        return web(store.empty() || id.empty() ? std::string()
                                               : store + "/store/apps/details?id=" + Esc::MyEscapeURL(id),
                   "the store page", id.empty() ? "packageId" : "storeAddress");
    }
    if (key == "moregames") {
        const std::string developer = setting("developerName");
        return web(store.empty() || developer.empty()
                       ? std::string()
                       : store + "/store/apps/developer?id=" + Esc::MyEscapeURL(developer) + "&hl=en",
                   "the maker's store page", store.empty() ? "storeAddress" : "developerName");
    }
    if (key == "privacy") return web(setting("privacyPage"), "the privacy page", "privacyPage");
    if (key == "likeus") return web(setting("socialPage"), "the social page", "socialPage");
    if (key == "tdsite") {
        std::string site = setting("makerSite");
        while (!site.empty() && site.back() == '/') site.pop_back();
        // A setting of "site//" has become "site" and gives "site/app". One made of slashes alone
        // ends up empty and is reported like an unset makerSite.
        return web(site.empty() ? site : site + "/app", "the maker's apps page", "makerSite");
    }
    if (key == "contactus") {
        OutsideLink link;
        link.what = "the feedback mail";
        link.mail = true;
        const std::string address = setting("supportMail");
        if (address.empty()) {
            link.emptySetting = "supportMail";
            return link;
        }
        link.problem = tw::UrlOpener::checkMailAddress(address);
        if (link.problem != tw::UrlProblem::None) {
            link.url = "mailto:" + address;  // as configured, for the log line
            return link;
        }
        link.url = "mailto:" + address +
                   "?subject=" + Esc::MyEscapeURL("Feedback for " + setting("appName") + " Gplay") +
                   "&body=" + Esc::MyEscapeURL("Your Message:");
        // The address has passed on its own; this second check covers the whole link with its
        // escaped subject and body.
        link.problem = tw::UrlOpener::checkMail(link.url);
        return link;
    }
    return {};
}

bool linkWillOpen(const OutsideLink& link) {
    if (link.url.empty()) {
        // An unknown key has no setting name either, so it is refused without a log line.
        if (!link.emptySetting.empty()) tw::UrlOpener::warnEmptySetting(link.emptySetting, link.what);
        return false;
    }
    if (link.problem == tw::UrlProblem::None) return true;
    tw::UrlOpener::warnRefused(link.url, link.problem, link.what);
    return false;
}

void askGateForLink(tw::Engine& engine, std::string_view action, std::string_view key) {
    if (linkWillOpen(outsideLink(key))) engine.dispatcher().send("PARENTGATE", std::string(action));
}

void openOutsideLink(tw::Engine& engine, const OutsideLink& link) {
    if (!linkWillOpen(link)) return;
    auto& urls = engine.system<tw::UrlOpener>();
    if (link.mail)
        urls.openMail(link.url);
    else
        urls.openWeb(link.url);
}

}  // namespace tapwise
