#pragma once
// The argument and environment lists a test hands to posix_spawn for a program it starts.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace twtest {

/**
 * `program args...` and this process's environment changed by `env` (an empty value removes the name),
 * as the null-ended arrays posix_spawn takes. The arrays point into this object: keep it alive over the
 * call.
 */
class SpawnArgs {
  public:
    SpawnArgs(const std::filesystem::path& program, const std::vector<std::string>& args,
              const std::map<std::string, std::string>& env) {
        std::map<std::string, std::string> vars;
        for (char** e = environ; *e; ++e) {
            const std::string kv = *e;
            if (const auto eq = kv.find('='); eq != std::string::npos)
                vars[kv.substr(0, eq)] = kv.substr(eq + 1);
        }
        for (const auto& [k, v] : env) {
            if (v.empty())
                vars.erase(k);
            else
                vars[k] = v;
        }
        argText_.push_back(program.string());
        argText_.insert(argText_.end(), args.begin(), args.end());
        for (const auto& [k, v] : vars) envText_.push_back(k + "=" + v);
        for (auto& a : argText_) argv_.push_back(a.data());
        for (auto& e : envText_) envp_.push_back(e.data());
        argv_.push_back(nullptr);
        envp_.push_back(nullptr);
    }
    SpawnArgs(const SpawnArgs&) = delete;
    SpawnArgs& operator=(const SpawnArgs&) = delete;

    [[nodiscard]] char* const* argv() const { return argv_.data(); }
    [[nodiscard]] char* const* envp() const { return envp_.data(); }

  private:
    std::vector<std::string> argText_, envText_;
    std::vector<char*> argv_, envp_;
};

}  // namespace twtest
