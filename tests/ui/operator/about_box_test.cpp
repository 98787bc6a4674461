// The About box of the console: besides the program's own versions it names
// the selected unit's firmware (or boot software), and it is drawn over its
// stretched background picture. Screenshot: screenshots/about_box_console.png.
#include "console_fixture.h"

#include "app/application.h"
#include "app/ui/about_dlg.h"
#include "registers/info_texts.h"
#include "ui/operator/about_unit_versions.h"

namespace {

using namespace consoletest;

// Versions are given in thousandths with three places kept, so 4250 reads 4.250 and 1007 reads
// 1.007. Type 51 adds its name in brackets, while 50 and 57 do not. The first two rows differ only
// in infoRead, which shows that nothing is named before the unit's data has been read.
TEST(AboutUnitVersions, FirmwareBootSoftwareForeignTypeAndStreamingClient)
{
    struct Case {
        AboutUnitFacts facts;
        std::string lines;
    };
    const Case cases[] = {
        {{.infoRead = false, .softwareVersion = 4250, .softwareType = 50, .streamingClientVersion = {}}, ""},
        {{.infoRead = true, .softwareVersion = 4250, .softwareType = 50, .streamingClientVersion = {}},
         "Firmware Version 4.250\n"},
        {{.infoRead = true,
          .bootSoftware = true,
          .softwareVersion = 1007,
          .softwareType = 57,
          .streamingClientVersion = {}},
         "Boot software Version 1.007\n"},
        {{.infoRead = true, .softwareVersion = 2420, .softwareType = 51, .streamingClientVersion = {}},
         "Firmware Version 2.420 (" + GetSoftwareTypeName(51) + ")\n"},
        {{.infoRead = true, .softwareVersion = 2420, .softwareType = 57, .streamingClientVersion = 1012},
         "Firmware Version 2.420\nStreamingClient Version 1.012"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AboutUnitVersionLines(c.facts), c.lines) << c.lines;
}

class AboutBox : public ConsoleTest {};

TEST_F(AboutBox, NamesTheSelectedUnitsFirmwareOverItsPicture)
{
    StartUnitFor(0, "STUDIO 1");
    OpenWindow();
    // The unit's version can be named only once its data has arrived, so the box must not be
    // opened earlier.
    ASSERT_TRUE(PumpUntil([&] { return Online(0); }));
    std::string versions;
    bool picture = false;
    // The callback works on the open box, so what the checks need is copied into locals there.
    // Calling done closes the box and has to come last, after the screenshot.
    RunFromMenu<CAboutDlg>(QString::fromStdString("&About " + std::string(kProductTitle)), [&](CAboutDlg& about) {
        versions = about.ComposeVersionBlock();
        picture = !about.GetBackgroundBitmap().isNull() && about.GetBackgroundMode() == 2;
        Screenshot(about, "about_box_console");
        about.done(IDOK);
    });
    EXPECT_NE(versions.find("PC Software Version "), std::string::npos) << versions;
    EXPECT_NE(versions.find("Firmware Version 2.420\n"), std::string::npos) << versions; // the simulated unit's
    EXPECT_TRUE(picture) << "bitmap 148, stretched";
}

} // namespace
