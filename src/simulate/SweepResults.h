// A sweep's results: one row per run read from its result file, and the table, summary and chart made of them.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "simulate/SweepPlan.h"

class SweepResults {
public:
    struct Row {
        SweepPlan::Run run;
        std::string figures;         // the last line of the run's `simulate --csv`, as it stands; empty if failed
        std::string failure;         // empty when the run finished: why not, with its last line of errors
        std::string line;            // the run's job line, for a failed run
        std::vector<double> wallet;  // the wallet at the end of each minute
        // The end figures by their CSV names; absent where the CSV left them empty.
        std::vector<std::optional<double>> end;
    };

    // Reads every run's result file from `dir`; `failures` (one per run, may be empty) says how a
    // run that was started here ended ("exit status 2"), and `program` names it in job lines.
    static SweepResults Read(const SweepPlan& plan, const std::string& dir, const std::vector<std::string>& failures,
                             const std::string& program);

    size_t Failed() const;
    // seed, strategy, one column per set list, the simulate CSV's columns, status, line.
    std::string Csv() const;
    bool WriteCsv(const std::string& path, std::string& error) const;
    // Per configuration (seeds folded): the median and the spread (lowest to highest) of the end figures.
    std::string Summary() const;
    // The configurations' wallets over time: the median over seeds, a band from lowest to highest.
    bool WritePlot(const std::string& path, std::string& error) const;

    const std::vector<Row>& Rows() const { return rows_; }

private:
    SweepPlan plan_;
    std::vector<std::string> columns_;  // the simulate CSV's header, split
    std::vector<Row> rows_;
};
