// Benchmarks run with the resource library open, as the program does.
//
//     pictavo_bench --check_large_commands[=objects]
// instead times the everyday commands on a large picture beside a full repaint and fails when one of
// them takes more than 1.5 times as long (LargePictureBench.cpp).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>

#include "platform/core/ResourceLibrary.h"

int largePictureCommandsCheck(int objects, int rounds, double limit);

int main(int argc, char** argv) {
    setUserResourceLibrary("vavezo");
    constexpr char kCheck[] = "--check_large_commands";
    if (argc == 2 && std::strncmp(argv[1], kCheck, sizeof kCheck - 1) == 0) {
        const char* rest = argv[1] + sizeof kCheck - 1;
        const int objects = *rest == '=' ? std::atoi(rest + 1) : 100000;
        return largePictureCommandsCheck(objects > 0 ? objects : 100000, 7, 1.5);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
