#pragma once
#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/net/url_opener.hpp"

namespace tw {

/**
 * Opens addresses in the desktop's browser or mail program by starting
 * xdg-open with the address as its one argument (no shell sees it). The
 * program is looked up on PATH first: where it is missing (a system without
 * a desktop, or without the package xdg-utils) the launch fails and says
 * what to install, instead of reporting an address as opened that nothing
 * opened. A started xdg-open is never waited for in the frame: every frame
 * start collects the ones that ended (no zombie stays behind) and says when
 * one reported that it could not open its address.
 *
 * Installed by the app when it shows a real window; screenshot and headless
 * runs keep the recorder.
 */
class SdlUrlLauncher : public UrlLauncher {
  public:
    /** The program that opens links. */
    static constexpr std::string_view kProgram = "xdg-open";
    /** The Debian package that brings it, named in the line said when it is missing. */
    static constexpr std::string_view kPackage = "xdg-utils";

    SdlUrlLauncher() = default;
    SdlUrlLauncher(const SdlUrlLauncher&) = delete;
    SdlUrlLauncher& operator=(const SdlUrlLauncher&) = delete;
    /** Collects the programs that have ended; those still running go on and are not waited for. */
    ~SdlUrlLauncher() override;

    bool launch(const std::string& url) override;
    [[nodiscard]] std::string whyFailed() const override { return failure_; }
    /** Collects every started program that has ended, without waiting; a failure is a warning. */
    void poll() override;

    /** Programs started and not yet seen to end. */
    [[nodiscard]] size_t running() const { return children_.size(); }

    /**
     * The first file named `program` in the folders of `searchPath` (a PATH
     * value, ':' between folders, an empty entry meaning the current folder)
     * that is a regular file this process may run; empty when there is none.
     */
    [[nodiscard]] static std::string findProgram(std::string_view program, std::string_view searchPath);

  private:
    struct Started {
        pid_t pid;
        std::string url;
    };
    std::vector<Started> children_;
    std::string failure_;
};

}  // namespace tw
