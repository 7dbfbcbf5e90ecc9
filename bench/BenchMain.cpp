// Benchmarks run with the resource library open, as the program does.
#include <benchmark/benchmark.h>

#include "platform/core/ResourceLibrary.h"

int main(int argc, char** argv) {
    setUserResourceLibrary("vavezo");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
