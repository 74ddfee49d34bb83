// The benchmark program: Google Benchmark's table, then a summary of the
// ratios that the performance targets are stated in, all from this one run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// Keeps each run's counters while the console reporter prints them.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    SummaryReporter() : ConsoleReporter(OO_Tabular) {}

    // Prints the table rows first, then keeps the counters and label of each run that finished
    // without error. Aggregate rows such as means are skipped because only RT_Iteration runs pass.
    // A second run under the same name overwrites the label and any counter keys it shares with
    // the first.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
            Result& r = results_[run.benchmark_name()];
            r.label = run.report_label;
            for (const auto& counter : run.counters) r.counters[counter.first] = counter.second.value;
        }
    }

    // The console table is finished before the summary is printed beneath it. "ns/seed" is a rate
    // counter with kInvert, so it holds seconds per seed. For example, 2e-9 prints as 2.0 ns/seed,
    // and 1e-6 / 2e-9 prints as 500.0 M/s.
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\nSummary (ratios from this run)\n");
        const double naive = counter("BM_NaiveTagReference", "ns/seed");
        if (naive > 0) std::printf("  naive reference, tag check: %.1f ns/seed\n", naive * 1e9);
        // The values 0 to 3 match the DenseRange(0, 3) arguments of the prefilter benchmarks, so
        // the names read like "BM_PrefilterScan/2".
        for (int v = 0; v < 4; ++v) {
            const std::string arg = "/" + std::to_string(v);
            const double scan = counter("BM_PrefilterScan" + arg, "ns/seed");
            const double alone = counter("BM_PrefilterVerdicts" + arg, "ns/seed");
            if (scan <= 0 || alone <= 0) continue;
            const std::string& label = results_["BM_PrefilterScan" + arg].label;
            // "of verdicts" is alone / scan: the share of the verdicts-only speed that the full
            // scan keeps. For example, 1 ns for verdicts and 2 ns for the scan prints 0.50.
            std::printf("  prefilter %-9s verdicts %6.1f ns/seed (%5.1f M/s, %5.1fx naive)   scanRange %6.1f "
                        "ns/seed (%5.1f M/s, %5.1fx naive, %.2f of verdicts)\n",
                        label.c_str(), alone * 1e9, 1e-6 / alone, naive > 0 ? naive / alone : 0.0, scan * 1e9,
                        1e-6 / scan, naive > 0 ? naive / scan : 0.0, alone / scan);
            const double each = counter("BM_PrefilterSearch" + arg, "ns/seed");
            if (each > 0)
                std::printf("  %-19s every match, no restart: %6.1f ns/seed (%5.1f M/s, %.2f of verdicts)\n", "",
                            each * 1e9, 1e-6 / each, alone / each);
        }
        // The single-worker rate is the base for "of linear". The name has to match the full run
        // name that Google Benchmark builds, including "/iterations:4/manual_time".
        const double one = counter("BM_SearchRate/1/iterations:4/manual_time", "seeds/s");
        // "0" is the run with the default worker count. Its real count is read back from the
        // "workers" counter rather than taken from the argument.
        for (const char* w : {"1", "2", "4", "0"}) {
            const std::string name = std::string("BM_SearchRate/") + w + "/iterations:4/manual_time";
            const double rate = counter(name, "seeds/s");
            const double workers = counter(name, "workers");
            if (rate <= 0 || workers <= 0) continue;
            // For example, 10 M/s with one worker and 36 M/s with four workers gives 36 / (10 × 4)
            // = 0.90.
            std::printf("  search, %2.0f workers: %7.1f M seeds/s, %.2f of linear\n", workers, rate * 1e-6,
                        one > 0 ? rate / (one * workers) : 0.0);
        }
    }

private:
    struct Result {
        std::string label;
        std::map<std::string, double> counters;
    };
    std::map<std::string, Result> results_;

    // A missing run or key reads as 0. Every caller treats a value of 0 or below as "not measured"
    // and skips the line or prints a ratio of 0.0.
    double counter(const std::string& name, const std::string& key) {
        auto run = results_.find(name);
        if (run == results_.end()) return 0;
        auto value = run->second.counters.find(key);
        return value == run->second.counters.end() ? 0 : value->second;
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Arguments that Google Benchmark does not recognise end the program with status 1 before any
    // benchmark runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
