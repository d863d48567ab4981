// Saving and loading the progress: each derives the key anew (1000 rounds of
// PBKDF2) and a save replaces the file durably (fsync of the file and the
// folder), so both are far from free; the game saves only at checkpoints.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Headline.h"
#include "core/PlayerDataVO.h"
#include "persistence/ProgressStore.h"
#include "persistence/SaveDocument.h"
#include "persistence/SimpleAES.h"
#include "platform/DataFolder.h"

namespace {

const std::string PASS = "3519*208";
const std::string SALT = "t3951187qxR2w8";

PlayerDataVO SampleProgress() {
    PlayerDataVO data;
    data.general.isFirstTime = false;
    data.general.lastSavingPoint = 31;
    data.general.totalGameTimePlayed = 1234.56f;
    return data;
}

// A data folder of its own, removed at the end of the measurement.
class BenchFolder {
public:
    BenchFolder() {
        // mkdtemp replaces the six X's inside the string itself, so the pattern holds the real
        // folder name afterwards.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "adrian-bench-save-XXXXXX").string();
        if (::mkdtemp(pattern.data())) mPath = pattern;
        // Read before SetPath replaces it, so that the destructor can put it back.
        mPrevious = eng::DataFolder::Path();
        eng::DataFolder::SetPath(mPath);
    }
    ~BenchFolder() {
        eng::DataFolder::SetPath(mPrevious);
        // With an error_code a failed removal is not thrown, which from a destructor would end the
        // program.
        std::error_code ec;
        std::filesystem::remove_all(mPath, ec);
    }
    // A copy would restore the old path and remove the folder a second time.
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;

private:
    std::filesystem::path mPath;
    std::filesystem::path mPrevious;
};

void BM_SaveDocumentWrite(benchmark::State& state) {
    PlayerDataVO data = SampleProgress();
    for (auto _ : state) benchmark::DoNotOptimize(WriteSaveDocument(data.general));
}
BENCHMARK(BM_SaveDocumentWrite);

void BM_SaveDocumentRead(benchmark::State& state) {
    std::string document = WriteSaveDocument(SampleProgress().general);
    // Kept outside the loop, so one object is filled again and again and building it is not timed.
    General general;
    for (auto _ : state) {
        ReadSaveDocument(document, general);
        benchmark::DoNotOptimize(general.lastSavingPoint);
    }
}
BENCHMARK(BM_SaveDocumentRead);

void BM_SaveEncipher(benchmark::State& state) {
    std::string document = WriteSaveDocument(SampleProgress().general);
    for (auto _ : state)
        benchmark::DoNotOptimize(SimpleAES::EncryptStringAES(document, PASS, SALT));
}
BENCHMARK(BM_SaveEncipher)->Unit(benchmark::kMicrosecond);

void BM_SaveDecipher(benchmark::State& state) {
    // Enciphered once before the loop, which leaves only the deciphering in the timing.
    std::string text =
        SimpleAES::EncryptStringAES(WriteSaveDocument(SampleProgress().general), PASS, SALT);
    for (auto _ : state) benchmark::DoNotOptimize(SimpleAES::DecryptStringAES(text, PASS, SALT));
}
BENCHMARK(BM_SaveDecipher)->Unit(benchmark::kMicrosecond);

std::vector<bench::HeadlineFigure> SaveAndLoadFigures() {
    // Declared first, so the data folder is switched before the first save and switched back only
    // after the last load.
    BenchFolder folder;
    PlayerDataVO data = SampleProgress();
    // The saves run first so that the loads have a stored progress to read. Of 101 sorted timings
    // the median is the one at index 50, with 50 on either side.
    double saveUs = bench::MedianMicroseconds(101, [&data] { SaveProgress(data); });
    double loadUs = bench::MedianMicroseconds(101, [] {
        PlayerDataVO loaded;
        LoadProgress(loaded, [] {});
        benchmark::DoNotOptimize(loaded.general.lastSavingPoint);
    });
    // The medians arrive in microseconds: 2500 becomes 2.5 ms.
    return std::vector<bench::HeadlineFigure>{
        {"save_median_ms", saveUs / 1000.0, "ms"},
        {"load_median_ms", loadUs / 1000.0, "ms"},
    };
}
ADRIAN_HEADLINE("persistence", SaveAndLoadFigures);

} // namespace
