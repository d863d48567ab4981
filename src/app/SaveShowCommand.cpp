/*
 * Reads the save text of the given data folder, deciphers it with that folder's cipher settings
 * and prints it only after it has parsed; a missing or empty file, or an exception on the way,
 * gives a message on err and status 2.
 */
#include "app/SaveShowCommand.h"

#include <exception>
#include <optional>
#include <string>

#include "core/PlayerDataVO.h"
#include "persistence/LocalStorage.h"
#include "persistence/SaveCipherSettings.h"
#include "persistence/SaveDocument.h"
#include "persistence/SimpleAES.h"

int RunSaveShow(const std::filesystem::path& dataDir, std::ostream& out, std::ostream& err) {
    LocalStorage storage(dataDir);
    std::filesystem::path file = storage.GetDocumentsFile();
    try {
        std::optional<std::string> text = storage.ReadPlayerData();
        if (!text || text->empty()) {
            err << "No saved progress: " << file.string()
                << (text ? " is empty" : " does not exist") << "\n";
            return 2;
        }
        SaveCipherSettings settings = SaveCipherSettings::Read(dataDir);
        std::string document =
            SimpleAES::DecryptStringAES(*text, settings.passPhrase, settings.salt);
        // Shown only when the game itself would accept it.
        General check;
        // Parses into a throwaway record: a document that makes this throw goes to the catch below
        // before anything reaches out.
        ReadSaveDocument(document, check);
        out << document << "\n";
        return 0;
    } catch (const std::exception& e) {
        err << "The save file " << file.string() << " is unreadable: " << e.what() << "\n";
        return 2;
    }
}
