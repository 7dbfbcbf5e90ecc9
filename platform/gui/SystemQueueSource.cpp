#include "platform/gui/SystemQueueSource.h"

#include <QPageSize>
#include <QPrinterInfo>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/gui/CupsJob.h"
#include "platform/gui/IppExchange.h"
#include "platform/gui/PrinterSettings.h"

namespace {

// A print system's list of queues is a few KB a queue; one that goes on past this is not a list.
constexpr std::size_t kListLimit = 4 << 20;

// This query was given up on before the print system answered it.
bool queryGivenUp() { return inSpoolerQuery() && printSystemSilent(); }

// Asks the print system (as jobs reach it) `operation` for these printer attributes. The printers'
// attributes when it answered, else null. In a spooler query it waits as long as a window waits for the
// query, and once the print system has been silent past that, the query asks it nothing more; elsewhere
// (a source no query has asked yet) as long as a window would.
IppMessage askPrinters(ipp_op_t operation, const std::vector<const char*>& attributes) {
    if (queryGivenUp()) return {};
    const bool inQuery = inSpoolerQuery();
    const auto until = std::chrono::steady_clock::now() + spoolerPatience();
    bool givenUp = false;
    IppConnection connection([&] {
        givenUp = inQuery ? !spoolerQueryAwaited() : std::chrono::steady_clock::now() >= until;
        return !givenUp;
    });
    IppMessage request(ippNewRequest(operation));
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
            if (const pwg_media_t* media = pwgMediaForPWG(textOf(a).c_str())) {
                const QPageSize size(QSizeF(media->width / 100.0, media->length / 100.0), QPageSize::Millimeter,
                                     QString(), QPageSize::FuzzyMatch);
                if (size.isValid()) {
                    const bool duplex = q.defaults.duplex;
                    q.defaults = pagePropertiesOf(size);
                    q.defaults.duplex = duplex;
                }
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
    // Given up on, the print system has said nothing about its queues: what it said before still stands.
    if (!queues_ || !queryGivenUp()) queues_ = list;
    return *queues_;
}

IString SystemQueueSource::askProfileDefault() {
    IString name = usersDefaultQueue();
    const bool usersOwn = !name.isEmpty();
    if (!usersOwn)
        if (const IppMessage answer = askPrinters(IPP_OP_CUPS_GET_DEFAULT, {"printer-name"}))
            name = textOf(ippFindAttribute(answer.get(), "printer-name", IPP_TAG_NAME));
    const IString value = name.isEmpty() ? IString() : name + ";";
    const std::lock_guard lock(mutex_);
    if (!profileDefault_ || usersOwn || !queryGivenUp()) profileDefault_ = value;
    return *profileDefault_;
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
    const QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromStdString(queue.name.str()));
    if (!info.isNull())
        for (const QPageSize& size : info.supportedPageSizes())
            if (size.isValid()) sizes.push_back(pagePropertiesOf(size));
    if (sizes.empty()) sizes = standardPageSizes();
    const std::lock_guard lock(mutex_);
    pageSizes_[queue.name.str()] = sizes;
    return sizes;
}
