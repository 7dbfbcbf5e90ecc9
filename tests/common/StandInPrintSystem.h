#pragma once
// A print system of the test's own: an IPP server on the loopback interface that names one queue, as
// CUPS does (CUPS-Get-Printers, CUPS-Get-Default, Get-Printer-Attributes and the queue's PPD), and then
// fails every job in the way it is told: it closes the connection, answers garbage, answers HTTP 500,
// answers the document with an IPP error, or refuses the job; answers the document with headers only and
// then closes, with an attribute whose length is broken, with an empty body, in IPP version 9.9, for
// another request's id, or with valid attributes that never end; or it takes the job and never answers
// its document until answerAgain(), or never answers Create-Job until then. Or it lists its queues
// without end (endlessQueueList: printers streamed until the client stops reading). Pointing CUPS_SERVER at address() makes libcups, and Qt's print support
// over it, talk to it. Every other request is answered at once; the server ends its connections when it
// goes, which ends a wait for an answer it never gave.
//
// The way jobs fail may change while it runs (failFromNextJob): each job keeps the way it was taken with,
// so that what becomes of a job does not depend on when its document comes.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "LoopbackListener.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

class StandInPrintSystem {
public:
    enum class Failure {
        none,
        closeConnection,
        garbage,
        http500,
        ippError,
        refuseJob,
        headersThenClose,
        brokenLength,
        emptyBody,
        version99,
        otherRequestId,
        endlessAnswer,
        noAnswer,
        noAnswerToCreate,
        endlessQueueList,
        // The queue list without end, a printer at a time, slowly: never silent, never large.
        tricklingQueueList
    };

    static constexpr std::uint16_t kCreateJob = 0x0005, kSendDocument = 0x0006, kCancelJob = 0x0008,
                                   kGetPrinterAttributes = 0x000B, kGetDefault = 0x4001, kGetPrinters = 0x4002;

    StandInPrintSystem(std::string queue, Failure failure)
        : queue_(std::move(queue)), failure_(failure), nextFailure_(failure) {
        const LoopbackListener listening("the stand-in print system");
        listener_ = listening.listener;
        port_ = listening.port;
        stop_[0] = listening.stop[0];
        stop_[1] = listening.stop[1];
        std::ifstream ppd(kPpd, std::ios::binary);
        ppd_.assign(std::istreambuf_iterator<char>(ppd), {});
        thread_ = std::thread([this] { takeConnections(); });
    }
    StandInPrintSystem(const StandInPrintSystem&) = delete;
    StandInPrintSystem& operator=(const StandInPrintSystem&) = delete;
    ~StandInPrintSystem() {
        const char stop = 's';
        [[maybe_unused]] const ssize_t written = ::write(stop_[1], &stop, 1);
        thread_.join();
        std::vector<std::thread> connections;
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
            answering_.notify_all();
            for (const int fd : open_) ::shutdown(fd, SHUT_RDWR);
            connections.swap(connections_);
        }
        for (std::thread& t : connections) t.join();
        ::close(listener_);
        ::close(stop_[0]);
        ::close(stop_[1]);
    }

    // "host:port", as CUPS_SERVER takes it.
    std::string address() const { return "127.0.0.1:" + std::to_string(port_); }
    // False when the PPD it serves for its queue (the cups-pdf one) is not installed.
    bool hasPpd() const { return !ppd_.empty(); }
    // How many IPP requests of that operation it has had.
    int requests(std::uint16_t operation) const {
        const std::lock_guard lock(mutex_);
        const auto found = operations_.find(operation);
        return found == operations_.end() ? 0 : found->second;
    }
    // Jobs from the next one taken on fail in this way.
    void failFromNextJob(Failure failure) {
        const std::lock_guard lock(mutex_);
        nextFailure_ = failure;
    }
    // Documents that were not answered are answered now, as taken, and so are those that come later.
    void answerAgain() {
        const std::lock_guard lock(mutex_);
        answerAgain_ = true;
        answering_.notify_all();
    }
    // Jobs it took that were to fail in one of the ways that give an answer (the job refused, its document
    // failed); jobs whose document it took and answered as printed; documents waiting for an answer now.
    int jobsToFail() const {
        const std::lock_guard lock(mutex_);
        return jobsToFail_;
    }
    int documentsPrinted() const {
        const std::lock_guard lock(mutex_);
        return documentsPrinted_;
    }
    int documentsUnanswered() const {
        const std::lock_guard lock(mutex_);
        return documentsUnanswered_;
    }
    // Endless answers whose client closed the connection while they went on.
    int endlessAnswersCutOff() const {
        const std::lock_guard lock(mutex_);
        return endlessAnswersCutOff_;
    }

private:
    static constexpr const char* kPpd = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd";

    // One HTTP request: its first line, its headers (names in lower case) and its body.
    struct Request {
        std::string method, path;
        std::map<std::string, std::string> headers;
        std::string body;
    };

    // Bytes of one connection, read as they come; nullopt once it has ended.
    class Connection {
    public:
        explicit Connection(int fd) : fd_(fd) {}
        std::optional<std::string> line() {
            for (;;) {
                const std::size_t end = buffer_.find("\r\n");
                if (end != std::string::npos) {
                    std::string text = buffer_.substr(0, end);
                    buffer_.erase(0, end + 2);
                    return text;
                }
                if (!more()) return std::nullopt;
            }
        }
        std::optional<std::string> bytes(std::size_t n) {
            while (buffer_.size() < n)
                if (!more()) return std::nullopt;
            std::string text = buffer_.substr(0, n);
            buffer_.erase(0, n);
            return text;
        }
        bool send(const std::string& text) {
            std::size_t sent = 0;
            while (sent < text.size()) {
                const ssize_t n = ::send(fd_, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) return false;
                sent += static_cast<std::size_t>(n);
            }
            return true;
        }

    private:
        bool more() {
            char block[16384];
            const ssize_t n = ::recv(fd_, block, sizeof block, 0);
            if (n <= 0) return false;
            buffer_.append(block, static_cast<std::size_t>(n));
            return true;
        }
        int fd_;
        std::string buffer_;
    };

    void takeConnections() {
        for (;;) {
            pollfd watched[2] = {{listener_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
            if (::poll(watched, 2, -1) < 0) continue;
            if (watched[1].revents != 0) return;
            const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            const std::lock_guard lock(mutex_);
            open_.push_back(fd);
            connections_.emplace_back([this, fd] { serve(fd); });
        }
    }

    std::optional<Request> readRequest(Connection& in) {
        Request r;
        const std::optional<std::string> first = in.line();
        if (!first) return std::nullopt;
        std::istringstream words(*first);
        words >> r.method >> r.path;
        for (;;) {
            const std::optional<std::string> header = in.line();
            if (!header) return std::nullopt;
            if (header->empty()) break;
            const std::size_t colon = header->find(':');
            if (colon == std::string::npos) continue;
            std::string name = header->substr(0, colon);
            for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            std::size_t start = colon + 1;
            while (start < header->size() && (*header)[start] == ' ') ++start;
            r.headers[name] = header->substr(start);
        }
        if (r.headers.count("expect") != 0) in.send("HTTP/1.1 100 Continue\r\n\r\n");
        if (r.headers["transfer-encoding"] == "chunked") {
            for (;;) {
                const std::optional<std::string> size = in.line();
                if (!size) return std::nullopt;
                const std::size_t n = std::stoul(*size, nullptr, 16);
                if (n == 0) {
                    in.line();
                    break;
                }
                const std::optional<std::string> chunk = in.bytes(n);
                if (!chunk || !in.line()) return std::nullopt;
                r.body += *chunk;
            }
        } else if (r.headers.count("content-length") != 0) {
            const std::optional<std::string> body = in.bytes(std::stoul(r.headers["content-length"]));
            if (!body) return std::nullopt;
            r.body = *body;
        }
        return r;
    }

    void serve(int fd) {
        Connection connection(fd);
        for (;;) {
            const std::optional<Request> request = readRequest(connection);
            if (!request) break;
            if (request->method == "GET") {
                if (request->path == "/printers/" + queue_ + ".ppd" && !ppd_.empty())
                    connection.send(http("200 OK", "text/plain", ppd_));
                else
                    connection.send(http("404 Not Found", "text/plain", ""));
                continue;
            }
            if (request->body.size() < 8) {
                connection.send(http("400 Bad Request", "text/plain", ""));
                continue;
            }
            const std::uint16_t operation = number16(request->body, 2);
            const std::uint32_t id = number32(request->body, 4);
            {
                const std::lock_guard lock(mutex_);
                ++operations_[operation];
            }
            if (!answer(connection, operation, id)) break;
        }
        const std::lock_guard lock(mutex_);
        std::erase(open_, fd);
        ::close(fd);
    }

    // False: the connection ends here.
    bool answer(Connection& connection, std::uint16_t operation, std::uint32_t id) {
        std::string ipp;
        Failure failure;
        {
            const std::lock_guard lock(mutex_);
            if (operation == kCreateJob) {
                failure_ = nextFailure_;
                if (failure_ != Failure::none && failure_ != Failure::noAnswer &&
                    failure_ != Failure::noAnswerToCreate)
                    ++jobsToFail_;
            }
            failure = failure_;
        }
        switch (operation) {
            case kGetPrinters:
                if (failure == Failure::endlessQueueList || failure == Failure::tricklingQueueList) {
                    std::string printer = "\x04";
                    printer += attribute('\x42', "printer-name", queue_);
                    printer += attribute('\x41', "printer-info", std::string(200, 'x'));
                    sendEndlessAnswer(connection, id, printer, failure == Failure::tricklingQueueList);
                    return false;
                }
                [[fallthrough]];
            case kGetDefault:
            case kGetPrinterAttributes:
                ipp = status(0x0000, id) + operationGroup("") + printerGroup() + '\x03';
                break;
            case kCreateJob:
                if (failure == Failure::noAnswerToCreate && !waitToAnswer()) return false;
                if (failure == Failure::refuseJob)
                    ipp = status(0x0506, id) + operationGroup("The stand-in queue is not accepting jobs") + '\x03';
                else
                    ipp = status(0x0000, id) + operationGroup("") + jobGroup() + '\x03';
                break;
            case kSendDocument:
                switch (failure) {
                    case Failure::closeConnection:
                        return false;
                    case Failure::garbage:
                        connection.send("\x01\x02 no answer a print system would give \xff\xfe\r\n\r\n");
                        return false;
                    case Failure::http500:
                        connection.send(http("500 Internal Server Error", "text/plain", "broken"));
                        return false;
                    case Failure::headersThenClose:
                        connection.send("HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\nContent-Length: 400\r\n\r\n");
                        return false;
                    case Failure::brokenLength: {
                        // The value claims more bytes than the whole answer has.
                        std::string broken = status(0x0000, id) + "\x01" + '\x47' + bytes16(18) +
                                             "attributes-charset" + bytes16(0xFFF0) + "utf-8" + '\x03';
                        connection.send(http("200 OK", "application/ipp", broken));
                        return false;
                    }
                    case Failure::emptyBody:
                        connection.send(http("200 OK", "application/ipp", ""));
                        return false;
                    case Failure::version99:
                        ipp = status(0x0000, id) + operationGroup("") + jobGroup() + '\x03';
                        ipp[0] = '\x09';
                        ipp[1] = '\x09';
                        break;
                    case Failure::otherRequestId:
                        ipp = status(0x0000, id + 1) + operationGroup("") + jobGroup() + '\x03';
                        break;
                    case Failure::endlessAnswer:
                        sendEndlessAnswer(connection, id,
                                          "\x02" + attribute('\x41', "job-printer-state-message", std::string(200, 'x')));
                        return false;
                    case Failure::noAnswer: {
                        if (!waitToAnswer()) return false;
                        const std::lock_guard lock(mutex_);
                        ++documentsPrinted_;
                        ipp = status(0x0000, id) + operationGroup("") + jobGroup() + '\x03';
                        break;
                    }
                    case Failure::ippError:
                        ipp = status(0x0500, id) + operationGroup("The stand-in failed the document") + '\x03';
                        break;
                    default: {
                        const std::lock_guard lock(mutex_);
                        ++documentsPrinted_;
                        ipp = status(0x0000, id) + operationGroup("") + jobGroup() + '\x03';
                        break;
                    }
                }
                break;
            case kCancelJob:
                ipp = status(0x0000, id) + operationGroup("") + '\x03';
                break;
            default:
                ipp = status(0x0501, id) + operationGroup("") + '\x03';
                break;
        }
        connection.send(http("200 OK", "application/ipp", ipp));
        return true;
    }

    // Until answerAgain(); false when the server goes first.
    bool waitToAnswer() {
        std::unique_lock lock(mutex_);
        ++documentsUnanswered_;
        answering_.wait(lock, [this] { return answerAgain_ || stopping_; });
        --documentsUnanswered_;
        return !stopping_;
    }

    // A valid answer whose attributes (`repeated`, again and again) go on until the client stops reading or
    // the server goes.
    // `repeated` again and again: in blocks of 60 KB as fast as it is read, or once every 20 ms when
    // `trickling`.
    void sendEndlessAnswer(Connection& connection, std::uint32_t id, const std::string& repeated,
                           bool trickling = false) {
        const auto chunk = [](const std::string& data) {
            std::ostringstream size;
            size << std::hex << data.size();
            return size.str() + "\r\n" + data + "\r\n";
        };
        std::string block = repeated;
        while (!trickling && block.size() < 60000) block += repeated;
        if (!connection.send("HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\nTransfer-Encoding: chunked\r\n\r\n" +
                             chunk(status(0x0000, id) + operationGroup(""))))
            return;
        const std::string more = chunk(block);
        for (;;) {
            {
                const std::lock_guard lock(mutex_);
                if (stopping_) return;
            }
            if (!connection.send(more)) {
                const std::lock_guard lock(mutex_);
                if (!stopping_) ++endlessAnswersCutOff_;
                return;
            }
            if (trickling) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    static std::string http(const std::string& status, const std::string& type, const std::string& body) {
        return "HTTP/1.1 " + status + "\r\nContent-Type: " + type + "\r\nContent-Length: " +
               std::to_string(body.size()) + "\r\n\r\n" + body;
    }
    static std::uint16_t number16(const std::string& s, std::size_t at) {
        return static_cast<std::uint16_t>((static_cast<unsigned char>(s[at]) << 8) | static_cast<unsigned char>(s[at + 1]));
    }
    static std::uint32_t number32(const std::string& s, std::size_t at) {
        return (static_cast<std::uint32_t>(number16(s, at)) << 16) | number16(s, at + 2);
    }
    static std::string bytes16(std::size_t n) {
        return {static_cast<char>((n >> 8) & 0xFF), static_cast<char>(n & 0xFF)};
    }
    static std::string bytes32(std::uint32_t n) { return bytes16(n >> 16) + bytes16(n & 0xFFFF); }
    static std::string attribute(char tag, const std::string& name, const std::string& value) {
        return tag + bytes16(name.size()) + name + bytes16(value.size()) + value;
    }
    static std::string status(std::uint16_t code, std::uint32_t id) {
        return std::string("\x02\x00", 2) + bytes16(code) + bytes32(id);
    }
    static std::string operationGroup(const std::string& message) {
        std::string g = "\x01";
        g += attribute('\x47', "attributes-charset", "utf-8");
        g += attribute('\x48', "attributes-natural-language", "en");
        if (!message.empty()) g += attribute('\x41', "status-message", message);
        return g;
    }
    std::string printerUri() const { return "ipp://127.0.0.1:" + std::to_string(port_) + "/printers/" + queue_; }
    std::string printerGroup() const {
        std::string g = "\x04";
        g += attribute('\x42', "printer-name", queue_);
        g += attribute('\x45', "printer-uri-supported", printerUri());
        g += attribute('\x45', "device-uri", "file:///dev/null");
        g += attribute('\x41', "printer-info", "Stand-in printer");
        g += attribute('\x41', "printer-location", "");
        g += attribute('\x41', "printer-make-and-model", "Stand-in PDF");
        g += attribute('\x23', "printer-state", bytes32(3));
        g += attribute('\x44', "printer-state-reasons", "none");
        g += attribute('\x23', "printer-type", bytes32(0));
        g += attribute('\x22', "printer-is-accepting-jobs", std::string(1, '\x01'));
        g += attribute('\x22', "printer-is-shared", std::string(1, '\x00'));
        // Two names of one size, and a range of custom sizes, among the sizes.
        g += attribute('\x44', "media-supported", "iso_a4_210x297mm");
        for (const char* media : {"na_letter_8.5x11in", "iso_a4_210x297mm", "custom_min_3x5in", "custom_max_8.5x14in",
                                  "iso_a5_148x210mm"})
            g += attribute('\x44', "", media);
        return g;
    }
    std::string jobGroup() const {
        std::string g = "\x02";
        g += attribute('\x21', "job-id", bytes32(7));
        g += attribute('\x45', "job-uri", "ipp://127.0.0.1:" + std::to_string(port_) + "/jobs/7");
        g += attribute('\x23', "job-state", bytes32(3));
        return g;
    }

    std::string queue_;
    // The way the job taken last fails, and the way the next one will.
    Failure failure_, nextFailure_;
    std::condition_variable answering_;
    bool answerAgain_ = false, stopping_ = false;
    int jobsToFail_ = 0, documentsPrinted_ = 0, documentsUnanswered_ = 0, endlessAnswersCutOff_ = 0;
    std::string ppd_;
    int listener_ = -1;
    int stop_[2] = {-1, -1};
    int port_ = 0;
    mutable std::mutex mutex_;
    std::map<std::uint16_t, int> operations_;
    std::vector<int> open_;
    std::vector<std::thread> connections_;
    std::thread thread_;
};
