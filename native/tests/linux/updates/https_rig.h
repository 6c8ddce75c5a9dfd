// A certificate authority, server keys and a local web server for the transport tests, all made
// fresh in a temporary folder: openssl makes the authority and two server certificates (one for
// 127.0.0.1, one for another host name), serve_https.py serves routes on a port the system picks.
#pragma once

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>

#include "../../support/temp_dir.h"

namespace gyrolune::testing {

inline std::string read_file(const std::filesystem::path& p) {
    return TempDir::read(p);
}

inline void write_file(const std::filesystem::path& p, const std::string& bytes) {
    TempDir::write(p, bytes);
}

inline void run_or_throw(const std::string& command) {
    if (std::system((command + " >/dev/null 2>&1").c_str()) != 0)
        throw std::runtime_error("failed: " + command);
}

class Pki {
  public:
    Pki() {
        ::chmod(root_.c_str(), 0755);
        const std::string d = root_.string();
        const std::string ec = " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
        run_or_throw("openssl req -x509" + ec + " -keyout " + d + "/ca.key -out " + d +
                     "/ca.pem -days 2 -subj '/CN=GyroLune Test Authority'"
                     " -addext basicConstraints=critical,CA:TRUE"
                     " -addext keyUsage=critical,keyCertSign,cRLSign");
        run_or_throw("openssl req" + ec + " -keyout " + d + "/server.key -out " + d +
                     "/server.csr -subj /CN=gyrolune-test-server");
        issue("server.pem", "subjectAltName=IP:127.0.0.1,DNS:localhost");
        issue("elsewhere.pem", "subjectAltName=DNS:updates.elsewhere.test");
    }
    const std::filesystem::path& root() const { return root_; }
    std::string authority() const { return (root_ / "ca.pem").string(); }
    std::string cert() const { return (root_ / "server.pem").string(); }
    std::string elsewhere_cert() const { return (root_ / "elsewhere.pem").string(); }
    std::string key() const { return (root_ / "server.key").string(); }

  private:
    void issue(const std::string& name, const std::string& san) {
        const std::string d = root_.string();
        write_file(root_ / (name + ".ext"), san + "\nextendedKeyUsage=serverAuth\n");
        run_or_throw("openssl x509 -req -in " + d + "/server.csr -CA " + d + "/ca.pem -CAkey " + d +
                     "/ca.key -CAcreateserial -days 2 -out " + d + "/" + name + " -extfile " + d +
                     "/" + name + ".ext");
    }
    TempDir dir_{"pki"};
    const std::filesystem::path& root_ = dir_.root();
};

// How a route's body goes out: all at once with its length by default.
struct Delivery {
    bool chunked = false;  // in 1 KiB chunks, without a length
    int trickle = 0;       // bytes a second
    long hang_after = -1;  // this many bytes, then the connection is held open silently
};

// serve_https.py in a child process; plain HTTP without a certificate.
class TestServer {
  public:
    TestServer(const std::filesystem::path& folder, const std::string& cert = {},
               const std::string& key = {})
        : tls_(!cert.empty()) {
        static int counter = 0;
        const std::string stem =
            "server-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
        routes_file_ = folder / (stem + ".routes.json");
        log_file_ = folder / (stem + ".log");
        write_routes();
        write_file(log_file_, "");
        int out[2];
        if (::pipe(out) != 0) throw std::runtime_error("pipe");
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], 1);
            ::close(out[0]);
            ::close(out[1]);
            const std::string script = GYROLUNE_SERVE_HTTPS;
            if (tls_) {
                ::execlp("python3", "python3", script.c_str(), routes_file_.c_str(),
                         log_file_.c_str(), cert.c_str(), key.c_str(), nullptr);
            } else {
                ::execlp("python3", "python3", script.c_str(), routes_file_.c_str(),
                         log_file_.c_str(), nullptr);
            }
            ::_exit(127);
        }
        ::close(out[1]);
        FILE* f = ::fdopen(out[0], "r");
        if (f == nullptr || std::fscanf(f, "%d", &port_) != 1) throw std::runtime_error("no port");
        std::fclose(f);
    }
    ~TestServer() {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }

    // Files are read at every request, so routes may be added while the server runs.
    void route(const std::string& path, int status, const std::string& body,
               const std::string& location = {}, Delivery delivery = {}) {
        const std::filesystem::path body_file =
            routes_file_.string() + "." + std::to_string(++bodies_) + ".body";
        write_file(body_file, body);
        routes_[path] = {status, body_file.string(), location, delivery};
        write_routes();
    }
    std::string url(const std::string& path) const {
        return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) +
               path;
    }
    // Every request's path, one a line.
    std::string requests() const { return read_file(log_file_); }

  private:
    struct Route {
        int status;
        std::string body_file;
        std::string location;
        Delivery delivery;
    };
    void write_routes() {
        std::string json = "{";
        for (const auto& [path, r] : routes_) {
            if (json.size() > 1) json += ",";
            json += "\"" + path + "\":{\"status\":" + std::to_string(r.status) +
                    ",\"body_file\":\"" + r.body_file + "\"";
            if (!r.location.empty()) json += ",\"location\":\"" + r.location + "\"";
            if (r.delivery.chunked) json += ",\"chunked\":true";
            if (r.delivery.trickle > 0)
                json += ",\"trickle\":" + std::to_string(r.delivery.trickle);
            if (r.delivery.hang_after >= 0)
                json += ",\"hang_after\":" + std::to_string(r.delivery.hang_after);
            json += "}";
        }
        write_file(routes_file_, json + "}");
    }

    bool tls_;
    std::filesystem::path routes_file_, log_file_;
    std::map<std::string, Route> routes_;
    int bodies_ = 0;  // a fresh file for every body: a route may be replaced while it is read
    pid_t pid_ = -1;
    int port_ = 0;
};

}  // namespace gyrolune::testing
