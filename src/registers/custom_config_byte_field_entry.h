#pragma once
// A configuration register that carries a sub-configuration (registers 240 and 241):
// a variable-length byte field (16-bit count c, then N - 2 data bytes) whose data
// hold the sub-configuration's sub-image, and the sub-configuration itself.
//
// The configuration pages edit the sub-configuration's entries directly. The byte
// field is brought up to date from the sub-configuration when the register is
// encoded; the sub-configuration is brought up to date from the bytes whenever the
// register is decoded. The default test is the byte field's; the equality test looks
// at the sub-configuration, so it is right even before the next encode.
//
// A sub-image that does not fit the data area fails the encode; the
// sub-configuration and the byte field keep what they hold (the user's settings are
// never reset for want of room).
#include "registers/config_classes.h"
#include "registers/custom_config_base.h"

#include <array>
#include <cstdint>
#include <cstring>

template <typename SubConfig, typename Entry>
class CCustomConfigByteFieldEntry : public Entry {
    using Codec = typename Entry::CodecPolicy;
    using Value = typename Entry::ValueType;
    static constexpr std::uint32_t kDataRoom = sizeof(Value) - 2;

public:
    using SubConfigurationType = SubConfig;

    CCustomConfigByteFieldEntry(CBasicBase* owner, std::uint32_t address) : Entry(owner, address) {}

    SubConfig& GetSubConfiguration() { return m_sub; }
    const SubConfig& GetSubConfiguration() const { return m_sub; }

    // The whole byte field zeroed, then the sub-configuration reset.
    void Reset() override
    {
        Entry::Reset();
        m_sub.ResetAll();
    }

    // The size of the element Encode writes for the current sub-configuration: the
    // sub-image length c plus the element header. The form is not looked at: the
    // register is sized as an element in the fixed form too.
    std::uint32_t GetEncodedSize(bool /*xByte*/) override
    {
        const std::uint32_t c = m_sub.GetSubImageSize(CConfigBaseType::kAllGroups);
        return c + (c <= xbyte::kCountedLimit ? 3 : 4);
    }

    // Writes the sub-image into the byte field, then the byte field as any
    // variable-length field. False when the sub-image does not fit the data area
    // (the byte field then keeps the last sub-image that fitted) or the element does
    // not fit destination.
    bool Encode(RegisterBuffer destination, std::uint32_t& written, bool xByte) override
    {
        written = 0;
        if (!RefreshField())
            return false;
        return Entry::Encode(destination, written, xByte);
    }

    // The byte field as any variable-length field (raising the category when its
    // bytes changed), then the sub-image read from its data (the sub-registers raise
    // their own categories). True when both succeeded.
    bool Decode(std::uint32_t address, RegisterBytes source, std::uint32_t& consumed, CUpdateObject* changes,
                bool xByte) override
    {
        if (!Entry::Decode(address, source, consumed, changes, xByte))
            return false;
        const Value& field = this->GetValue();
        const std::uint32_t count = Codec::GetCount(field);
        std::uint32_t subConsumed = 0;
        return m_sub.ReadImage(RegisterBytes(field.data() + 2, count), subConsumed, changes) == kImageOk;
    }

    // Takes the other's current sub-configuration (even when its byte field has not
    // been brought up to date since it was edited) and its byte field, refreshed
    // first when the sub-image fits.
    void CopyFrom(CBasicEntryClass& other) override
    {
        auto* same = dynamic_cast<CCustomConfigByteFieldEntry*>(&other);
        if (same == nullptr || same == this)
            return;
        same->RefreshField();
        Entry::CopyFrom(*same);
        m_sub = same->m_sub;
    }

    // The byte field's test (every byte 0): a sub-image of defaults read or written
    // is no default, and an edit counts only once an encode has carried it.
    bool IsDefault() const override { return Entry::IsDefault(); }

    bool IsEqual(const CBasicEntryClass& other) const override
    {
        const auto* same = dynamic_cast<const CCustomConfigByteFieldEntry*>(&other);
        return other.GetValueKind() == this->GetValueKind() && same != nullptr && m_sub.HasEqualRegisters(same->m_sub);
    }

private:
    // The byte field's data become the sub-image (count c, the rest zero). False,
    // with nothing changed, when the sub-image does not fit the data area.
    bool RefreshField()
    {
        std::array<std::uint8_t, kDataRoom> image{};
        std::uint32_t length = 0;
        if (m_sub.WriteImage(RegisterBuffer(image), CConfigBaseType::kAllGroups, length) != kImageOk)
            return false;
        Value& field = this->GetValue();
        std::memcpy(field.data() + 2, image.data(), image.size());
        Codec::SetCount(field, length);
        return true;
    }

    SubConfig m_sub;
};
