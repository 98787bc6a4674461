#include "unit/ftp_file.h"

#include "unit/unit_file_names.h"

int CFtpFile::SetFileName(std::string_view unitFileName)
{
    m_fileName = std::string(unitFileName);
    std::string drive, name, extension;
    const int result = SplitUnitFileName(unitFileName, &drive, &name, &extension);
    if (result < 0) {
        // Never keep the parts of an earlier name next to a new full name.
        m_drive.clear();
        m_name.clear();
        m_extension.clear();
        return result;
    }
    m_drive = std::move(drive);
    m_name = std::move(name);
    m_extension = std::move(extension);
    return 0;
}
