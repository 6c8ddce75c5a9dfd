// The update transport and the program image for the core's tests: replies from an in-memory table
// by address, a log of every request, and an exec that only records what it was asked.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/updates.h"

namespace gyrolune::platform {

class FakeUpdateTransport : public UpdateTransport {
  public:
    // An address without a reply fails like a host that cannot be reached.
    void set_reply(const std::string& url, long status, std::string body = {});
    void set_failure(const std::string& url, std::string error);
    void clear();

    // Answers the table's reply; a body longer than the request's cap fails as the real one does.
    Result<HttpReply> get(const HttpRequest& request) override;
    std::vector<HttpRequest> requests() const;

  private:
    mutable std::mutex mu_;
    std::map<std::string, Result<HttpReply>> replies_;
    std::vector<HttpRequest> requests_;
};

class FakeProgramImage : public ProgramImage {
  public:
    explicit FakeProgramImage(std::string path = {}) : path_(std::move(path)) {}
    void set_path(std::string path);
    // What exec_in_place answers: success stands for a new image that took over.
    void set_exec_result(Status result);

    Result<std::string> program_path() override;
    Status exec_in_place(const std::string& program) override;
    std::vector<std::string> execs() const;

  private:
    mutable std::mutex mu_;
    std::string path_;
    Status exec_result_ = ok_status();
    std::vector<std::string> execs_;
};

}  // namespace gyrolune::platform
