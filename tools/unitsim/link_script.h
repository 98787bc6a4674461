#pragma once
// The faults a test can script into a simulated unit's link protocol. Any
// thread may change the script; the unit's I/O thread consumes it frame by
// frame. Counts say how many of the next matching acknowledges (or data
// telegrams) are affected; kForever affects all of them until Clear.
#include <cstdint>
#include <mutex>

namespace unitsim {

// Which acknowledges a withhold or duplicate applies to.
enum class AckScope { Any, Polls, Data };

class LinkScript {
public:
    static constexpr int kForever = -1;

    // The unit takes the frame as usual but sends no acknowledge for it (as if
    // the acknowledge were lost on the way).
    void WithholdAcknowledges(int count, AckScope scope = AckScope::Any);
    // The acknowledge is sent twice.
    void DuplicateAcknowledges(int count, AckScope scope = AckScope::Any);
    // New data telegrams are not taken but answered with a reject naming the
    // sequence the unit expects (as for a damaged frame).
    void RejectData(int count);
    // Back to the sound protocol.
    void Clear();

    // Used by the link core.
    enum class AckAction { Send, Withhold, Duplicate };
    AckAction TakeAcknowledgeAction(bool forPoll);
    bool TakeDataReject();

private:
    struct Rule {
        int count = 0;
        AckScope scope = AckScope::Any;
        bool Applies(bool forPoll) const;
        bool Take(bool forPoll);
    };

    std::mutex m_lock;
    Rule m_withhold;
    Rule m_duplicate;
    int m_rejectData = 0;
};

} // namespace unitsim
