// The update transport and the program image for the core's tests: replies from an in-memory table
// by address, a log of every request, and a probe, a guard and an exec that only record what they
// were asked and answer what the test set.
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
    // What probe and start_guard answer (success unless set).
    void set_probe_result(Status result);
    void set_guard_result(Status result);

    Result<std::string> program_path() override;
    // Records the program; the content of the file is not looked at.
    Status probe(const std::string& program) override;
    // Records "{guard_program} {folder}".
    Status start_guard(const std::string& guard_program, const std::string& folder) override;
    Status exec_in_place(const std::string& program) override;
    std::vector<std::string> probes() const;
    std::vector<std::string> guards() const;
    std::vector<std::string> execs() const;

  private:
    mutable std::mutex mu_;
    std::string path_;
    Status exec_result_ = ok_status();
    Status probe_result_ = ok_status();
    Status guard_result_ = ok_status();
    std::vector<std::string> probes_;
    std::vector<std::string> guards_;
    std::vector<std::string> execs_;
};

}  // namespace gyrolune::platform
