// Receipts matched per second: 100,000 accepted messages whose submit
// answers carried hexadecimal ids, and their receipts, naming them in
// decimal, in a shuffled order; once matching alone, once through the
// receipt book that writes each to the delivery log as a run does.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "receipt_book.h"
#include "sendrik/receipt_matcher.h"
#include "test_support/temp_dir.h"

namespace {

// Also the number of items in each benchmark pass and the Delivered count that the receipt book
// has to reach.
constexpr std::int32_t kMessages = 100000;

// The id as a submit answer gives it, eight upper-case hexadecimal digits. Index 0 gives 3E800000,
// whose receipt reads 1048576000, and index 99999 gives 3E81869F, whose receipt reads 1048675999.
// Both functions have to start from the same base, or no receipt would name an expected message.
std::string HexId(std::int32_t index) {
    char text[17];
    std::snprintf(text, sizeof text, "%08X", 0x3E800000u + static_cast<unsigned>(index));
    return text;
}

// The receipt ids in decimal, shuffled the same way every run.
std::vector<std::string> ShuffledDecimalIds() {
    std::vector<std::string> ids;
    for (std::int32_t i = 0; i < kMessages; ++i) {
        ids.push_back(std::to_string(0x3E800000u + static_cast<unsigned>(i)));
    }
    std::shuffle(ids.begin(), ids.end(), std::mt19937(2026));
    return ids;
}

void BM_MatchReceipts(benchmark::State& state, sendrik::ReceiptIdForm form) {
    const std::vector<std::string> receipts = ShuffledDecimalIds();
    for (auto _ : state) {
        state.PauseTiming();
        sendrik::ReceiptMatcher matcher(form);
        for (std::int32_t i = 0; i < kMessages; ++i) matcher.Expect(HexId(i), i);
        state.ResumeTiming();
        for (const std::string& id : receipts) {
            if (matcher.Match(id).Match != sendrik::ReceiptMatch::Matched) {
                state.SkipWithError("a receipt was not matched");
                return;
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK_CAPTURE(BM_MatchReceipts, hex_to_decimal, sendrik::ReceiptIdForm::HexToDecimal)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MatchReceipts, auto_form, sendrik::ReceiptIdForm::Auto)
    ->Unit(benchmark::kMillisecond);

void BM_ReceiptBookWithDeliveryLog(benchmark::State& state) {
    const std::vector<std::string> receipts = ShuffledDecimalIds();
    sendrik::SmsTable table;
    for (std::int32_t i = 0; i < kMessages; ++i)
        table.Add({"홍길동", "01012345678", "0212345678", "m"});
    for (auto _ : state) {
        state.PauseTiming();
        test_support::TempDir folder;
        sendrik::LogPlan logs;
        logs.FolderPath = folder.path().string();
        logs.ListFileName = "sms.txt";
        sendrik::ReceiptBook book(logs, table, sendrik::ReceiptIdForm::Auto);
        for (std::int32_t i = 0; i < kMessages; ++i) book.Expect(HexId(i), i);
        state.ResumeTiming();
        for (const std::string& id : receipts)
            book.Take({id, "DELIVRD", "000", "2612161531", "01012345678"});
        if (book.Counts().Delivered != kMessages) state.SkipWithError("a receipt was lost");
    }
    state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(BM_ReceiptBookWithDeliveryLog)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
