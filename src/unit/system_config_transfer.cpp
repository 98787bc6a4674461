/*
 * Moves a unit's system settings and operation presets into and out of the bytes of a system
 * configuration file. On export, each configuration is written as an image, the images are
 * collected as lines, and the finished bytes go to the chosen path. On import, one
 * SystemConfigImport object serves one run: it takes the lines in file order, turns each image
 * into a configuration of its own and sends that before it looks at the next line. Refusals and
 * failed writes are gathered in the result and do not stop the run, but the loss of the unit
 * during a line ends it early.
 */
#include "unit/system_config_transfer.h"

#include "registers/config_base_type.h"
#include "registers/qx4_config_base.h"
#include "unit/ascii_compare.h"
#include "unit/config_storage.h"
#include "unit/kpl_base.h"
#include "unit/preset_name.h"
#include "unit/unit_file_names.h"
#include "unit/unit_observer.h"
#include "unit/unit_observers.h"
#include "unit/unit_write_outcome.h"

#include "platform/file_io.h"
#include "platform/format.h"
#include "platform/pc_file.h"
#include "util/field_excerpt.h"
#include "util/try_make.h"

#include <memory>
#include <optional>

namespace {

// The settings image carries the operation group as well, a preset image that group alone. Export
// and import share these masks, so both directions cover the same content.
constexpr int kSystemSettingsGroups = CConfigBaseType::kSystemGroup | CConfigBaseType::kOperationGroup;
constexpr int kPresetGroups = CConfigBaseType::kOperationGroup;
// The type is compared with byte 2 of an image and handed to the new configuration, so an image of
// the other hardware kind is refused.
constexpr std::uint32_t kSoftwareTypePots = 50;
constexpr std::uint32_t kSoftwareTypeIsdn = 57;
constexpr std::uint32_t kSendWaitSeconds = 2;

// The buffer first gets the full size for the groups and is then cut to the count really written.
// Without the cut, trailing zeros would reach the file and could upset the comparison in
// ImportPreset. After false, the content of image must not be used.
bool WriteImage(const CConfigBaseType& config, int groups, std::vector<std::uint8_t>& image)
{
    image.assign(config.GetImageSize(groups), 0);
    std::uint32_t written = 0;
    if (config.WriteImage(RegisterBuffer(image), groups, written) != kImageOk)
        return false;
    image.resize(written);
    return true;
}

// This is the name for a preset the unit does not hold yet; one that is already stored keeps its
// stored full name.
std::string PresetFileName(std::string_view name)
{
    return platform::Format("A:%s.CFG", std::string(name));
}

// The stored preset whose short name is `name` ("A:Morning.CFG" for "Morning");
// empty when there is none.
std::string FindPresetFileName(const CConfigStorage<CQx4ConfigBase>& storage, const std::string& name)
{
    CSortedStringList fullNames;
    storage.ListNames(fullNames, true);
    // The first match in the list's order wins if two full names shorten to the same name.
    for (const std::string& fullName : fullNames)
        if (GetStoredConfigShortName(fullName) == name)
            return fullName;
    return {};
}

// Used for a single run: Finished moves the result out. It keeps references to the unit and the
// question, so both must outlive the call to Run.
class SystemConfigImport {
public:
    SystemConfigImport(CKplBase& unit, const ReplacePresetQuestion& ask) : m_unit(unit), m_ask(ask) {}

    SystemConfigImportResult Run(std::string_view bytes)
    {
        // Must be set before the first line is handled, since Parse both checks and builds with
        // it.
        m_expectedType = m_unit.GetHardwareInformation().IsIsdnHardware() ? kSoftwareTypeIsdn : kSoftwareTypePots;
        // The unit can be destroyed while a transfer is waited for, and the reference m_unit
        // cannot show that. The weak pointer tells it without keeping the unit's token alive.
        const std::weak_ptr<const bool> alive = m_unit.GetLifeToken();
        const std::vector<SystemConfigFileLine> lines = ReadSystemConfigFile(bytes);
        if (lines.empty()) {
            m_result.holdsNothing = true;
            m_result.problem = true;
            return Finished();
        }
        for (const SystemConfigFileLine& line : lines) {
            if (line.section == ConfigFileSection::SystemSettings)
                ImportSystemSettings(line);
            else
                ImportPreset(line);
            // Tested after each line, before the next line or Resynchronise would use m_unit. For
            // the same reason, what runs between the end of a send and this test writes to
            // m_result and must not touch the unit.
            if (alive.expired()) {
                m_result.unitGone = true;
                m_result.problem = true;
                return Finished();
            }
        }
        // The unit is read again, so the program shows what the unit really holds
        // after a write; a file whose every line was refused changed nothing.
        if (m_sent)
            m_unit.Resynchronise();
        return Finished();
    }

private:
    // The messages are shown in one box: a screenful of them, then the count of the rest.
    static constexpr std::size_t kMaxListedLines = 20;

    // Every reported line is a problem: the import did not take all of the file.
    void Report(const SystemConfigFileLine& line, const std::string& text)
    {
        // With 23 problem lines, 20 are listed and m_unlisted reaches 3; Finished then adds one
        // closing line, which makes 21 messages. The problem flag is set for unlisted lines too.
        if (m_result.messages.size() < kMaxListedLines)
            m_result.messages.push_back(platform::Format("Line %d: %s", line.lineNumber, text));
        else
            ++m_unlisted;
        m_result.problem = true;
    }

    SystemConfigImportResult Finished()
    {
        if (m_unlisted > 0)
            m_result.messages.push_back(
                platform::Format("%d more lines with problems are not listed.", static_cast<int>(m_unlisted)));
        return std::move(m_result);
    }

    // A fresh configuration of the unit's kind, read from the line's image.
    // Null, with the line reported as a problem, when the line or image is
    // refused: a file whose lines were refused is no successful import.
    std::unique_ptr<CBasicConfigurationBase> Parse(const SystemConfigFileLine& line)
    {
        if (line.parsed.error != ConfigLineError::None) {
            Report(line, ConfigLineErrorText(line.parsed.error));
            return nullptr;
        }
        const std::vector<std::uint8_t>& image = line.parsed.line.image;
        // A short image is refused by the size test first, so byte 2 is not read from it.
        if (image.size() < CConfigBaseType::kImageHeaderSize || image[2] != m_expectedType) {
            Report(line, FormatUnitErrorText(kUnitInvalidFileType));
            return nullptr;
        }
        std::unique_ptr<CBasicConfigurationBase> config;
        // The unit's present configuration decides the class to build. The cast also gives null
        // when the unit has no configuration, and the basic class is used then.
        if (dynamic_cast<CQx4ConfigBase*>(m_unit.GetConfigBase()) != nullptr)
            config = TryMake<CQx4ConfigBase>(m_expectedType);
        else
            config = TryMake<CBasicConfigurationBase>(m_expectedType);
        if (!config) {
            Report(line, "Memory allocation failed!");
            return nullptr;
        }
        // An image covers only some groups, so the reset comes before loading: what the image
        // leaves alone then has its reset value.
        config->ResetAll();
        std::uint32_t consumed = 0;
        const int result = config->LoadImage(image, consumed, nullptr);
        // Only a negative result is a refusal; zero and positive results are accepted.
        if (result < 0) {
            Report(line, FormatUnitErrorText(result));
            return nullptr;
        }
        return config;
    }

    int SendAndWait(const CConfigBaseType& config, const std::string& name, int groups, int flag)
    {
        // Set before the transfer starts, so that a write which fails partway still leads to the
        // unit being read again.
        m_sent = true;
        return SendConfigurationAndWait(m_unit, config, name, groups, flag, kSendWaitSeconds);
    }

    void ReportSendResult(const SystemConfigFileLine& line, int result)
    {
        if (result != 0)
            Report(line, UnitWriteResultText(result));
    }

    void ImportSystemSettings(const SystemConfigFileLine& line)
    {
        const std::unique_ptr<CBasicConfigurationBase> config = Parse(line);
        if (!config)
            return;
        // The settings go to one fixed file name, so unlike a preset they are sent without a
        // lookup or a question.
        ReportSendResult(line, SendAndWait(*config, std::string(kSystemConfigTemporaryName), kSystemSettingsGroups,
                                           kFlagTemporaryConfigWritten));
    }

    void ImportPreset(const SystemConfigFileLine& line)
    {
        const std::unique_ptr<CBasicConfigurationBase> config = Parse(line);
        if (!config)
            return;
        // Checked after the image, so a nameless line with a bad image is reported once, for the
        // image.
        if (line.parsed.line.name.empty()) {
            Report(line, "A preset without a name cannot be imported.");
            return;
        }
        // The names the presets window would make, and no others: a name reaches
        // every console's menus and the unit's file names.
        const std::optional<std::string> validName = ValidPresetName(line.parsed.line.name);
        if (!validName) {
            // Letters, digits and space are named in words, which is 26 + 26 + 10 + 1 = 63
            // characters; the part from position 63 on supplies the remaining ones.
            Report(line,
                   platform::Format("The preset name \"%s\" holds characters other than letters, digits, space and "
                                    "\"%s\"; the preset is not imported.",
                                    FieldExcerpt(line.parsed.line.name), std::string(kPresetNameChars.substr(63))));
            return;
        }
        const std::string& name = *validName;
        std::string fileName = PresetFileName(name);
        // Without a storage there is nothing to compare with, and the preset is sent under the new
        // name without a question.
        if (CConfigStorage<CQx4ConfigBase>* storage = m_unit.GetConfigStorage()) {
            const std::string storedName = FindPresetFileName(*storage, name);
            if (CQx4ConfigBase* stored = storedName.empty() ? nullptr : storage->GetConfig(storedName, false)) {
                fileName = storedName;
                std::vector<std::uint8_t> storedImage;
                std::vector<std::uint8_t> newImage;
                // Both sides are written with the same groups, so equal bytes mean equal content:
                // nothing is sent, asked or reported. If either image cannot be written, the
                // presets count as different and the question is put.
                if (WriteImage(*stored, kPresetGroups, storedImage) && WriteImage(*config, kPresetGroups, newImage) &&
                    storedImage == newImage)
                    return;
                const std::string question =
                    platform::Format("There is already a %spreset with the name\n\n%s.\n\nDo you want to replace it?",
                                     "", name);
                // A missing question function counts as a no. Declining is not a problem: the
                // preset is skipped and the import can still end with the success text.
                if (!m_ask || !m_ask(question))
                    return;
            }
        }
        // The stored preset takes the new content when the unit has the file.
        ReportSendResult(line, SendAndWait(*config, fileName, kPresetGroups, kFlagPresetWritten));
    }

    CKplBase& m_unit;
    const ReplacePresetQuestion& m_ask;
    std::uint32_t m_expectedType = kSoftwareTypePots;
    SystemConfigImportResult m_result;
    std::size_t m_unlisted = 0;
    bool m_sent = false; // a write was begun: the unit is read again
};

} // namespace

std::string SystemConfigFileExtension(CKplBase& unit)
{
    return unit.GetHardwareInformation().IsIsdnHardware() ? "QX4I" : "QX4";
}

bool BuildSystemConfigFile(CKplBase& unit, std::string& bytes, std::string& message)
{
    const CBasicConfigurationBase* config = unit.GetConfigBase();
    ConfigImageLine system;
    if (config == nullptr || !WriteImage(*config, kSystemSettingsGroups, system.image)) {
        message = "The system settings cannot be exported.";
        return false;
    }
    std::vector<ConfigImageLine> presets;
    if (CConfigStorage<CQx4ConfigBase>* storage = unit.GetConfigStorage()) {
        CSortedStringList names;
        storage->ListNames(names, false);
        for (const std::string& name : names) {
            // The list gives short names, while the storage is asked by full name, hence the
            // lookup for each one.
            const CQx4ConfigBase* preset = storage->GetConfig(FindPresetFileName(*storage, name), false);
            ConfigImageLine line{name, {}};
            // One preset that cannot be written ends the whole export, so a file never lacks a
            // preset silently.
            if (preset == nullptr || !WriteImage(*preset, kPresetGroups, line.image)) {
                message = platform::Format("The preset %s cannot be exported.", QuotableText(name));
                return false;
            }
            presets.push_back(std::move(line));
        }
    }
    // Assigned only after every image has succeeded; on failure the caller's bytes stay as they
    // were.
    bytes = WriteSystemConfigFile(system, presets);
    return true;
}

bool ExportSystemConfig(CKplBase& unit, const std::filesystem::path& path, std::string& message)
{
    std::string bytes;
    if (!BuildSystemConfigFile(unit, bytes, message))
        return false;
    std::string notKept;
    if (!platform::WriteChosenFile(path, bytes, &notKept)) {
        message = platform::Format("The file %s could not be written.", QuotableText(path.string()));
        return false;
    }
    // The box names the file written, as the preset export's does.
    message = platform::Format("%s\n\nSaved as %s%s%s", std::string(kSystemConfigExported), QuotableText(path.string()),
                               notKept.empty() ? "" : "\n\n", notKept);
    return true;
}

std::string SystemConfigImportResult::FinalText() const
{
    // Must be tested before problem, because Run sets both flags for a file without lines.
    if (holdsNothing)
        return std::string(kSystemConfigFileHoldsNone);
    return std::string(problem ? kSystemConfigImportProblems : kSystemConfigImported);
}

SystemConfigImportResult ImportSystemConfig(CKplBase& unit, std::string_view bytes, const ReplacePresetQuestion& ask)
{
    return SystemConfigImport(unit, ask).Run(bytes);
}

SystemConfigImportResult ImportSystemConfigFile(CKplBase& unit, const std::filesystem::path& path,
                                                const ReplacePresetQuestion& ask)
{
    std::string bytes;
    // holdsNothing stays false here, so FinalText gives the problems text and the read error
    // stands in messages.
    if (platform::PcFileRead read = platform::ReadPcFile(path, platform::kSystemConfigurationFile, bytes); !read.Ok()) {
        SystemConfigImportResult result;
        result.problem = true;
        result.messages.push_back(std::move(read.message));
        return result;
    }
    return ImportSystemConfig(unit, bytes, ask);
}
