/*
 * Sends one IPP request over a libcups HTTP connection and parses the answer through a counting
 * reader, turning each way the exchange can fail into a sentence for the caller. The constructor
 * connects and registers a timeout callback that asks the caller's keepWaiting function whether to
 * go on. exchange sends the request, lets the Body write the document, drains the HTTP status,
 * then parses through readAnswer, which stops at the byte limit or when the caller gives up. The
 * Reading flags record why reading stopped, so a failed parse can be told apart, and the version,
 * request id and status code are checked before the answer is returned.
 */
#include "platform/gui/IppExchange.h"

#include <sys/socket.h>

#include <cerrno>
#include <cstring>

namespace {

// How often a silent print system's connection asks whether the wait goes on.
constexpr double kWaitCheckSeconds = 0.25;

// libcups calls this each time the connection has been silent for kWaitCheckSeconds; 1 keeps
// waiting, 0 ends the wait. data is the connection's own keepWaiting_, registered in the
// constructor.
int keepWaitingCallback(http_t*, void* data) { return (*static_cast<std::function<bool()>*>(data))() ? 1 : 0; }

// The answer's bytes as libcups parses them, counted: past the limit the answer counts as broken.
// A print system that keeps sending is read only as long as the caller waits for it, as a silent one is.
struct Reading {
    http_t* http;
    std::size_t limit;
    const std::function<bool()>& keepWaiting;
    std::size_t total = 0;
    bool ended = false, failed = false, tooLong = false, givenUp = false;
};

// The reader ippReadIO pulls from: it tries to fill all `bytes`, and returns what it got, or -1
// when nothing came. The limit is checked before reading: with limit 65536, total 65530 and a
// request for 10 bytes, it fails as tooLong without reading.
ssize_t readAnswer(void* context, ipp_uchar_t* buffer, std::size_t bytes) {
    auto* r = static_cast<Reading*>(context);
    if (r->total + bytes > r->limit) {
        r->tooLong = true;
        return -1;
    }
    if (!r->keepWaiting()) {
        r->givenUp = true;
        return -1;
    }
    std::size_t got = 0;
    while (got < bytes) {
        const ssize_t n = httpRead2(r->http, reinterpret_cast<char*>(buffer) + got, bytes - got);
        if (n > 0) {
            got += static_cast<std::size_t>(n);
            continue;
        }
        (n == 0 ? r->ended : r->failed) = true;
        break;
    }
    r->total += got;
    return got > 0 ? static_cast<ssize_t>(got) : -1;
}

}  // namespace

IString printerUri(const std::string& queue) {
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/printers/%s",
                     queue.c_str());
    return IString(uri);
}

IppConnection::IppConnection(std::function<bool()> keepWaiting) : keepWaiting_(std::move(keepWaiting)) {
    // Cleared so that a failed connect that sets no errno does not show a stale cause.
    errno = 0;
    // Blocking connection, with up to 30000 ms to connect.
    http_ = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 30000, nullptr);
    if (!http_) {
        const int error = errno;
        connectFailure_ = IString("the print system (") + cupsServer() + ") could not be reached" +
                          (error != 0 ? IString(": ") + std::strerror(error) : IString());
        return;
    }
    httpSetTimeout(http_, kWaitCheckSeconds, &keepWaitingCallback, &keepWaiting_);
}

IppConnection::~IppConnection() {
    if (http_) httpClose(http_);
}

IppMessage IppConnection::exchange(IppMessage request, const char* resource, std::size_t bodyLength,
                                   const Body& body, std::size_t limit, IString* why) {
    const auto fail = [why](IString reason) {
        if (why) *why = std::move(reason);
        return IppMessage();
    };
    // A connection that never connected fails every exchange with its connect cause.
    if (!http_) return fail(connectFailure_);
    // Kept to compare with the answer's id, since the request is handed over below.
    const int requestId = ippGetRequestId(request.get());
    http_status_t status =
        cupsSendRequest(http_, request.get(), resource, static_cast<ssize_t>(ippLength(request.get()) + bodyLength));
    if (status == HTTP_STATUS_ERROR) return fail("the request could not be sent to the print system");
    if (status == HTTP_STATUS_CONTINUE && body) {
        IString local;
        status = body(http_, &local);
        // A body failure with no reason of its own falls through, so the print system's answer may
        // say why.
        if (status == HTTP_STATUS_ERROR && !local.isEmpty()) return fail(local);
    }
    // A write that failed may still have an answer that says why.
    if (status == HTTP_STATUS_CONTINUE || status == HTTP_STATUS_ERROR) {
        // Reads the status line and headers until the status is no longer CONTINUE.
        do
            status = httpUpdate(http_);
        while (status == HTTP_STATUS_CONTINUE);
    }
    if (status == HTTP_STATUS_ERROR) return fail("the print system gave no answer that could be read");
    if (status != HTTP_STATUS_OK)
        return fail(IString("the print system answered HTTP ") + IString::fromInt(static_cast<int>(status)) + " (" +
                    httpStatus(status) + ")");

    // An answer of no length is empty; one that ends before the length it announced is cut short.
    const off_t announced = httpGetLength2(http_);
    // The announced length serves only to tell an empty answer from one cut short.
    IppMessage answer(ippNew());
    Reading reading{http_, limit, keepWaiting_};
    // Anything but IPP_STATE_DATA means the answer was not parsed to its end; givenUp and tooLong
    // are checked first, since the read was stopped on purpose then.
    if (ippReadIO(&reading, &readAnswer, 1, nullptr, answer.get()) != IPP_STATE_DATA) {
        if (reading.givenUp) return fail("the print system's answer was given up on: it did not end in time");
        if (reading.tooLong)
            return fail(IString("the print system's answer went on past ") +
                        IString::fromInt(static_cast<int>(limit / 1024)) + " KB");
        if (reading.ended && reading.total == 0 && announced == 0) return fail("the print system's answer was empty");
        if (reading.ended) return fail("the print system's answer was cut short");
        return fail("the print system's answer could not be read");
    }
    int minor = 0;
    const int major = ippGetVersion(answer.get(), &minor);
    // Only IPP 1.x and 2.x answers are accepted.
    if (major < 1 || major > 2)
        return fail(IString("the print system answered in IPP version ") + IString::fromInt(major) + "." +
                    IString::fromInt(minor) + ", which this editor does not read");
    if (ippGetRequestId(answer.get()) != requestId) return fail("the print system answered another request");
    const ipp_status_t code = ippGetStatusCode(answer.get());
    // Codes from bad-request up, the client and server errors, are failures.
    if (code >= IPP_STATUS_ERROR_BAD_REQUEST) {
        ipp_attribute_t* message = ippFindAttribute(answer.get(), "status-message", IPP_TAG_TEXT);
        const char* text = message ? ippGetString(message, 0, nullptr) : nullptr;
        // The print system's own non-empty status message comes first, else libcups's name for the
        // code.
        return fail(text && *text ? IString(text) : IString(ippErrorString(code)));
    }
    return answer;
}
