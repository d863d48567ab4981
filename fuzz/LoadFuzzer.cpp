// Fuzzes every way a save can come back: the first byte picks the entry.
//   0: the bytes are the save file, loaded as at start-up;
//   1: the bytes are the deciphered document;
//   2: the bytes are a document, enciphered with the default settings first,
//      so the deciphering succeeds and the document reader gets them;
//   3: the bytes are the enciphered form before Base64.
// Whatever comes in, loading must not crash, must leave the defaults when it
// fails, and a document that reads must write and read back to itself.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>

#include "core/PlayerDataVO.h"
#include "persistence/Base64.h"
#include "persistence/ProgressStore.h"
#include "persistence/SaveCipherSettings.h"
#include "persistence/SaveDocument.h"
#include "persistence/SimpleAES.h"
#include "platform/DataFolder.h"
#include "platform/Log.h"

namespace {

std::filesystem::path gFolder;

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

bool SameSavedValues(const General& a, const General& b) {
    return a.isFirstTime == b.isFirstTime && a.lastSavingPoint == b.lastSavingPoint &&
           WriteSaveDocument(a) == WriteSaveDocument(b);
}

// Loading through the record: either it says "Data loaded" or it kept the defaults.
void LoadAndCheck(const std::function<void(PlayerDataVO&)>& load) {
    eng::LogCapture log;
    PlayerDataVO data;
    General defaults = data.general;
    load(data);
    Check(log.Contains(eng::LogLevel::Message, "Data loaded") ||
          SameSavedValues(data.general, defaults));
}

void FuzzDocument(const std::string& text) {
    General general;
    General before = general;
    try {
        ReadSaveDocument(text, general);
    } catch (const std::exception&) {
        Check(SameSavedValues(general, before));
        return;
    }
    std::string written = WriteSaveDocument(general);
    General again;
    ReadSaveDocument(written, again);
    Check(WriteSaveDocument(again) == written);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    eng::Log::SetEcho(false);
    std::string pattern = (std::filesystem::temp_directory_path() / "adrian-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    gFolder = pattern;
    eng::DataFolder::SetPath(gFolder);
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(gFolder, ec);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 4) {
    case 0:
        std::ofstream(gFolder / "cachebash1", std::ios::binary | std::ios::trunc) << text;
        LoadAndCheck([](PlayerDataVO& record) { LoadProgress(record, [] {}); });
        break;
    case 1: FuzzDocument(text); break;
    case 2:
        if (text.empty()) break;
        LoadAndCheck([&text](PlayerDataVO& record) {
            record.LoadFromString(SimpleAES::EncryptStringAES(
                text, AppConfigurationScript::SCREEN_SIZE_MAX, SaveCipherSettings::DEFAULT__SALT));
        });
        break;
    case 3:
        LoadAndCheck([data, size](PlayerDataVO& record) {
            record.LoadFromString(Base64Encode(std::span<const unsigned char>(data + 1, size - 1)));
        });
        break;
    }
    return 0;
}
