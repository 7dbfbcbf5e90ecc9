/*
 * The installed prompter sits in an atomic pointer, read and written with plain load and store.
 */
#include "tools/TextPrompter.h"

#include <atomic>

namespace {
std::atomic<TextPrompter*> installedPrompter{nullptr};
}  // namespace

void installTextPrompter(TextPrompter* prompter) { installedPrompter.store(prompter); }

TextPrompter* textPrompter() { return installedPrompter.load(); }
