#pragma once
// CFtpFile: a unit file name kept whole and split into name, drive and
// extension; the base of the entries of the unit's file-system listing.
#include <string>
#include <string_view>

class CFtpFile {
public:
    CFtpFile() = default;
    virtual ~CFtpFile() = default;
    CFtpFile(const CFtpFile&) = default;
    CFtpFile& operator=(const CFtpFile&) = default;

    // Stores the full name and splits it (SplitUnitFileName). 0, or the split's
    // negative code; on failure the parts are emptied but the full name stays.
    int SetFileName(std::string_view unitFileName);

    const std::string& GetFileName() const { return m_fileName; }
    const std::string& GetName() const { return m_name; }
    const std::string& GetDrive() const { return m_drive; }
    const std::string& GetExtension() const { return m_extension; }

private:
    std::string m_fileName;
    std::string m_name;
    std::string m_drive;
    std::string m_extension;
};
