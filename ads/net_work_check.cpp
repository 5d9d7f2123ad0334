#include "ads/net_work_check.hpp"

#include "engine/core/log.hpp"
#include "engine/messages/dispatcher.hpp"
#include "engine/net/http.hpp"

namespace tapwise {

void NetWorkCheck::start() {
    startRoutine(checkInternetConnection());
}

tw::Routine NetWorkCheck::checkInternetConnection() {
    bool reachable = false;
    if (!address.empty()) {
        // The HTTP client's own time-outs bound the wait: a request that hangs ends as "no net".
        tw::HttpRequest www = tw::HttpRequest::get(address);
        co_await tw::WaitForRequest{www};
        reachable = www.error().empty();
    }
    tw::log(reachable ? "yes net" : "no net");
    engine().dispatcher().send("OnNetWorkCheck", reachable);
}

}  // namespace tapwise
