#pragma once
// The unit side of the link protocol for one connection, independent of the
// transport: bytes from the PC go in (as a stream or as datagrams), answers go
// out through the output function, and data telegrams taken in sequence go to
// the dispatch function. The UDP and TCP adapters (and, later, a serial line)
// each own one core per peer and feed it what they read.
//
// Sequence rules, as the PC's acknowledge window and link send thread expect
// them. E is the sequence byte the unit expects next (starts at 0, counts mod 256):
// - poll (0x34): acknowledge (0x38) with parameter E. The PC records E as its
//   last acknowledged sequence and numbers its first data telegram after link
//   up with it.
// - data telegram with sequence E: taken (dispatched), E := E + 1, acknowledge E.
//   The acknowledge names the next expected number, so an acknowledge of c+1
//   clears the PC's oldest telegram c, and after two telegrams c, c+1 one
//   acknowledge of c+2 clears both.
// - data telegram with sequence E-1 or E-2 (the window holds at most 2): a repeat
//   of a telegram already taken whose acknowledge got lost; not taken again,
//   acknowledge E.
// - data telegram with any other sequence (one before it was lost) and any
//   damaged frame (bad CRC, impossible length, cut short by the end of a
//   datagram or older than the framer's limit): reject (0x3C) with parameter E.
//   A reject naming the PC's oldest outstanding telegram makes it send that
//   one again (and the newer one after it).
// - password telegrams (0x94) are written once outside the window with
//   sequence 0: dispatched, not answered, E unchanged.
// - acknowledge, reject and response frames are never sent by the PC and are
//   ignored; so is every byte outside a frame.
// The unit sends its own telegrams unnumbered; the PC does not acknowledge them.
#include "link/frame_parser.h"
#include "link/telegram.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

namespace unitsim {

class LinkScript;
class CounterBoard;

class UnitLinkCore {
public:
    using Output = std::function<void(std::span<const std::uint8_t> bytes)>;
    using Dispatch = std::function<void(const COBNStyleTelegram& telegram)>;

    // The script and counters are shared by the unit's cores and outlive them.
    UnitLinkCore(LinkScript& script, CounterBoard& counters, Output output, Dispatch dispatch);

    // A stream transport (TCP, serial): a frame may span chunks; a partial
    // frame older than the framer's limit is dropped and rejected.
    void FeedStream(std::span<const std::uint8_t> bytes);
    // A datagram transport: a datagram holds whole frames; a frame cut off by
    // the end of the datagram is damaged.
    void FeedDatagram(std::span<const std::uint8_t> bytes);

    std::uint8_t ExpectedSequence() const { return m_expected; }

private:
    void Consume(std::span<const std::uint8_t> bytes);
    void OnFrame(const COBNStyleTelegram& frame);
    void OnDamagedFrame();
    void OnData(const COBNStyleTelegram& frame);
    void Acknowledge(bool forPoll);
    void Reject();
    void Answer(std::uint8_t type);

    LinkScript& m_script;
    CounterBoard& m_counters;
    Output m_output;
    Dispatch m_dispatch;
    std::uint8_t m_expected = 0;
    COBNStyleTelegram m_receive{kFileTransferTelegramCapacity};
    FrameParseState m_parse;
};

} // namespace unitsim
