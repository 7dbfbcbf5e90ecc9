#include "platform/gui/SystemQueueSource.h"

#include <QPageSize>
#include <QSizeF>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/gui/CupsJob.h"
#include "platform/gui/IppExchange.h"
#include "platform/gui/PrinterSettings.h"

namespace {

// A print system's list of queues is a few KB a queue; one that goes on past this is not a list.
constexpr std::size_t kListLimit = 4 << 20;

// This query was given up on before the print system answered it: it asks nothing more.
bool queryGivenUp() { return inSpoolerQuery() && printSystemSilent(); }

// Asks the print system (as jobs reach it) `operation` for these printer attributes. The printers'
// attributes when it answered, else null. In a spooler query it waits as long as a window waits for the
// query, and once the print system has been silent past that, the query asks it nothing more; elsewhere
// (a source no query has asked yet) as long as a window would.
IppMessage askPrinters(ipp_op_t operation, const std::vector<const char*>& attributes,
                       const std::string& queue = {}) {
    if (queryGivenUp()) return {};
    const bool inQuery = inSpoolerQuery();
    const auto until = std::chrono::steady_clock::now() + spoolerPatience();
    bool givenUp = false;
    IppConnection connection([&] {
        givenUp = inQuery ? !spoolerQueryAwaited() : std::chrono::steady_clock::now() >= until;
        return !givenUp;
    });
    IppMessage request(ippNewRequest(operation));
    if (!queue.empty())
        ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, printerUri(queue).c_str());
    ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddStrings(request.get(), IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  static_cast<int>(attributes.size()), nullptr, attributes.data());
    IString ignored;
    IppMessage answer = connection.exchange(std::move(request), "/", 0, {}, kListLimit, &ignored);
    if (givenUp) noteSpoolerSilent();
    return answer;
}

IString textOf(ipp_attribute_t* attribute) {
    const char* text = attribute ? ippGetString(attribute, 0, nullptr) : nullptr;
    return IString(text ? text : "");
}

// The paper size a PWG media name (as media-default and media-supported give it) stands for; an invalid
// size for a name that names none, or a range of sizes (custom_min_..., custom_max_...).
QPageSize pageSizeOf(const char* media) {
    if (!media || std::strncmp(media, "custom_", 7) == 0) return {};
    const pwg_media_t* pwg = pwgMediaForPWG(media);
    if (!pwg) return {};
    return QPageSize(QSizeF(pwg->width / 100.0, pwg->length / 100.0), QPageSize::Millimeter, QString(),
                     QPageSize::FuzzyMatch);
}

// The printer whose attributes start at `first` (up to the next group).
QueueDescription describe(ipp_t* answer, ipp_attribute_t* first) {
    QueueDescription q;
    q.defaults = pagePropertiesOf(QPageSize(QPageSize::A4));
    IString model;
    for (ipp_attribute_t* a = first; a && ippGetName(a) && ippGetGroupTag(a) == IPP_TAG_PRINTER;
         a = ippNextAttribute(answer)) {
        const std::string name = ippGetName(a);
        if (name == "printer-name")
            q.name = textOf(a);
        else if (name == "printer-info")
            q.comment = textOf(a);
        else if (name == "printer-make-and-model")
            model = IString(QString::fromStdString(textOf(a).str()).trimmed().toStdString());
        else if (name == "sides-default")
            q.defaults.duplex = textOf(a) != "one-sided";
        else if (name == "media-default") {
            // The queue's own default size, as its PPD or the printer names it.
            const QPageSize size = pageSizeOf(textOf(a).c_str());
            if (size.isValid()) {
                const bool duplex = q.defaults.duplex;
                q.defaults = pagePropertiesOf(size);
                q.defaults.duplex = duplex;
            }
        }
    }
    q.printer = q.name;
    q.driver = IString("CUPS.") + (model.isEmpty() ? IString("Printer") : model);
    return q;
}

// The queue the user chose as theirs (LPDEST, PRINTER, the Default of the lpoptions files, as every
// CUPS program takes it), "" when none: it comes before the print system's default.
IString usersDefaultQueue() {
    for (const char* variable : {"LPDEST", "PRINTER"}) {
        const char* value = std::getenv(variable);
        if (value && *value && std::string(value) != "lp") return IString(value);
    }
    std::string chosen;
    const char* serverRoot = std::getenv("CUPS_SERVERROOT");
    const char* home = std::getenv("HOME");
    for (const std::string& file : {std::string(serverRoot ? serverRoot : "/etc/cups") + "/lpoptions",
                                    std::string(home ? home : "") + "/.cups/lpoptions"}) {
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);) {
            std::istringstream words(line);
            std::string keyword, queue;
            words >> keyword >> queue;
            if (keyword == "Default" || keyword == "default") chosen = queue.substr(0, queue.find('/'));
        }
    }
    return IString(chosen);
}

}  // namespace

std::vector<QueueDescription> SystemQueueSource::askQueues() {
    std::vector<QueueDescription> list;
    if (const IppMessage answer =
            askPrinters(IPP_OP_CUPS_GET_PRINTERS, {"printer-name", "printer-info", "printer-make-and-model",
                                                   "media-default", "sides-default"}))
        for (ipp_attribute_t* a = ippFirstAttribute(answer.get()); a; a = ippNextAttribute(answer.get()))
            if (ippGetGroupTag(a) == IPP_TAG_PRINTER && ippGetName(a)) {
                QueueDescription q = describe(answer.get(), a);
                if (!q.name.isEmpty()) list.push_back(std::move(q));
            }
    const std::lock_guard lock(mutex_);
    queues_ = list;
    return list;
}

IString SystemQueueSource::askProfileDefault() {
    IString name = usersDefaultQueue();
    if (name.isEmpty())
        if (const IppMessage answer = askPrinters(IPP_OP_CUPS_GET_DEFAULT, {"printer-name"}))
            name = textOf(ippFindAttribute(answer.get(), "printer-name", IPP_TAG_NAME));
    const IString value = name.isEmpty() ? IString() : name + ";";
    const std::lock_guard lock(mutex_);
    profileDefault_ = value;
    return value;
}

std::vector<QueueDescription> SystemQueueSource::queues() {
    if (!inSpoolerQuery()) {
        const std::lock_guard lock(mutex_);
        if (queues_) return *queues_;
    }
    return askQueues();
}

IString SystemQueueSource::profileDefault() {
    if (!inSpoolerQuery()) {
        const std::lock_guard lock(mutex_);
        if (profileDefault_) return *profileDefault_;
    }
    return askProfileDefault();
}

void SystemQueueSource::askAgain() {
    if (!inSpoolerQuery()) return;
    askQueues();
    askProfileDefault();
}

std::unique_ptr<JobSender> SystemQueueSource::jobSender(const QueueDescription& queue,
                                                        const JobProperties& properties) {
    return std::make_unique<CupsJob>(queue.name.str(), CupsJob::optionsFor(properties));
}

std::vector<JobProperties> SystemQueueSource::pageSizes(const QueueDescription& queue) {
    if (!inSpoolerQuery()) {
        const std::lock_guard lock(mutex_);
        const auto known = pageSizes_.find(queue.name.str());
        return known == pageSizes_.end() ? standardPageSizes() : known->second;
    }
    std::vector<JobProperties> sizes;
    if (const IppMessage answer = askPrinters(IPP_OP_GET_PRINTER_ATTRIBUTES, {"media-supported"}, queue.name.str()))
        if (ipp_attribute_t* media = ippFindAttribute(answer.get(), "media-supported", IPP_TAG_ZERO))
            for (int i = 0; i < ippGetCount(media); ++i) {
                const QPageSize size = pageSizeOf(ippGetString(media, i, nullptr));
                if (!size.isValid()) continue;
                JobProperties properties = pagePropertiesOf(size);
                // Names the printer has for one size twice (a borderless variant) are one size here.
                if (std::ranges::none_of(sizes, [&](const JobProperties& p) { return p.paperName == properties.paperName; }))
                    sizes.push_back(std::move(properties));
            }
    if (sizes.empty()) sizes = standardPageSizes();
    const std::lock_guard lock(mutex_);
    pageSizes_[queue.name.str()] = sizes;
    return sizes;
}
