#pragma once
#include <string>

#include "engine/core/engine.hpp"

namespace tapwise {

/**
 * The connectivity probe: once its object has started, one HTTP GET of
 * `address`, then "OnNetWorkCheck" with true ("yes net") when it finished
 * without an error, or false ("no net") for a network failure, a time-out
 * (the HTTP client's own) or a status of 400 and above. The body is never
 * read. An empty address makes no request and reports false at once. If the
 * object goes before the answer, the request is dropped and nothing is sent.
 */
class NetWorkCheck : public tw::Component {
  public:
    /** What is asked (from the settings); empty: nothing. */
    std::string address;

    void start() override;

  private:
    tw::Routine checkInternetConnection();
};

}  // namespace tapwise
