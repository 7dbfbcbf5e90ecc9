#include "platform/gui/CupsJob.h"

#include <dlfcn.h>

#include <QFile>
#include <thread>

namespace {

// The few calls of libcups a job needs, with the types they take; http_t is opaque and null stands
// for the thread's own connection to the default server.
struct CupsOption {
    char* name;
    char* value;
};
constexpr int kHttpContinue = 100;
// IPP status codes below this one are successes.
constexpr int kFirstIppError = 0x0400;
constexpr const char* kPdfFormat = "application/pdf";

struct Cups {
    int (*createJob)(void* http, const char* name, const char* title, int numOptions, CupsOption* options);
    int (*startDocument)(void* http, const char* name, int job, const char* docName, const char* format,
                         int lastDocument);
    int (*writeRequestData)(void* http, const char* buffer, std::size_t length);
    void* (*getResponse)(void* http, const char* resource);
    int (*statusCode)(void* ipp);
    void (*deleteIpp)(void* ipp);
    int (*cancelJob2)(void* http, const char* name, int job, int purge);
    int (*lastError)();
    const char* (*lastErrorString)();
    bool loaded = false;
};

template <class F>
bool bind(void* library, const char* name, F& to) {
    to = reinterpret_cast<F>(::dlsym(library, name));
    return to != nullptr;
}

const Cups& cups() {
    static const Cups loaded = [] {
        Cups c{};
        void* library = ::dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!library) return c;
        c.loaded = bind(library, "cupsCreateJob", c.createJob) &&
                   bind(library, "cupsStartDocument", c.startDocument) &&
                   bind(library, "cupsWriteRequestData", c.writeRequestData) &&
                   bind(library, "cupsGetResponse", c.getResponse) &&
                   bind(library, "ippGetStatusCode", c.statusCode) && bind(library, "ippDelete", c.deleteIpp) &&
                   bind(library, "cupsCancelJob2", c.cancelJob2) && bind(library, "cupsLastError", c.lastError) &&
                   bind(library, "cupsLastErrorString", c.lastErrorString);
        return c;
    }();
    return loaded;
}

// What libcups said of the last request of this thread.
IString lastError(const Cups& c) {
    const char* text = c.lastErrorString();
    IString said = text && *text ? IString(text) : IString("the print system gave no reason");
    return said;
}

std::atomic<int> pendingCancellations{0};

}  // namespace

int cupsCancellationsPending() { return pendingCancellations.load(); }

CupsJob::CupsJob(std::string queue, std::vector<std::pair<std::string, std::string>> options)
    : queue_(std::move(queue)), options_(std::move(options)) {}

std::vector<std::pair<std::string, std::string>> CupsJob::optionsFor(const JobProperties& properties) {
    std::vector<std::pair<std::string, std::string>> options;
    // A size of the user's own has no name that CUPS knows: the PDF's page says it.
    if (!properties.paperName.isEmpty() && !properties.paperName.str().starts_with("Custom"))
        options.emplace_back("media", properties.paperName.str());
    if (properties.copies > 1) options.emplace_back("copies", std::to_string(properties.copies));
    options.emplace_back("sides", !properties.duplex        ? "one-sided"
                                  : properties.landscape ? "two-sided-short-edge"
                                                         : "two-sided-long-edge");
    return options;
}

bool CupsJob::send(const QString& pdfFile, const IString& title, IString* reason) {
    const Cups& c = cups();
    const auto fail = [reason](IString why) {
        if (reason) *reason = std::move(why);
        return false;
    };
    if (!c.loaded) return fail("the CUPS library (libcups.so.2) could not be loaded");
    QFile pdf(pdfFile);
    if (!pdf.open(QIODevice::ReadOnly)) return fail(IString(pdf.errorString().toStdString()));

    std::vector<CupsOption> options;
    for (auto& [name, value] : options_)
        options.push_back({const_cast<char*>(name.c_str()), const_cast<char*>(value.c_str())});
    const int job = c.createJob(nullptr, queue_.c_str(), title.c_str(), static_cast<int>(options.size()),
                                options.empty() ? nullptr : options.data());
    if (job <= 0) return fail(lastError(c));
    {
        const std::lock_guard lock(mutex_);
        job_ = job;
        if (cancelled_) {
            cancelJob(job);
            return fail("the print was abandoned");
        }
    }
    if (c.startDocument(nullptr, queue_.c_str(), job, title.c_str(), kPdfFormat, 1) != kHttpContinue) {
        IString why = lastError(c);
        cancelJob(job);
        return fail(why);
    }
    for (;;) {
        const QByteArray block = pdf.read(64 * 1024);
        if (block.isEmpty()) break;
        if (c.writeRequestData(nullptr, block.constData(), static_cast<std::size_t>(block.size())) !=
            kHttpContinue) {
            // The answer that ends the document says why.
            break;
        }
    }
    // The answer to the document, read here rather than by cupsFinishDocument: that one reports a
    // connection that ended without any answer as the success of the request before.
    void* response = c.getResponse(nullptr, ("/printers/" + queue_).c_str());
    const int status = response ? c.statusCode(response) : kFirstIppError;
    if (response) c.deleteIpp(response);
    if (status >= kFirstIppError) {
        IString why = !response && c.lastError() < kFirstIppError
                          ? IString("the print system gave no answer that could be read")
                          : lastError(c);
        cancelJob(job);
        return fail(why);
    }
    return true;
}

void CupsJob::cancel() {
    const std::lock_guard lock(mutex_);
    cancelled_ = true;
    if (job_ > 0) cancelJob(job_);
}

void CupsJob::cancelJob(int job) {
    const Cups& c = cups();
    if (!c.loaded) return;
    // In a thread of its own, whose connection is its own: the print system may never answer.
    ++pendingCancellations;
    try {
        std::thread([c, queue = queue_, job] {
            c.cancelJob2(nullptr, queue.c_str(), job, 0);
            --pendingCancellations;
        }).detach();
    } catch (...) {
        --pendingCancellations;
    }
}
