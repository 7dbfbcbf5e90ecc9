#pragma once
// A print system that accepts connections and never answers: a TCP socket on the loopback interface that
// takes every connection and neither reads nor writes. Pointing CUPS_SERVER at address() makes every
// question libcups asks hang until its own time-out (minutes), as a stuck or unreachable server does.
//
// The connections it took stay open until the process ends, even after the server goes: a thread still
// hanging in libcups then goes on hanging instead of waking in the middle of a test's teardown.
//
// Made with the port of a real print system on the loopback interface, it first passes every connection
// through to it, so that the print system names its queues, and stops answering at silence(): from then
// on the connections it takes get nothing, as a print system that hangs part-way.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "LoopbackListener.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

class SilentServer {
public:
    explicit SilentServer(int passThroughPort = 0) : passThroughPort_(passThroughPort) {
        const LoopbackListener listening("the silent server");
        listener_ = listening.listener;
        port_ = listening.port;
        stop_[0] = listening.stop[0];
        stop_[1] = listening.stop[1];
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
    // From now on no connection taken is answered; those passed through before go on.
    void silence() { silent_ = true; }

private:
    struct Passage {
        int client, server;
    };

    void takeConnections() {
        std::vector<Passage> passages;
        for (;;) {
            std::vector<pollfd> watched = {{listener_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
            for (const Passage& p : passages) {
                watched.push_back({p.client, POLLIN, 0});
                watched.push_back({p.server, POLLIN, 0});
            }
            if (::poll(watched.data(), watched.size(), -1) < 0) continue;
            if (watched[1].revents != 0) {
                for (const Passage& p : passages) {
                    ::close(p.client);
                    ::close(p.server);
                }
                return;
            }
            for (std::size_t i = 0; i < passages.size();) {
                const Passage p = passages[i];
                const bool open = pass(watched[2 + 2 * i].revents, p.client, p.server) &&
                                  pass(watched[3 + 2 * i].revents, p.server, p.client);
                if (open) {
                    ++i;
                    continue;
                }
                ::close(p.client);
                ::close(p.server);
                passages.erase(passages.begin() + static_cast<std::ptrdiff_t>(i));
                watched.erase(watched.begin() + static_cast<std::ptrdiff_t>(2 + 2 * i),
                              watched.begin() + static_cast<std::ptrdiff_t>(4 + 2 * i));
            }
            if (watched[0].revents == 0) continue;
            const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) continue;
            ++connections_;
            // Kept open on purpose, never read: see above.
            if (passThroughPort_ == 0 || silent_) continue;
            const int server = connectToPrintSystem();
            if (server < 0) {
                ::close(client);
                continue;
            }
            passages.push_back({client, server});
        }
    }

    // What came in on `from` goes out on `to`; false once either end has closed.
    static bool pass(short events, int from, int to) {
        if (events == 0) return true;
        char buffer[16384];
        const ssize_t n = ::read(from, buffer, sizeof buffer);
        if (n <= 0) return false;
        for (ssize_t sent = 0; sent < n;) {
            const ssize_t m = ::write(to, buffer + sent, static_cast<std::size_t>(n - sent));
            if (m <= 0) return false;
            sent += m;
        }
        return true;
    }

    int connectToPrintSystem() const {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<std::uint16_t>(passThroughPort_));
        if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return fd;
        if (fd >= 0) ::close(fd);
        return -1;
    }

    int passThroughPort_ = 0;
    std::atomic<bool> silent_{false};
    int listener_ = -1;
    int stop_[2] = {-1, -1};
    int port_ = 0;
    std::atomic<int> connections_{0};
    std::thread thread_;
};
