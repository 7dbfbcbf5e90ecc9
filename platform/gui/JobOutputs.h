#pragma once
// The two places a job's PDF goes: a print file, or a queue through a private temporary file.
#include <memory>

#include "platform/gui/PrintDevice.h"
#include "platform/gui/QueueSource.h"

// Writes into the file of that name, checked and opened when the document starts (RegularFileOut).
std::unique_ptr<JobOutput> printFileOutput(const IString& name);
// Writes into a temporary file that has no name and that only the user can read, and sends it with
// `sender` once the document is finished. `source` is what made the sender, kept while it may be used.
std::unique_ptr<JobOutput> queueOutput(std::shared_ptr<QueueSource> source, std::unique_ptr<JobSender> sender);
