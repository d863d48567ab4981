/*
 * Turns the progress record into enciphered text and back. Saving builds an XML tree, prints it
 * into a string and enciphers that; loading deciphers, parses, checks the structure and only then
 * copies values into the record. Both directions read the cipher settings anew on each call.
 * Saving lets exceptions reach its caller, while loading catches them, logs a warning and returns.
 */
#include "persistence/SaveDocument.h"

#include <stdexcept>

#include "core/AppConfigurationScript.h"
#include "persistence/SaveCipherSettings.h"
#include "persistence/SaveDocumentUtils.h"
#include "persistence/SimpleAES.h"
#include "platform/DataFolder.h"
#include "platform/Log.h"

namespace {

// pugixml may hand over its output in several pieces, so write appends rather than assigns.
struct StringWriter : pugi::xml_writer {
    std::string text;
    void write(const void* data, size_t size) override {
        text.append(static_cast<const char*>(data), size);
    }
};

void AppendValue(pugi::xml_node parent, const char* name, const std::string& text) {
    parent.append_child(name).text().set(text.c_str());
}

} // namespace

std::string WriteSaveDocument(const General& general) {
    pugi::xml_document document;
    pugi::xml_node node = document.append_child("root").append_child("general");
    AppendValue(node, "dbVersion", SaveDocumentUtils::IntText(AppConfigurationScript::DBVersion));
    AppendValue(node, "isFirstTime", SaveDocumentUtils::BoolText(general.isFirstTime));
    AppendValue(node, "lastSavingPoint", SaveDocumentUtils::IntText(general.lastSavingPoint));
    AppendValue(node, "totalGameTimePlayed",
                SaveDocumentUtils::FloatText(general.totalGameTimePlayed));
    StringWriter writer;
    // format_raw leaves out indentation and line breaks, which makes the empty indent argument
    // irrelevant.
    document.save(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return writer.text;
}

// Every structural check comes before the first setter call. LoadFromString relies on this order:
// a rejected document must leave the record as it was.
void ReadSaveDocument(std::string_view text, General& general) {
    // XML has no place for a NUL character; pugixml would stop reading at it.
    if (text.find('\0') != std::string_view::npos)
        throw std::runtime_error("The document contains a NUL character");
    pugi::xml_document document;
    pugi::xml_parse_result parsed =
        document.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!parsed)
        throw std::runtime_error(std::string("The document is not XML: ") + parsed.description() +
                                 " at offset " + std::to_string(parsed.offset));
    // pugixml takes several top-level elements; XML allows one.
    int elements = 0;
    for (pugi::xml_node child : document.children())
        if (child.type() == pugi::node_element) ++elements;
    // Zero elements does not get this far, because pugixml already reports a document without an
    // element as a parse failure.
    if (elements > 1) throw std::runtime_error("The document has more than one root element");
    pugi::xml_node root = document.document_element();
    if (std::string_view(root.name()) != "root")
        throw std::runtime_error("The document element is not \"root\"");
    pugi::xml_node node = root.child("general");
    if (!node) throw std::runtime_error("The document has no \"general\" element");

    int dbVersion = 1;
    SaveDocumentUtils::setIntlValue(node.child("dbVersion"), dbVersion, dbVersion);
    // The field is both target and default. The default is passed by value, so a missing element
    // leaves the field as it was, while a present but unparsable one sets it to zero. With
    // lastSavingPoint at 7, no element keeps 7 and "abc" gives 0.
    SaveDocumentUtils::setBoolValue(node.child("isFirstTime"), general.isFirstTime,
                                    general.isFirstTime);
    SaveDocumentUtils::setIntlValue(node.child("lastSavingPoint"), general.lastSavingPoint,
                                    general.lastSavingPoint);
    SaveDocumentUtils::setFloatValue(node.child("totalGameTimePlayed"), general.totalGameTimePlayed,
                                     general.totalGameTimePlayed);
}

std::string PlayerDataVO::ConvertToXMLStr() const {
    SaveCipherSettings settings = SaveCipherSettings::Read(eng::DataFolder::Path());
    return SimpleAES::EncryptStringAES(WriteSaveDocument(general), settings.passPhrase,
                                       settings.salt);
}

// Bad settings, a failed decipherment and a malformed document all end in the same warning. The
// caller gets no error, so the log is where the two outcomes differ.
void PlayerDataVO::LoadFromString(const std::string& XMLStrEnc) {
    try {
        SaveCipherSettings settings = SaveCipherSettings::Read(eng::DataFolder::Path());
        ReadSaveDocument(SimpleAES::DecryptStringAES(XMLStrEnc, settings.passPhrase, settings.salt),
                         general);
    } catch (const std::exception& e) {
        eng::Log::Warning(std::string("Error loading data, using default data (") + e.what() + ")");
        return;
    }
    eng::Log::Message("Data loaded");
}
