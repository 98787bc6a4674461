#include "ui/operator/about_unit_versions.h"

#include "platform/format.h"
#include "registers/basic_information_base.h"
#include "registers/info_texts.h"
#include "service/streaming_client.h"
#include "service/ui/audio_streaming_dlg.h"
#include "unit/hardware_information.h"
#include "unit/qx4.h"

AboutUnitFacts CollectAboutUnitFacts(CQx4* unit)
{
    AboutUnitFacts facts;
    if (unit == nullptr)
        return facts;
    const CBasicInformationBase* const info = unit->GetInfoBase();
    facts.infoRead = info != nullptr && unit->IsSyncPhaseDone(1);
    if (info != nullptr) {
        facts.bootSoftware = info->bootStatus.GetValue() != kBootFirmwareRunning;
        facts.softwareVersion = info->softwareVersion.GetValue();
        facts.softwareType = info->softwareApplication.GetValue();
    }
    if (const CAudioStreamingDlg* const streaming = unit->GetAudioStreamingClient();
        streaming != nullptr && streaming->IsLoaded())
        facts.streamingClientVersion = streaming->Client()->GetClientVersion();
    return facts;
}

std::string AboutUnitVersionLines(const AboutUnitFacts& facts)
{
    if (!facts.infoRead)
        return {};
    // A unit type other than this product's is named after the version.
    const std::string type = IsQx4SoftwareType(facts.softwareType)
                                 ? std::string()
                                 : platform::Format(" (%s)", GetSoftwareTypeName(facts.softwareType));
    std::string lines = platform::Format("%s Version %s\n", facts.bootSoftware ? "Boot software" : "Firmware",
                                         platform::Format("%d.%03d%s", facts.softwareVersion / 1000,
                                                          facts.softwareVersion % 1000, type));
    if (facts.streamingClientVersion) {
        const int version = *facts.streamingClientVersion;
        lines += platform::Format("StreamingClient Version %d.%03d", version / 1000, version % 1000);
    }
    return lines;
}
