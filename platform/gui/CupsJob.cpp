#include "platform/gui/CupsJob.h"

#include <QIODevice>
#include <algorithm>
#include <thread>

#include "platform/gui/IppExchange.h"

namespace {

constexpr const char* kPdfFormat = "application/pdf";
constexpr const char* kAbandoned = "the print was abandoned";
// How long the answer to Create-Job is still waited for once the job is given up: the job it names is
// cancelled then, where otherwise it would wait in the print system for a document.
constexpr std::chrono::seconds kCreateAnswerGrace{10};

std::atomic<int> pendingCancellations{0};

IppMessage jobRequest(ipp_op_t operation, const std::string& queue) {
    IppMessage request(ippNewRequest(operation));
    ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, printerUri(queue).c_str());
    ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    return request;
}

std::string resourceOf(const std::string& queue) { return "/printers/" + queue; }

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

bool CupsJob::keepWaiting() const {
    if (!cancelled_.load()) return true;
    if (!creating_.load()) return false;
    const auto since = std::chrono::steady_clock::now().time_since_epoch().count() - cancelledAt_.load();
    return std::chrono::steady_clock::duration(since) < kCreateAnswerGrace;
}

bool CupsJob::send(QIODevice& pdf, const IString& title, IString* reason) {
    const auto fail = [reason](IString why) {
        if (reason) *reason = std::move(why);
        return false;
    };
    // Given up before the print system was asked: it is never asked.
    if (cancelled_.load()) return fail(kAbandoned);
    IppConnection connection([this] { return keepWaiting(); });
    const std::string resource = resourceOf(queue_);
    IString why;

    IppMessage create = jobRequest(IPP_OP_CREATE_JOB, queue_);
    ippAddString(create.get(), IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, title.c_str());
    cups_option_t* options = nullptr;
    int count = 0;
    for (const auto& [name, value] : options_) count = cupsAddOption(name.c_str(), value.c_str(), count, &options);
    cupsEncodeOptions2(create.get(), count, options, IPP_TAG_OPERATION);
    cupsEncodeOptions2(create.get(), count, options, IPP_TAG_JOB);
    cupsFreeOptions(count, options);
    creating_ = true;
    const IppMessage created = connection.exchange(std::move(create), resource.c_str(), 0, {}, kAnswerLimit, &why);
    creating_ = false;
    ipp_attribute_t* id = created ? ippFindAttribute(created.get(), "job-id", IPP_TAG_INTEGER) : nullptr;
    const int job = id ? ippGetInteger(id, 0) : 0;
    {
        const std::lock_guard lock(mutex_);
        job_ = job;
        // Given up while the print system made the job: it goes again.
        if (cancelled_.load()) {
            if (job > 0) cancelJob(job);
            return fail(kAbandoned);
        }
    }
    if (!created) return fail(why);
    if (job <= 0) return fail("the print system named no job for the print");

    IppMessage document = jobRequest(IPP_OP_SEND_DOCUMENT, queue_);
    ippAddInteger(document.get(), IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job);
    ippAddString(document.get(), IPP_TAG_OPERATION, IPP_TAG_NAME, "document-name", nullptr, title.c_str());
    ippAddString(document.get(), IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr, kPdfFormat);
    ippAddBoolean(document.get(), IPP_TAG_OPERATION, "last-document", 1);
    const qint64 size = pdf.size();
    if (size < 0 || !pdf.seek(0)) {
        cancelJob(job);
        return fail(IString("the job could not be read back: ") + IString(pdf.errorString().toStdString()));
    }
    const auto writeDocument = [&pdf, size](http_t* http, IString* problem) {
        char block[64 * 1024];
        qint64 sent = 0;
        while (sent < size) {
            const qint64 n = pdf.read(block, std::min<qint64>(sizeof block, size - sent));
            // The job's own file ending early or failing is no print, however much went.
            if (n <= 0) {
                *problem = n < 0 ? IString("the job could not be read back: ") +
                                       IString(pdf.errorString().toStdString())
                                 : IString("the job ended early when it was read back");
                return HTTP_STATUS_ERROR;
            }
            const http_status_t status = cupsWriteRequestData(http, block, static_cast<std::size_t>(n));
            // The answer that ends the document says why.
            if (status != HTTP_STATUS_CONTINUE) return status;
            sent += n;
        }
        return HTTP_STATUS_CONTINUE;
    };
    const IppMessage sent = connection.exchange(std::move(document), resource.c_str(),
                                                static_cast<std::size_t>(size), writeDocument, kAnswerLimit, &why);
    if (sent) return true;
    // A job given up is cancelled by cancel().
    if (!cancelled_.load()) cancelJob(job);
    return fail(cancelled_.load() ? IString(kAbandoned) : why);
}

void CupsJob::cancel() {
    const std::lock_guard lock(mutex_);
    if (cancelled_.load()) return;
    cancelledAt_ = std::chrono::steady_clock::now().time_since_epoch().count();
    cancelled_ = true;
    if (job_ > 0) cancelJob(job_);
}

void CupsJob::cancelJob(int job) {
    // In a thread of its own, whose connection is its own: the print system may never answer.
    ++pendingCancellations;
    try {
        std::thread([queue = queue_, job] {
            IppConnection connection([] { return true; });
            IppMessage request = jobRequest(IPP_OP_CANCEL_JOB, queue);
            ippAddInteger(request.get(), IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job);
            IString ignored;
            connection.exchange(std::move(request), "/jobs/", 0, {}, kAnswerLimit, &ignored);
            --pendingCancellations;
        }).detach();
    } catch (...) {
        --pendingCancellations;
    }
}
