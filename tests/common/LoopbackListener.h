#pragma once
// The listening socket of the tests' stand-in servers: a free port on the loopback interface, and a pipe
// whose write end wakes the server's thread when the server goes.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <stdexcept>
#include <string>

struct LoopbackListener {
    int listener = -1;
    std::uint16_t port = 0;
    int stop[2] = {-1, -1};

    // Throws, naming `server`, when it cannot listen.
    explicit LoopbackListener(const std::string& server) {
        listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener, 64) != 0 ||
            ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
            ::pipe2(stop, O_CLOEXEC) != 0)
            throw std::runtime_error(server + " could not listen");
        port = ntohs(address.sin_port);
    }
};
