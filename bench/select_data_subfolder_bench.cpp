// Cost of choosing the data subfolder, per directory entry, for product
// folders of 100, 10,000 and 100,000 subfolders with some files and dot names.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "archive/select_data_subfolder.h"

namespace {

std::string bench_root;

int remove_entry(const char* path, const struct stat*, int, struct FTW*)
{
    return std::remove(path);
}

// Folders "000001".., one file for every tenth folder, and a few dot folders.
// Returns the number of entries the search delivers, "." and ".." included.
long plant_product_folder(const std::string& folder, long subfolders)
{
    mkdir(folder.c_str(), 0755);
    long entries = 2;
    for (long i = 1; i <= subfolders; i++) {
        char name[32];
        std::snprintf(name, sizeof name, "/%06ld", i);
        if (mkdir((folder + name).c_str(), 0755) != 0)
            std::abort();
        entries++;
        if (i % 10 == 0) {
            int fd = open((folder + name + ".txt").c_str(), O_CREAT | O_WRONLY, 0644);
            if (fd < 0)
                std::abort();
            close(fd);
            entries++;
        }
    }
    for (const char* dot : {"/.cache", "/.backup", "/.zzz"}) {
        mkdir((folder + dot).c_str(), 0755);
        entries++;
    }
    return entries;
}

void select_per_entry(benchmark::State& state)
{
    const long subfolders = state.range(0);
    const std::string folder = bench_root + "/product-" + std::to_string(subfolders);
    const long entries = plant_product_folder(folder, subfolders);

    PathBuffer pattern;
    if (!copy_into_path_buffer(pattern, (folder + "\\*").c_str()))
        std::abort();
    PathBuffer chosen;
    for (auto _ : state) {
        bool usable = select_data_subfolder(pattern, chosen);
        benchmark::DoNotOptimize(usable);
        benchmark::DoNotOptimize(chosen.text[0]);
    }
    state.counters["entries"] = static_cast<double>(entries);
    state.counters["per_entry"] =
        benchmark::Counter(static_cast<double>(entries) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    nftw(folder.c_str(), remove_entry, 16, FTW_DEPTH | FTW_PHYS);
}

BENCHMARK(select_per_entry)
    ->Arg(100)
    ->Arg(10000)
    ->Arg(100000)
    ->MinTime(0.5)
    ->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    const char* base = std::getenv("TMPDIR");
    std::string pattern =
        std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/archive-bench-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
        return 1;
    bench_root = pattern;

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    nftw(bench_root.c_str(), remove_entry, 16, FTW_DEPTH | FTW_PHYS);
    return 0;
}
