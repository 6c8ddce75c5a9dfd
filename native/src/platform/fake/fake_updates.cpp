#include "platform/fake/fake_updates.h"

namespace gyrolune::platform {

void FakeUpdateTransport::set_reply(const std::string& url, long status, std::string body) {
    std::lock_guard<std::mutex> lock(mu_);
    replies_.insert_or_assign(url, Result<HttpReply>(HttpReply{status, std::move(body)}));
}

void FakeUpdateTransport::set_failure(const std::string& url, std::string error) {
    std::lock_guard<std::mutex> lock(mu_);
    replies_.insert_or_assign(url, Result<HttpReply>(fail(std::move(error))));
}

void FakeUpdateTransport::clear() {
    std::lock_guard<std::mutex> lock(mu_);
    replies_.clear();
}

Result<HttpReply> FakeUpdateTransport::get(const HttpRequest& request) {
    std::lock_guard<std::mutex> lock(mu_);
    requests_.push_back(request);
    const auto it = replies_.find(request.url);
    if (it == replies_.end()) return fail("连不上更新服务器：找不到服务器的地址（curl 6）");
    if (it->second.ok() && it->second->body.size() > request.max_bytes)
        return fail("the reply is larger than " + std::to_string(request.max_bytes) + " bytes");
    return it->second;
}

std::vector<HttpRequest> FakeUpdateTransport::requests() const {
    std::lock_guard<std::mutex> lock(mu_);
    return requests_;
}

void FakeProgramImage::set_path(std::string path) {
    std::lock_guard<std::mutex> lock(mu_);
    path_ = std::move(path);
}

void FakeProgramImage::set_exec_result(Status result) {
    std::lock_guard<std::mutex> lock(mu_);
    exec_result_ = std::move(result);
}

void FakeProgramImage::set_probe_result(Status result) {
    std::lock_guard<std::mutex> lock(mu_);
    probe_result_ = std::move(result);
}

void FakeProgramImage::set_guard_result(Status result) {
    std::lock_guard<std::mutex> lock(mu_);
    guard_result_ = std::move(result);
}

Status FakeProgramImage::probe(const std::string& program) {
    std::lock_guard<std::mutex> lock(mu_);
    probes_.push_back(program);
    return probe_result_;
}

Status FakeProgramImage::start_guard(const std::string& guard_program, const std::string& folder) {
    std::lock_guard<std::mutex> lock(mu_);
    guards_.push_back(guard_program + " " + folder);
    return guard_result_;
}

std::vector<std::string> FakeProgramImage::probes() const {
    std::lock_guard<std::mutex> lock(mu_);
    return probes_;
}

std::vector<std::string> FakeProgramImage::guards() const {
    std::lock_guard<std::mutex> lock(mu_);
    return guards_;
}

Result<std::string> FakeProgramImage::program_path() {
    std::lock_guard<std::mutex> lock(mu_);
    if (path_.empty()) return fail("no program path");
    return path_;
}

Status FakeProgramImage::exec_in_place(const std::string& program) {
    std::lock_guard<std::mutex> lock(mu_);
    execs_.push_back(program);
    return exec_result_;
}

std::vector<std::string> FakeProgramImage::execs() const {
    std::lock_guard<std::mutex> lock(mu_);
    return execs_;
}

}  // namespace gyrolune::platform
