#pragma once
// One request to the print system and its answer, on a connection of the caller's own, read within
// bounds: the answer is read only up to a size, a wait for it ends when the caller gives up, and a failure
// names its cause (no answer, cut short, unreadable, another request's, an error) rather than whatever
// libcups or the system last noted elsewhere.
#include <cups/cups.h>

#include <cstddef>
#include <functional>
#include <memory>

#include "platform/core/IString.h"

struct IppDelete {
    void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
using IppMessage = std::unique_ptr<ipp_t, IppDelete>;

class IppConnection {
public:
    // To the print system that cupsServer() names (CUPS_SERVER, client.conf, the local one). While the
    // print system is silent, `keepWaiting` is asked several times a second; false ends the wait.
    explicit IppConnection(std::function<bool()> keepWaiting);
    ~IppConnection();
    IppConnection(const IppConnection&) = delete;
    IppConnection& operator=(const IppConnection&) = delete;

    // Writes what follows the request (a document); HTTP_STATUS_CONTINUE once all is written,
    // HTTP_STATUS_ERROR with `why` when it could not be (then nothing is read), or the print system's early
    // answer.
    using Body = std::function<http_status_t(http_t* http, IString* why)>;
    // Sends `request` (and `bodyLength` bytes of body) to `resource` and reads the answer, of at most
    // `limit` bytes. The answer when it is one to this request with a status of success; else null, and
    // `why` says why. A connection is good for one exchange that failed.
    IppMessage exchange(IppMessage request, const char* resource, std::size_t bodyLength, const Body& body,
                        std::size_t limit, IString* why);

private:
    IString connectFailure_;
    http_t* http_ = nullptr;
    std::function<bool()> keepWaiting_;
};

// "ipp://localhost/printers/<queue>", as the print system names a queue in requests.
IString printerUri(const std::string& queue);
