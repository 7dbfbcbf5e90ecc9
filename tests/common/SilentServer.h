#pragma once
// A print system that accepts connections and never answers: a TCP socket on the loopback interface that
// takes every connection and neither reads nor writes. Pointing CUPS_SERVER at address() makes every
// question libcups asks hang until its own time-out (minutes), as a stuck or unreachable server does.
//
// The connections it took stay open until the process ends, even after the server goes: a thread still
// hanging in libcups then goes on hanging instead of waking in the middle of a test's teardown.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>

class SilentServer {
public:
    SilentServer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener_, 64) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
            ::pipe2(stop_, O_CLOEXEC) != 0)
            throw std::runtime_error("the silent server could not listen");
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { takeConnections(); });
    }
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;
    ~SilentServer() {
        const char stop = 's';
        [[maybe_unused]] const ssize_t written = ::write(stop_[1], &stop, 1);
        thread_.join();
        ::close(listener_);
        ::close(stop_[0]);
        ::close(stop_[1]);
    }

    // "host:port", as CUPS_SERVER takes it.
    std::string address() const { return "127.0.0.1:" + std::to_string(port_); }
    // How many connections it has taken so far.
    int connections() const { return connections_.load(); }

private:
    void takeConnections() {
        for (;;) {
            pollfd watched[2] = {{listener_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
            if (::poll(watched, 2, -1) < 0) continue;
            if (watched[1].revents != 0) return;
            // Kept open on purpose, never read: see above.
            if (::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC) >= 0) ++connections_;
        }
    }

    int listener_ = -1;
    int stop_[2] = {-1, -1};
    int port_ = 0;
    std::atomic<int> connections_{0};
    std::thread thread_;
};
