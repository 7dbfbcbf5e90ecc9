// Reading and writing a picture of 100 000 objects of every kind, in memory and through a file.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <istream>
#include <memory>
#include <sstream>
#include <streambuf>
#include <string>
#include <thread>

#include "model/BezierCurve.h"
#include "model/BoxObject.h"
#include "model/CircleObject.h"
#include "model/DiskObject.h"
#include "model/FramedText.h"
#include "model/HalfOvalLR.h"
#include "model/HalfOvalTB.h"
#include "model/LineObject.h"
#include "model/OvalObject.h"
#include "model/QuarterOval.h"
#include "model/TextBoxObject.h"
#include "model/TextObject.h"
#include "model/VectorObject.h"
#include "picfile/PictureReader.h"
#include "picfile/PictureWriter.h"
#include "picfile/Settings.h"

namespace {

// Both fillMixed and the read checks use this count; a read-back list of any other size makes the
// benchmark skip with an error.
constexpr int kObjects = 100000;

// Thirteen kinds in turn by i % 13, at positions fixed by i. For example, i = 100 is placed at
// (3700 % 2000, 5300 % 2900) = (1700, 2400) and has kind 100 % 13 = 9, a QuarterOval.
void fillMixed(PictureObjectList& list) {
    for (int i = 0; i < kObjects; ++i) {
        const IPoint p((i * 37) % 2000, (i * 53) % 2900);
        switch (i % 13) {
            case 0:
                list.addAsLast(std::make_unique<LineObject>(p, 2, 1, 200));
                break;
            case 1:
                list.addAsLast(std::make_unique<VectorObject>(p, -1, 3, 90));
                break;
            case 2:
                list.addAsLast(std::make_unique<BoxObject>(p, 300, 100, 0));
                break;
            case 3:
                list.addAsLast(std::make_unique<BoxObject>(p, 300, 100, 20));
                break;
            case 4:
                list.addAsLast(std::make_unique<TextBoxObject>(p, 300, 100, 0, "Label", "tl"));
                break;
            case 5:
                list.addAsLast(std::make_unique<CircleObject>(p, 60));
                break;
            case 6:
                list.addAsLast(std::make_unique<DiskObject>(p, 40));
                break;
            case 7:
                list.addAsLast(std::make_unique<OvalObject>(p, 200, 100, ""));
                break;
            case 8:
                list.addAsLast(std::make_unique<HalfOvalLR>(p, 200, 100, "l"));
                break;
            case 9:
                list.addAsLast(std::make_unique<QuarterOval>(p, 200, 100, "br"));
                break;
            case 10:
                list.addAsLast(
                    std::make_unique<BezierCurve>(p, p + IPoint(100, 200), p + IPoint(200, 0), 40));
                break;
            case 11:
                list.addAsLast(std::make_unique<TextObject>(p, "Some $x^2$ text"));
                break;
            default:
                list.addAsLast(std::make_unique<FramedText>(p, "Framed"));
                break;
        }
    }
}

// Built on the first call and never freed, so every benchmark works on the same picture; C++
// guarantees that a function-local static is initialised only once, even across threads.
const PictureObjectList& mixedPicture() {
    static const auto* list = [] {
        auto* l = new PictureObjectList(kObjects);
        fillMixed(*l);
        return l;
    }();
    return *list;
}

// Written once from mixedPicture. It is the input for BM_ReadMemory and the reference size that
// BM_WriteMemory checks against.
const std::string& mixedText() {
    static const std::string text = [] {
        std::ostringstream out;
        writePictureText(out, mixedPicture());
        return out.str();
    }();
    return text;
}

// Reads a string in place, without the copy an istringstream makes.
class MemoryBuffer : public std::streambuf {
public:
    // setg takes char*, but only the get area is set, so the string is only read; the buffer must
    // not outlive s.
    explicit MemoryBuffer(const std::string& s) {
        char* p = const_cast<char*>(s.data());
        setg(p, p, p + s.size());
    }
};

void BM_ReadMemory(benchmark::State& state) {
    const std::string& text = mixedText();
    for (auto _ : state) {
        MemoryBuffer buffer(text);
        std::istream in(&buffer);
        // A fresh list for each iteration, so every read starts from an empty picture.
        auto list = std::make_unique<PictureObjectList>(kObjects);
        const bool ok = readPictureText(in, *list);
        benchmark::DoNotOptimize(ok);
        // The check and the freeing of 100 000 objects are paused, so only the reading is timed.
        state.PauseTiming();
        if (!ok || list->numberOfElements() != kObjects) state.SkipWithError("the picture did not read back");
        list.reset();
        state.ResumeTiming();
    }
    // Per-iteration counts, so the report also shows objects and bytes read per second.
    state.SetItemsProcessed(state.iterations() * kObjects);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

void BM_WriteMemory(benchmark::State& state) {
    const PictureObjectList& list = mixedPicture();
    std::size_t size = 0;
    for (auto _ : state) {
        std::ostringstream out;
        writePictureText(out, list);
        size = out.view().size();
        benchmark::DoNotOptimize(size);
    }
    // Only the length is compared with the reference text, not the content.
    if (size != mixedText().size()) state.SkipWithError("the text differs");
    state.SetItemsProcessed(state.iterations() * kObjects);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(size));
}

// Named by process id, so parallel runs do not write the same file.
std::string benchFile() {
    return (std::filesystem::temp_directory_path() / ("pvo-bench-" + std::to_string(::getpid()) + ".PIC"))
        .string();
}

// The editor writes its files beside the window, and a window benchmark run before may have made this
// thread the user-interface thread, which may not wait for a file's sync.
bool writeBesideTheWindow(const IString& name, const PictureObjectList& list) {
    bool written = false;
    // join waits for the thread, so name, list and written are still alive while the thread uses
    // them.
    std::thread([&] { written = writePictureFile(name, list); }).join();
    return written;
}

void BM_WriteFile(benchmark::State& state) {
    const PictureObjectList& list = mixedPicture();
    const IString name(benchFile());
    for (auto _ : state) {
        // A failed write marks the run as an error but does not stop the loop.
        if (!writeBesideTheWindow(name, list)) state.SkipWithError("the file could not be written");
    }
    // The file is removed only after the loop; writes inside the loop overwrite the same name.
    std::filesystem::remove(name.str());
    state.SetItemsProcessed(state.iterations() * kObjects);
}

void BM_ReadFile(benchmark::State& state) {
    const IString name(benchFile());
    // The file is written once before timing, so only readPictureFile is measured.
    if (!writeBesideTheWindow(name, mixedPicture())) state.SkipWithError("the file could not be written");
    for (auto _ : state) {
        auto list = std::make_unique<PictureObjectList>(kObjects);
        const bool ok = readPictureFile(name, *list);
        // As in BM_ReadMemory, checking and freeing are kept out of the timed part.
        state.PauseTiming();
        if (!ok || list->numberOfElements() != kObjects) state.SkipWithError("the picture did not read back");
        list.reset();
        state.ResumeTiming();
    }
    std::filesystem::remove(name.str());
    state.SetItemsProcessed(state.iterations() * kObjects);
}

}  // namespace

BENCHMARK(BM_ReadMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteFile)->Unit(benchmark::kMillisecond);
