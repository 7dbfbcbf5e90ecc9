#pragma once
// The system's print queues: the CUPS destinations as Qt's print support sees them.
#include "platform/gui/QueueSource.h"

class SystemQueueSource : public QueueSource {
public:
    std::vector<QueueDescription> queues() override;
    IString profileDefault() override;
    std::unique_ptr<QPrinter> jobPrinter(const QueueDescription& queue) override;
    std::unique_ptr<QPrinter> settingsPrinter(const QueueDescription& queue) override;
};
